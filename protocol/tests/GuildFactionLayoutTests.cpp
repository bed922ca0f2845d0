// The guild and faction families against their body bytes, one row per
// record: the bytes are written out field by field from the layouts
// (little-endian, strings as u16 byte count + 1, i32 counts for guild lists,
// u8 counts for faction, island and world-map lists).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/transport/WireError.h"
#include "protocol/FactionPackets.h"
#include "protocol/GuildPackets.h"
#include "protocol/tests/WireTestUtil.h"

namespace QELT::Network::Packets {
namespace {

using namespace Testing;
using engine::transport::WireError;

// Hides the record type behind two functions, so records of unrelated types fit in one vector and
// run through the same parameterised tests.
struct LayoutRow {
    // Also used as the ending of the test's name, see the instantiation below.
    std::string name;
    // The expected body as spaced hex pairs, empty for a record without fields.
    std::string hex;
    std::function<Bytes()> encode;
    // Decodes the bytes; true when the result equals the row's value. Reports the bytes left.
    std::function<bool(const Bytes&, std::size_t*)> decodesToValue;
};

// Makes a row from a record and its expected bytes. T is deduced from the value and lives on
// inside the lambdas. The decode function compares with the record's operator==, so a member left
// out of that operator would go unchecked on the way back.
template <class T>
LayoutRow Row(std::string name, T value, std::string hex) {
    // Both lambdas hold their own copy of the value, because the row outlives this call; a capture
    // by reference would dangle. That is also why value is not moved.
    return LayoutRow{std::move(name), std::move(hex), [value] { return Encode(value); },
                     [value](const Bytes& bytes, std::size_t* left) { return Decode<T>(bytes, left) == value; }};
}

// Default-constructs a record and lets the lambda set fields by name, so rows do not depend on
// member order. Fields it leaves alone keep their defaults and still appear in the bytes. T must
// be named by the caller; F is deduced.
template <class T, class F>
T Make(F fill) {
    T r;
    fill(r);
    return r;
}

// The hex strings are grouped for reading along field or member boundaries; a value such as
// 0x01020304 appears in them as 04 03 02 01. Names must differ between rows, here and in
// FactionRows.
std::vector<LayoutRow> GuildRows() {
    std::vector<LayoutRow> rows;
    rows.push_back(Row("GuildCreateRequest", Make<GuildCreateRequest>([](auto& r) { r.Tag = "ab"; }), "03 00 61 62"));
    // Flag, id, tag, then the reason as one byte: JoinCooldown is 38, hex 26.
    rows.push_back(Row("GuildCreateResult", Make<GuildCreateResult>([](auto& r) {
                           r.Success = true;
                           r.GuildId = 0x01020304;
                           r.Tag = "ab";
                           r.ReasonCode = GuildReasonCode::JoinCooldown;
                       }),
                       "01 04 03 02 01 03 00 61 62 26"));
    // A negative id in two's complement: -2 is FE FF FF FF.
    rows.push_back(
        Row("GuildInviteRequest", Make<GuildInviteRequest>([](auto& r) { r.TargetPlayerId = -2; }), "FE FF FF FF"));
    rows.push_back(Row("GuildInviteResponse", Make<GuildInviteResponse>([](auto& r) {
                           r.GuildId = 5;
                           r.Accept = true;
                       }),
                       "05 00 00 00 01"));
    rows.push_back(
        Row("GuildApplyRequest", Make<GuildApplyRequest>([](auto& r) { r.GuildId = 0x0A0B0C0D; }), "0D 0C 0B 0A"));
    // One letter of two bytes, so the prefix is 2 + 1 = 3.
    rows.push_back(Row("GuildApplicationNotify", Make<GuildApplicationNotify>([](auto& r) {
                           r.GuildId = 1;
                           r.ApplicantPlayerId = 2;
                           r.ApplicantName = "ł";
                       }),
                       "01 00 00 00 02 00 00 00 03 00 C5 82"));
    // The applicant 0x100 is 00 01 00 00. The last 00 is a field the lambda leaves at its default.
    rows.push_back(Row("GuildApplicationDecision", Make<GuildApplicationDecision>([](auto& r) {
                           r.GuildId = 1;
                           r.ApplicantPlayerId = 0x100;
                       }),
                       "01 00 00 00 00 01 00 00 00"));
    rows.push_back(
        Row("GuildKickRequest", Make<GuildKickRequest>([](auto& r) { r.TargetPlayerId = 0x7FFFFFFF; }), "FF FF FF 7F"));
    // The role is a single byte; Lieutenant is 2, and the member list below shows Captain as 3 and
    // Sailor as 1.
    rows.push_back(Row("GuildRoleChangeRequest", Make<GuildRoleChangeRequest>([](auto& r) {
                           r.TargetPlayerId = 3;
                           r.NewRole = GuildRole::Lieutenant;
                       }),
                       "03 00 00 00 02"));
    // With an empty body the shorter-prefix test has nothing to loop over, but the other three
    // tests still check the row.
    rows.push_back(Row("GuildLeaveRequest", GuildLeaveRequest{}, ""));
    rows.push_back(Row("GuildTransferCaptainRequest",
                       Make<GuildTransferCaptainRequest>([](auto& r) { r.TargetPlayerId = 9; }), "09 00 00 00"));
    rows.push_back(Row("GuildFactionVoteRequest", Make<GuildFactionVoteRequest>([](auto& r) {
                           r.Op = GuildFactionVoteRequest::OpStart;
                           r.TargetFactionId = 3;
                       }),
                       "01 03"));
    rows.push_back(Row("GuildFactionVoteStateRequest", GuildFactionVoteStateRequest{}, ""));
    rows.push_back(
        Row("GuildMemberListRequest", Make<GuildMemberListRequest>([](auto& r) { r.GuildId = 0x11; }), "11 00 00 00"));
    // Guild id, tag and faction come before the i32 member count. The second member has no name
    // and is the smallest possible one: 4 + 2 + 1 + 1 + 4 = 12 bytes.
    rows.push_back(
        Row("GuildMemberListResponse", Make<GuildMemberListResponse>([](auto& r) {
                r.GuildId = 7;
                r.Tag = "ab";
                r.FactionId = 2;
                // The last number is signed, so -1 comes out as four FF bytes.
                r.Members = {{1, "x", GuildRole::Captain, true, 0x1234}, {2, "", GuildRole::Sailor, false, -1}};
            }),
            "07 00 00 00 03 00 61 62 02 02 00 00 00 "
            "01 00 00 00 02 00 78 03 01 34 12 00 00 "
            "02 00 00 00 00 00 01 00 FF FF FF FF"));
    rows.push_back(Row("GuildInviteListRequest", GuildInviteListRequest{}, ""));
    // The 64-bit value has eight different bytes, and they appear reversed, 08 to 01.
    rows.push_back(Row("GuildInviteListResponse", Make<GuildInviteListResponse>([](auto& r) {
                           r.Invites = {{4, "t", "ab", 0x0102030405060708}};
                       }),
                       "01 00 00 00 04 00 00 00 02 00 74 03 00 61 62 08 07 06 05 04 03 02 01"));
    // The action takes two bytes, 4F 00 for 79, while the reason (36, hex 24) and the threshold
    // (40, hex 28) take one each. The threshold comes before the i64 time, the reverse of
    // FactionChangeResult.
    rows.push_back(Row("GuildActionResult", Make<GuildActionResult>([](auto& r) {
                           r.Action = 79;
                           r.Success = true;
                           r.ReasonCode = GuildReasonCode::FactionShareAboveCeiling;
                           r.ThresholdPct = 40;
                           r.AvailableAtUnixMs = -1;
                       }),
                       "4F 00 01 24 28 FF FF FF FF FF FF FF FF"));
    rows.push_back(Row("FactionGuildUpdate", Make<FactionGuildUpdate>([](auto& r) {
                           r.EntityId = -5;
                           r.FactionId = 1;
                           r.GuildTag = "ab";
                       }),
                       "FB FF FF FF 01 03 00 61 62"));
    rows.push_back(Row("GuildSentInviteListRequest", GuildSentInviteListRequest{}, ""));
    // Entries here are an id, a name and a time; unlike GuildInviteListResponse they carry no tag.
    rows.push_back(Row("GuildSentInviteListResponse", Make<GuildSentInviteListResponse>([](auto& r) {
                           r.Invites = {{6, "n", 1}};
                       }),
                       "01 00 00 00 06 00 00 00 02 00 6E 01 00 00 00 00 00 00 00"));
    rows.push_back(
        Row("GuildInviteByKeyRequest", Make<GuildInviteByKeyRequest>([](auto& r) { r.Query = "ab"; }), "03 00 61 62"));
    rows.push_back(Row("GuildInviteCancelRequest",
                       Make<GuildInviteCancelRequest>([](auto& r) { r.TargetPlayerId = 8; }), "08 00 00 00"));
    rows.push_back(Row("GuildApplicationListRequest", GuildApplicationListRequest{}, ""));
    // The guild id comes first and the count second, whereas GuildMyApplicationListResponse begins
    // directly with its count.
    rows.push_back(Row("GuildApplicationListResponse", Make<GuildApplicationListResponse>([](auto& r) {
                           r.GuildId = 3;
                           r.Applications = {{1, "a"}, {2, "b"}};
                       }),
                       "03 00 00 00 02 00 00 00 01 00 00 00 02 00 61 02 00 00 00 02 00 62"));
    rows.push_back(
        Row("GuildApplyByTagRequest", Make<GuildApplyByTagRequest>([](auto& r) { r.Tag = "ł"; }), "03 00 C5 82"));
    rows.push_back(Row("GuildMyApplicationListRequest", GuildMyApplicationListRequest{}, ""));
    rows.push_back(Row("GuildMyApplicationListResponse", Make<GuildMyApplicationListResponse>([](auto& r) {
                           r.Applications = {{2, "ab", 0x10}};
                       }),
                       "01 00 00 00 02 00 00 00 03 00 61 62 10 00 00 00 00 00 00 00"));
    rows.push_back(Row("GuildApplicationCancelRequest",
                       Make<GuildApplicationCancelRequest>([](auto& r) { r.GuildId = 12; }), "0C 00 00 00"));
    rows.push_back(
        Row("GuildPublicInfoRequest", Make<GuildPublicInfoRequest>([](auto& r) { r.GuildId = 13; }), "0D 00 00 00"));
    // The member count is a full i32, 14 00 00 00 for 20, placed between the faction byte and the
    // captain's id.
    rows.push_back(Row("GuildPublicInfoResponse", Make<GuildPublicInfoResponse>([](auto& r) {
                           r.GuildId = 1;
                           r.Found = true;
                           r.Tag = "ab";
                           r.FactionId = 3;
                           r.MemberCount = 20;
                           r.CaptainPlayerId = 0x100;
                           r.CaptainName = "c";
                       }),
                       "01 00 00 00 01 03 00 61 62 03 14 00 00 00 00 01 00 00 02 00 63"));
    // The six times run from 0x0A to 0x0F, so each i64 in the hex can be matched to its field at a
    // glance, and two that were swapped would not compare equal.
    rows.push_back(Row("GuildFactionVoteState", Make<GuildFactionVoteState>([](auto& r) {
                           r.GuildId = 2;
                           r.CurrentFactionId = 1;
                           r.VoteActive = true;
                           r.TargetFactionId = 3;
                           r.StartedByPlayerId = 5;
                           r.StartedAtUnixMs = 0x0A;
                           r.ExpiresAtUnixMs = 0x0B;
                           r.WindowEnabled = true;
                           r.WindowOpen = false;
                           r.WindowOpensAtUnixMs = 0x0C;
                           r.WindowClosesAtUnixMs = 0x0D;
                           r.CanStart = true;
                           r.CanCancel = true;
                           r.GuildChangeAvailableAtUnixMs = 0x0E;
                           // One byte on the wire, 1E, although CaptainLevel takes two.
                           r.RequiredCaptainLevel = 30;
                           r.StartBlockedReason = 33;
                           // A signed 16-bit value, so -2 is FE FF; it would not survive being
                           // read as unsigned.
                           r.CaptainLevel = -2;
                           r.CaptainReadyAtUnixMs = 0x0F;
                           r.IsBattleChallenger = true;
                           // The list comes last, behind the challenger flag, with the usual i32
                           // count of guild lists.
                           r.Members = {{5, "v", GuildRole::Captain, true, true}};
                       }),
                       "02 00 00 00 01 01 03 05 00 00 00 "
                       "0A 00 00 00 00 00 00 00 0B 00 00 00 00 00 00 00 "
                       "01 00 0C 00 00 00 00 00 00 00 0D 00 00 00 00 00 00 00 "
                       "01 00 01 00 0E 00 00 00 00 00 00 00 "
                       "1E 21 FE FF 0F 00 00 00 00 00 00 00 01 "
                       "01 00 00 00 05 00 00 00 02 00 76 03 01 01"));
    rows.push_back(Row("GuildMemberPresence", Make<GuildMemberPresence>([](auto& r) {
                           r.GuildId = 7;
                           r.PlayerId = 2;
                           r.Online = true;
                       }),
                       "07 00 00 00 02 00 00 00 01"));
    rows.push_back(Row("GuildCreateInfoRequest", GuildCreateInfoRequest{}, ""));
    // The level is an i32 and the cost an i64: 500 is F4 01 followed by six zero bytes.
    rows.push_back(Row("GuildCreateInfoResponse", Make<GuildCreateInfoResponse>([](auto& r) {
                           r.MinLevel = 10;
                           r.GoldCost = 500;
                           r.JoinAvailableAtUnixMs = 1;
                           r.RejoinCooldownMs = 2;
                           r.IbOwnGuildTenureMs = 3;
                       }),
                       "0A 00 00 00 F4 01 00 00 00 00 00 00 01 00 00 00 00 00 00 00 "
                       "02 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00"));
    return rows;
}

// Same scheme as GuildRows, but lists here start with a one-byte count, so a list of two begins
// with 02 and not 02 00 00 00.
std::vector<LayoutRow> FactionRows() {
    std::vector<LayoutRow> rows;
    rows.push_back(Row("FactionIslandStateRequest", FactionIslandStateRequest{}, ""));
    // Five lists in one record, each with its own count. Tiers and NextCosts are counted
    // separately even though both hold two entries here, so neither length may be inferred from
    // the other.
    rows.push_back(Row("FactionIslandState", Make<FactionIslandState>([](auto& r) {
                           r.Active = true;
                           r.MapId = 16;
                           r.OwnerFaction = 2;
                           r.OwnerSinceMs = 1;
                           r.Balance = 2;
                           r.Cap = 3;
                           r.Tiers = {1, 2};
                           // Costs are signed 64-bit values; the -1 must come back as -1, eight FF
                           // bytes.
                           r.NextCosts = {0x10, -1};
                           // A tower takes nine bytes, and its last number, 100, is an i32: 64 00
                           // 00 00.
                           r.Towers = {{0, 0, 100}};
                           r.Damage = {{3, 5}};
                           // Its 00 byte lies between the damage list and the contributors, not
                           // next to Active at the front.
                           r.CanUpgrade = false;
                           r.Contributors = {{4, "k", 6}};
                       }),
                       "01 10 00 00 00 02 01 00 00 00 00 00 00 00 "
                       "02 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 "
                       "02 01 02 "
                       "02 10 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF "
                       "01 00 00 00 00 00 64 00 00 00 "
                       "01 03 05 00 00 00 00 00 00 00 "
                       "00 "
                       "01 04 00 00 00 02 00 6B 06 00 00 00 00 00 00 00"));
    rows.push_back(Row("FactionIslandUpgradeRequest",
                       Make<FactionIslandUpgradeRequest>([](auto& r) { r.BastionIndex = 2; }), "02"));
    rows.push_back(Row("FactionJoinRequest", Make<FactionJoinRequest>([](auto& r) { r.FactionId = 3; }), "03"));
    // The leading 00 is a flag left at its default. Then come the faction, the reason (35, hex
    // 23), the i64 time and finally the threshold, 25 or hex 19.
    rows.push_back(Row("FactionChangeResult", Make<FactionChangeResult>([](auto& r) {
                           r.FactionId = 1;
                           r.ReasonCode = GuildReasonCode::FactionShareBelowFloor;
                           r.AvailableAtUnixMs = 0x0102;
                           r.ThresholdPct = 25;
                       }),
                       "00 01 23 02 01 00 00 00 00 00 00 19"));
    rows.push_back(Row("IslandTreasuryStateRequest", IslandTreasuryStateRequest{}, ""));
    rows.push_back(
        Row("IslandTreasuryState", Make<IslandTreasuryState>([](auto& r) {
                r.Owns = true;
                r.MapId = 5;
                r.Balance = 7;
                r.Cap = 8;
                r.Tiers = {3};
                r.NextCosts = {9};
                // A 64-bit float: 1.5 is 0x3FF8000000000000, so the bytes end in F8 3F. The value
                // is exact, which keeps the comparison after decoding sound.
                r.LevelPointsPerSilver = 1.5;
                r.Contributors = {{1, "z", 10, 11}};
                r.AbandonLocked = true;
                r.OwnerBonus = IslandOwnerBonusKind::Silver;
                // An option is two bytes, kind and amount: NpcDamage with 10 is 01 0A,
                // BattlePoints with 5 is 04 05.
                r.BonusOptions = {{IslandOwnerBonusKind::NpcDamage, 10}, {IslandOwnerBonusKind::BattlePoints, 5}};
            }),
            "01 05 00 00 00 07 00 00 00 00 00 00 00 08 00 00 00 00 00 00 00 "
            "01 03 "
            "01 09 00 00 00 00 00 00 00 "
            "00 00 00 00 00 00 F8 3F "
            "01 01 00 00 00 02 00 7A 0A 00 00 00 00 00 00 00 0B 00 00 00 00 00 00 00 "
            "01 02 "
            "02 01 0A 04 05"));
    rows.push_back(
        Row("BastionUpgradeRequest", Make<BastionUpgradeRequest>([](auto& r) { r.BastionIndex = 4; }), "04"));
    // The id is negative, -100 or 9C FF FF FF, and the amount is an i64 even for a small sum such
    // as 1000, hex 3E8.
    rows.push_back(Row("TreasuryDepositRequest", Make<TreasuryDepositRequest>([](auto& r) {
                           r.TargetNpcId = -100;
                           r.Amount = 1000;
                       }),
                       "9C FF FF FF E8 03 00 00 00 00 00 00"));
    rows.push_back(Row("FactionPopulationRequest", FactionPopulationRequest{}, ""));
    // The second faction's reachable flag is left unset, so the bytes 01 00 01 tell the three
    // flags apart.
    rows.push_back(Row("FactionPopulationState", Make<FactionPopulationState>([](auto& r) {
                           r.Faction1Lp = 1;
                           r.Faction2Lp = 2;
                           r.Faction3Lp = 3;
                           r.Faction1Reachable = true;
                           r.Faction3Reachable = true;
                           r.OwnGuildLp = 4;
                       }),
                       "01 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 "
                       "01 00 01 04 00 00 00 00 00 00 00"));
    rows.push_back(Row("WorldMapOwners", Make<WorldMapOwners>([](auto& r) {
                           r.Islands = {{3, 5, 9, "ab", 1}};
                       }),
                       "01 03 00 00 00 05 09 00 00 00 03 00 61 62 01"));
    // An entry is 15 bytes: an i32, three single bytes and an i64 holding 0x100.
    rows.push_back(Row("WorldMapLiveEvents", Make<WorldMapLiveEvents>([](auto& r) {
                           r.Events = {{4, 1, 2, 0, 0x100}};
                       }),
                       "01 04 00 00 00 01 02 00 00 01 00 00 00 00 00 00"));
    // The argument count is a u8 here, unlike the i32 of ChatMessageBroadcast and the u16 of
    // TutorialHint; the three lists cannot share one reader.
    rows.push_back(Row("IslandTreasuryResult", Make<IslandTreasuryResult>([](auto& r) {
                           r.Action = IslandTreasuryAction::FactionUpgrade;
                           r.LocKey = "k";
                           r.LocArgs = {"a", "ł"};
                       }),
                       "04 02 00 6B 02 02 00 61 03 00 C5 82"));
    rows.push_back(
        Row("IslandAbandonRequest", Make<IslandAbandonRequest>([](auto& r) { r.MapId = 6; }), "06 00 00 00"));
    rows.push_back(Row("IslandOwnerBonusSelectRequest",
                       Make<IslandOwnerBonusSelectRequest>([](auto& r) { r.Kind = IslandOwnerBonusKind::LevelPoints; }),
                       "03"));
    return rows;
}

std::vector<LayoutRow> AllRows() {
    std::vector<LayoutRow> rows = GuildRows();
    // The temporary vector lives until the loop ends, so its rows can be moved out instead of
    // copied.
    for (auto& row : FactionRows()) rows.push_back(std::move(row));
    return rows;
}

// Needs no state of its own; it ties the row type to the TEST_P bodies below, which run once for
// each row.
class GuildFactionLayoutTest : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(GuildFactionLayoutTest, WritesTheLayoutBytes) {
    // Compares text so that a failure prints readable bytes. The expected hex goes through FromHex
    // and ToHex first, which evens out spacing such as the trailing space ToHex writes.
    EXPECT_EQ(ToHex(GetParam().encode()), ToHex(FromHex(GetParam().hex)));
}

TEST_P(GuildFactionLayoutTest, ReadsTheLayoutBytesBack) {
    // Starts at a value the test would reject, so a decoder that never reports the remaining bytes
    // fails.
    std::size_t left = 99;
    EXPECT_TRUE(GetParam().decodesToValue(FromHex(GetParam().hex), &left));
    EXPECT_EQ(left, 0u);
}

TEST_P(GuildFactionLayoutTest, EveryShorterBodyFails) {
    const Bytes full = FromHex(GetParam().hex);
    // Runs from the empty body to one byte short of the full one. A length that decodes without an
    // error points to a field the reader does not insist on.
    for (std::size_t len = 0; len < full.size(); ++len) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
        // The remaining count is of no interest here, so null is passed for it. The message names
        // the length at which the cut body was accepted.
        EXPECT_THROW(GetParam().decodesToValue(cut, nullptr), WireError) << "length " << len << " of " << full.size();
    }
}

TEST_P(GuildFactionLayoutTest, TrailingBytesAreLeftUnread) {
    Bytes longer = FromHex(GetParam().hex);
    // Nonzero filler, so bytes read by mistake would be likely to change the value as well as the
    // count left over.
    longer.insert(longer.end(), {0xEE, 0xEE});
    std::size_t left = 0;
    EXPECT_TRUE(GetParam().decodesToValue(longer, &left));
    EXPECT_EQ(left, 2u);
}

// GoogleTest appends the returned name to the test name. It must be unique and made of letters,
// digits and underscores, or the suite cannot be registered, so row names here contain no spaces.
INSTANTIATE_TEST_SUITE_P(Records, GuildFactionLayoutTest, ::testing::ValuesIn(AllRows()),
                         [](const ::testing::TestParamInfo<LayoutRow>& info) { return info.param.name; });

// Counts a body cannot hold fail before anything is allocated; a negative i32
// count is malformed.
TEST(GuildFactionListCounts, CountsTheBodyCannotHoldFail) {
    // i32 count 2 with room for one member only.
    EXPECT_THROW(Decode<GuildMemberListResponse>(FromHex("07 00 00 00 00 00 02 02 00 00 00 "
                                                         "01 00 00 00 00 00 03 01 00 00 00 00")),
                 WireError);
    // A count of -1, which would be over four billion if it were taken as unsigned.
    EXPECT_THROW(Decode<GuildInviteListResponse>(FromHex("FF FF FF FF")), WireError);
    // The largest positive i32, 2147483647: it passes a sign check, so the reader has to compare
    // the count with the bytes that are left.
    EXPECT_THROW(Decode<GuildInviteListResponse>(FromHex("FF FF FF 7F")), WireError);
    // u8 count 255 of islands, with no island bytes.
    EXPECT_THROW(Decode<WorldMapOwners>(FromHex("FF")), WireError);
}

// An empty text is a u16 0 without the added one, so it differs from a text of one byte, which
// starts with 02 00. The trailing spaces in the expected strings are part of ToHex's output.
TEST(GuildFactionListCounts, EmptyListsAndTextsTravelAsZero) {
    EXPECT_EQ(ToHex(Encode(GuildCreateRequest{})), "00 00 ");
    EXPECT_EQ(ToHex(Encode(GuildInviteByKeyRequest{})), "00 00 ");
    EXPECT_EQ(ToHex(Encode(GuildApplyByTagRequest{})), "00 00 ");
    EXPECT_EQ(ToHex(Encode(GuildInviteListResponse{})), "00 00 00 00 ");
    EXPECT_EQ(ToHex(Encode(WorldMapOwners{})), "00 ");
    // Four zero bytes from three fields: the action, the u16 of the empty key and the u8 argument
    // count.
    EXPECT_EQ(ToHex(Encode(IslandTreasuryResult{})), "00 00 00 00 ");
    EXPECT_TRUE(Decode<WorldMapOwners>(FromHex("00")).Islands.empty());
}

// Values without a member travel and read back as they came.
TEST(GuildFactionEnums, UnknownValuesArePassedThrough) {
    // The fourth byte, 63, is the reason 99, which has no name. Decoding must not throw on it, so
    // a reader meeting a newer code still gets the rest of the record.
    const auto result = Decode<GuildActionResult>(FromHex("4F 00 00 63 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(static_cast<int>(result.ReasonCode), 99);
    // Code that shows a reason has to handle this null.
    EXPECT_EQ(EnumName(result.ReasonCode), nullptr);
    EXPECT_STREQ(EnumName(GuildReasonCode::ApplicantJoinCooldown), "ApplicantJoinCooldown");
    EXPECT_STREQ(EnumName(GuildRole::Lieutenant), "Lieutenant");
    // Codes 0 to 39 must be named without a gap. Raise the bound when a code is added, because the
    // loop does not notice values above 39.
    for (int code = 0; code <= 39; ++code) EXPECT_NE(EnumName(static_cast<GuildReasonCode>(code)), nullptr) << code;
}

}  // namespace
}  // namespace QELT::Network::Packets
