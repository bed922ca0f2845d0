#pragma once
// Reads message bodies written by ByteWriter, over a span of bytes it does not
// own or copy. Every read advances the position; a read that needs more bytes
// than remain throws WireError and leaves the position where it was.
//
// bool: only the byte 1 is true; any other byte reads as false.
// string: prefix 0 is the empty string; otherwise prefix - 1 bytes of UTF-8.
// Ill-formed UTF-8 is decoded the lenient way: each bad sequence becomes
// U+FFFD, so a string read from the wire is always valid UTF-8.
// Lists: ReadCount checks the count against what is left (count x the
// smallest element size) before the caller allocates anything.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/transport/ByteWriter.h"
#include "engine/transport/WireError.h"

namespace engine::transport {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) noexcept : _bytes(bytes) {}
    // The reader does not own its bytes: reading a temporary would dangle.
    explicit ByteReader(std::vector<std::uint8_t>&&) = delete;

    std::size_t Position() const noexcept { return _position; }
    std::size_t Remaining() const noexcept { return _bytes.size() - _position; }
    std::size_t Size() const noexcept { return _bytes.size(); }
    bool AtEnd() const noexcept { return _position == _bytes.size(); }
    // The bytes not yet read.
    std::span<const std::uint8_t> Rest() const noexcept { return _bytes.subspan(_position); }

    std::uint8_t ReadU8() { return GetLittleEndian<std::uint8_t>(); }
    std::int8_t ReadI8() { return static_cast<std::int8_t>(GetLittleEndian<std::uint8_t>()); }
    bool ReadBool() { return GetLittleEndian<std::uint8_t>() == 1; }
    std::uint16_t ReadU16() { return GetLittleEndian<std::uint16_t>(); }
    std::int16_t ReadI16() { return static_cast<std::int16_t>(GetLittleEndian<std::uint16_t>()); }
    std::uint32_t ReadU32() { return GetLittleEndian<std::uint32_t>(); }
    std::int32_t ReadI32() { return static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>()); }
    std::uint64_t ReadU64() { return GetLittleEndian<std::uint64_t>(); }
    std::int64_t ReadI64() { return static_cast<std::int64_t>(GetLittleEndian<std::uint64_t>()); }
    float ReadF32() { return std::bit_cast<float>(GetLittleEndian<std::uint32_t>()); }
    double ReadF64() { return std::bit_cast<double>(GetLittleEndian<std::uint64_t>()); }
    engine::Vector2 ReadVector2() {
        Need(8, "Vector2");
        const float x = ReadF32();
        const float y = ReadF32();
        return {x, y};
    }

    std::string ReadString();

    // A raw block of the given length, viewed in place (valid while the
    // underlying bytes are).
    std::span<const std::uint8_t> ReadBytes(std::size_t count) {
        Need(count, "byte block");
        auto block = _bytes.subspan(_position, count);
        _position += count;
        return block;
    }
    template <std::size_t N>
    void ReadBytes(std::array<std::uint8_t, N>& out) {
        auto block = ReadBytes(N);
        for (std::size_t i = 0; i < N; ++i) out[i] = block[i];
    }
    void Skip(std::size_t count) { ReadBytes(count); }

    // A list count of the given width, checked: negative counts and counts
    // whose elements (each at least minElementSize bytes, taken as 1 when 0)
    // cannot fit the remaining bytes throw WireError.
    std::size_t ReadCount(CountWidth width, std::size_t minElementSize);

    // Count, then each element through readElement(reader) -> T. The vector
    // is reserved only after the count has been checked.
    template <class T, class Fn>
    void ReadList(CountWidth width, std::size_t minElementSize, std::vector<T>& out, Fn&& readElement) {
        const std::size_t count = ReadCount(width, minElementSize);
        out.clear();
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) out.push_back(readElement(*this));
    }

private:
    void Need(std::size_t count, const char* what) const {
        if (count > Remaining()) ThrowShort(count, what);
    }
    [[noreturn]] void ThrowShort(std::size_t count, const char* what) const;

    template <class U>
    U GetLittleEndian() {
        Need(sizeof(U), "value");
        U value;
        std::memcpy(&value, _bytes.data() + _position, sizeof(U));
        if constexpr (std::endian::native != std::endian::little) {
            U swapped = 0;
            for (std::size_t i = 0; i < sizeof(U); ++i)
                swapped = static_cast<U>((swapped << 8) | ((value >> (8 * i)) & 0xFF));
            value = swapped;
        }
        _position += sizeof(U);
        return value;
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _position = 0;
};

// Appends bytes to out as valid UTF-8, each ill-formed sequence replaced by
// U+FFFD (the maximal-subpart rule of Unicode's "U+FFFD substitution").
void AppendSanitizedUtf8(std::span<const std::uint8_t> bytes, std::string& out);

}  // namespace engine::transport
