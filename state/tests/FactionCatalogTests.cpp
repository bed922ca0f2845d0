// FactionCatalog texts and colours, and RelationRules as a table over viewers
// and ships.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "net/NetworkTime.h"
#include "protocol/GuildPackets.h"
#include "state/FactionCatalog.h"
#include "state/GuildClientState.h"
#include "state/RelationRules.h"
#include "ui/Loc.h"

namespace {

using QELT::State::FactionCatalog;
using QELT::State::GuildClientState;
using QELT::State::RelationRules;

// Channels are compared exactly, with no tolerance: the tests check whether a colour function
// hands back one of the catalogue's own constants, so no arithmetic can round the value on the
// way.
bool Same(const engine::Color& a, const engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The string table and GuildClientState are shared by the whole process, so both are cleared
// before and after each test. Otherwise a text added by one test would replace a fallback that
// another test expects. Members are built in declaration order, so the engine exists before the
// table is fetched and the log capture starts.
class FactionCatalogTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::Localisation& loc = engine::Localisation::Instance();
    engine::LogCapture log;
    void SetUp() override {
        // After this the only locale is "en", and it holds no entries. A test therefore sees
        // fallbacks until it adds a text itself.
        loc.Clear();
        loc.AddLocale("en");
        loc.SetSelectedLocale("en");
        QELT::UI::Loc::ResetWarnings();
        GuildClientState::Reset();
    }
    void TearDown() override {
        loc.Clear();
        GuildClientState::Reset();
    }
};

// Every code against its key, written out from the reason table.
TEST_F(FactionCatalogTest, EveryReasonCodeHasItsKey) {
    // The position in the array is the reason code: index 3 is the faction cooldown, 35 the floor
    // and 36 the ceiling. A line inserted in the middle shifts every code after it, so new codes
    // belong at the end unless the numbering itself changes.
    const char* const keys[] = {
        "guild.reason.generic",
        "guild.reason.no_faction",
        "guild.reason.already_in_guild",
        "chat.sys.faction_cooldown",
        "chat.sys.faction_in_guild",
        "guild.reason.level_too_low",
        "guild.reason.not_enough_gold",
        "guild.reason.tag_taken",
        "guild.reason.tag_invalid",
        "guild.err.guild_full",
        "guild.err.diff_faction",
        "guild.err.no_permission",
        "guild.reason.not_found",
        "guild.leave_needs_transfer",
        "guild.reason.target_not_in_guild",
        "guild.reason.generic",
        "guild.err.already_in_guild",
        "guild.reason.invite_expired",
        "guild.err.already_invited",
        "guild.reason.already_applied",
        "guild.reason.self",
        "chat.sys.faction_same",
        "chat.sys.faction_invalid",
        "guild.reason.too_many_pending",
        "chat.sys.server_error",
        "guild.err.ib_signed_up",
        "guild.err.ib_guild_challenger",
        "guild.reason.vote_window_closed",
        "guild.reason.vote_already_active",
        "guild.reason.vote_not_active",
        "guild.reason.vote_already_approved",
        "guild.reason.battle_commitment",
        "guild.reason.vote_not_unanimous",
        "guild.reason.guild_faction_cooldown",
        "guild.reason.captain_level_too_low",
        "chat.sys.faction_below_floor",
        "chat.sys.faction_above_ceiling",
        "guild.reason.captain_tenure_too_short",
        "guild.reason.join_cooldown",
        "guild.reason.applicant_join_cooldown",
    };
    // The array takes its size from the list, so a forgotten or doubled line would go unnoticed
    // here without this check. Two swapped lines keep the size at 40 and only show up in the loop
    // below.
    static_assert(std::size(keys) == 40);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        // The test on 40 also keeps the index inside the array. Codes 40 to 255 must all give the
        // generic key.
        const std::string expected = code < 40 ? keys[code] : "guild.reason.generic";
        EXPECT_EQ(FactionCatalog::ReasonKey(static_cast<std::uint8_t>(code)), expected);
        if (code < 40) {
            // Each of the 40 codes must also be a named member of the enum. That includes 15,
            // which shares the generic key with code 0 but is still a code of its own.
            const auto member = static_cast<QELT::Network::Packets::GuildReasonCode>(code);
            EXPECT_NE(QELT::Network::Packets::EnumName(member), nullptr);
        }
    }
    // Without a text the key itself is shown.
    EXPECT_EQ(FactionCatalog::ReasonMessage(40, 0), "guild.reason.generic");
    // Code 15 gets the generic key from its table entry, while 40 gets it for lying past the end.
    // Both read the same to the player.
    EXPECT_EQ(FactionCatalog::ReasonMessage(15, 0), "guild.reason.generic");
}

