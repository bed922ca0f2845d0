/*
 * Runs the client's half of the key exchange: it creates an ephemeral X25519 pair, offers the
 * public half in a ClientHello, and turns the server's signed answer into a SessionCrypto.
 * AcceptServerHello checks the signature against the key its resolver returns before it derives
 * anything. It succeeds at most once per object, because success consumes the private key; Dispose
 * ends the object for good.
 */
#include "net/crypto/SecureChannelInitiator.h"

#include "net/crypto/CryptoProtocol.h"

namespace QELT::Network::Crypto {

// The pair is made once per object, so the key sent in the hello is the same one that later enters
// the transcript.
SecureChannelInitiator::SecureChannelInitiator() {
    _ephemeralPrivate.emplace();
    CryptoPrimitives::GenerateX25519KeyPair(*_ephemeralPrivate, _ephemeralPublic);
}

SecureChannelInitiator::~SecureChannelInitiator() {
    Dispose();
}

ClientHello SecureChannelInitiator::MakeClientHello() const {
    ClientHello hello;
    hello.ProtocolVersion = CryptoProtocol::Version;
    hello.EphemeralPublicKey = _ephemeralPublic;
    return hello;
}

std::optional<std::string> SecureChannelInitiator::AcceptServerHello(std::uint8_t serverKeyId,
                                                                     ByteView serverEphemeralPublic, ByteView signature,
                                                                     const ServerKeyResolver& resolver) {
    // Success also clears the private key, so this test must come first or a repeated ServerHello
    // would be reported as a closed channel.
    if (_session) {
        return std::string("ServerHello przyszedł drugi raz w tej samej sesji");
    }
    if (!_ephemeralPrivate) {
        return std::string("kanał został już zamknięty");
    }
    if (serverEphemeralPublic.size() != CryptoPrimitives::X25519KeySize) {
        return std::string("klucz efemeryczny serwera ma zły rozmiar");
    }
    if (signature.size() != CryptoPrimitives::Ed25519SignatureSize) {
        return std::string("podpis serwera ma zły rozmiar");
    }
    // Calling an empty std::function would throw, so a missing resolver is treated as an unknown
    // key id.
    const std::optional<PinnedKey> pinned = resolver ? resolver(serverKeyId) : std::nullopt;
    if (!pinned) {
        return "serwer podpisał kluczem o nieznanym identyfikatorze " + std::to_string(serverKeyId);
    }
    // The transcript takes this client's own public key, so a signature made for another client's
    // hello does not verify here.
    const Bytes transcript =
        CryptoProtocol::BuildTranscript(CryptoProtocol::Version, _ephemeralPublic, serverEphemeralPublic);
    // Verified before the agreement, so the private scalar is not used with a point the pinned key
    // has not signed.
    if (!CryptoPrimitives::Ed25519Verify(*pinned, transcript, signature)) {
        return std::string(
            "podpis serwera nie zgadza się z przypiętym kluczem (ktoś jest w środku albo serwer ma inny klucz)");
    }
    std::optional<CryptoPrimitives::X25519Secret> shared =
        CryptoPrimitives::X25519Agree(*_ephemeralPrivate, serverEphemeralPublic);
    if (!shared) {
        return std::string("uzgodnienie klucza odrzucone (punkt małego rzędu)");
    }
    SessionKeys keys = CryptoProtocol::DeriveSessionKeys(*shared, transcript);
    shared.reset();             // wipes the shared secret
    // Dropped only now: after any earlier refusal the key is still there and another ServerHello
    // can be tried.
    _ephemeralPrivate.reset();  // wipes the private scalar
    _session = std::make_unique<SessionCrypto>(std::move(keys), CryptoProtocol::Version, serverKeyId, false);
    return std::nullopt;
}

std::optional<std::string> SecureChannelInitiator::AcceptServerHello(const ServerHello& hello,
                                                                     const ServerKeyResolver& resolver) {
    // A missing field becomes an empty view, which the size checks of the other overload refuse.
    const ByteView key = hello.EphemeralPublicKey ? ByteView(*hello.EphemeralPublicKey) : ByteView();
    const ByteView signature = hello.Signature ? ByteView(*hello.Signature) : ByteView();
    return AcceptServerHello(hello.KeyId, key, signature, resolver);
}

void SecureChannelInitiator::Dispose() noexcept {
    _ephemeralPrivate.reset();
    if (_session) {
        _session->Dispose();
        _session.reset();
    }
}

}  // namespace QELT::Network::Crypto
