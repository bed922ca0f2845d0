#pragma once
// Table-driven record layout checks: each row is a sample record, its body as
// the writer makes it and as written out by hand from the wire tables. The
// checks: the two bodies are equal and decode back to the sample with nothing
// left; every shorter body is a WireError; trailing bytes are left unread.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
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
LayoutRow MakeLayoutRow(std::string name, const T& value, const Le& expected) {
    return LayoutRow{std::move(name), Encode(value), expected.bytes,
                     [value](const Bytes& body, std::size_t& left) { return Decode<T>(body, &left) == value; }};
}

inline void ExpectBodiesMatchAndDecodeBack(const std::vector<LayoutRow>& rows) {
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToHex(row.encoded), ToHex(row.expected));
        std::size_t left = 99;
        EXPECT_TRUE(row.decodesTo(row.expected, left));
        EXPECT_EQ(left, 0u);
    }
}

inline void ExpectEveryShorterBodyRefused(const std::vector<LayoutRow>& rows) {
    for (const LayoutRow& row : rows) {
        for (std::size_t n = 0; n < row.expected.size(); ++n) {
            SCOPED_TRACE(row.name + " cut to " + std::to_string(n));
            const Bytes cut(row.expected.begin(), row.expected.begin() + static_cast<std::ptrdiff_t>(n));
            std::size_t left = 0;
            EXPECT_THROW(row.decodesTo(cut, left), engine::transport::WireError);
        }
    }
}

inline void ExpectTrailingBytesLeftUnread(const std::vector<LayoutRow>& rows) {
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
