/*
 * Checks the limits that world records apply to counts, the leading fields of an entity record,
 * and the names and numbers of their enumerations. Two policies for large counts appear:
 * AoiResyncRequest cuts its list to sixteen in both directions, while BulkNpcClear refuses a count
 * that its body cannot hold.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/transport/WireError.h"
#include "protocol/WorldPackets.h"
#include "protocol/tests/WireTestUtil.h"

namespace QELT::Network::Packets {
namespace {

using namespace Testing;
using engine::transport::WireError;

// The list holds 20 ids from -5 to 14. The first 16, -5 to 10, are written, and the count byte
// says 16 and not 20, so a reader is never promised ids that do not follow.
TEST(AoiResyncRequestTest, WritesAtMostSixteenIds) {
    AoiResyncRequest r;
    r.EntityIds.resize(20);
    std::iota(r.EntityIds.begin(), r.EntityIds.end(), -5);
    Le expected;
    expected.U8(16);
    for (int id = -5; id < 11; ++id) expected.I32(id);
    EXPECT_EQ(ToHex(Encode(r)), ToHex(expected.bytes));
    EXPECT_EQ(ToHex(Encode(AoiResyncRequest{})), "00 ");
}

TEST(AoiResyncRequestTest, ReadsAtMostSixteenIds) {
    Le body;
    body.U8(20);
    for (int id = 1; id <= 20; ++id) body.I32(id);
    std::size_t left = 0;
    const auto r = Decode<AoiResyncRequest>(body.bytes, &left);
    // Stops the test on a wrong size, because front and back must not be called on an empty
    // vector.
    ASSERT_EQ(r.EntityIds.size(), 16u);
    EXPECT_EQ(r.EntityIds.front(), 1);
    EXPECT_EQ(r.EntityIds.back(), 16);
    // The four ids beyond the limit, 4 bytes each, are left in the reader and not skipped.
    EXPECT_EQ(left, 16u);

    // A count above 16 needs only 16 ids to be present.
    Le sixteen;
    sixteen.U8(255);
    for (int id = 1; id <= 16; ++id) sixteen.I32(id);
    EXPECT_EQ(Decode<AoiResyncRequest>(sixteen.bytes).EntityIds.size(), 16u);

    // Below the limit the count is taken at its word: three announced and two present throws.
    Le fewer;
    fewer.U8(3).I32(1).I32(2);
    EXPECT_THROW(Decode<AoiResyncRequest>(fewer.bytes), WireError);
}

TEST(EntityEnterAOITest, NamesAndPositionsSurviveTheRoundTrip) {
    EntityEnterAOI e;
    e.EntityId = -31;
    e.Position = {10.5f, -20.25f};
    e.Destination = {11.0f, -19.0f};
    e.DisplayName = "Żmija";
    e.GuildTag = "";
    e.GateMode = NpcDamageGateMode::Shield;
    e.Attackable = true;
    e.Timestamp = 1767000000123ull;
    // The first 20 bytes, an i32 and four f32, are compared with a stated layout. The fields after
    // them are covered by the round trip alone, which would not notice a changed order.
    const Bytes bytes = Encode(e);
    // EntityId, then Position x and y, then Destination.
    EXPECT_EQ(ToHex(Bytes(bytes.begin(), bytes.begin() + 20)),
              ToHex(Le().I32(-31).F32(10.5f).F32(-20.25f).F32(11.0f).F32(-19.0f).bytes));
    EXPECT_TRUE(Decode<EntityEnterAOI>(bytes) == e);
}

// The first body announces about two billion entries but holds a single i32, so the count must be
// checked against the remaining bytes before the list is sized. A count of -1 must be refused too,
// not turned into a huge unsigned size.
TEST(BulkNpcClearTest, HugeCountIsRefusedBeforeAllocating) {
    const Bytes body = Le().I32(0x7FFFFFFF).I32(1).bytes;
    EXPECT_THROW(Decode<BulkNpcClear>(body), WireError);
    EXPECT_THROW(Decode<BulkNpcClear>(Le().I32(-1).bytes), WireError);
}

TEST(WorldPacketsTest, ConstantsAndEnumerationNames) {
    EXPECT_EQ(AoiResyncRequest::MaxIds, 16u);
    EXPECT_EQ(TreasureOpenUpdate::NoTier, 255);
    struct NameCase {
        const char* got;
        const char* want;
    };
    const NameCase cases[] = {
        {EnumName(NpcDamageGateMode::Scaled), "Scaled"},
        {EnumName(EdgeTransitionDenyReason::InCombat), "InCombat"},
        {EnumName(GatePreAuthReasonCode::ZoneClosed), "ZoneClosed"},
        {EnumName(NearestPortState::Departing), "Departing"},
        {EnumName(NearestPortReason::NoPortAvailable), "NoPortAvailable"},
        {EnumName(NearestPortChannelPhase::Channeling), "Channeling"},
        {EnumName(TreasureOpenState::Opened), "Opened"},
        {EnumName(TreasureOpenRejectReason::Busy), "Busy"},
        {EnumName(WreckLootState::Completed), "Completed"},
        {EnumName(WreckLootRejectReason::Throttled), "Throttled"},
        {EnumName(WreckChannelVisualState::Looted), "Looted"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.got, c.want);
    // Gaps in the numbering have no name.
    EXPECT_EQ(EnumName(static_cast<NearestPortReason>(1)), nullptr);
    EXPECT_EQ(EnumName(static_cast<NearestPortReason>(5)), nullptr);
    // Since 1 and 5 are skipped, the value cannot be found by counting names, so it is pinned
    // directly.
    EXPECT_EQ(static_cast<int>(NearestPortReason::Interrupted), 7);
    EXPECT_EQ(static_cast<int>(GatePreAuthReasonCode::InCombat), 6);
    EXPECT_EQ(static_cast<int>(TreasureOpenRejectReason::Busy), 7);
}

}  // namespace
}  // namespace QELT::Network::Packets
