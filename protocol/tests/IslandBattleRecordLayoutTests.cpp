// Every island-battle record against its body bytes, written out field by
// field from the layouts (little-endian; strings as u16 byte count + 1 and the
// UTF-8 bytes; list counts i32 except the panel's reachable maps, u8). One row
// per record, plus rows for the forms the layouts single out: a refused roster
// still carrying its lists, a roster change with no ids, a scoreboard without
// a result, a panel without reachable maps.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/transport/WireError.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/IslandBattlePackets.h"
#include "protocol/tests/WireTestUtil.h"

namespace QELT::Network::Packets {
namespace {

using namespace Testing;
using engine::transport::WireError;

// One record value with the bytes it must produce, type-erased for the table.
struct LayoutRow {
    // Becomes the last part of the test name through the generator at the end of the table's
    // instantiation, so googletest needs it unique and made of letters, digits and underscores
    // only.
    std::string Name;
    // The expected body as spaced hex text, turned into bytes by FromHex inside each test. It is
    // empty for a record that has no fields.
    std::string Hex;
    // Holds its own copy of the record and encodes it when a test calls it, so an encoder that
    // throws fails that row's test and not the building of the table.
    std::function<Bytes()> Encode;
    // Decodes the bytes; true when they give the row's value. Reports the bytes left.
    std::function<bool(const Bytes&, std::size_t&)> DecodesToValue;
};

// googletest finds this overload by argument-dependent lookup and prints the row's name in its
// messages; without it the parameter would be shown as a dump of the struct's raw bytes.
void PrintTo(const LayoutRow& row, std::ostream* os) {
    *os << row.Name;
}

// T is deduced from the sample, and the same T is decoded again, so a row can't encode one record
// and decode another. T has to be copyable and comparable with ==, because the decoded record is
// compared whole with the sample.
template <class T>
LayoutRow Row(std::string name, T value, std::string hex) {
    // Both closures capture the value by copy, since the parameter is gone once the row is
    // returned. The initialisers follow the member order of LayoutRow: Name, Hex, Encode,
    // DecodesToValue.
    return {std::move(name), std::move(hex), [value] { return Testing::Encode(value); },
            [value](const Bytes& bytes, std::size_t& left) { return Testing::Decode<T>(bytes, &left) == value; }};
}

// Field values that recur, each with its bytes.
constexpr std::int64_t Big = 0x0102030405060708;       // 08 07 06 05 04 03 02 01
// Differs from Big in each byte, so two neighbouring 64-bit fields written or read in the wrong
// order show up as a mismatch.
constexpr std::int64_t Big2 = 0x1122334455667788;      // 88 77 66 55 44 33 22 11
// A third distinct pattern, used for event ids in records that already carry Big and Big2 as
// scores.
constexpr std::int64_t Big3 = 0x0A0B0C0D0E0F1011;      // 11 10 0F 0E 0D 0C 0B 0A
// The three times share their upper six bytes and differ in the lowest two, which come first on
// the wire: 5E 4D here, 99 99 for EndMs and AA AA for ExpireMs. Those two bytes tell which time a
// mismatch holds.
constexpr std::int64_t StartMs = 0x0000019A2B3C4D5E;   // 5E 4D 3C 2B 9A 01 00 00
constexpr std::int64_t EndMs = 0x0000019A2B3C9999;     // 99 99 3C 2B 9A 01 00 00
constexpr std::int64_t ExpireMs = 0x0000019A2B3CAAAA;  // AA AA 3C 2B 9A 01 00 00
// Floats: 1.5 = 00 00 C0 3F, -2.25 = 00 00 10 C0, 100 = 00 00 C8 42, 0.5 = 00 00 00 3F.

IslandBattleEventEntry EventEntry() {
    // The fields are set by name, so their order here has no effect on the bytes. The order that
    // counts is the one in EventEntryHex, and a changed value has to be changed there too.
    IslandBattleEventEntry e;
    e.EventId = Big;
    e.MapId = 7;
    e.TeamSize = 5;
    e.StartUnixMs = StartMs;
    e.Ruleset = 1;
    e.Registered = true;
    e.IsAttacker = true;
    e.IsDefender = false;
    e.MySignupSide = 2;
    e.CanSignupAttack = false;
    e.CanSignupDefend = true;
    // Four bytes on the wire, low byte first: 0B 0A 00 00.
    e.AttackerGuildId = 0x0A0B;
    e.AttackerTag = "AT";
    e.AttackerFaction = 1;
    // A negative id checks that the sign survives: -3 is FD FF FF FF in two's complement.
    e.DefenderGuildId = -3;
    // One character but two UTF-8 bytes, C5 82, so its length prefix is 2 + 1 = 3. A writer that
    // counted characters would put 2 there and fail.
    e.DefenderTag = "ł";
    e.DefenderFaction = 3;
    e.RegistrationOpen = true;
    e.SignupOpen = false;
    e.MatchLive = true;
    e.MyTenurePending = false;
    e.LevelLockedAttack = true;
    e.LevelLockedDefend = false;
    return e;
}
// The 52 bytes of one event without a list count; the StateResponse row puts the count in front.
// The closing space keeps the last byte apart from the hex text that is joined on behind it.
const char* const EventEntryHex =
    "08 07 06 05 04 03 02 01 "     // EventId
    "07 00 00 00 "                 // MapId
    "05 "                          // TeamSize
    "5E 4D 3C 2B 9A 01 00 00 "     // StartUnixMs
    "01 "                          // Ruleset
    "01 01 00 "                    // Registered, IsAttacker, IsDefender
    "02 "                          // MySignupSide
    "00 01 "                       // CanSignupAttack, CanSignupDefend
    "0B 0A 00 00 03 00 41 54 01 "  // AttackerGuildId, AttackerTag "AT", AttackerFaction
    "FD FF FF FF 03 00 C5 82 03 "  // DefenderGuildId -3, DefenderTag "ł", DefenderFaction
    "01 00 01 "                    // RegistrationOpen, SignupOpen, MatchLive
    "00 01 00 ";                   // MyTenurePending, LevelLockedAttack, LevelLockedDefend

IslandBattleStateResponse StateResponse() {
    IslandBattleStateResponse r;
    r.Events = {EventEntry()};
    // Each result takes 17 bytes, one flag and two 64-bit values. The second entry has a false
    // flag and still carries both values, with -1 written as eight FF bytes.
    r.RecentResults = {{true, 0x1111, 0x0F00}, {false, 0, -1}};
    // The widths are mixed: 20 is one byte (14), the two durations are eight bytes each (3600000 =
    // 0x36EE80, so 80 EE 36 and five zeros), and 60, 40 and 25 are one byte each (3C 28 19).
    r.Rules = {20, 3600000, 1800000, 60, 40, 25};
    return r;
}

// The parameters run in wire order, which lets a call be read against its hex line. The two flags
// own and online stand side by side and the compiler won't notice if they are swapped.
IbRosterMember Member(std::int32_t id, std::string name, std::string tag, std::uint8_t role, bool own, bool online,
                      std::int16_t priority, std::int32_t lp, bool tenurePending) {
    IbRosterMember m;
    m.PlayerId = id;
    m.Name = std::move(name);
    m.Tag = std::move(tag);
    m.Role = role;
    m.IsOwnGuild = own;
    m.Online = online;
    m.Priority = priority;
    m.LevelPoints = lp;
    m.TenurePending = tenurePending;
    return m;
}

IslandBattleRosterResponse RosterResponse() {
    IslandBattleRosterResponse r;
    r.Ok = true;
    r.ReasonCode = 0;
    r.EventId = Big;
    r.Side = 0;
    r.TeamSize = 5;
    r.MinOwnGuild = 3;
    // The values need more than one byte where the field is wider: 777 gives 09 03 00 00, priority
    // 300 gives 2C 01 and 0x12345 gives 45 23 01 00.
    r.Pool = {Member(777, "Ola", "AB", 2, false, true, 300, 0x12345, true)};
    // The first member has an empty tag, which is written as the prefix 00 00 and not as 0 + 1.
    // The members also carry a negative priority (-2 is FE FF in two bytes) and negative level
    // points (-7 is F9 FF FF FF in four).
    r.Roster = {Member(1, "A", "", 1, true, false, -2, 1000, false), Member(2, "ł", "AB", 0, true, true, 5, -7, false)};
    r.EditMode = 2;
    r.OwnShareNum = 1;
    r.OwnShareDen = 2;
    return r;
}

// Sets only part of the record; the row expects zero bytes for TeamSize, MinOwnGuild, both share
// numbers and both list counts. It therefore also depends on the record's default values being
// zero. The body is 24 bytes long.
IslandBattleRosterResponse RefusedRoster() {
    IslandBattleRosterResponse r;
    r.Ok = false;
    r.ReasonCode = 17;
    r.EventId = 9;
    r.Side = 1;
    r.EditMode = 3;
    return r;
}

// Outgoing is left empty on purpose of position: its zero count has to appear between the Incoming
// and Scheduled entries, so a list that was skipped or moved breaks the row.
IbChallengeListResponse ChallengeList() {
    IbChallengeListResponse r;
    r.ReasonCode = 0;
    r.Rules.SlotStepMinutes = 30;
    r.Rules.MinEligibleMembers = 8;
    r.Rules.UnlockLevel = 20;
    // The one two-byte value among the small rule fields: 0x0102 is written as 02 01, after three
    // single bytes.
    r.Rules.EligibleMembers = 0x0102;
    r.Rules.SignupCloseLeadMs = 3600000;
    r.Rules.MaxAheadMs = 0x11223344;
    r.Rules.DurationMs = 1800000;
    // Each map is a four-byte id and a one-byte team size, so {16, 10} becomes 10 00 00 00 0A.
    r.Rules.Maps = {{5, 5}, {16, 10}};
    r.Incoming = {{Big, 0x0B, "XY", 2, 5, 5, StartMs}};
    r.Scheduled = {{Big2, -5, "ł", 3, true, 16, 10, StartMs, false}};
    return r;
}

// Shared by LastResult and Standings, whose rows both end with ResultRowHex. A change here has to
// be made in that text as well, and it then affects both records.
IbResultRow ResultRow() {
    IbResultRow row;
    row.PlayerId = 1;
    row.Nick = "Ola";
    row.Side = 1;
    row.KillPoints = Big;
    row.BastionPoints = Big2;
    row.TotalPoints = 7;
    row.Deaths = 3;
    row.Sinks = -1;
    row.InBattle = false;
    row.Tag = "AB";
    return row;
}
// The 47 bytes of one scoreboard row. The i32 count in front belongs to the enclosing record and
// is written in the table.
const char* const ResultRowHex =
    "01 00 00 00 04 00 4F 6C 61 01 "                    // PlayerId, Nick "Ola", Side
    "08 07 06 05 04 03 02 01 88 77 66 55 44 33 22 11 "  // KillPoints, BastionPoints
    "07 00 00 00 00 00 00 00 03 00 00 00 FF FF FF FF "  // TotalPoints, Deaths, Sinks -1
    "00 03 00 41 42 ";                                  // InBattle, Tag "AB"

IslandBattleLastResultResponse LastResult() {
    IslandBattleLastResultResponse r;
    r.HasResult = true;
    r.MapId = 7;
    r.FinishedAtMs = StartMs;
    r.WinnerSide = 1;
    r.Void = false;
    r.MySide = 0;
    r.AttackerScore = Big;
    r.DefenderScore = Big2;
    r.ResultsPersisted = true;
    r.EventId = Big3;
    r.AttackerTag = "AT";
    r.DefenderTag = "ł";
    r.HostCaptured = true;
    r.Rows = {ResultRow()};
    return r;
}

// Only EventId is set, and it does not move: HasResult = false does not shorten the body. The row
// expects 33 zero bytes, then the id, then nine zero bytes for two empty tags, HostCaptured and an
// empty list, 50 in all.
IslandBattleLastResultResponse NoResult() {
    IslandBattleLastResultResponse r;
    r.EventId = Big3;
    return r;
}

// DefenderTag stays empty and gives 00 00 right behind the attacker's tag. ValidMinScore takes
// eight bytes: 5000 = 0x1388, so 88 13 and six zeros.
IslandBattleStandings Standings() {
    IslandBattleStandings s;
    s.AttackerScore = Big;
    s.DefenderScore = Big2;
    s.AttackerTag = "AT";
    s.ValidMinScore = 5000;
    s.Rows = {ResultRow()};
    return s;
}

// Filled by position, so the order of the record's members matters here. Two single bytes and five
// 64-bit values make 42 bytes before the map count; 300 as a map id (2C 01 00 00) shows that the
// ids are four bytes wide although their count is one.
IslandBattlePanelState Panel() {
    return {2, 0, 0x0000019A2B3C0000, StartMs, EndMs, 0, ExpireMs, {7, 8, 300}};
}

IslandBattleHistoryResponse History() {
    IslandBattleHistoryResponse h;
    // The number 7 stands in two fields of different width, first in four bytes and later in
    // eight. 255 is the single byte FF, while the -1 behind it fills eight.
    h.Entries = {{Big, StartMs, 7, 1, Big2, 255, true, 7, -1, "AT", "ł"}};
    return h;
}

IslandBattleFinale Finale() {
    IslandBattleFinale f;
    f.Reason = IbFinaleReason::BastionsDown;
    f.DurationMs = 8000;
    f.CenterX = 1.5f;
    f.CenterZ = -2.25f;
    // Each target takes 16 bytes: two i32 values and two floats. The floats in this table are
    // exact in binary, so both the bytes and the comparison with == are exact. WinnerSide and Void
    // follow the list on the wire.
    f.Targets = {{-100, 100003, 100.0f, 0.5f}, {-101, 100000, 0.0f, 0.0f}};
    f.WinnerSide = 0;
    f.Void = false;
    return f;
}

std::vector<LayoutRow> Rows() {
    // A std::string is needed because the table joins it to string literals with +, which does not
    // work between two char pointers.
    const std::string event = EventEntryHex;
    const std::string row = ResultRowHex;
    return {
        // --- events, registration, rankings, signup ---
        Row("StateRequest", IslandBattleStateRequest{}, ""),
        Row("StateResponse", StateResponse(),
            "01 00 00 00 " + event +
                "02 00 00 00 "  // RecentResults
                "01 11 11 00 00 00 00 00 00 00 0F 00 00 00 00 00 00 "
                "00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF "
                "14 80 EE 36 00 00 00 00 00 40 77 1B 00 00 00 00 00 3C 28 19"),  // Rules
        Row("RegisterRequest", IslandBattleRegisterRequest{Big, true}, "08 07 06 05 04 03 02 01 01"),
        Row("RegisterResult", IslandBattleRegisterResult{false, true, 13}, "00 01 0D"),
        Row("RankingRequest", IslandBattleRankingRequest{}, ""),
        Row("RankingResponse", IslandBattleRankingResponse{{{3, {{1, 0x0100, "AB", Big}, {2, -1, "", -2}}}, {4, {}}}},
            "02 00 00 00 "
            "03 02 00 00 00 "  // SeasonDay 3, two entries
            "01 00 00 00 00 01 00 00 03 00 41 42 08 07 06 05 04 03 02 01 "
            "02 00 00 00 FF FF FF FF 00 00 FE FF FF FF FF FF FF FF "
            "04 00 00 00 00"),  // SeasonDay 4, no entries
        Row("SignupRequest", IslandBattleSignupRequest{Big3, 1, false}, "11 10 0F 0E 0D 0C 0B 0A 01 00"),
        Row("SignupResult", IslandBattleSignupResult{true, false, 0}, "01 00 00"),
        // --- rosters ---
        Row("RosterRequest", IslandBattleRosterRequest{Big, 1}, "08 07 06 05 04 03 02 01 01"),
        Row("RosterResponse", RosterResponse(),
            "01 00 08 07 06 05 04 03 02 01 00 05 03 "  // Ok, ReasonCode, EventId, Side, TeamSize, MinOwnGuild
            "01 00 00 00 "                             // Pool
            "09 03 00 00 04 00 4F 6C 61 03 00 41 42 02 00 01 2C 01 45 23 01 00 01 "
            "02 00 00 00 "  // Roster; Priority -2 and 5
            "01 00 00 00 02 00 41 00 00 01 01 00 FE FF E8 03 00 00 00 "
            "02 00 00 00 03 00 C5 82 03 00 41 42 00 01 01 05 00 F9 FF FF FF 00 "
            "02 01 02"),  // EditMode, OwnShareNum, OwnShareDen
        Row("RosterResponseRefused", RefusedRoster(),
            "00 11 09 00 00 00 00 00 00 00 01 00 00 "
            "00 00 00 00 00 00 00 00 "  // both lists, empty
            "03 00 00"),
        Row("RosterSetRequest", IslandBattleRosterSetRequest{Big, 0, 4, {7, -1}},
            "08 07 06 05 04 03 02 01 00 04 02 00 00 00 07 00 00 00 FF FF FF FF"),
        Row("RosterSetRequestNoIds", IslandBattleRosterSetRequest{1, 1, 3, {}},
            "01 00 00 00 00 00 00 00 01 03 00 00 00 00"),
        Row("RosterResult", IslandBattleRosterResult{false, 22}, "00 16"),
        Row("StateStale", IslandBattleStateStale{}, ""),
        // --- challenges ---
        Row("ChallengeListRequest", IbChallengeListRequest{}, ""),
        Row("ChallengeListResponse", ChallengeList(),
            "00 "              // ReasonCode
            "1E 08 14 02 01 "  // SlotStepMinutes, MinEligibleMembers, UnlockLevel, EligibleMembers
            "80 EE 36 00 00 00 00 00 44 33 22 11 00 00 00 00 40 77 1B 00 00 00 00 00 "
            "02 00 00 00 05 00 00 00 05 10 00 00 00 0A "  // Maps
            "01 00 00 00 "                                // Incoming
            "08 07 06 05 04 03 02 01 0B 00 00 00 03 00 58 59 02 05 00 00 00 05 5E 4D 3C 2B 9A 01 00 00 "
            "00 00 00 00 "  // Outgoing
            "01 00 00 00 "  // Scheduled
            "88 77 66 55 44 33 22 11 FB FF FF FF 03 00 C5 82 03 01 10 00 00 00 0A 5E 4D 3C 2B 9A 01 00 00 00"),
        Row("ChallengeCreateRequest", IbChallengeCreateRequest{"XY", 5, StartMs},
            "03 00 58 59 05 00 00 00 5E 4D 3C 2B 9A 01 00 00"),
        Row("ChallengeRespondRequest", IbChallengeRespondRequest{Big, true}, "08 07 06 05 04 03 02 01 01"),
        Row("ChallengeCancelRequest", IbChallengeCancelRequest{Big2, true}, "88 77 66 55 44 33 22 11 01"),
        Row("ChallengeResult", IbChallengeResult{4, 41}, "04 29"),
        Row("ChallengeNotify", IbChallengeNotify{}, ""),
        // --- the match ---
        Row("MatchTeleport", IslandBattleMatchTeleport{7, 1.5f, -2.25f, 1, StartMs, EndMs, false, 30000},
            "07 00 00 00 00 00 C0 3F 00 00 10 C0 01 "
            "5E 4D 3C 2B 9A 01 00 00 99 99 3C 2B 9A 01 00 00 00 30 75 00 00"),
        Row("MatchStart", IslandBattleMatchStart{EndMs}, "99 99 3C 2B 9A 01 00 00"),
        Row("ScoreUpdate", IslandBattleScoreUpdate{Big, Big2, 7, -1},
            "08 07 06 05 04 03 02 01 88 77 66 55 44 33 22 11 "
            "07 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF"),
        Row("BastionState", IslandBattleBastionState{{{2, 500, 1000}, {7, -5, 0}, {0, 0, 0}}},
            "03 00 00 00 02 F4 01 00 00 E8 03 00 00 07 FB FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00 00"),
        Row("MatchEnd", IslandBattleMatchEnd{255, false, true, Big, Big2, 1, 100.0f, 0.5f, EndMs, true},
            "FF 00 01 08 07 06 05 04 03 02 01 88 77 66 55 44 33 22 11 "
            "01 00 00 00 00 00 C8 42 00 00 00 3F 99 99 3C 2B 9A 01 00 00 01"),
        Row("LastResultRequest", IslandBattleLastResultRequest{Big2}, "88 77 66 55 44 33 22 11"),
        Row("LastResultResponse", LastResult(),
            "01 07 00 00 00 5E 4D 3C 2B 9A 01 00 00 01 00 00 "     // HasResult .. MySide
            "08 07 06 05 04 03 02 01 88 77 66 55 44 33 22 11 01 "  // scores, ResultsPersisted
            "11 10 0F 0E 0D 0C 0B 0A 03 00 41 54 03 00 C5 82 01 "  // EventId, tags, HostCaptured
            "01 00 00 00 " +
                row),
        Row("LastResultResponseWithoutResult", NoResult(),
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "11 10 0F 0E 0D 0C 0B 0A 00 00 00 00 00 00 00 00 00"),
        Row("Standings", Standings(),
            "08 07 06 05 04 03 02 01 88 77 66 55 44 33 22 11 03 00 41 54 00 00 "
            "88 13 00 00 00 00 00 00 01 00 00 00 " +
                row),
        Row("PanelState", Panel(),
            "02 00 00 00 3C 2B 9A 01 00 00 5E 4D 3C 2B 9A 01 00 00 99 99 3C 2B 9A 01 00 00 "
            "00 00 00 00 00 00 00 00 AA AA 3C 2B 9A 01 00 00 "
            "03 07 00 00 00 08 00 00 00 2C 01 00 00"),  // u8 count
        Row("PanelStateWithoutMaps", IslandBattlePanelState{5, 0, 0, 0, 0, 0, ExpireMs, {}},
            "05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "AA AA 3C 2B 9A 01 00 00 00"),
        Row("EntryAction", IslandBattleEntryAction{1}, "01"),
        Row("EntryResult", IslandBattleEntryResult{0, false, 20}, "00 00 14"),
        Row("ExitTeleport", IslandBattleExitTeleport{12, -2.25f, 100.0f}, "0C 00 00 00 00 00 10 C0 00 00 C8 42"),
        Row("HistoryRequest", IslandBattleHistoryRequest{}, ""),
        Row("HistoryResponse", History(),
            "01 00 00 00 08 07 06 05 04 03 02 01 5E 4D 3C 2B 9A 01 00 00 07 00 00 00 01 "
            "88 77 66 55 44 33 22 11 FF 01 07 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF "
            "03 00 41 54 03 00 C5 82"),
        Row("SpawnBuffState", IbSpawnBuffState{1, 10000}, "01 00 00 00 10 27 00 00"),
        Row("Finale", Finale(),
            "01 40 1F 00 00 00 00 C0 3F 00 00 10 C0 02 00 00 00 "
            "9C FF FF FF A3 86 01 00 00 00 C8 42 00 00 00 3F "
            "9B FF FF FF A0 86 01 00 00 00 00 00 00 00 00 00 "
            "00 00"),
    };
}

// Adds nothing to the base class; it only names the suite and carries the row that GetParam()
// returns. Each TEST_P below runs once for each row.
class IslandBattleRecordLayout : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(IslandBattleRecordLayout, WritesTheLayoutBytes) {
    // Both sides go through ToHex, so the spacing of the table doesn't matter and a failure prints
    // readable bytes.
    EXPECT_EQ(ToHex(GetParam().Encode()), ToHex(FromHex(GetParam().Hex)));
}

TEST_P(IslandBattleRecordLayout, ReadsTheLayoutBytesBackWhole) {
    // Starts at a value no row should end with, so a decoder that never reports the bytes left
    // fails the check for 0.
    std::size_t left = 99;
    // Reads the written-out bytes and not the encoder's output. A mistake made alike in writing
    // and reading would survive a round trip but not this.
    EXPECT_TRUE(GetParam().DecodesToValue(FromHex(GetParam().Hex), left));
    EXPECT_EQ(left, 0u);
}

// No record of the family has an optional tail: every cut body fails, and a
// reader that stopped early (after a refused roster's ReasonCode, say) would
// show here as bytes left over.
TEST_P(IslandBattleRecordLayout, EveryShorterBodyFails) {
    const Bytes full = FromHex(GetParam().Hex);
    // Runs from 0 to one byte short of the body, 50 cuts for the scoreboard without a result. For
    // a record with an empty body the loop does not run and the test passes.
    for (std::size_t len = 0; len < full.size(); ++len) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
        std::size_t left = 0;
        // Only WireError counts: a decoder that returns a half-filled record or throws another
        // type fails for that length.
        EXPECT_THROW(GetParam().DecodesToValue(cut, left), WireError) << "length " << len << " of " << full.size();
    }
}

TEST_P(IslandBattleRecordLayout, TrailingBytesAreLeftUnread) {
    Bytes longer = FromHex(GetParam().Hex);
    // The decoder has to stop at the end of its own record and report the two extra bytes, neither
    // taking them in nor throwing. A record without fields leaves both of them.
    longer.insert(longer.end(), {0xEE, 0xEE});
    std::size_t left = 0;
    EXPECT_TRUE(GetParam().DecodesToValue(longer, left));
    EXPECT_EQ(left, 2u);
}

// Rows() supplies the parameters and the lambda the suffix, giving names such as
// Records/IslandBattleRecordLayout.ReadsTheLayoutBytesBackWhole/Finale, which can be used as a
// filter.
INSTANTIATE_TEST_SUITE_P(Records, IslandBattleRecordLayout, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.Name; });

// A list count the remaining bytes cannot hold is refused before anything is
// reserved, for the nested rows and for the panel's u8-counted map ids alike.
TEST(IslandBattleRecordCounts, CountsBeyondTheBodyAreMalformed) {
    // The count is 2147483647, the largest i32, and no byte follows it.
    EXPECT_THROW(Decode<IslandBattleHistoryResponse>(FromHex("FF FF FF 7F")), WireError);
    // Thirteen bytes lead up to the count: Ok, ReasonCode, the eight of EventId, Side, TeamSize
    // and MinOwnGuild. FF FF FF FF is then read as -1.
    EXPECT_THROW(Decode<IslandBattleRosterResponse>(FromHex("01 00 00 00 00 00 00 00 00 00 00 05 00 FF FF FF FF")),
                 WireError);  // negative Pool count
    // The fixed part of the panel, 2 + 5 × 8 = 42 zero bytes, so the next byte is the map count. A
    // field added before the list changes this number.
    Bytes panel(42, 0);
    panel.push_back(2);  // two map ids announced, one present
    panel.insert(panel.end(), {7, 0, 0, 0});
    EXPECT_THROW(Decode<IslandBattlePanelState>(panel), WireError);
}

// An enumeration's name table covers every member the layout lists, and
// values without a member travel unchanged.
TEST(IslandBattleEnumerations, NameTablesAndUnknownValues) {
    EXPECT_STREQ(EnumName(IslandBattleReasonCode::MapLevelTooLow), "MapLevelTooLow");
    EXPECT_EQ(static_cast<int>(IslandBattleReasonCode::RateLimited), 27);
    EXPECT_EQ(IslandBattleReasonCodeNames.Entries.size(), 43u);
    // Entry i must hold value i, so the table runs from 0 to 42 in order and without gaps. A new
    // reason code needs the expected size above raised as well.
    for (std::size_t i = 0; i < IslandBattleReasonCodeNames.Entries.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(IslandBattleReasonCodeNames.Entries[i].Value), i);
    }
    EXPECT_STREQ(EnumName(RosterEditMode::SwapOnly), "SwapOnly");
    EXPECT_STREQ(EnumName(IbChallengeAction::CancelBattle), "CancelBattle");
    EXPECT_STREQ(EnumName(IbPanelMode::Results), "Results");
    EXPECT_STREQ(EnumName(IbEntryAction::CancelExit), "CancelExit");
    EXPECT_STREQ(EnumName(IbFinaleReason::Admin), "Admin");
    // A value without a member gives a null pointer, not an empty text, so a caller has to check
    // before using it as a string.
    EXPECT_EQ(EnumName(static_cast<IbFinaleReason>(9)), nullptr);

    IslandBattleFinale unknown;
    // Encoding and decoding have to keep 9 as it is; a decoder that refused it or replaced it with
    // a known member would fail here.
    unknown.Reason = static_cast<IbFinaleReason>(9);
    EXPECT_EQ(Decode<IslandBattleFinale>(Testing::Encode(unknown)).Reason, static_cast<IbFinaleReason>(9));
}

}  // namespace
}  // namespace QELT::Network::Packets
