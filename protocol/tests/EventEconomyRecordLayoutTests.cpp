// The game-event and economy records (bounty raid, grand battle, timed event,
// calendar, buy-now, auction, bank deposit, resource gains): each sample's
// body written out field by field from the wire tables, decoded back, every
// shorter prefix refused and trailing bytes left unread.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/transport/WireError.h"
#include "protocol/EconomyPackets.h"
#include "protocol/EventPackets.h"
#include "protocol/tests/LayoutRows.h"
#include "protocol/tests/WireTestUtil.h"

namespace {

using namespace QELT::Network::Packets;
using namespace QELT::Network::Packets::Testing;
using engine::transport::WireError;

using Row = LayoutRow;

// Builds a result row whose second number follows the rank (rank 2 gives 1002), so rows in a list
// stay distinguishable. The three i64 amounts differ and one is negative, which exposes a swap or
// a lost sign.
GrandBattleResultRow GrandRow(std::int32_t rank, std::string nick) {
    return GrandBattleResultRow{rank, 1000 + rank, std::move(nick), "ŁÓD", 2, 300, -40, 260, 7, 1};
}
// The byte form of GrandRow, with its constants repeated by hand instead of read from the row.
// Change both together. An empty nick gives 50 bytes, "Kapitan" 57. It returns the buffer it was
// given, so calls can be chained.
Le& GrandRowBytes(Le& out, std::int32_t rank, std::string_view nick) {
    return out.I32(rank).I32(1000 + rank).Str(nick).Str("ŁÓD").U8(2).I64(300).I64(-40).I64(260).I32(7).I32(1);
}

// The larger records are built in their own blocks, with the value first and then its bytes in
// wire order, so short names such as r, s and b can be reused. Flags are written as U8(1) or
// U8(0), the one-byte form they have on the wire.
std::vector<Row> Rows() {
    std::vector<Row> rows;

    // --- grand battle ---
    rows.push_back(MakeRow("GrandBattlePanelState",
                           GrandBattlePanelState{2, 7, 9000000001LL, 1704067300000LL, 1704067400000LL},
                           Le{}.U8(2).I32(7).I64(9000000001LL).I64(1704067300000LL).I64(1704067400000LL)));
    // Three i64 values come before three i32 values, 36 bytes in all; a field read at the wrong
    // width shifts what follows it.
    rows.push_back(MakeRow("GrandBattleMyScore", GrandBattleMyScore{5, 120, 80, 3, 2, 11},
                           Le{}.I64(5).I64(120).I64(80).I32(3).I32(2).I32(11)));
    rows.push_back(MakeRow("GrandBattleResultRequest", GrandBattleResultRequest{-3}, Le{}.I64(-3)));
    {
        GrandBattleResultResponse r;
        r.HasResult = true;
        r.EventId = 5;
        r.MapId = 12;
        r.FinishedAtMs = 1704067200500LL;
        r.ResultsExpireAtMs = 1704067500000LL;
        // The second row has an empty nick, so the reader must find the next field after a text of
        // no length.
        r.Rows = {GrandRow(1, "Kapitan"), GrandRow(2, "")};
        r.HasMine = true;
        r.Mine = GrandRow(2, "");
        r.MyLp = 150;
        r.MySilver = 2500;
        r.MyShards = 4;
        Le b;
        // The row count is a u16 here, while BountyRaidResultResponse counts its rows with an i32.
        b.U8(1).I64(5).I32(12).I64(1704067200500LL).I64(1704067500000LL).U16(2);
        GrandRowBytes(b, 1, "Kapitan");
        GrandRowBytes(b, 2, "");
        // The HasMine flag stands between the list and the player's own row.
        b.U8(1);
        GrandRowBytes(b, 2, "");
        b.I64(150).I64(2500).I64(4);
        rows.push_back(MakeRow("GrandBattleResultResponse", r, b));
    }
    {
        // Without a row of the player's own the Mine row still travels, all zero.
        GrandBattleResultResponse r;
        // Nonzero totals behind a zero row: a reader that loses its place in the 45 bytes of Mine
        // cannot end up with 1, 2 and 3.
        r.MyLp = 1;
        r.MySilver = 2;
        r.MyShards = 3;
        Le b;
        b.U8(0).I64(0).I32(0).I64(0).I64(0).U16(0).U8(0);
        // The zero row field by field; its two texts are empty and take two bytes each.
        b.I32(0).I32(0).Str("").Str("").U8(0).I64(0).I64(0).I64(0).I32(0).I32(0);
        b.I64(1).I64(2).I64(3);
        rows.push_back(MakeRow("GrandBattleResultResponse without mine", r, b));
    }

    // --- timed event ---
    rows.push_back(MakeRow("TimedEventLobbyRequest", TimedEventLobbyRequest{3, 77}, Le{}.U8(3).I32(77)));
    {
        TimedEventLobbyState s;
        s.Open = true;
        s.MechanicKey = "volcano";
        s.MinPlayers = 2;
        s.MaxPlayers = 5;
        s.MyRoomId = 9;
        s.Result = 4;
        s.ClaimedToday = 1;
        s.DailyClaims = 3;
        // One room with two members and one with none, to cover both ends of the nested list.
        s.Rooms = {{9, {{11, "Żeglarz"}, {12, "B"}}}, {10, {}}};
        Le b;
        // The count of rooms is a u16, whereas the member count inside a room is a u8.
        b.U8(1).Str("volcano").U8(2).U8(5).I32(9).U8(4).U8(1).U8(3).U16(2);
        b.I32(9).U8(2).I32(11).Str("Żeglarz").I32(12).Str("B");
        // An empty room still takes five bytes, its id and a member count of 0.
        b.I32(10).U8(0);
        rows.push_back(MakeRow("TimedEventLobbyState", s, b));
    }
    // No rooms: the u16 count 0 right after DailyClaims.
    rows.push_back(MakeRow("TimedEventLobbyState without rooms", TimedEventLobbyState{},
                           Le{}.U8(0).U16(0).U8(0).U8(0).I32(0).U8(0).U8(0).U8(0).U16(0)));
    rows.push_back(MakeRow("TimedEventStatus", TimedEventStatus{true, "volcano"}, Le{}.U8(1).Str("volcano")));
    {
        TimedEventInstanceState s;
        s.Phase = 3;
        s.MechanicKey = "volcano";
        s.PhaseEndsAtMs = 1704067260000LL;
        s.BossId = -501;
        s.Rewarded = true;
        // The members carry opposite flag pairs, so reading the two flags in the wrong order
        // fails.
        s.Members = {{11, "Ala", true, false}, {12, "", false, true}};
        Le b;
        // The negative boss id is a plain i32, and the member count is a u8 right after the
        // Rewarded flag.
        b.U8(3).Str("volcano").I64(1704067260000LL).I32(-501).U8(1).U8(2);
        b.I32(11).Str("Ala").U8(1).U8(0).I32(12).Str("").U8(0).U8(1);
        rows.push_back(MakeRow("TimedEventInstanceState", s, b));
    }
    rows.push_back(MakeRow("TimedEventInstanceRequest", TimedEventInstanceRequest{1}, Le{}.U8(1)));
    // Both coordinates are exact in binary, so comparing the decoded floats for equality is sound.
    // The same holds for the values in the TimedEventLava row.
    rows.push_back(
        MakeRow("TimedEventTeleport", TimedEventTeleport{50, 12.5f, -3.25f}, Le{}.I32(50).F32(12.5f).F32(-3.25f)));
    rows.push_back(MakeRow("TimedEventLava", TimedEventLava{1, -501, 4.0f, 5.5f, 3.0f, 1200},
                           Le{}.U8(1).I32(-501).F32(4.0f).F32(5.5f).F32(3.0f).I32(1200)));

    // --- calendar ---
    rows.push_back(MakeRow("GameEventCalendarRequest", GameEventCalendarRequest{}, Le{}));
    {
        GameEventCalendarResponse c;
        // The durations fit an i32 but travel as i64, so an event takes 24 bytes and the two of
        // them 48.
        c.Events = {{1, 1, 1704067200000LL, 3600000, 4, true, 0}, {2, 0, 1704070800000LL, 1800000, 9, false, 2}};
        Le b;
        // This list is counted with an i32, giving a body of 4 + 48 = 52 bytes.
        b.I32(2);
        b.U8(1).U8(1).I64(1704067200000LL).I64(3600000).I32(4).U8(1).U8(0);
        b.U8(2).U8(0).I64(1704070800000LL).I64(1800000).I32(9).U8(0).U8(2);
        rows.push_back(MakeRow("GameEventCalendarResponse", c, b));
    }

    // --- bounty raid ---
    rows.push_back(MakeRow("BountyRaidPanelState", BountyRaidPanelState{1, 2, 3, 44, 1704067300000LL, 1704067400000LL},
                           Le{}.U8(1).U8(2).I32(3).I64(44).I64(1704067300000LL).I64(1704067400000LL)));
    // The tag is four characters but five bytes, since the letter between the bracket and the R
    // takes two.
    rows.push_back(MakeRow("BountyRaidMyScore", BountyRaidMyScore{44, 10, 250, 1, 3, "[ŻR]"},
                           Le{}.I64(44).I64(10).I64(250).U8(1).U8(3).Str("[ŻR]")));
    rows.push_back(MakeRow("BountyRaidResultRequest", BountyRaidResultRequest{44}, Le{}.I64(44)));
    {
        BountyRaidResultResponse r;
        r.HasResult = true;
        r.EventId = 44;
        r.ScoreMode = 1;
        r.MapId = 3;
        r.ResultsExpireAtMs = 1704067400000LL;
        // The -1 points in the second row show that the amount is signed.
        r.Rows = {{1, 1, "ABC", 2, 900}, {2, 0, "Ola", 1, -1}};
        r.MyRank = 2;
        r.MyTeamKind = 1;
        r.MyPoints = 10;
        r.MyTeamPoints = 900;
        r.MyLp = 70;
        r.MySilver = 1200;
        Le b;
        // ScoreMode sits between the event id and the map id, and the row count closes the header.
        b.U8(1).I64(44).U8(1).I32(3).I64(1704067400000LL).I32(2);
        b.I32(1).U8(1).Str("ABC").U8(2).I64(900).I32(2).U8(0).Str("Ola").U8(1).I64(-1);
        // The player's own figures follow the list without a flag; this record has no counterpart
        // to HasMine.
        b.I32(2).U8(1).I64(10).I64(900).I64(70).I64(1200);
        rows.push_back(MakeRow("BountyRaidResultResponse", r, b));
    }

    // --- economy ---
    rows.push_back(MakeRow("SellItemRequest", SellItemRequest{0, 12345}, Le{}.U8(0).I64(12345)));
    rows.push_back(MakeRow("BuyNowRequest", BuyNowRequest{8, 30}, Le{}.U8(8).I32(30)));
    rows.push_back(MakeRow("BuyNowResponse", BuyNowResponse{true, 4, 1706659200000LL, 0},
                           Le{}.U8(1).U8(4).I64(1706659200000LL).U8(0)));
    rows.push_back(MakeRow("AuctionStateRequest", AuctionStateRequest{}, Le{}));
    {
        AuctionStatePacket a;
        a.HasAuction = true;
        a.EndsAtMs = 1704070800000LL;
        // The second lot is blank apart from its index, so its four empty texts must still be
        // written, two bytes each.
        a.Lots = {{0, "shop.auction_prize_name", "shop.auction_prize_desc", 500, 7, 40, true, "Ala", "Żbik", true},
                  {1, "", "", 0, 0, 0, false, "", "", false}};
        Le b;
        // The lot count is a u8, which is why 256 lots are refused in the width test below.
        b.U8(1).I64(1704070800000LL).U8(2);
        b.U8(0).Str("shop.auction_prize_name").Str("shop.auction_prize_desc").I32(500).I32(7).I64(40).U8(1);
        b.Str("Ala").Str("Żbik").U8(1);
        b.U8(1).Str("").Str("").I32(0).I32(0).I64(0).U8(0).Str("").Str("").U8(0);
        rows.push_back(MakeRow("AuctionStatePacket", a, b));
    }
    rows.push_back(MakeRow("AuctionBidRequest", AuctionBidRequest{1, 250}, Le{}.U8(1).I64(250)));
    // The flags and amounts alternate here: two zero fields, an i64 and a flag, lie between the 4
    // and the final 250, in a body of 20 bytes.
    rows.push_back(MakeRow("AuctionBidResponse", AuctionBidResponse{1, false, 4, 0, false, 250},
                           Le{}.U8(1).U8(0).U8(4).I64(0).U8(0).I64(250)));
    // An entry is a u8 id and an i64 amount, nine bytes. Amounts may be negative, and id 4 travels
    // although EnumName has no name for it, so the record does not filter ids.
    rows.push_back(MakeRow("ResourceGained", ResourceGained{{{2, 150}, {4, -7}, {5, 3}}},
                           Le{}.U8(3).U8(2).I64(150).U8(4).I64(-7).U8(5).I64(3)));
    rows.push_back(MakeRow("BankDepositPlayed", BankDepositPlayed{-12}, Le{}.I32(-12)));
    return rows;
}

TEST(EventEconomyRecords, BodiesMatchTheWireTablesAndDecodeBack) {
    ExpectBodiesMatch(Rows());
}

TEST(EventEconomyRecords, EveryShorterBodyIsAWireError) {
    ExpectShorterBodiesRefused(Rows());
}

TEST(EventEconomyRecords, TrailingBytesAreLeftUnread) {
    ExpectTrailingBytesUnread(Rows());
}

// A reader that skipped the Mine row when HasMine is false would take MyLp
// from the row's first bytes.
TEST(EventEconomyRecords, TheMineRowIsReadWhateverHasMineSays) {
    GrandBattleResultResponse r;
    // HasMine keeps its default of false while Mine is filled, a combination in which the row must
    // survive both the writer and the reader.
    r.Mine = GrandRow(4, "Ktoś");
    // A reader that skipped the row would build MyLp from rank 4 and the 1004 after it, not 77.
    r.MyLp = 77;
    r.MyShards = 9;
    const auto decoded = Decode<GrandBattleResultResponse>(Encode(r));
    EXPECT_FALSE(decoded.HasMine);
    EXPECT_EQ(decoded.Mine, r.Mine);
    EXPECT_EQ(decoded.MyLp, 77);
    EXPECT_EQ(decoded.MyShards, 9);
}

TEST(EventEconomyRecords, CountsBeyondTheirWidthAreRefused) {
    // Writing: a room of 256 members, 256 lots or gains do not fit their u8 counts.
    TimedEventLobbyState lobby;
    // Cut to one byte, 256 would become 0 and the members would be read as whatever follows, so
    // the writer has to throw.
    lobby.Rooms.push_back({1, std::vector<TimedEventLobbyMember>(256)});
    EXPECT_THROW(Encode(lobby), std::length_error);
    AuctionStatePacket auction;
    auction.Lots.resize(256);
    EXPECT_THROW(Encode(auction), std::length_error);
    ResourceGained gains;
    // 255 is the largest count a u8 holds and is accepted: 1 + 255 * 9 = 2296 bytes.
    gains.Entries.resize(255);
    EXPECT_EQ(Encode(gains).size(), 1u + 255u * ResourceGainEntry::WireSize);
    // Reading: negative i32 counts and counts the body cannot hold.
    EXPECT_THROW(Decode<GameEventCalendarResponse>(Le{}.I32(-1).bytes), WireError);
    // A positive count needs its own check: a million events are announced and no event bytes
    // follow.
    EXPECT_THROW(Decode<GameEventCalendarResponse>(Le{}.I32(1000000).bytes), WireError);
    // The header up to the count is complete, so the error comes from -4 and not from a short
    // body.
    EXPECT_THROW(Decode<BountyRaidResultResponse>(Le{}.U8(1).I64(1).U8(0).I32(1).I64(0).I32(-4).bytes), WireError);
    // Two gains are announced but the bytes hold one.
    EXPECT_THROW(Decode<ResourceGained>(Le{}.U8(2).U8(2).I64(1).bytes), WireError);
}

TEST(EventEconomyRecords, EnumerationsFollowTheTables) {
    EXPECT_STREQ(EnumName(BountyRaidScoreMode::Solo), "Solo");
    EXPECT_EQ(static_cast<int>(BountyRaidScoreMode::Solo), 2);
    // Solo is 2 as a score mode and 0 as a team kind, so a cast between the two enumerations gives
    // the wrong meaning.
    EXPECT_EQ(static_cast<int>(BountyRaidTeamKind::Solo), 0);  // the other order
    EXPECT_STREQ(EnumName(TimedEventLobbyResult::Throttled), "Throttled");
    EXPECT_EQ(EnumName(static_cast<TimedEventLavaKind>(3)), nullptr);
    EXPECT_STREQ(EnumName(AuctionBidReason::TutorialLocked), "TutorialLocked");
    EXPECT_EQ(EnumName(static_cast<ResourceId>(4)), nullptr);
    // Goes through all 256 byte values to keep IsResourceId and the name table in step; an id
    // added to one but not the other fails here. The counter is an int because a u8 would wrap at
    // 255 and the loop would not end.
    for (int v = 0; v < 256; ++v) {
        // Adds the value to the failure message, which would otherwise not say which id disagreed.
        SCOPED_TRACE(v);
        EXPECT_EQ(IsResourceId(static_cast<std::uint8_t>(v)), EnumName(static_cast<ResourceId>(v)) != nullptr);
    }
}

}  // namespace