TEST_F(FactionCatalogTest, ReasonsQuoteTheThresholdOrTheRemainingCooldown) {
    loc.AddEntry("en", "UI", "chat.sys.faction_below_floor", "below {0}%");
    loc.AddEntry("en", "UI", "chat.sys.faction_above_ceiling", "above {0}%");
    loc.AddEntry("en", "UI", "guild.err.guild_full", "full {0}");
    loc.AddEntry("en", "UI", "chat.sys.faction_cooldown", "wait {0}");
    loc.AddEntry("en", "UI", "faction.in_seconds", "{0} s");
    loc.AddEntry("en", "UI", "faction.in_hours", "{0} h");
    // For codes 35 and 36 the second argument fills {0}, so 40 turns "below {0}%" into "below
    // 40%".
    EXPECT_EQ(FactionCatalog::ReasonMessage(35, 40), "below 40%");
    EXPECT_EQ(FactionCatalog::ReasonMessage(36, 25), "above 25%");
    // The threshold only for 35 and 36: a text that asks for one anyway is not
    // shown with its raw placeholder (the lookup falls back to the key).
    EXPECT_EQ(FactionCatalog::ReasonMessage(9, 25), "guild.err.guild_full");

    // A cooldown that has passed shows 0 seconds.
    EXPECT_EQ(FactionCatalog::ReasonMessage(3, 0), "wait 0 s");
    QELT::Network::Packets::PlayerShipDataResponse data;
    // Two hours plus five seconds: hours are rounded down, so an end exactly two hours away could
    // already read as 1 h if the clock moves on before the message is built. The five seconds
    // absorb that.
    data.FactionChangeAvailableAtUnixMs = QELT::Network::NetworkTime::ServerNowMs() + 2 * FactionCatalog::HourMs + 5000;
    GuildClientState::ApplyShipData(data);
    // The second argument is still 0, yet the text changes from 0 s to 2 h: for code 3 the number
    // comes from the end time held in GuildClientState.
    EXPECT_EQ(FactionCatalog::ReasonMessage(3, 0), "wait 2 h");
    // An end time at the edge of the range neither overflows nor goes negative.
    data.FactionChangeAvailableAtUnixMs = INT64_MIN;
    GuildClientState::ApplyShipData(data);
    EXPECT_EQ(FactionCatalog::ReasonMessage(3, 0), "wait 0 s");
}

TEST_F(FactionCatalogTest, RemainingTimeInWholeUnits) {
    struct Row {
        std::int64_t ms;
        const char* key;
        std::int64_t count;
    };
    // Days, hours and minutes round down, seconds round up. So 86399999 ms is 23 hours, 3599999 ms
    // is 59 minutes, and 59999 ms is 60 seconds rather than 1 minute. Rounding up keeps the last
    // millisecond of a wait at 1 second; 0 is reached only when nothing is left, and negative
    // values stay there.
    const Row rows[] = {
        {86400000, "faction.in_days", 1},    {3 * 86400000LL + 5, "faction.in_days", 3},
        {86399999, "faction.in_hours", 23},  {3600000, "faction.in_hours", 1},
        {3599999, "faction.in_minutes", 59}, {60000, "faction.in_minutes", 1},
        {59999, "faction.in_seconds", 60},   {1001, "faction.in_seconds", 2},
        {1, "faction.in_seconds", 1},        {0, "faction.in_seconds", 0},
        {-5000, "faction.in_seconds", 0},    {INT64_MIN, "faction.in_seconds", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ms);
        const auto parts = FactionCatalog::RemainingParts(row.ms);
        EXPECT_EQ(parts.Key, row.key);
        EXPECT_EQ(parts.Count, row.count);
    }
    loc.AddEntry("en", "UI", "faction.in_minutes", "in {0} min");
    // 125000 ms is 2 minutes and 5 seconds; the rest is cut off.
    EXPECT_EQ(FactionCatalog::FormatRemaining(125000), "in 2 min");
}

