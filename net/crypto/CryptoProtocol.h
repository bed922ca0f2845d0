#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/SessionKeys.h"

namespace QELT::Network::Crypto {

// Protocol constants, the signed handshake transcript, the session key
// schedule and the short session fingerprint.
class CryptoProtocol {
public:
    static constexpr std::uint16_t Version = 3;
    static constexpr std::string_view ConnectionKey = "QELT/3";
    static constexpr std::uint16_t MinimumSupportedVersion = 3;
    static constexpr std::uint8_t DevKeyId = 0;
    static constexpr std::uint8_t ProductionKeyId = 1;
    static constexpr std::uint8_t ProductionBackupKeyId = 2;
    static constexpr int HandshakeTimeoutMs = 5000;
    // Fixed for protocol version 3; the server uses the same labels.
    static constexpr std::string_view TranscriptPrefix = "QELT-HS-v3";
    static constexpr std::string_view KeyDerivationInfo = "QELT session keys v3";
    static constexpr std::size_t AeadKeySize = 32;
    static constexpr std::size_t IvPrefixSize = 4;
    static constexpr std::size_t KickKeySize = 32;
    static constexpr std::size_t KeyMaterialSize = 2 * AeadKeySize + 2 * IvPrefixSize + KickKeySize;  // 104
    static constexpr std::size_t TranscriptSize = 10 + 2 + 32 + 32;                                   // 76

    static_assert(TranscriptPrefix.size() == 10);
    static_assert(KeyDerivationInfo.size() == 20);

    // prefix | version (u16 LE) | client ephemeral key | server ephemeral key
    static Bytes BuildTranscript(std::uint16_t version, ByteView clientEphemeralPublic, ByteView serverEphemeralPublic);
    static SessionKeys DeriveSessionKeys(ByteView sharedSecret, ByteView transcript);
    // 8 lower-case hex digits of SHA-256(ClientToServerKey | ServerToClientKey).
    static std::string Fingerprint(const SessionKeys& keys);
};

}  // namespace QELT::Network::Crypto
