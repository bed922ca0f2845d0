#pragma once
// Writes message bodies: fixed-width little-endian integers, IEEE floats,
// Vector2, bools, length-prefixed UTF-8 strings, raw byte blocks and list
// counts of a chosen width.
//
// The writer is meant to be kept and reused: Reset() empties it but keeps its
// capacity, so steady-state writing allocates nothing.
//
// Strings: a u16 prefix equal to the byte count plus one, then the bytes with
// no terminator; an empty or absent (nullptr) string is the prefix 0 alone.
// Strings are never cut: one longer than 65,534 bytes (or longer than a
// non-zero maxLength) throws std::length_error, a programming fault, and the
// writer is left as it was before the call.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine::transport {

// The width of a list's element count on the wire.
enum class CountWidth : std::uint8_t {
    U8,   // 0..255
    U16,  // 0..65,535
    I32,  // 0..2,147,483,647 (negative counts are malformed)
};

// Largest byte count a string field can carry (the prefix holds count + 1).
inline constexpr std::size_t MaxStringBytes = 65534;

class ByteWriter {
public:
    ByteWriter() = default;
    explicit ByteWriter(std::size_t initialCapacity) { _bytes.reserve(initialCapacity); }

    // Empties the writer; the capacity stays.
    void Reset() noexcept { _bytes.clear(); }
    void Reserve(std::size_t capacity) { _bytes.reserve(capacity); }

    std::span<const std::uint8_t> Data() const noexcept { return {_bytes.data(), _bytes.size()}; }
    const std::vector<std::uint8_t>& Bytes() const noexcept { return _bytes; }
    std::size_t Size() const noexcept { return _bytes.size(); }
    std::size_t Capacity() const noexcept { return _bytes.capacity(); }

    void WriteU8(std::uint8_t value) { _bytes.push_back(value); }
    void WriteI8(std::int8_t value) { _bytes.push_back(static_cast<std::uint8_t>(value)); }
    void WriteBool(bool value) { _bytes.push_back(value ? 1 : 0); }
    void WriteU16(std::uint16_t value) { PutLittleEndian(value); }
    void WriteI16(std::int16_t value) { PutLittleEndian(static_cast<std::uint16_t>(value)); }
    void WriteU32(std::uint32_t value) { PutLittleEndian(value); }
    void WriteI32(std::int32_t value) { PutLittleEndian(static_cast<std::uint32_t>(value)); }
    void WriteU64(std::uint64_t value) { PutLittleEndian(value); }
    void WriteI64(std::int64_t value) { PutLittleEndian(static_cast<std::uint64_t>(value)); }
    void WriteF32(float value) { PutLittleEndian(std::bit_cast<std::uint32_t>(value)); }
    void WriteF64(double value) { PutLittleEndian(std::bit_cast<std::uint64_t>(value)); }
    void WriteVector2(const engine::Vector2& value) {
        WriteF32(value.x);
        WriteF32(value.y);
    }

    // maxLength 0 means no limit beyond the field's own 65,534 bytes; a
    // non-zero maxLength is a tighter limit in bytes. Over a limit: throws
    // std::length_error, nothing is written.
    void WriteString(std::string_view value, std::size_t maxLength = 0);
    // nullptr is the absent string, written like the empty one.
    void WriteString(const char* value, std::size_t maxLength = 0) {
        WriteString(value ? std::string_view(value) : std::string_view(), maxLength);
    }
    void WriteString(const std::string& value, std::size_t maxLength = 0) {
        WriteString(std::string_view(value), maxLength);
    }

    // A raw block with no prefix.
    void WriteBytes(std::span<const std::uint8_t> bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }

    // A list count. A count the width cannot carry throws std::length_error.
    void WriteCount(CountWidth width, std::size_t count);

    // Count, then each element through writeElement(writer, element).
    template <class Container, class Fn>
    void WriteList(CountWidth width, const Container& items, Fn&& writeElement) {
        WriteCount(width, items.size());
        for (const auto& item : items) writeElement(*this, item);
    }

private:
    template <class U>
    void PutLittleEndian(U value) {
        if constexpr (std::endian::native != std::endian::little) {
            U swapped = 0;
            for (std::size_t i = 0; i < sizeof(U); ++i)
                swapped = static_cast<U>((swapped << 8) | ((value >> (8 * i)) & 0xFF));
            value = swapped;
        }
        std::uint8_t raw[sizeof(U)];
        std::memcpy(raw, &value, sizeof(U));
        _bytes.insert(_bytes.end(), raw, raw + sizeof(U));
    }

    std::vector<std::uint8_t> _bytes;
};

}  // namespace engine::transport