TEST_F(FactionCatalogTest, NamesFallBackToTheBuiltInTextsAndOtherIdsAreNone) {
    // No texts are loaded yet, so these are the built-in Polish names. Ids 0 and 4 sit just
    // outside the valid range of 1 to 3 and check both of its ends.
    EXPECT_EQ(FactionCatalog::FactionName(1), "Frakcja Szafiru");
    EXPECT_EQ(FactionCatalog::FactionName(3), "Frakcja Rubinu");
    EXPECT_EQ(FactionCatalog::FactionShortName(2), "Szmaragd");
    EXPECT_EQ(FactionCatalog::FactionName(0), "Bez frakcji");
    EXPECT_EQ(FactionCatalog::FactionShortName(4), "Bez frakcji");
    EXPECT_EQ(FactionCatalog::RoleName(1), "Marynarz");
    EXPECT_EQ(FactionCatalog::RoleName(3), "Kapitan");
    EXPECT_EQ(FactionCatalog::RoleName(0), "");
    EXPECT_EQ(FactionCatalog::RoleName(4), "");

    // Added only after the fallback checks: once the locale has a text for the key, it wins over
    // the built-in name.
    loc.AddEntry("en", "UI", "faction.name_2", "Emerald");
    EXPECT_EQ(FactionCatalog::FactionName(2), "Emerald");

    EXPECT_TRUE(Same(FactionCatalog::FactionColor(1), FactionCatalog::F1));
    EXPECT_TRUE(Same(FactionCatalog::FactionColor(2), FactionCatalog::F2));
    EXPECT_TRUE(Same(FactionCatalog::FactionColor(3), FactionCatalog::F3));
    EXPECT_TRUE(Same(FactionCatalog::FactionColor(0), FactionCatalog::FNone));
    EXPECT_TRUE(Same(FactionCatalog::FactionColor(4), FactionCatalog::FNone));
}

// --- relation rules ---------------------------------------------------------------------------------

constexpr std::uint8_t NoSide = RelationRules::NoSide;
// The design id separates the two kinds of NPC in the table: an attackable one with design 7 gets
// the bot colour, one with design 100000 the enemy colour.
constexpr std::int32_t Ship = 7;
constexpr std::int32_t Bastion = 100000;

// The expected outcome by name, so that a row of the table says what the player should see.
// ColorOf turns it into the catalogue colour.
enum class Plate { Self, Bot, Ally, Untouchable, Enemy };

engine::Color ColorOf(Plate plate) {
    // Without a default case a compiler can warn when a new Plate has no colour. The return after
    // the switch serves values outside the enum.
    switch (plate) {
    case Plate::Self:
        return FactionCatalog::NickSelf;
    case Plate::Bot:
        return FactionCatalog::NickBot;
    case Plate::Ally:
        return FactionCatalog::NickAlly;
    case Plate::Untouchable:
        return FactionCatalog::NickUntouchable;
    case Plate::Enemy:
        return FactionCatalog::NickEnemy;
    }
    return {};
}

