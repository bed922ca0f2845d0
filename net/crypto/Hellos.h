#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "net/crypto/ByteIo.h"
#include "net/crypto/CryptoPrimitives.h"

namespace QELT::Network::Crypto {

// Packet types of the records that travel outside the envelope with a
// one-byte type.
inline constexpr std::uint8_t ClientHelloPacketType = 165;
inline constexpr std::uint8_t ServerHelloPacketType = 166;
inline constexpr std::uint8_t ProtocolRejectedPacketType = 167;

// Reason byte of the ProtocolRejected disconnect record.
enum class ProtocolRejectReason : std::uint8_t {
    Unknown = 0,
    ClientTooOld = 1,
    ServerTooOld = 2,
    HandshakeFailed = 3,
    TooManyAttempts = 4,
    ClientBuildTooOld = 5,
};

// Client to server, unsealed: version u16 LE | 32-byte ephemeral X25519 key.
struct ClientHello {
    static constexpr std::size_t WireSize = 2 + 32;

    std::uint16_t ProtocolVersion = 0;
    std::optional<std::array<std::uint8_t, 32>> EphemeralPublicKey;  // empty when the datagram was short

    void Serialize(ByteWriter& writer) const;
    // Throws WireError when fewer than 2 bytes remain; the key is read only
    // when at least 32 bytes follow the version.
    static ClientHello Deserialize(ByteReader& reader);
    // Non-throwing form over the bytes after the packet type.
    static std::optional<ClientHello> TryRead(ByteView body) noexcept;
    // The whole datagram: the one-byte packet type 165 followed by the fields.
    Bytes ToDatagram() const;
};

// Server to client, unsealed: key id u8 | 32-byte ephemeral key | 64-byte signature.
struct ServerHello {
    static constexpr std::size_t WireSize = 1 + 32 + 64;

    std::uint8_t KeyId = 0;
    std::optional<std::array<std::uint8_t, 32>> EphemeralPublicKey;  // both empty when short
    std::optional<std::array<std::uint8_t, 64>> Signature;

    void Serialize(ByteWriter& writer) const;
    // Throws WireError when no byte remains; key and signature are read only
    // when at least 96 bytes follow the key id. Trailing bytes are ignored.
    static ServerHello Deserialize(ByteReader& reader);
    static std::optional<ServerHello> TryRead(ByteView body) noexcept;
    Bytes ToDatagram() const;
};

}  // namespace QELT::Network::Crypto
