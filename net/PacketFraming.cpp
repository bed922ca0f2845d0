/*
 * Writes the packet type as one or two bytes and reads back the two-byte form; a separate check
 * makes sure that the one-byte types fit.
 */
#include "net/PacketFraming.h"

#include <stdexcept>

#include "engine/Format.h"

namespace QELT::Network {

void PacketFraming::WriteType(engine::transport::ByteWriter& writer, PacketType type) {
    writer.WriteU16(static_cast<std::uint16_t>(type));
}

void PacketFraming::WritePlainType(engine::transport::ByteWriter& writer, PacketType type) {
    writer.WriteU8(static_cast<std::uint8_t>(type));
}

bool PacketFraming::ReadType(std::span<const std::uint8_t> plaintext, std::uint16_t& type, std::size_t& bodyOffset) {
    bodyOffset = InnerTypeSize;
    if (plaintext.size() < InnerTypeSize) {
        type = 0;
        return false;
    }
    // Low byte first, matching WriteType: bytes 44 and 1 give 44 + 256 = 300.
    type = static_cast<std::uint16_t>(plaintext[0] | (plaintext[1] << 8));
    return true;
}

void PacketFraming::ValidatePlainTypes() {
    ValidatePlainTypes(PlainTypes);
}

void PacketFraming::ValidatePlainTypes(std::span<const PacketType> types) {
    for (PacketType type : types) {
        const auto number = static_cast<std::uint16_t>(type);
        // WritePlainType keeps only the low eight bits, so 300 would go out as 44; 254 passes and
        // 255 throws.
        if (number > 254) {
            throw std::logic_error(
                engine::Format("[PacketFraming] Typ jawny {0} = {1} nie mieści się w ramce 1-bajtowej",
                               PacketTypeLabel(number), number));
        }
    }
}

}  // namespace QELT::Network
