/*
 * Lets a test state a body with Le, get the real one from Encode and compare both through ToHex,
 * which makes a mismatch readable. Decode goes the other way, for any default-constructible type
 * whose Deserialize takes a ByteReader.
 */
#pragma once
// Helpers for the record tests: hex text to bytes, a little-endian byte
// builder independent of ByteWriter, and encode/decode shortcuts.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"

namespace QELT::Network::Packets::Testing {

using Bytes = std::vector<std::uint8_t>;

// Characters that are not hex digits are skipped, so "0A 1f" gives 0A and 1F. Pairs form across
// gaps, and an odd number of digits throws.
inline Bytes FromHex(std::string_view hex) {
    Bytes out;
    int nibbles = 0;
    std::uint8_t cur = 0;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            continue;
        cur = static_cast<std::uint8_t>((cur << 4) | v);
        if (++nibbles == 2) {
            out.push_back(cur);
            nibbles = 0;
            cur = 0;
        }
    }
    if (nibbles != 0) throw std::invalid_argument("odd hex");
    return out;
}

inline std::string ToHex(const Bytes& bytes) {
    std::string out;
    // Two digits, a space and the terminating zero fill it exactly. The space also follows the
    // last byte, so a single zero byte becomes "00 ".
    char buf[4];
    for (auto b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

// Appends values the way the layout tables describe them.
class Le {
public:
    Le& U8(std::uint8_t v) { return Put(v, 1); }
    Le& Boolean(bool v) { return U8(v ? 1 : 0); }
    Le& U16(std::uint16_t v) { return Put(v, 2); }
    Le& I16(std::int16_t v) { return Put(static_cast<std::uint16_t>(v), 2); }
    Le& U32(std::uint32_t v) { return Put(v, 4); }
    // Going through the unsigned type keeps the two's complement bits: -2 becomes 0xFFFFFFFE and
    // is stored as FE FF FF FF.
    Le& I32(std::int32_t v) { return Put(static_cast<std::uint32_t>(v), 4); }
    Le& I64(std::int64_t v) { return Put(static_cast<std::uint64_t>(v), 8); }
    Le& U64(std::uint64_t v) { return Put(v, 8); }
    Le& F32(float v) { return Put(std::bit_cast<std::uint32_t>(v), 4); }
    Le& F64(double v) { return Put(std::bit_cast<std::uint64_t>(v), 8); }
    // The prefix is the byte count plus one, and 0 stands for an empty string: "dt" is stored as
    // 03 00 64 74. Up to 65534 bytes fit.
    Le& Str(std::string_view s) {
        if (s.empty()) return U16(0);
        U16(static_cast<std::uint16_t>(s.size() + 1));
        for (char c : s) bytes.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    Le& Raw(std::initializer_list<std::uint8_t> b) {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    Bytes bytes;

private:
    // Shifting gives lowest byte first on any host: 0x0102 in two bytes becomes 02 01.
    Le& Put(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
};

template <class T>
Bytes Encode(const T& record) {
    engine::transport::ByteWriter w;
    record.Serialize(w);
    return w.Bytes();
}

// Decodes and reports how many bytes stayed unread.
template <class T>
T Decode(const Bytes& bytes, std::size_t* left = nullptr) {
    engine::transport::ByteReader r(bytes);
    T record;
    record.Deserialize(r);
    // Unread bytes are no error here; a test that cares passes left. If Deserialize throws, left
    // keeps its old value.
    if (left) *left = r.Remaining();
    return record;
}

}  // namespace QELT::Network::Packets::Testing
