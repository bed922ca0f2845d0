/*
 * Writes the length-prefixed strings and list counts. Each value is checked against its field
 * before the first byte is appended, so a throw from a failed check leaves the buffer unchanged.
 */
#include "engine/transport/ByteWriter.h"

#include <limits>

namespace engine::transport {

void ByteWriter::WriteString(std::string_view value, std::size_t maxLength) {
    if (value.empty()) {
        WriteU16(0);
        return;
    }
    const std::size_t limit = (maxLength == 0 || maxLength > MaxStringBytes) ? MaxStringBytes : maxLength;
    if (value.size() > limit) {
        throw std::length_error("string of " + std::to_string(value.size()) + " bytes exceeds the " +
                                std::to_string(limit) + "-byte limit of a string field");
    }
    // The limit keeps this sum within 16 bits: 65,534 bytes give the prefix 65,535.
    WriteU16(static_cast<std::uint16_t>(value.size() + 1));
    _bytes.insert(_bytes.end(), value.begin(), value.end());
}

void ByteWriter::WriteCount(CountWidth width, std::size_t count) {
    switch (width) {
    case CountWidth::U8:
        // Leaving the switch leads to the throw at the end, so a count of 256 in a U8 field is
        // refused, not wrapped to 0.
        if (count > std::numeric_limits<std::uint8_t>::max()) break;
        WriteU8(static_cast<std::uint8_t>(count));
        return;
    case CountWidth::U16:
        if (count > std::numeric_limits<std::uint16_t>::max()) break;
        WriteU16(static_cast<std::uint16_t>(count));
        return;
    case CountWidth::I32:
        if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) break;
        WriteI32(static_cast<std::int32_t>(count));
        return;
    }
    throw std::length_error("list of " + std::to_string(count) + " elements does not fit its count field");
}

}  // namespace engine::transport
