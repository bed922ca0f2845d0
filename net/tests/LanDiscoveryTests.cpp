// The LAN search on its own: its clock, the replies it takes, the connect data
// it keeps. The sends themselves are checked over the in-memory network in
// NetworkClientTests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/transport/ByteWriter.h"
#include "net/LanDiscovery.h"

namespace {

using QELT::Network::LanDiscovery;
using Due = LanDiscovery::Due;
using Bytes = std::vector<std::uint8_t>;
namespace transport = engine::transport;

// Builds a reply as a length-prefixed string, the form AcceptReply reads.
Bytes KeyReply(std::string_view key) {
    transport::ByteWriter w;
    w.WriteString(key);
    return w.Bytes();
}

TEST(LanDiscovery, ResendsEveryHalfSecondUntilTheDeadline) {
    LanDiscovery lan("QELT/3");
    EXPECT_EQ(lan.Check(0.0), Due::Nothing);
    // The second argument is a point on the clock, not a duration: the search ends at 2.0 whenever
    // the last query went out.
    lan.Begin({1, 2}, 2.0);
    EXPECT_EQ(lan.Check(0.0), Due::Resend);  // nothing sent yet
    // Only the time stamp matters here. A query at 0.1 makes the next one due at 0.6, so 0.59 is
    // still too early.
    lan.SendQuery(nullptr, 9050, 0.1);
    const struct {
        double now;
        Due due;
    } steps[] = {
        {0.1, Due::Nothing}, {0.59, Due::Nothing}, {0.6, Due::Resend}, {1.99, Due::Resend}, {2.0, Due::Expired}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.now);
        EXPECT_EQ(lan.Check(step.now), step.due);
    }
    lan.End();
    EXPECT_FALSE(lan.IsActive());
    EXPECT_EQ(lan.Check(5.0), Due::Nothing);
    // End also drops the connect data, so a search that was given up can't feed a later
    // connection.
    EXPECT_TRUE(lan.TakeConnectData().empty());
}

TEST(LanDiscovery, TakesOnlyTheServersKeyWhileSearching) {
    LanDiscovery lan("QELT/3");
    const transport::Endpoint from{"::ffff:127.0.0.7", 9050};
    EXPECT_FALSE(lan.AcceptReply(from, KeyReply("QELT/3")));  // not searching
    lan.Begin({7, 8, 9}, 10.0);
    // Another version's key, an empty key, one byte that is too short for a length, and nothing at
    // all. None of them may stop the search, so a stray reply can't keep the real server from
    // being found.
    const Bytes refused[] = {KeyReply("QELT/2"), KeyReply(""), Bytes{0xFF}, Bytes{}};
    for (const Bytes& payload : refused) EXPECT_FALSE(lan.AcceptReply(from, payload));
    EXPECT_TRUE(lan.IsActive());
    EXPECT_EQ(lan.AcceptReply(from, KeyReply("QELT/3")), std::optional<std::string>("127.0.0.7"));
    EXPECT_FALSE(lan.IsActive());
    // Taking hands the data over once; the second call finds it empty.
    EXPECT_EQ(lan.TakeConnectData(), (Bytes{7, 8, 9}));
    EXPECT_TRUE(lan.TakeConnectData().empty());
    EXPECT_FALSE(lan.AcceptReply(from, KeyReply("QELT/3")));  // a second reply finds no search
}

TEST(LanDiscovery, PlainIpv4) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"::ffff:10.0.0.5", "10.0.0.5"},
        {"127.0.0.1", "127.0.0.1"},
        {"::ffff:", "::ffff:"},
        {"::ffff:abcd", "::ffff:abcd"},
        {"::1", "::1"},
    };
    // The prefix goes only when a dotted IPv4 address follows it. With nothing or "abcd" behind
    // it, the text comes back unchanged.
    for (const auto& c : cases) EXPECT_EQ(LanDiscovery::PlainIpv4(c.in), c.out) << c.in;
}

}  // namespace
