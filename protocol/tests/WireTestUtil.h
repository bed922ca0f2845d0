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

inline Bytes FromHex(std::string_view hex)
{
    Bytes out;
    int nibbles = 0;
    std::uint8_t cur = 0;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else continue;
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

inline std::string ToHex(const Bytes& bytes)
{
    std::string out;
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
    Le& u8(std::uint8_t v) { return put(v, 1); }
    Le& boolean(bool v) { return u8(v ? 1 : 0); }
    Le& u16(std::uint16_t v) { return put(v, 2); }
    Le& i16(std::int16_t v) { return put(static_cast<std::uint16_t>(v), 2); }
    Le& u32(std::uint32_t v) { return put(v, 4); }
    Le& i32(std::int32_t v) { return put(static_cast<std::uint32_t>(v), 4); }
    Le& i64(std::int64_t v) { return put(static_cast<std::uint64_t>(v), 8); }
    Le& u64(std::uint64_t v) { return put(v, 8); }
    Le& f32(float v) { return put(std::bit_cast<std::uint32_t>(v), 4); }
    Le& f64(double v) { return put(std::bit_cast<std::uint64_t>(v), 8); }
    Le& str(std::string_view s)
    {
        if (s.empty()) return u16(0);
        u16(static_cast<std::uint16_t>(s.size() + 1));
        for (char c : s) bytes.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    Le& raw(std::initializer_list<std::uint8_t> b)
    {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    Bytes bytes;

private:
    Le& put(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
};

template <class T>
Bytes Encode(const T& record)
{
    engine::transport::ByteWriter w;
    record.Serialize(w);
    return w.Bytes();
}

// Decodes and reports how many bytes stayed unread.
template <class T>
T Decode(const Bytes& bytes, std::size_t* left = nullptr)
{
    engine::transport::ByteReader r(bytes);
    T record;
    record.Deserialize(r);
    if (left) *left = r.Remaining();
    return record;
}

}  // namespace QELT::Network::Packets::Testing
