// The handshake between SecureChannelInitiator and SecureChannelResponder,
// the ordered refusals of a ServerHello, the hello records and pinned keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AssetsDir.h"
#include "net/crypto/CryptoProtocol.h"
#include "net/crypto/PinnedServerKeys.h"
#include "net/crypto/SecureChannelInitiator.h"
#include "net/crypto/SecureChannelResponder.h"
#include "net/crypto/tests/CryptoTestUtil.h"

namespace QELT::Network::Crypto {
namespace {

using Testing::H;
using Testing::Hex;

// These texts are compared word for word with what AcceptServerHello returns, so rewording a
// refusal there means changing it here too.
constexpr char kWrongKeySize[] = "klucz efemeryczny serwera ma zły rozmiar";
constexpr char kWrongSignatureSize[] = "podpis serwera ma zły rozmiar";
constexpr char kBadSignature[] =
    "podpis serwera nie zgadza się z przypiętym kluczem (ktoś jest w środku albo serwer ma inny klucz)";

// Reads the seed from dev-server.conf rather than repeating it here, so the tests follow the
// config. The first line starting with the key wins, and the rest of that line is returned
// untrimmed: one trailing space would make 65 characters and fail the callers that demand 64. A
// missing file or key gives an empty string.
std::string DevSeedHexFromConfig() {
    const auto path = std::filesystem::path(QELT_ASSETS_DIR) / "dev-server.conf";
    std::ifstream file(path);
    std::string line;
    const std::string key = "signing_seed_hex=";
    while (std::getline(file, line)) {
        if (line.rfind(key, 0) == 0) {
            return line.substr(key.size());
        }
    }
    return {};
}

// Generates its pair on construction. The fixture's two pairs must differ, or the hello signed by
// the wrong key would verify.
struct SigningKey {
    CryptoPrimitives::Ed25519Seed Seed;
    CryptoPrimitives::Ed25519Public Public{};
    SigningKey() { CryptoPrimitives::GenerateEd25519KeyPair(Seed, Public); }
};

// googletest builds a new fixture object for each TEST_F, so keys and pins do not carry over
// between tests. A pin's position is its key id: dev answers to 0, production to 1, and slot 2 is
// left without a key for the refusal tests.
class Handshake : public ::testing::Test {
protected:
    SigningKey dev, production;
    // Members are initialized in declaration order, so both key pairs must stand above pinned, and
    // pinned above the resolver taken from it.
    PinnedServerKeys pinned{{dev.Public, production.Public, std::nullopt}};
    ServerKeyResolver resolver = pinned.Resolver();

    // A ServerHello signed by hand over the transcript for clientPublic.
    ServerHello SignedHello(std::uint8_t keyId, const SigningKey& signer, ByteView clientPublic,
                            const CryptoPrimitives::X25519Public& serverPublic) const {
        // The key id goes into the hello but not into the signed transcript, which covers version
        // 3 and the two public keys. That lets a test combine any id with any signer.
        ServerHello hello;
        hello.KeyId = keyId;
        hello.EphemeralPublicKey = serverPublic;
        hello.Signature = CryptoPrimitives::Ed25519Sign(signer.Seed.Span(),
                                                        CryptoProtocol::BuildTranscript(3, clientPublic, serverPublic));
        return hello;
    }