TEST(RelationRulesTest, AlliesAndPlateColoursOverViewersAndShips) {
    // Side 0 is a real side, but it means nothing while the viewer is in no match. The row for a
    // ship of the same faction on side 0 proves it: both sides are 0 and the ship is still no
    // ally.
    const RelationRules::Viewer outside1{1, false, 0};  // own faction 1, no match
    const RelationRules::Viewer noFaction{0, false, 0};
    const RelationRules::Viewer attacker{1, true, 0};  // in a match on side 0
    const RelationRules::Viewer defender{1, true, 1};

    struct Row {
        const char* what;
        RelationRules::Viewer viewer;
        bool isLocal, isNpc;
        std::int32_t design;
        bool attackable;
        std::uint8_t faction, side;
        bool ally;
        Plate plate;
    };
    // Outside a match an ally needs the same non-zero faction and no side. In a match only the
    // side decides: faction 3 on side 0 is an ally of the attacker, faction 1 on side 1 is not. An
    // NPC is not an ally even on the viewer's own side. Among ships that are neither local nor
    // allied, those that can't be attacked are untouchable, whether player, bot or bastion.
    const Row rows[] = {
        {"own ship", outside1, true, false, Ship, true, 1, NoSide, true, Plate::Self},
        {"same faction", outside1, false, false, Ship, true, 1, NoSide, true, Plate::Ally},
        {"other faction", outside1, false, false, Ship, true, 2, NoSide, false, Plate::Enemy},
        {"other faction, safe", outside1, false, false, Ship, false, 2, NoSide, false, Plate::Untouchable},
        {"same faction fighting elsewhere", outside1, false, false, Ship, true, 1, 0, false, Plate::Enemy},
        {"same faction fighting elsewhere, safe", outside1, false, false, Ship, false, 1, 1, false, Plate::Untouchable},
        {"no own faction, faction 0", noFaction, false, false, Ship, true, 0, NoSide, false, Plate::Enemy},
        {"no own faction, faction 1", noFaction, false, false, Ship, true, 1, NoSide, false, Plate::Enemy},
        {"match: other faction, own side", attacker, false, false, Ship, true, 3, 0, true, Plate::Ally},
        {"match: own faction, other side", attacker, false, false, Ship, true, 1, 1, false, Plate::Enemy},
        {"match: own faction, no side", attacker, false, false, Ship, true, 1, NoSide, false, Plate::Enemy},
        {"match: defenders", defender, false, false, Ship, true, 2, 1, true, Plate::Ally},
        {"attackable bot", outside1, false, true, Ship, true, 1, NoSide, false, Plate::Bot},
        {"safe bot", outside1, false, true, Ship, false, 1, NoSide, false, Plate::Untouchable},
        {"bot on a side", attacker, false, true, Ship, true, 0, 0, false, Plate::Bot},
        {"attackable bastion", outside1, false, true, Bastion, true, 1, NoSide, false, Plate::Enemy},
        {"safe bastion", outside1, false, true, Bastion, false, 1, NoSide, false, Plate::Untouchable},
        {"bastion on the own side", attacker, false, true, Bastion, true, 1, 0, false, Plate::Enemy},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // IsAlly is not told which ship is local, so the own ship counts as an ally through its
        // faction. Only ColorFor knows better and gives it the colour of its own.
        EXPECT_EQ(RelationRules::IsAlly(row.viewer, row.isNpc, row.faction, row.side), row.ally);
        EXPECT_TRUE(Same(RelationRules::ColorFor(row.viewer, row.isLocal, row.isNpc, row.design, row.attackable,
                                                 row.faction, row.side),
                         ColorOf(row.plate)));
    }
    // The first call is the one case that holds: a viewer outside, a player's ship, a ship with a
    // side. Each later call changes one of these three and must fail.
    EXPECT_TRUE(RelationRules::IsBattleParticipantSeenFromOutside(outside1, false, 1));
    EXPECT_FALSE(RelationRules::IsBattleParticipantSeenFromOutside(outside1, true, 1));
    EXPECT_FALSE(RelationRules::IsBattleParticipantSeenFromOutside(attacker, false, 1));
    EXPECT_FALSE(RelationRules::IsBattleParticipantSeenFromOutside(outside1, false, NoSide));
}

TEST(RelationRulesTest, TheStoresGiveTheViewer) {
    // This test has no fixture, so it clears the shared store itself, here and again at its end.
    GuildClientState::Reset();
    QELT::Network::Packets::PlayerShipDataResponse data;
    data.FactionId = 2;
    GuildClientState::ApplyShipData(data);
    const auto viewer = RelationRules::Current();
    EXPECT_EQ(viewer.OwnFactionId, 2);
    EXPECT_FALSE(viewer.InMatch);
    // This overload takes no viewer and uses the current one, so the faction 2 just applied makes
    // faction 2 the ally and faction 1 not.
    EXPECT_TRUE(RelationRules::IsAlly(false, 2, NoSide));
    EXPECT_FALSE(RelationRules::IsAlly(false, 1, NoSide));
    GuildClientState::Reset();
}

}  // namespace
