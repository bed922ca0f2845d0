#pragma once
// The table form of the record-layout tests: each row holds a sample record's
// encoding and its body written out by hand from the wire tables, and three
// checks run over a whole table.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/transport/WireError.h"
#include "protocol/tests/WireTestUtil.h"

namespace QELT::Network::Packets::Testing {

struct LayoutRow {
    std::string name;
    Bytes encoded;
    Bytes expected;
    // Decodes the bytes; true when the value equals the sample. left: bytes unread.
    std::function<bool(const Bytes&, std::size_t& left)> decodesTo;
};

template <class T>
LayoutRow MakeRow(std::string name, const T& value, const Le& expected) {
    return LayoutRow{std::move(name), Encode(value), expected.bytes,
                     [value](const Bytes& body, std::size_t& left) { return Decode<T>(body, &left) == value; }};
}

inline Le& Append(Le& out, const Le& more) {
    out.bytes.insert(out.bytes.end(), more.bytes.begin(), more.bytes.end());
    return out;
}

// Every encoding equals its written-out body, which decodes back whole.
inline void ExpectBodiesMatch(const std::vector<LayoutRow>& rows) {
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToHex(row.encoded), ToHex(row.expected));
        std::size_t left = 99;
        EXPECT_TRUE(row.decodesTo(row.expected, left));
        EXPECT_EQ(left, 0u);
    }
}

// Every shorter prefix of a body fails to decode.
inline void ExpectShorterBodiesRefused(const std::vector<LayoutRow>& rows) {
    for (const LayoutRow& row : rows) {
        for (std::size_t n = 0; n < row.expected.size(); ++n) {
            SCOPED_TRACE(row.name + " cut to " + std::to_string(n));
            const Bytes cut(row.expected.begin(), row.expected.begin() + static_cast<std::ptrdiff_t>(n));
            std::size_t left = 0;
            EXPECT_THROW(row.decodesTo(cut, left), engine::transport::WireError);
        }
    }
}

// Bytes after a body are left unread.
inline void ExpectTrailingBytesUnread(const std::vector<LayoutRow>& rows) {
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes longer = row.expected;
        longer.insert(longer.end(), {0xEE, 0xEE, 0xEE});
        std::size_t left = 0;
        EXPECT_TRUE(row.decodesTo(longer, left));
        EXPECT_EQ(left, 3u);
    }
}

}  // namespace QELT::Network::Packets::Testing
