#pragma once
// How the packet type is written in front of a message body: as one byte for
// the few types that travel outside the envelope, as a u16 little-endian
// value inside it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/transport/ByteWriter.h"
#include "protocol/PacketType.h"

namespace QELT::Network {

class PacketFraming {
public:
    // Bytes of the packet type inside the envelope; the body starts here.
    static constexpr std::size_t InnerTypeSize = 2;
    // Types that travel with a one-byte type outside the envelope: the two
    // hellos as packets, the protocol rejection and the kick records as
    // disconnect data.
    static constexpr std::array<PacketType, 7> PlainTypes = {
        PacketType::ClientHello,         PacketType::ServerHello,
        PacketType::ProtocolRejected,    PacketType::AccountLoggedInElsewhere,
        PacketType::AccountBlocked,      PacketType::KickedByAdmin,
        PacketType::BannedFriendlyKills,
    };
    // Numbers taken out of use (no PacketType value has them).
    static constexpr std::array<std::uint16_t, 5> RetiredNumbers = {72, 100, 101, 191, 200};

    static void WriteType(engine::transport::ByteWriter& writer, PacketType type);
    static void WritePlainType(engine::transport::ByteWriter& writer, PacketType type);
    // bodyOffset is always InnerTypeSize; false with type 0 when fewer than 2 bytes.
    static bool ReadType(std::span<const std::uint8_t> plaintext, std::uint16_t& type, std::size_t& bodyOffset);
    // Throws std::logic_error for a plain type above 254.
    static void ValidatePlainTypes();
    // The same check over any list (tests).
    static void ValidatePlainTypes(std::span<const PacketType> types);
};

}  // namespace QELT::Network
