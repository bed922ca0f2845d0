/*
 * Decodes the variable-length parts of a message: strings, list counts and the UTF-8 repair that
 * strings pass through. Lengths and counts are checked against the bytes left before anything is
 * taken, and a failed check puts the position back before throwing.
 */
#include "engine/transport/ByteReader.h"

#include <limits>

namespace engine::transport {

void ByteReader::ThrowShort(std::size_t count, const char* what) const {
    throw WireError(std::string("read past end: ") + what + " needs " + std::to_string(count) + " bytes, " +
                    std::to_string(Remaining()) + " left at offset " + std::to_string(_position));
}

std::string ByteReader::ReadString() {
    const std::size_t start = _position;
    const std::uint16_t prefix = ReadU16();
    if (prefix == 0) return {};
    // The prefix is the length plus one: 6 announces 5 bytes, and 1 announces a string of no
    // bytes, which also yields an empty result.
    const std::size_t length = static_cast<std::size_t>(prefix) - 1;
    if (length > Remaining()) {
        // ReadU16 has already moved past the prefix. Rewinding first also makes the error report
        // the field's start, which is why the needed size adds the 2 prefix bytes.
        _position = start;
        ThrowShort(length + 2, "string");
    }
    auto raw = _bytes.subspan(_position, length);
    _position += length;
    std::string out;
    AppendSanitizedUtf8(raw, out);
    return out;
}

std::size_t ByteReader::ReadCount(CountWidth width, std::size_t minElementSize) {
    const std::size_t start = _position;
    std::int64_t count = 0;
    switch (width) {
    case CountWidth::U8:
        count = ReadU8();
        break;
    case CountWidth::U16:
        count = ReadU16();
        break;
    case CountWidth::I32:
        count = ReadI32();
        break;
    }
    if (count < 0) {
        _position = start;
        throw WireError("malformed list: negative count " + std::to_string(count));
    }
    const std::size_t elementSize = minElementSize == 0 ? 1 : minElementSize;
    const auto n = static_cast<std::size_t>(count);
    // Dividing avoids the overflow that count times size could cause. With 10 bytes left and
    // 4-byte elements, 10 / 4 = 2, so a count of 3 is refused.
    if (n > Remaining() / elementSize) {
        _position = start;
        throw WireError("malformed list: count " + std::to_string(n) + " cannot fit the " +
                        std::to_string(Remaining()) + " bytes left");
    }
    return n;
}

void AppendSanitizedUtf8(std::span<const std::uint8_t> bytes, std::string& out) {
    static constexpr char Replacement[] = "\xEF\xBF\xBD";
    out.reserve(out.size() + bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            std::size_t end = i + 1;
            while (end < n && bytes[end] < 0x80) ++end;
            out.append(reinterpret_cast<const char*>(bytes.data() + i), end - i);
            i = end;
            continue;
        }
        std::size_t need = 0;
        // These bounds apply to the first continuation byte only. The narrowed cases reject
        // overlong forms (after E0 and F0), surrogates (after ED) and values above U+10FFFF (after
        // F4).
        std::uint8_t lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            out.append(Replacement, 3);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (std::size_t k = 0; k < need; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            const std::uint8_t c = bytes[j];
            const std::uint8_t low = k == 0 ? lo : std::uint8_t{0x80};
            const std::uint8_t high = k == 0 ? hi : std::uint8_t{0xBF};
            if (c < low || c > high) {
                ok = false;
                break;
            }
        }
        if (ok) {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), need + 1);
        } else {
            out.append(Replacement, 3);
        }
        // On failure j is at the byte that did not fit, which is examined again as a new start. E2
        // 82 41 therefore becomes one U+FFFD followed by "A".
        i = j;
    }
}

}  // namespace engine::transport