    // The private half is dropped on return, so a hello with this key can be accepted by the
    // initiator but has no server session to talk to. Tests that exchange messages use a real
    // responder instead.
    static CryptoPrimitives::X25519Public FreshServerKey() {
        CryptoPrimitives::X25519Private priv;
        CryptoPrimitives::X25519Public pub{};
        CryptoPrimitives::GenerateX25519KeyPair(priv, pub);
        return pub;
    }
};

// Sends one message each way on both streams. The stream number is part of each plaintext, so a
// message opened as the wrong one shows up in the comparison. A failed ASSERT leaves only this
// helper, not the calling test.
void ExchangeOnBothStreams(SessionCrypto& client, SessionCrypto& server) {
    for (std::uint8_t stream : {SecureEnvelope::StreamReliable, SecureEnvelope::StreamUnreliable}) {
        const Bytes up = {0x2a, 0x00, stream, 1, 2};
        Bytes buffer(SessionCrypto::SealedSize(up.size()));
        client.Seal(stream, up, buffer);
        EnvelopeReject reject = EnvelopeReject::None;
        const auto atServer = server.Open(buffer, reject);
        ASSERT_TRUE(atServer) << EnvelopeRejectName(reject);
        EXPECT_EQ(*atServer, up);

        const Bytes down = {0x10, 0x00, stream, 3};
        // Shrinks the buffer from the size for 5 plaintext bytes to the size for 4. Open receives
        // the whole buffer, so leftover bytes would be taken as part of the record.
        buffer.resize(SessionCrypto::SealedSize(down.size()));
        server.Seal(stream, down, buffer);
        const auto atClient = client.Open(buffer, reject);
        ASSERT_TRUE(atClient) << EnvelopeRejectName(reject);
        EXPECT_EQ(*atClient, down);
    }
}

// Runs the whole exchange through serialized datagrams and the built-in pins, not the fixture's
// keys, so it also proves that the config seed and the compiled-in dev key belong together.
TEST_F(Handshake, DevServerFromConfigAndBuiltInPinsCompleteOverTheWire) {
    const std::string seedHex = DevSeedHexFromConfig();
    ASSERT_EQ(seedHex.size(), 64u);
    const auto responder = SecureChannelResponder::FromSeedHex(CryptoProtocol::DevKeyId, seedHex);
    ASSERT_TRUE(responder);
    EXPECT_EQ(Hex(responder->SigningPublicKey()), PinnedServerKeys::DevPublicKeyHex);

    SecureChannelInitiator initiator;
    const Bytes clientDatagram = initiator.MakeClientHello().ToDatagram();
    // One packet type byte, two version bytes with the low one first, and a 32-byte key: 1 + 2 +
    // 32 = 35.
    ASSERT_EQ(clientDatagram.size(), 35u);
    EXPECT_EQ(clientDatagram[0], ClientHelloPacketType);
    EXPECT_EQ(clientDatagram[1], 3);
    EXPECT_EQ(clientDatagram[2], 0);

    // TryRead expects the record without its packet type, hence the subspan that skips the first
    // byte.
    const auto clientHello = ClientHello::TryRead(ByteView(clientDatagram).subspan(1));
    ASSERT_TRUE(clientHello);
    ResponderResult answer = responder->Respond(*clientHello);
    ASSERT_TRUE(answer.Accepted()) << answer.Refusal;
    const Bytes serverDatagram = answer.Hello->ToDatagram();
    // Packet type, key id, 32-byte key and 64-byte signature: 1 + 1 + 32 + 64 = 98.
    ASSERT_EQ(serverDatagram.size(), 98u);
    EXPECT_EQ(serverDatagram[0], ServerHelloPacketType);
    EXPECT_EQ(serverDatagram[1], CryptoProtocol::DevKeyId);

    const auto serverHello = ServerHello::TryRead(ByteView(serverDatagram).subspan(1));
    ASSERT_TRUE(serverHello);
    EXPECT_EQ(initiator.AcceptServerHello(*serverHello, PinnedServerKeys().Resolver()), std::nullopt);
    ASSERT_TRUE(initiator.IsReady());

    // Both references point into sessions held by initiator and answer, so those two must stay
    // alive until the end of the test.
    SessionCrypto& client = *initiator.Session();
    SessionCrypto& server = *answer.Session;
    EXPECT_FALSE(client.IsServerSide());
    EXPECT_TRUE(server.IsServerSide());
    EXPECT_EQ(client.ServerKeyId(), 0);
    EXPECT_EQ(client.ProtocolVersion(), 3);
    // Equal fingerprints show that both ends derived the same keys without comparing the keys
    // themselves.
    EXPECT_EQ(client.Fingerprint(), server.Fingerprint());
    EXPECT_EQ(client.Fingerprint().size(), 8u);
    ExchangeOnBothStreams(client, server);

    // The reason travels inside the authenticated payload and comes back through the output
    // parameter; starting it at 0 makes the 8 proof that it was written.
    const auto kick = server.SealDisconnectPayload(8);
    std::uint8_t reason = 0;
    EXPECT_TRUE(client.VerifyDisconnectPayload(kick, reason));
    EXPECT_EQ(reason, 8);
}

// The hello is validly signed in every case, so the address given to ResolverFor alone decides the
// outcome. A refused address makes the resolver return no key for the dev id, and the initiator
// then stays without a session.
TEST_F(Handshake, DevelopmentKeyIsTrustedOnlyFromALoopbackServer) {
    // The development seed is in the repository: anyone can sign with it.
    const auto dev = SecureChannelResponder::FromSeedHex(CryptoProtocol::DevKeyId, DevSeedHexFromConfig());
    ASSERT_TRUE(dev);
    struct Case {
        const char* address;
        bool trusted;
    };
    const Case cases[] = {
        {"127.0.0.1", true},    {"127.255.3.9", true}, {"10.0.0.7", false},  {"192.168.1.20", false},
        {"128.0.0.1", false},   {"", false},           {"127.0.0", false},   {"127.0.0.1.5", false},
        {"127.0.0.256", false}, {"0127.0.0.1", false}, {"localhost", false}, {"::1", false},
    };
    for (const auto& c : cases) {
        SecureChannelInitiator initiator;
        const Bytes clientDatagram = initiator.MakeClientHello().ToDatagram();
        ResponderResult answer = dev->Respond(*ClientHello::TryRead(ByteView(clientDatagram).subspan(1)));
        ASSERT_TRUE(answer.Accepted());
        const Bytes serverDatagram = answer.Hello->ToDatagram();
        const auto refusal = initiator.AcceptServerHello(*ServerHello::TryRead(ByteView(serverDatagram).subspan(1)),
                                                         PinnedServerKeys().ResolverFor(c.address));
        EXPECT_EQ(!refusal.has_value(), c.trusted) << c.address;
        EXPECT_EQ(initiator.IsReady(), c.trusted) << c.address;
    }
    // The production keys keep working from anywhere.
    const auto anywhere = PinnedServerKeys().ResolverFor("203.0.113.5");
    EXPECT_TRUE(anywhere(CryptoProtocol::ProductionKeyId).has_value());
    EXPECT_TRUE(anywhere(CryptoProtocol::ProductionBackupKeyId).has_value());
    EXPECT_FALSE(anywhere(CryptoProtocol::DevKeyId).has_value());
}

// Signs under the production id with the fixture's own pair, so the resolver must come from the
// fixture too; the built-in pins hold a different key.
TEST_F(Handshake, ProductionKeysSignUnderTheirIds) {
    SecureChannelResponder responder(CryptoProtocol::ProductionKeyId, production.Seed.Span());
    SecureChannelInitiator initiator;
    ResponderResult answer = responder.Respond(initiator.MakeClientHello());
    ASSERT_TRUE(answer.Accepted());
    EXPECT_EQ(initiator.AcceptServerHello(*answer.Hello, resolver), std::nullopt);
    ExchangeOnBothStreams(*initiator.Session(), *answer.Session);
}

// Each case spoils one more thing further along the checks: field sizes, key lookup, signature,
// key agreement. All of them run against one initiator, which shows that a refusal leaves it able
// to accept a later hello.
TEST_F(Handshake, RefusalsInOrder) {
    SecureChannelInitiator initiator;
    // MakeClientHello is not needed here: the ephemeral pair exists from construction, and its
    // public half is all the signed transcript needs.
    const auto client = initiator.EphemeralPublic();
    const auto serverKey = FreshServerKey();
    const ServerHello good = SignedHello(0, dev, client, serverKey);

    struct Case {
        const char* what;
        ServerHello hello;
        std::string expected;
    };
    // Both fields are missing, yet the expected text names the key, which proves the key size is
    // checked before the signature size.
    ServerHello missingKey = good;
    missingKey.EphemeralPublicKey.reset();
    missingKey.Signature.reset();
    ServerHello noSignature = good;
    noSignature.Signature.reset();
    // Id 3 lies past the three slots and id 2 is a slot without a key. Both give the same refusal,
    // differing only in the number printed.
    ServerHello unknownId = SignedHello(3, dev, client, serverKey);
    ServerHello emptySlot = SignedHello(2, dev, client, serverKey);
    // The signature itself is genuine, but id 0 selects the dev key for verification, so it fails.
    ServerHello productionUnderDevId = SignedHello(0, production, client, serverKey);
    ServerHello otherClient = SignedHello(0, dev, FreshServerKey(), serverKey);
    ServerHello tamperedKey = good;
    (*tamperedKey.EphemeralPublicKey)[0] ^= 1;
    // Signed correctly over this very key, so the signature check passes and only the key
    // agreement is left to refuse it.
    ServerHello smallOrder = SignedHello(0, dev, client, CryptoPrimitives::X25519Public{});

    const Case cases[] = {
        {"no key, no signature", missingKey, kWrongKeySize},
        {"no signature", noSignature, kWrongSignatureSize},
        {"unknown id", unknownId, "serwer podpisał kluczem o nieznanym identyfikatorze 3"},
        {"id without a pinned key", emptySlot, "serwer podpisał kluczem o nieznanym identyfikatorze 2"},
        {"production key under id 0", productionUnderDevId, kBadSignature},
        {"signed for another client", otherClient, kBadSignature},
        {"server key changed after signing", tamperedKey, kBadSignature},
        {"small-order server key", smallOrder, "uzgodnienie klucza odrzucone (punkt małego rzędu)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initiator.AcceptServerHello(c.hello, resolver), c.expected) << c.what;
        EXPECT_FALSE(initiator.IsReady()) << c.what;
    }
    // Nothing changed: the genuine hello is still accepted.
    EXPECT_EQ(initiator.AcceptServerHello(good, resolver), std::nullopt);
    EXPECT_TRUE(initiator.IsReady());
}

// Uses the overload that takes raw views, where wrong lengths can be passed that the fixed-size
// fields of ServerHello cannot hold.
TEST_F(Handshake, RawFieldSizesAndMissingResolver) {
    SecureChannelInitiator initiator;
    const auto serverKey = FreshServerKey();
    const ServerHello good = SignedHello(0, dev, initiator.EphemeralPublic(), serverKey);
    // These views borrow the bytes inside good, so good must outlive them.
    const ByteView key(*good.EphemeralPublicKey);
    const ByteView signature(*good.Signature);
    EXPECT_EQ(initiator.AcceptServerHello(0, key.first(31), signature, resolver), kWrongKeySize);
    EXPECT_EQ(initiator.AcceptServerHello(0, key, signature.first(63), resolver), kWrongSignatureSize);
    // A default-constructed resolver is handled like one that knows no key, giving a refusal
    // instead of a failed call.
    EXPECT_EQ(initiator.AcceptServerHello(0, key, signature, ServerKeyResolver()),
              "serwer podpisał kluczem o nieznanym identyfikatorze 0");
    EXPECT_EQ(initiator.AcceptServerHello(0, key, signature, resolver), std::nullopt);
}

TEST_F(Handshake, ShortServerHelloIsReadWithoutKeyAndRefused) {
    SecureChannelInitiator initiator;
    const Bytes datagram = SignedHello(0, dev, initiator.EphemeralPublic(), FreshServerKey()).ToDatagram();
    // 97 bytes after the key id: one byte short of key and signature.
    const auto shortHello = ServerHello::TryRead(ByteView(datagram).subspan(1, 1 + 95));
    ASSERT_TRUE(shortHello);
    // All 32 key bytes are present in the slice, but a body too short for key and signature
    // together yields neither. The refusal is therefore about the key size, not the signature.
    EXPECT_FALSE(shortHello->EphemeralPublicKey);
    EXPECT_FALSE(shortHello->Signature);
    EXPECT_EQ(initiator.AcceptServerHello(*shortHello, resolver), kWrongKeySize);

    // An extra byte behind the signature is ignored, so the hello still verifies: the trailer is
    // not part of the signed transcript.
    Bytes longer(datagram.begin() + 1, datagram.end());
    longer.push_back(0xFF);
    const auto withTrailer = ServerHello::TryRead(longer);
    ASSERT_TRUE(withTrailer);
    EXPECT_EQ(initiator.AcceptServerHello(*withTrailer, resolver), std::nullopt);
}

// A second hello must not replace the session, even though it is correctly signed for this same
// initiator. The unchanged fingerprint and the working exchange with the first server session
// prove that the original keys stayed.
TEST_F(Handshake, SecondHelloIsRefusedAndFirstSessionKeepsWorking) {
    SecureChannelResponder responder(0, dev.Seed.Span());
    SecureChannelInitiator initiator;
    ResponderResult first = responder.Respond(initiator.MakeClientHello());
    ASSERT_EQ(initiator.AcceptServerHello(*first.Hello, resolver), std::nullopt);
    const std::string fingerprint = initiator.Session()->Fingerprint();

    ResponderResult second = responder.Respond(initiator.MakeClientHello());
    EXPECT_EQ(initiator.AcceptServerHello(*second.Hello, resolver),
              "ServerHello przyszedł drugi raz w tej samej sesji");
    EXPECT_EQ(initiator.Session()->Fingerprint(), fingerprint);
    ExchangeOnBothStreams(*initiator.Session(), *first.Session);
}

// Covers closing before and after the handshake. Calling Dispose twice is allowed, and a genuine
// hello arriving afterwards is refused.
TEST_F(Handshake, DisposeClosesTheChannel) {
    SecureChannelResponder responder(0, dev.Seed.Span());
    SecureChannelInitiator waiting;
    ResponderResult answer = responder.Respond(waiting.MakeClientHello());
    waiting.Dispose();
    waiting.Dispose();
    EXPECT_EQ(waiting.AcceptServerHello(*answer.Hello, resolver), "kanał został już zamknięty");

    SecureChannelInitiator ready;
    ResponderResult other = responder.Respond(ready.MakeClientHello());
    ASSERT_EQ(ready.AcceptServerHello(*other.Hello, resolver), std::nullopt);
    ready.Dispose();
    EXPECT_FALSE(ready.IsReady());
    // Session() turns null after Dispose, so a pointer obtained earlier must not be kept across
    // it.
    EXPECT_EQ(ready.Session(), nullptr);
}

// One responder serves both clients with the same signing key, so the differing fingerprints come
// from the ephemeral keys alone.
TEST_F(Handshake, EachConnectionUsesFreshKeys) {
    SecureChannelResponder responder(0, dev.Seed.Span());
    SecureChannelInitiator a, b;
    EXPECT_NE(a.EphemeralPublic(), b.EphemeralPublic());
    ResponderResult ra = responder.Respond(a.MakeClientHello());
    ResponderResult rb = responder.Respond(b.MakeClientHello());
    ASSERT_EQ(a.AcceptServerHello(*ra.Hello, resolver), std::nullopt);
    ASSERT_EQ(b.AcceptServerHello(*rb.Hello, resolver), std::nullopt);
    EXPECT_NE(a.Session()->Fingerprint(), b.Session()->Fingerprint());
    // A kick from one session is worthless in the other.
    std::uint8_t reason = 0;
    EXPECT_FALSE(b.Session()->VerifyDisconnectPayload(ra.Session->SealDisconnectPayload(8), reason));
}

// A refusal carries a reason code and a text but no hello. The responder is shared by all cases,
// so one refused client does not disturb the next.
TEST_F(Handshake, ResponderRefusesBadClientHellos) {
    SecureChannelResponder responder(0, dev.Seed.Span());
    struct Case {
        ClientHello hello;
        ProtocolRejectReason reason;
    };
    const CryptoPrimitives::X25519Public someKey = FreshServerKey();
    // The supported version is 3, so 2 makes the client too old and 4 the server. The last two
    // cases have the right version and fail on the key instead.
    const Case cases[] = {
        {{2, someKey}, ProtocolRejectReason::ClientTooOld},
        {{4, someKey}, ProtocolRejectReason::ServerTooOld},
        {{3, std::nullopt}, ProtocolRejectReason::HandshakeFailed},
        {{3, CryptoPrimitives::X25519Public{}}, ProtocolRejectReason::HandshakeFailed},
    };
    for (const auto& c : cases) {
        const ResponderResult result = responder.Respond(c.hello);
        EXPECT_FALSE(result.Accepted());
        EXPECT_FALSE(result.Hello);
        EXPECT_EQ(result.Reason, c.reason);
        EXPECT_FALSE(result.Refusal.empty());
    }
    // The version closes the record as 0300, low byte first.
    EXPECT_EQ(Hex(SecureChannelResponder::BuildProtocolRejected(ProtocolRejectReason::ClientTooOld, 3)), "a7010300");
    EXPECT_FALSE(SecureChannelResponder::FromSeedHex(0, "12"));
    // The length is right here, so this fails on the characters: x is not a hex digit.
    EXPECT_FALSE(SecureChannelResponder::FromSeedHex(0, std::string(64, 'x')));
}

TEST(HelloRecords, ClientHelloReading) {
    const Bytes full =
        H("0300"
          "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    auto hello = ClientHello::TryRead(full);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->ProtocolVersion, 3);
    ASSERT_TRUE(hello->EphemeralPublicKey);
    EXPECT_EQ(Hex(*hello->EphemeralPublicKey), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");

    // 33 bytes are the version and 31 key bytes. The hello is still read, without a key, so the
    // responder can answer with a reason; a single byte cannot even hold the version and gives no
    // hello.
    hello = ClientHello::TryRead(ByteView(full).first(33));
    ASSERT_TRUE(hello);
    EXPECT_FALSE(hello->EphemeralPublicKey);
    EXPECT_FALSE(ClientHello::TryRead(ByteView(full).first(1)));

    ByteReader reader(ByteView(full).first(1));
    EXPECT_THROW(ClientHello::Deserialize(reader), WireError);

    // A hello without a key still serializes to the full WireSize.
    ByteWriter writer;
    ClientHello{3, std::nullopt}.Serialize(writer);
    EXPECT_EQ(writer.Bytes().size(), ClientHello::WireSize);
}

TEST(HelloRecords, ServerHelloLayout) {
    ServerHello hello;
    hello.KeyId = 2;
    hello.EphemeralPublicKey.emplace();
    hello.EphemeralPublicKey->fill(0x11);
    hello.Signature.emplace();
    hello.Signature->fill(0x22);
    ByteWriter writer;
    hello.Serialize(writer);
    // Key id, then 32 bytes of 0x11 as 64 ones, then 64 bytes of 0x22 as 128 twos.
    EXPECT_EQ(Hex(writer.Bytes()), "02" + std::string(64, '1') + std::string(128, '2'));
    EXPECT_FALSE(ServerHello::TryRead(ByteView()));
    const auto onlyId = ServerHello::TryRead(Bytes{1});
    ASSERT_TRUE(onlyId);
    EXPECT_EQ(onlyId->KeyId, 1);
    EXPECT_FALSE(onlyId->EphemeralPublicKey);
}

// Ids outside 0 to 2 resolve to nothing. Overrides change only the object they are called on.
TEST(PinnedKeys, BuiltInSetAndOverrides) {
    const PinnedServerKeys keys;
    ASSERT_TRUE(keys.Resolve(0) && keys.Resolve(1) && keys.Resolve(2));
    EXPECT_EQ(Hex(*keys.Resolve(0)), PinnedServerKeys::DevPublicKeyHex);
    EXPECT_EQ(Hex(*keys.Resolve(1)), PinnedServerKeys::ProductionPublicKeyHex);
    EXPECT_EQ(Hex(*keys.Resolve(2)), PinnedServerKeys::ProductionBackupPublicKeyHex);
    EXPECT_FALSE(keys.Resolve(3));
    EXPECT_FALSE(keys.Resolve(255));
    EXPECT_EQ(PinnedServerKeys::ResolveBuiltIn(1), keys.Resolve(1));

    const std::string replacement(64, 'A');
    PinnedServerKeys changed;
    EXPECT_TRUE(changed.Override(1, replacement));
    // The override is stored as bytes, so upper-case input comes back as lower-case hex.
    EXPECT_EQ(Hex(*changed.Resolve(1)), std::string(64, 'a'));
    EXPECT_FALSE(changed.Override(3, replacement));
    // Two bytes instead of 32, then the right length with invalid digits. Either way the old key
    // stays in place, as the Resolve(0) check below confirms.
    EXPECT_FALSE(changed.Override(0, "abcd"));
    EXPECT_FALSE(changed.Override(0, std::string(64, 'z')));
    EXPECT_EQ(Hex(*changed.Resolve(0)), PinnedServerKeys::DevPublicKeyHex);

    // An entry's position is its key id, so the third one lands on id 2, while id 1 ends up
    // without a key and the set is still accepted.
    const std::vector<std::string> configured = {std::string(PinnedServerKeys::DevPublicKeyHex), "", replacement};
    const auto fromConfig = PinnedServerKeys::FromHex(configured);
    ASSERT_TRUE(fromConfig);
    EXPECT_TRUE(fromConfig->Resolve(0));
    EXPECT_FALSE(fromConfig->Resolve(1));
    EXPECT_TRUE(fromConfig->Resolve(2));
    // One entry of the wrong length rejects the whole set, and so do four entries for three slots.
    const std::vector<std::string> malformed = {"00"};
    EXPECT_FALSE(PinnedServerKeys::FromHex(malformed));
    const std::vector<std::string> tooMany(4, replacement);
    EXPECT_FALSE(PinnedServerKeys::FromHex(tooMany));
}

// Ties the built-in dev key to the config: changing the seed in one place without the public key
// in the other fails here.
TEST(PinnedKeys, DevPublicKeyMatchesTheDevServerSeed) {
    const std::string seedHex = DevSeedHexFromConfig();
    ASSERT_EQ(seedHex.size(), 64u);
    const SecretBytes<32> seed(H(seedHex));
    EXPECT_EQ(Hex(CryptoPrimitives::Ed25519PublicFromPrivate(seed.Span())), PinnedServerKeys::DevPublicKeyHex);
}

}  // namespace
}  // namespace QELT::Network::Crypto
