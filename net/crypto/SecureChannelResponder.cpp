/*
 * Answers a ClientHello for the server: it checks the version, agrees on a shared secret with a
 * fresh ephemeral key, signs the transcript with the long-term seed and builds the server's
 * SessionCrypto. Respond reports through ResponderResult, filling either Hello and Session or
 * Reason and Refusal. It stores nothing in the responder, so one object can answer many clients.
 */
#include "net/crypto/SecureChannelResponder.h"

#include "net/crypto/CryptoProtocol.h"

namespace QELT::Network::Crypto {

SecureChannelResponder::SecureChannelResponder(std::uint8_t keyId, std::span<const std::uint8_t, 32> signingSeed)
    : _keyId(keyId), _signingSeed(signingSeed) {
    _signingPublic = CryptoPrimitives::Ed25519PublicFromPrivate(_signingSeed.Span());
}

std::optional<SecureChannelResponder> SecureChannelResponder::FromSeedHex(std::uint8_t keyId,
                                                                          std::string_view seedHex) {
    // 64 digits decode to the 32 bytes that SecretBytes demands; with another length its
    // constructor would throw instead of giving an empty result.
    if (seedHex.size() != 64) {
        return std::nullopt;
    }
    auto bytes = CryptoPrimitives::TryFromHex(seedHex);
    if (!bytes) {
        return std::nullopt;
    }
    const SecretBytes<32> seed(*bytes);
    // The seed now lives in a SecretBytes that clears itself, so the decoding buffer is zeroed at
    // once; the caller's hex text is left as it was.
    SessionCrypto::Wipe(*bytes);
    return SecureChannelResponder(keyId, seed.Span());
}

ResponderResult SecureChannelResponder::Respond(const ClientHello& hello) const {
    ResponderResult result;
    // The version is judged before the key, so a client of another version is told about that even
    // when its hello carries no key.
    if (hello.ProtocolVersion < CryptoProtocol::MinimumSupportedVersion) {
        result.Reason = ProtocolRejectReason::ClientTooOld;
        result.Refusal = "client protocol version " + std::to_string(hello.ProtocolVersion) + " is too old";
        return result;
    }
    if (hello.ProtocolVersion > CryptoProtocol::Version) {
        result.Reason = ProtocolRejectReason::ServerTooOld;
        result.Refusal =
            "client protocol version " + std::to_string(hello.ProtocolVersion) + " is newer than the server's";
        return result;
    }
    if (!hello.EphemeralPublicKey) {
        result.Reason = ProtocolRejectReason::HandshakeFailed;
        result.Refusal = "ClientHello carries no ephemeral key";
        return result;
    }

    // A new pair for each hello gives separate session keys even when a client repeats the same
    // ephemeral key.
    CryptoPrimitives::X25519Private ephemeralPrivate;
    CryptoPrimitives::X25519Public ephemeralPublic{};
    CryptoPrimitives::GenerateX25519KeyPair(ephemeralPrivate, ephemeralPublic);
    std::optional<CryptoPrimitives::X25519Secret> shared =
        CryptoPrimitives::X25519Agree(ephemeralPrivate, *hello.EphemeralPublicKey);
    if (!shared) {
        result.Reason = ProtocolRejectReason::HandshakeFailed;
        result.Refusal = "client ephemeral key is a small-order point";
        return result;
    }
    // Client key first, server key second, as the initiator builds it. Swapping them on one side
    // would make the signature fail.
    const Bytes transcript =
        CryptoProtocol::BuildTranscript(CryptoProtocol::Version, *hello.EphemeralPublicKey, ephemeralPublic);

    ServerHello reply;
    reply.KeyId = _keyId;
    reply.EphemeralPublicKey = ephemeralPublic;
    reply.Signature = CryptoPrimitives::Ed25519Sign(_signingSeed.Span(), transcript);
    result.Hello = reply;
    // The flag true selects the server's role: this session seals with the server-to-client key,
    // which the client's session opens with.
    result.Session = std::make_unique<SessionCrypto>(CryptoProtocol::DeriveSessionKeys(*shared, transcript),
                                                     CryptoProtocol::Version, _keyId, true);
    return result;
}

Bytes SecureChannelResponder::BuildProtocolRejected(ProtocolRejectReason reason, std::uint16_t minimumVersion) {
    ByteWriter writer;
    writer.WriteByte(ProtocolRejectedPacketType);
    writer.WriteByte(static_cast<std::uint8_t>(reason));
    writer.WriteUInt16(minimumVersion);
    return writer.Take();
}

}  // namespace QELT::Network::Crypto
