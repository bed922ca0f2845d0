#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/SessionCrypto.h"

namespace QELT::Network::Crypto {

// Outcome of answering one ClientHello.
struct ResponderResult {
    // Set on success: the ServerHello to send unsealed and the server-side session.
    std::optional<ServerHello> Hello;
    std::unique_ptr<SessionCrypto> Session;
    // Set on refusal: the reason for the ProtocolRejected record and a text for the log.
    ProtocolRejectReason Reason = ProtocolRejectReason::Unknown;
    std::string Refusal;

    bool Accepted() const noexcept { return Session != nullptr; }
};

// The server's side of the handshake: signs the transcript with the
// Ed25519 key pinned under KeyId and derives the same session keys.
class SecureChannelResponder {
public:
    SecureChannelResponder(std::uint8_t keyId, std::span<const std::uint8_t, 32> signingSeed);
    // From a 64-digit hex seed as read from configuration; empty when malformed.
    static std::optional<SecureChannelResponder> FromSeedHex(std::uint8_t keyId, std::string_view seedHex);

    std::uint8_t KeyId() const noexcept { return _keyId; }
    const CryptoPrimitives::Ed25519Public& SigningPublicKey() const noexcept { return _signingPublic; }

    // Never throws for a malformed hello: an unsupported version or a missing
    // or small-order key is a refusal with its reason.
    ResponderResult Respond(const ClientHello& hello) const;

    // The 4-byte ProtocolRejected disconnect record: 167 | reason | minimum version u16 LE.
    static Bytes BuildProtocolRejected(ProtocolRejectReason reason, std::uint16_t minimumVersion);

private:
    std::uint8_t _keyId;
    CryptoPrimitives::Ed25519Seed _signingSeed;
    CryptoPrimitives::Ed25519Public _signingPublic{};
};

}  // namespace QELT::Network::Crypto
