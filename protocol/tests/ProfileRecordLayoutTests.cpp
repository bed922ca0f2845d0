// The progression, profile and standings records (skill tree, runes,
// workshop, profiles, search, journal, leaderboards, rank and bandera
// details, the bandera PvP skill and the island-battle guild rankings): each
// sample's body written out field by field from the wire tables, decoded back,
// every shorter prefix refused and trailing bytes left unread.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/transport/WireError.h"
#include "protocol/AbilityPackets.h"
#include "protocol/IslandBattlePackets.h"
#include "protocol/ProfilePackets.h"
#include "protocol/SkillPackets.h"
#include "protocol/tests/LayoutRows.h"
#include "protocol/tests/WireTestUtil.h"

namespace {

using namespace QELT::Network::Packets;
using namespace QELT::Network::Packets::Testing;
using engine::transport::WireError;

using Row = LayoutRow;

// A sample with nearly every field set, so that a reader that slips by one field returns visibly
// wrong values. The fractions (5.5, 12.25, 0.125 and so on) are exact in binary, which lets the
// decoded record be compared without a tolerance.
PlayerProfileResponse FullProfile() {
    PlayerProfileResponse p;
    p.PlayerId = 4711;
    p.Name = "Kapitan Żbik";
    p.FactionId = 2;
    p.GuildTag = "[ŁÓD]";
    p.GuildRole = 3;
    p.Level = 31;
    p.LevelPoints = 123456;
    p.BattlePoints = -808;
    p.MaxHP = 9000;
    p.Damage = 410;
    p.Speed = 5.5f;
    p.AttackRange = 12.25f;
    p.ReloadTime = 1.75f;
    p.CritChance = 0.125f;
    p.CurrentDesignId = 17;
    // The list lengths differ (3, 1, 2 and 0 across the four design kinds), so a count read from
    // the wrong list shows up. The empty teleport list also checks that a zero count in the middle
    // of the record leaves the following fields in place.
    p.OwnedDesigns = {1, 17, -3};
    // Too large for 32 bits, and not a whole second, so a timestamp that was narrowed or rounded
    // to seconds would not match.
    p.RegisteredAtUnixMs = 1700000000123LL;
    p.IsOnline = true;
    p.LastActiveUnixMs = 1704067200999LL;
    p.CurrentSpeedDesignId = 21;
    p.OwnedSpeedDesigns = {21};
    p.CurrentProjectileDesignId = 33;
    p.OwnedProjectileDesigns = {33, 34};
    p.CurrentTeleportDesignId = 44;
    p.OwnedTeleportDesigns = {};
    p.CritMultiplier = 1.5f;
    p.Breakdown = {{StatKind::Damage, StatSource::Workshop, 2, StatOp::Mul, 0.5f},
                   {StatKind::Hp, StatSource::Base, 0, StatOp::Add, 6000.0f}};
    p.GuildId = 909;
    p.TimedEffects = {{TimedEffectKind::Slowed, 2500, 0.25f}};
    p.Bandera = 4;
    p.RankTier = 6;
    return p;
}

// The expected body of FullProfile(), in wire order, which is not the order in which the sample is
// filled. When a field is added, put it here at its wire position and give it a distinct value in
// the sample.
Le FullProfileBytes() {
    Le b;
    b.I32(4711).Str("Kapitan Żbik").U8(2).Str("[ŁÓD]").U8(3).I32(31).I32(123456);
    b.I32(9000).I32(410).F32(5.5f).F32(12.25f).F32(1.75f).F32(0.125f);
    b.I32(17).U16(3).I32(1).I32(17).I32(-3);
    b.I64(1700000000123LL).Boolean(true).I64(1704067200999LL);
    b.I32(21).U16(1).I32(21);
    b.I32(33).U16(2).I32(33).I32(34);
    b.I32(-808);  // BattlePoints, between the projectile designs and the teleport design
    b.I32(44).U16(0);
    b.F32(1.5f);
    // Two breakdown entries of 8 bytes: kind, source, a third byte, operation, then a float. The
    // first reads 2, 6, 2, 1, 0.5 for Damage, Workshop, 2, Mul; the second is zeros up to its
    // float, since Hp, Base and Add are all 0.
    b.U16(2).U8(2).U8(6).U8(2).U8(1).F32(0.5f).U8(0).U8(0).U8(0).U8(0).F32(6000.0f);
    b.I32(909);
    // The effects list is counted with one byte, while the breakdown and the design lists use two.
    // Reading two bytes here would swallow the effect's kind.
    b.U8(1).U8(2).I32(2500).F32(0.25f);
    b.U8(4).U8(6);
    return b;
}

// A fee with no other party: id 0 and an empty name are still written in full, since the entry has
// no optional fields. MapId and RefId are both 7 but differ in width, i32 against i64.
JournalEntry TravelFeeEntry() {
    JournalEntry e;
    e.AtMs = 1704067200500LL;
    e.Kind = JournalKind::TravelFee;
    e.OtherId = 0;
    e.OtherName = "";
    e.MapId = 7;
    e.RefId = 7;
    // The expected journal body spells this text out as "nearest_port", so changing the constant's
    // text breaks the row.
    e.Ref = std::string(JournalFee::NearestPort);
    e.Result = 0;
    e.Points = 0;
    e.Silver = -250;
    e.Gold = 0;
    e.Lp = 0;
    e.Bp = 0;
    e.Shards = 0;
    return e;
}

// The counterpart to the fee entry, with negative ids and times, a non-ASCII name and a different
// value in each amount, so that swapping two of the six i64 amounts changes the bytes.
JournalEntry BattleEntry() {
    JournalEntry e;
    e.AtMs = -1;
    e.Kind = JournalKind::GuildFactionChanged;  // 257: needs both bytes of the i16
    e.OtherId = -12;
    e.OtherName = "Ósemka";
    e.MapId = 0;
    e.RefId = 0x0102030405060708LL;
    e.Ref = "r";
    // Result is stored as a plain i16, not as the enumeration, hence the cast; Void goes out as 2.
    e.Result = static_cast<std::int16_t>(JournalBattleResult::Void);
    e.Points = 15;
    e.Silver = 1;
    e.Gold = -2;
    e.Lp = 3;
    e.Bp = -4;
    e.Shards = 5;
    return e;
}

// The shared sample list for the three table-driven tests below. An expected body written with
// plain literals also fixes the numeric values of the enumerators, so renumbering one fails its
// row even though encoder and decoder still agree.
std::vector<Row> Rows() {
    std::vector<Row> rows;

    // --- skill tree, runes, workshop ---
    SkillTreeSnapshot tree;
    tree.SlotF = SkillTreeId::SelfHeal;
    tree.SlotV = SkillTreeId::SlowField;
    // Has bits set on both sides of bit 32 (0, 1, 4 and 23, then 32 to 34), so a mask cut to 32
    // bits would lose the last three nodes.
    tree.Nodes = 0x0000'0007'0080'0013ULL;
    tree.Points = 0x0102;
    tree.Result = SkillTreeResult::PriceChanged;
    rows.push_back(
        MakeRow("SkillTreeSnapshot", tree, Le{}.U8(3).U8(1).U64(0x0000'0007'0080'0013ULL).U16(0x0102).U8(9)));
    // The mask uses the highest and lowest of its 64 bits, and 4000000000 is above the largest
    // signed 32-bit value, 2147483647, so reading it as signed would turn it negative.
    rows.push_back(MakeRow("SkillTreeCommit", SkillTreeCommit{0x8000'0000'0000'0001ULL, 4000000000u},
                           Le{}.U64(0x8000'0000'0000'0001ULL).U32(4000000000u)));
    rows.push_back(MakeRow("RuneSnapshot", RuneSnapshot{{300, -1, 2500, 0x01020304}},
                           Le{}.U8(4).I32(300).I32(-1).I32(2500).I32(0x01020304)));
    rows.push_back(MakeRow("RuneSnapshot empty", RuneSnapshot{}, Le{}.U8(0)));
    // The body is 2, 3, 8, 8, 1: the count, two levels, the result, then the line. The two 8s are
    // different things, the second level and NotEnoughSilver, and only the count tells them apart.
    rows.push_back(MakeRow("WorkshopSnapshot",
                           WorkshopSnapshot{{3, 8}, WorkshopResult::NotEnoughSilver, WorkshopLine::TomeRange},
                           Le{}.U8(2).U8(3).U8(8).U8(8).U8(1)));
    rows.push_back(MakeRow("WorkshopUpgradeRequest", WorkshopUpgradeRequest{WorkshopLine::TomeRange, 4, 0xFFFFFFFFu},
                           Le{}.U8(1).U8(4).U32(0xFFFFFFFFu)));

    // --- profiles and search ---
    rows.push_back(MakeRow("PlayerProfileRequest", PlayerProfileRequest{-77}, Le{}.I32(-77)));
    // FullProfile() and FullProfileBytes() are also the basis of the BattlePoints slot test
    // further down, so a change here reaches that test too.
    rows.push_back(MakeRow("PlayerProfileResponse", FullProfile(), FullProfileBytes()));
    // No lists at all: u16 zero for each design list and the breakdown, u8 zero for the effects.
    PlayerProfileResponse bare;
    // Only the id is set, so the remaining values are the defaults of the record. A member whose
    // default was not zero or empty would fail this row.
    bare.PlayerId = 5;
    rows.push_back(MakeRow("PlayerProfileResponse without lists", bare,
                           Le{}.I32(5)
                               .Str("")
                               .U8(0)
                               .Str("")
                               .U8(0)
                               .I32(0)
                               .I32(0)
                               .I32(0)
                               .I32(0)
                               .F32(0)
                               .F32(0)
                               .F32(0)
                               .F32(0)
                               .I32(0)
                               .U16(0)
                               .I64(0)
                               .Boolean(false)
                               .I64(0)
                               .I32(0)
                               .U16(0)
                               .I32(0)
                               .U16(0)
                               .I32(0)
                               .I32(0)
                               .U16(0)
                               .F32(0)
                               .U16(0)
                               .I32(0)
                               .U8(0)
                               .U8(0)
                               .U8(0)));
    rows.push_back(MakeRow("PlayerSearchRequest", PlayerSearchRequest{"ab_c.d-9"}, Le{}.Str("ab_c.d-9")));
    // The result code does not decide what follows: even with RateLimited the count and both
    // players are written and must be read back.
    rows.push_back(MakeRow("PlayerSearchResponse",
                           PlayerSearchResponse{"kap", PlayerSearchResult::RateLimited, {{12, "kapitan"}, {-3, ""}}},
                           Le{}.Str("kap").U8(2).I32(2).I32(12).Str("kapitan").I32(-3).Str("")));

    // --- journal ---
    rows.push_back(MakeRow("JournalRequest", JournalRequest{JournalCategory::Economy}, Le{}.U8(2)));
    // Two entries one after the other: the first must consume exactly its own bytes, or the second
    // starts in the wrong place. Kind and Result are i16, the ids i32, i32 and i64, and the six
    // amounts i64.
    Le journal;
    journal.U8(2).I32(2);
    journal.I64(1704067200500LL)
        .I16(207)
        .I32(0)
        .Str("")
        .I32(7)
        .I64(7)
        .Str("nearest_port")
        .I16(0)
        .I64(0)
        .I64(-250)
        .I64(0)
        .I64(0)
        .I64(0)
        .I64(0);
    journal.I64(-1)
        .I16(257)
        .I32(-12)
        .Str("Ósemka")
        .I32(0)
        .I64(0x0102030405060708LL)
        .Str("r")
        .I16(2)
        .I64(15)
        .I64(1)
        .I64(-2)
        .I64(3)
        .I64(-4)
        .I64(5);
    rows.push_back(MakeRow("JournalResponse",
                           JournalResponse{JournalCategory::Economy, {TravelFeeEntry(), BattleEntry()}}, journal));

    // --- leaderboards ---
    rows.push_back(MakeRow("LeaderboardRequest", LeaderboardRequest{LeaderboardCategory::PlayerRaidTop3}, Le{}.U8(10)));
    // The first score is the largest i64 and the second is -1, so a score that was narrowed,
    // passed through a double or read as unsigned would not come back equal.
    rows.push_back(MakeRow("LeaderboardResponse",
                           LeaderboardResponse{LeaderboardCategory::GuildTotalBp,
                                               {{1, 900, "Żagiel", 0x7FFFFFFFFFFFFFFFLL, 9}, {2, 901, "", -1, 0}}},
                           Le{}.U8(4)
                               .I32(2)
                               .I32(1)
                               .I32(900)
                               .Str("Żagiel")
                               .I64(0x7FFFFFFFFFFFFFFFLL)
                               .U8(9)
                               .I32(2)
                               .I32(901)
                               .Str("")
                               .I64(-1)
                               .U8(0)));

    // --- rank and bandera ---
    rows.push_back(MakeRow("PlayerRankChanged", PlayerRankChanged{-9, 5, 200}, Le{}.I32(-9).U8(5).U8(200)));
    // A request without fields has an empty body. There is no shorter prefix to refuse, so for
    // such rows it is the layout and trailing-byte checks that say something.
    rows.push_back(MakeRow("RankDetailsRequest", RankDetailsRequest{}, Le{}));
    // Each of the five lists carries its own i32 count, and their lengths are 2, 3, 0, 1 and 2.
    // Nothing ties them together on the wire, so code that uses the decoded record cannot assume
    // matching lengths.
    RankDetailsResponse rank;
    rank.Status = RankDetailsStatus::Unranked;
    rank.Tier = 3;
    rank.RankPoints = 1234567890123LL;
    rank.Amounts = {10, -20};
    // Written as 64-bit floats, unlike the 32-bit ones in the profile. All three values are exact
    // in binary, so plain equality holds.
    rank.Weights = {0.5, 1.25, -2.0};
    rank.Parts = {};
    rank.Cutoffs = {100};
    // These are i32 elements, while the cutoffs just before them are i64. Using one element width
    // for both lists would shift everything from here to the end.
    rank.TierCounts = {7, 8};
    rank.Population = 999;
    rank.ComputedAtMs = 1704067200000LL;
    rank.NextRecomputeAtMs = 1704070800000LL;
    rows.push_back(MakeRow("RankDetailsResponse", rank,
                           Le{}.U8(2)
                               .U8(3)
                               .I64(1234567890123LL)
                               .I32(2)
                               .I64(10)
                               .I64(-20)
                               .I32(3)
                               .F64(0.5)
                               .F64(1.25)
                               .F64(-2.0)
                               .I32(0)
                               .I32(1)
                               .I64(100)
                               .I32(2)
                               .I32(7)
                               .I32(8)
                               .I32(999)
                               .I64(1704067200000LL)
                               .I64(1704070800000LL)));
    rows.push_back(MakeRow("BanderaDetailsRequest", BanderaDetailsRequest{}, Le{}));
    // The day pair and the live pair each put an i64 sink value before an i32 death count. The
    // widths alternate, so the fields cannot be regrouped by type without changing the body.
    BanderaDetailsResponse bandera;
    bandera.Status = BanderaDetailsStatus::FewDeaths;
    bandera.Bandera = 2;
    bandera.DaySinksMilli = 3500;
    bandera.DayDeaths = 4;
    bandera.LiveSinksMilli = -1;
    bandera.LiveDeaths = 6;
    bandera.MinDeaths = 10;
    bandera.Cutoffs = {1000, 2000};
    bandera.Counts = {3};
    bandera.Population = 50;
    bandera.ComputedAtMs = 11;
    bandera.NextRecomputeAtMs = 12;
    rows.push_back(MakeRow("BanderaDetailsResponse", bandera,
                           Le{}.U8(2)
                               .U8(2)
                               .I64(3500)
                               .I32(4)
                               .I64(-1)
                               .I32(6)
                               .I32(10)
                               .I32(2)
                               .I64(1000)
                               .I64(2000)
                               .I32(1)
                               .I32(3)
                               .I32(50)
                               .I64(11)
                               .I64(12)));

    // --- bandera PvP skill ---
    rows.push_back(MakeRow("BanderaPvpSkillState",
                           BanderaPvpSkillState{BanderaPvpSkillStatus::Active, 1704067260000LL, 1704067230000LL, 30000},
                           Le{}.U8(2).I64(1704067260000LL).I64(1704067230000LL).I32(30000)));
    rows.push_back(MakeRow("BanderaPvpActivateRequest", BanderaPvpActivateRequest{}, Le{}));
    rows.push_back(MakeRow("BanderaPvpActivateResponse",
                           BanderaPvpActivateResponse{BanderaPvpActivateReason::WindowOpen}, Le{}.U8(5)));

    // --- island-battle guild rankings ---
    rows.push_back(MakeRow("IslandBattleRankingRequest", IslandBattleRankingRequest{}, Le{}));
    IslandBattleRankingResponse ranking;
    // Lists nested two deep. The second event has no guilds, so it is only its id byte 7 and an
    // i32 zero, and the outer loop must accept that as a complete event.
    ranking.Events = {{1, {{1, 70, "ABC", 5000}, {2, 71, "Łk", -5}}}, {7, {}}};
    Le rankingBytes;
    rankingBytes.I32(2).U8(1).I32(2).I32(1).I32(70).Str("ABC").I64(5000).I32(2).I32(71).Str("Łk").I64(-5);
    Append(rankingBytes, Le{}.U8(7).I32(0));
    rows.push_back(MakeRow("IslandBattleRankingResponse", ranking, rankingBytes));
    return rows;
}

TEST(ProfileRecords, BodiesMatchTheWireTablesAndDecodeBack) {
    ExpectBodiesMatch(Rows());
}

TEST(ProfileRecords, EveryShorterBodyIsAWireError) {
    ExpectShorterBodiesRefused(Rows());
}

// A record ends after its last field, and whatever follows is not an error. Missing bytes are
// refused, extra ones are not, so a caller that needs an exact fit has to look at what is left
// over.
TEST(ProfileRecords, TrailingBytesAreLeftUnread) {
    ExpectTrailingBytesUnread(Rows());
}

// A reader in declaration order would take BattlePoints from the slot after
// LevelPoints (MaxHP's): every later field would be off.
TEST(ProfileRecords, ProfileBattlePointsComeFromTheirOwnSlot) {
    // Starts from the hand-written bytes, because an encoder and decoder sharing the same wrong
    // order would still round-trip. In declaration order BattlePoints would come out as 9000, the
    // value after LevelPoints 123456. The teleport design is checked as the field right behind the
    // slot, and RankTier as the end of the record.
    const auto decoded = Decode<PlayerProfileResponse>(FullProfileBytes().bytes);
    EXPECT_EQ(decoded.BattlePoints, -808);
    EXPECT_EQ(decoded.MaxHP, 9000);
    EXPECT_EQ(decoded.CurrentTeleportDesignId, 44);
    EXPECT_EQ(decoded.RankTier, 6);
}

TEST(ProfileRecords, NegativeOrOversizedCountsAreRefused) {
    // Each body stops right after its count, with only the fields that precede it. The order
    // matters, since the checks below pick the bodies by index.
    const Bytes negative[] = {
        Le{}.U8(0).I32(-1).bytes,             // LeaderboardResponse
        Le{}.U8(1).I32(-5).bytes,             // JournalResponse
        Le{}.Str("abc").U8(0).I32(-1).bytes,  // PlayerSearchResponse
        Le{}.I32(-2).bytes,                   // IslandBattleRankingResponse
    };
    EXPECT_THROW(Decode<LeaderboardResponse>(negative[0]), WireError);
    EXPECT_THROW(Decode<JournalResponse>(negative[1]), WireError);
    EXPECT_THROW(Decode<PlayerSearchResponse>(negative[2]), WireError);
    EXPECT_THROW(Decode<IslandBattleRankingResponse>(negative[3]), WireError);
    // A count the remaining bytes cannot hold fails before anything is reserved.
    EXPECT_THROW(Decode<JournalResponse>(Le{}.U8(0).I32(0x7FFFFFFF).bytes), WireError);
    // The first list, Amounts, claims a million i64 values, which is 8,000,000 bytes, and none
    // remain. The number is positive, so a check for negative counts alone would let it through.
    EXPECT_THROW(Decode<RankDetailsResponse>(Le{}.U8(0).U8(0).I64(0).I32(1000000).bytes), WireError);
}

// EnumName returns null for a number no enumerator uses, including gaps inside the range such as
// 206, just below TravelFee at 207. Code that prints a value taken from the wire has to handle
// that null.
TEST(ProfileRecords, EnumerationNamesFollowTheTables) {
    EXPECT_STREQ(EnumName(LeaderboardCategory::PlayerRaidTop3), "PlayerRaidTop3");
    EXPECT_EQ(EnumName(static_cast<LeaderboardCategory>(2)), nullptr);  // not assigned
    EXPECT_STREQ(EnumName(JournalKind::GuildFactionChanged), "GuildFactionChanged");
    EXPECT_EQ(EnumName(static_cast<JournalKind>(206)), nullptr);
    EXPECT_STREQ(EnumName(SkillTreeResult::Excluded), "Excluded");
    EXPECT_STREQ(EnumName(WorkshopResult::NotEnoughSilver), "NotEnoughSilver");
    EXPECT_STREQ(EnumName(BanderaDetailsStatus::Inactive), "Inactive");
    EXPECT_STREQ(EnumName(BanderaPvpActivateReason::WindowOpen), "WindowOpen");
    // These texts travel in the journal's Ref field, so they are part of the protocol and cannot
    // be reworded freely.
    EXPECT_EQ(JournalFee::Gate, "gate");
    EXPECT_EQ(JournalFee::SafePort, "safe_port");
}

}  // namespace
