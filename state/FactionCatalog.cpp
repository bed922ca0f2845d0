/*
 * Maps the small numeric codes of factions, guild roles and reasons to colours and localised text.
 * Names go through Lookup, which treats ids as starting at 1, while reason codes index their table
 * from 0. ReasonMessage joins the parts: it takes the key from ReasonKey and, for a cooldown,
 * subtracts the server's present time from the stored end time and has FormatRemaining word the
 * rest. Codes out of range get a neutral result instead of reading past a table.
 */
#include "state/FactionCatalog.h"

#include <array>
#include <limits>
#include <utility>

#include "net/NetworkTime.h"
#include "protocol/GuildPackets.h"
#include "state/GuildClientState.h"
#include "ui/Loc.h"

namespace QELT::State {
namespace {

using UI::Loc;

// A text key with the wording handed to Loc::LOr as its fallback.
struct NameRow {
    std::string_view key;
    std::string_view fallback;
};

constexpr NameRow NoFaction{"faction.name_none", "Bez frakcji"};
constexpr std::array<NameRow, 3> FactionNames{{
    {"faction.name_1", "Frakcja Szafiru"},
    {"faction.name_2", "Frakcja Szmaragdu"},
    {"faction.name_3", "Frakcja Rubinu"},
}};
constexpr std::array<NameRow, 3> FactionShortNames{{
    {"faction.short_name_1", "Szafir"},
    {"faction.short_name_2", "Szmaragd"},
    {"faction.short_name_3", "Rubin"},
}};
constexpr std::array<NameRow, 3> RoleNames{{
    {"guild.role_sailor", "Marynarz"},
    {"guild.role_lieutenant", "Porucznik"},
    {"guild.role_captain", "Kapitan"},
}};

// Shared by codes without a text of their own and by codes past the end of ReasonKeys. An entry
// left out in the middle of that table would shift the text of the codes after it.
constexpr std::string_view Generic = "guild.reason.generic";

// Indexed by reason code.
constexpr std::array<std::string_view, 40> ReasonKeys{{
    Generic,                                  // Ok
    "guild.reason.no_faction",                // NoFaction
    "guild.reason.already_in_guild",          // AlreadyInGuild
    "chat.sys.faction_cooldown",              // FactionCooldown
    "chat.sys.faction_in_guild",              // InGuildCannotChangeFaction
    "guild.reason.level_too_low",             // LevelTooLow
    "guild.reason.not_enough_gold",           // NotEnoughGold
    "guild.reason.tag_taken",                 // TagTaken
    "guild.reason.tag_invalid",               // TagInvalid
    "guild.err.guild_full",                   // GuildFull
    "guild.err.diff_faction",                 // NotSameFaction
    "guild.err.no_permission",                // NoPermission
    "guild.reason.not_found",                 // NotFound
    "guild.leave_needs_transfer",             // CannotLeaveAsCaptain
    "guild.reason.target_not_in_guild",       // TargetNotInGuild
    Generic,                                  // NotOnSafeHaven
    "guild.err.already_in_guild",             // TargetAlreadyInGuild
    "guild.reason.invite_expired",            // InviteExpired
    "guild.err.already_invited",              // AlreadyInvited
    "guild.reason.already_applied",           // AlreadyApplied
    "guild.reason.self",                      // CannotTargetSelf
    "chat.sys.faction_same",                  // SameFactionAlready
    "chat.sys.faction_invalid",               // InvalidFaction
    "guild.reason.too_many_pending",          // TooManyPending
    "chat.sys.server_error",                  // ServerError
    "guild.err.ib_signed_up",                 // SignedUpForIslandBattle
    "guild.err.ib_guild_challenger",          // GuildIsBattleChallenger
    "guild.reason.vote_window_closed",        // FactionVoteWindowClosed
    "guild.reason.vote_already_active",       // FactionVoteAlreadyActive
    "guild.reason.vote_not_active",           // FactionVoteNotActive
    "guild.reason.vote_already_approved",     // FactionVoteAlreadyApproved
    "guild.reason.battle_commitment",         // GuildHasBattleCommitment
    "guild.reason.vote_not_unanimous",        // FactionVoteNotUnanimous
    "guild.reason.guild_faction_cooldown",    // GuildFactionCooldown
    "guild.reason.captain_level_too_low",     // CaptainLevelTooLow
    "chat.sys.faction_below_floor",           // FactionShareBelowFloor
    "chat.sys.faction_above_ceiling",         // FactionShareAboveCeiling
    "guild.reason.captain_tenure_too_short",  // CaptainTenureTooShort
    "guild.reason.join_cooldown",             // JoinCooldown
    "guild.reason.applicant_join_cooldown",   // ApplicantJoinCooldown
}};

// a - b, held at the i64 bounds: the end time comes from the server.
std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    // The builtin reports overflow instead of running into the undefined behaviour of signed
    // overflow; on overflow the wrapped value in out is not used.
    std::int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    // Only the sign of b matters here: subtracting a negative number can overflow only upwards, a
    // positive one only downwards. So the largest i64 minus -1 stays at the largest i64.
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Ids count from 1 and rows from 0, so id 3 reads rows[2]. Id 0 and ids above N take the row given
// as other, which also keeps id - 1 from going below the table.
template <std::size_t N>
std::string Lookup(const std::array<NameRow, N>& rows, std::uint8_t id, const NameRow& other) {
    const NameRow& row = (id >= 1 && id <= N) ? rows[id - 1] : other;
    return Loc::LOr(row.key, row.fallback);
}

}  // namespace

engine::Color FactionCatalog::FactionColor(std::uint8_t factionId) {
    switch (factionId) {
    case 1:
        return F1;
    case 2:
        return F2;
    case 3:
        return F3;
    default:
        return FNone;
    }
}

std::string FactionCatalog::FactionName(std::uint8_t factionId) {
    return Lookup(FactionNames, factionId, NoFaction);
}

std::string FactionCatalog::FactionShortName(std::uint8_t factionId) {
    return Lookup(FactionShortNames, factionId, NoFaction);
}

std::string FactionCatalog::RoleName(std::uint8_t role) {
    // Tested before Lookup, because Lookup would answer an unknown role with the "no faction"
    // name.
    if (role < 1 || role > RoleNames.size()) return {};
    return Lookup(RoleNames, role, NoFaction);
}

std::string_view FactionCatalog::ReasonKey(std::uint8_t reason) {
    // The table holds 40 keys, so codes 0 to 39 are looked up and 40 to 255 get the generic key.
    return reason < ReasonKeys.size() ? ReasonKeys[reason] : Generic;
}

std::string FactionCatalog::ReasonMessage(std::uint8_t reason, std::uint8_t thresholdPct) {
    using Network::Packets::GuildReasonCode;
    switch (static_cast<GuildReasonCode>(reason)) {
    case GuildReasonCode::FactionCooldown:
        // An end time already past gives a negative difference, which RemainingParts turns into 0
        // seconds. Both times must be server milliseconds, or the difference between the clocks
        // would show up in the text.
        return Loc::L(ReasonKey(reason), FormatRemaining(SaturatingSub(GuildClientState::FactionChangeAvailableAtMs(),
                                                                       Network::NetworkTime::ServerNowMs())));
    case GuildReasonCode::FactionShareBelowFloor:
    case GuildReasonCode::FactionShareAboveCeiling:
        // Only the two share reasons pass thresholdPct on; for other codes its value has no
        // effect.
        return Loc::L(ReasonKey(reason), thresholdPct);
    default:
        return Loc::L(ReasonKey(reason));
    }
}

// Picks the largest unit that fits at least once and drops the rest: 90,000,000 ms (25 hours)
// gives 1 day, and 7,199,999 ms gives 1 hour. The tests must run from the largest unit down, or
// the minute test would also catch hours and days.
FactionCatalog::Remaining FactionCatalog::RemainingParts(std::int64_t remainingMs) {
    const std::int64_t r = remainingMs < 0 ? 0 : remainingMs;
    if (r >= DayMs) return {"faction.in_days", r / DayMs};
    if (r >= HourMs) return {"faction.in_hours", r / HourMs};
    if (r >= MinMs) return {"faction.in_minutes", r / MinMs};
    // Seconds are rounded up, so 1 ms still shows as 1 and only 0 shows as 0. Just below a minute,
    // 59,001 ms gives 60 seconds, while 60,000 ms has already become 1 minute.
    return {"faction.in_seconds", (r + 999) / 1000};
}

std::string FactionCatalog::FormatRemaining(std::int64_t remainingMs) {
    const Remaining parts = RemainingParts(remainingMs);
    return Loc::L(parts.Key, parts.Count);
}

}  // namespace QELT::State
