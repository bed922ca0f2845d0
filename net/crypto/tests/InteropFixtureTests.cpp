// Bytes computed once by an independent implementation: Python 3 with the
// pyca/cryptography package (ChaCha20Poly1305, X25519, Ed25519, HKDF) and the
// standard hashlib/hmac modules, by fixtures/make_interop_fixtures.py in this
// folder (run it to regenerate; its output is pasted below as hex).
#include <gtest/gtest.h>

#include "net/crypto/CryptoProtocol.h"
#include "net/crypto/SessionCrypto.h"
#include "net/crypto/tests/CryptoTestUtil.h"

namespace QELT::Network::Crypto {
namespace {

using Testing::Ascii;
using Testing::H;
using Testing::Hex;

// The reference bytes below hold only for these keys. No byte value occurs twice across the five
// secrets, so mixing up directions, keys or IVs changes the output instead of passing unnoticed.
SessionKeys FixedKeys() {
    return SessionKeys(SecretBytes<32>(H("000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0")),
                       SecretBytes<32>(H("2026138e82abc096308cc24c510fc527f967f0b09eb679d8445ca745535eb6b3")),
                       SecretBytes<4>(H("a0a1a2a3")), SecretBytes<4>(H("b0b1b2b3")),
                       SecretBytes<32>(H("c0ca242b5c72a28021ff0799781a56acff1b271b020fcbf1112b8249a6689713")));
}

// Puts a two-byte type, low byte first, before an ASCII body: WithType(0x2a, "hello") gives 2a00
// followed by 68656c6c6f, 7 bytes in all.
Bytes WithType(std::uint8_t low, std::string_view body) {
    Bytes bytes = {low, 0x00};
    const Bytes rest = Ascii(body);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// client to server
const char kC2sStream0Seq0[] = "ff00000000dcc2f0e98d5e14f8dd30fea3a0fb736c9fdd9e5afbceb1";  // 2a00 "hello"
// An envelope is ff, the stream, three sequence bytes with the low one first, then the ciphertext
// and its 16-byte tag. This 6-byte plaintext therefore takes 5 + 6 + 16 = 27 bytes.
const char kC2sStream1Seq0[] = "ff0100000020dc34cc59b1bc414b37722678717e5c66a81e6db23c";    // 0700 01020304
const char kC2sStream0Seq1[] = "ff00010000cf06f6643d6a1b7d58b4246f684a60963f6e";            // 2b00
// server to client
const char kS2cStream0Seq0[] = "ff000000005f3b561e2bbb5b535bbb67ea73e844795c4915f00f676f";  // 1000 "world"
// 16777221 is 0x01000005, of which the header shows only 050000.
const char kS2cStream1Seq16777221[] = "ff01050000949ac77d950fcf22238c026242cebb07aecd";     // 0100
// kick records
const char kKick8Seq0[] = "080000000000000000d1fa8a97af4ecb2a";
// A kick record is the reason byte, an 8-byte sequence with the low byte first, and 8 bytes of
// authentication: 17 bytes in all. Here the reason is 0x0d, or 13, and the sequence is 2.
const char kKick13Seq2[] = "0d02000000000000003102f12d72b90620";

// The order of the calls is part of the test, because each stream counts on its own: stream 1
// still starts at 0 after stream 0 has sent, and the third call gets sequence 1 on stream 0.
TEST(Interop, ClientSealsTheReferenceBytes) {
    SessionCrypto client(FixedKeys(), 3, 0, false);
    Bytes out(64);
    std::size_t n = client.Seal(0, WithType(0x2a, "hello"), out);
    // The buffer is larger than needed, so only the n bytes that Seal reports may be compared.
    EXPECT_EQ(Hex(ByteView(out).first(n)), kC2sStream0Seq0);
    n = client.Seal(1, H("070001020304"), out);
    EXPECT_EQ(Hex(ByteView(out).first(n)), kC2sStream1Seq0);
    n = client.Seal(0, H("2b00"), out);
    EXPECT_EQ(Hex(ByteView(out).first(n)), kC2sStream0Seq1);
}

// Sequence 0 must still open after 1 has been seen, since late packets inside the window are
// accepted.
TEST(Interop, ServerOpensReferenceClientBytes) {
    SessionCrypto server(FixedKeys(), 3, 0, true);
    EnvelopeReject reject = EnvelopeReject::None;
    auto opened = server.Open(H(kC2sStream0Seq1), reject);  // reordered: 1 before 0
    ASSERT_TRUE(opened) << EnvelopeRejectName(reject);
    EXPECT_EQ(*opened, H("2b00"));
    opened = server.Open(H(kC2sStream0Seq0), reject);
    ASSERT_TRUE(opened) << EnvelopeRejectName(reject);
    EXPECT_EQ(*opened, WithType(0x2a, "hello"));
    opened = server.Open(H(kC2sStream1Seq0), reject);
    ASSERT_TRUE(opened) << EnvelopeRejectName(reject);
    EXPECT_EQ(*opened, H("070001020304"));
}

// Sealing with a server session first confirms the direction: the server writes with the keys the
// client reads with.
TEST(Interop, ClientOpensReferenceServerBytes) {
    SessionCrypto server(FixedKeys(), 3, 0, true);
    Bytes out(64);
    const std::size_t n = server.Seal(0, WithType(0x10, "world"), out);
    EXPECT_EQ(Hex(ByteView(out).first(n)), kS2cStream0Seq0);

    SessionCrypto client(FixedKeys(), 3, 0, false);
    EnvelopeReject reject = EnvelopeReject::None;
    auto opened = client.Open(H(kS2cStream0Seq0), reject);
    ASSERT_TRUE(opened) << EnvelopeRejectName(reject);
    EXPECT_EQ(*opened, WithType(0x10, "world"));

    // Sequence 0x01000005 on stream 1: only its low 24 bits travel, so a
    // fresh window rebuilds 5 and the full counter fails to authenticate.
    EXPECT_FALSE(client.Open(H(kS2cStream1Seq16777221), reject));
    EXPECT_EQ(reject, EnvelopeReject::AuthFailed);
}

// Before any message is sealed the kick carries sequence 0. The three seals then use 0, 1 and 2,
// and the next kick carries 2, the last one used; the first kick did not advance the counter.
TEST(Interop, KickRecordsMatchReference) {
    SessionCrypto server(FixedKeys(), 3, 0, true);
    EXPECT_EQ(Hex(server.SealDisconnectPayload(8)), kKick8Seq0);
    Bytes out(64);
    for (int i = 0; i < 3; ++i) {
        server.Seal(0, Bytes{1}, out);
    }
    EXPECT_EQ(Hex(server.SealDisconnectPayload(13)), kKick13Seq2);

    SessionCrypto client(FixedKeys(), 3, 0, false);
    std::uint8_t reason = 0;
    // This client has opened no message at all, so verifying a kick does not depend on having
    // received the earlier sequences.
    EXPECT_TRUE(client.VerifyDisconnectPayload(H(kKick13Seq2), reason));
    EXPECT_EQ(reason, 13);
}

// Follows the handshake step by step from fixed inputs: transcript, shared secret, session keys,
// fingerprint, signature. Each stage feeds the next, so the first failing check shows where the
// results part.
TEST(Interop, HandshakeTranscriptKeyScheduleAndSignature) {
    // Ephemeral scalars of RFC 7748 section 6.1 and the signing seed 40..5f.
    const Bytes clientPrivate = H("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const Bytes serverPublic = H("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const Bytes clientPublic = H("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    const char transcriptHex[] =
        "51454c542d48532d763303008520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6ade9edb7d7b7dc1b4d35b61"
        "c"
        "2ece435373f8343c85b78674dadfc7e146f882b4f";
    const char okmHex[] =
        "c6a608dd3336fcd2760283024b3e3d5fc3e5af7042d14a2bae4d24d80182bf68"
        "a7632fa3dd03be954e9635f1aa517707e5c20afae0ce589119e3dfa2b0cc722e"
        "a7db33a9"
        "04e8a5e2"
        "535bb04a8fd28826396ab98ad74e5c7dc5a56951d53ab1b66921ee641ff6992f";

    const Bytes transcript = CryptoProtocol::BuildTranscript(3, clientPublic, serverPublic);
    // Ten label bytes, two version bytes and two 32-byte keys: 10 + 2 + 32 + 32 = 76. The version
    // sits at offsets 10 and 11, low byte first.
    ASSERT_EQ(transcript.size(), 76u);
    EXPECT_EQ(transcript[10], 3);
    EXPECT_EQ(transcript[11], 0);
    EXPECT_EQ(Hex(transcript), transcriptHex);

    const auto shared = CryptoPrimitives::X25519Agree(clientPrivate, serverPublic);
    ASSERT_TRUE(shared);
    const SessionKeys keys = CryptoProtocol::DeriveSessionKeys(*shared, transcript);
    // Joined in the order in which the derived output is cut: 32 + 32 + 4 + 4 + 32 = 104 bytes.
    // Swapping two fields in the derivation would break this comparison.
    const std::string okm = Hex(keys.ClientToServerKey) + Hex(keys.ServerToClientKey) + Hex(keys.ClientToServerIv) +
                            Hex(keys.ServerToClientIv) + Hex(keys.KickKey);
    EXPECT_EQ(okm, okmHex);
    EXPECT_EQ(CryptoProtocol::Fingerprint(keys), "4d77dd64");

    const Bytes signingPublic = H("2543b92ff1095511476adc8369db6ddc933665a11978dda1404ee1066ca9559d");
    const Bytes signature =
        H("875454ffc725d9a40a92c3308e26446e66713c2e9f99665de3826794e6f067c50790481d0532f458b56244"
          "dbb7e020ed3f2e485d414d52909370d021d44d8a0e");
    EXPECT_TRUE(CryptoPrimitives::Ed25519Verify(signingPublic, transcript, signature));
    const SecretBytes<32> seed(H("40430e5dc3fb9c6910ede88eff891576d53863a0c6c2fd65c6d3fb1d9638ce8a"));
    // Ed25519 signatures are deterministic, so signing again must give exactly the reference
    // bytes, not merely a valid signature.
    EXPECT_EQ(Hex(CryptoPrimitives::Ed25519Sign(seed.Span(), transcript)), Hex(signature));
}

// BuildTranscript appends the keys as given, without length fields, so the server key starts at 12
// plus the client key's length: offset 13 here, 44 with a 32-byte key. Version 0x0102 is written
// as 0201.
TEST(Interop, TranscriptWithOtherKeyLengthsShiftsOffsets) {
    const Bytes transcript = CryptoProtocol::BuildTranscript(0x0102, Bytes{0xAA}, Bytes{0xBB, 0xCC});
    EXPECT_EQ(Hex(transcript), Hex(Ascii("QELT-HS-v3")) + "0201aabbcc");
}

}  // namespace
}  // namespace QELT::Network::Crypto
