/*
 * Maps a reason code to a text key by using the code as the index into a fixed table, with one
 * shared key for codes past its end. Row order is therefore the contract with the reason code
 * enum: inserting or removing a row in the middle shifts the text of each code after it, so a new
 * code goes at the end and the array size grows with it.
 */
#include "state/IslandBattleReasonText.h"

#include <array>

namespace QELT::Network {
namespace {

// Indexed by reason code.
constexpr std::array<std::string_view, 43> Keys = {
    "ib.reason.ok",                          // 0 Ok
    "ib.reason.not_in_guild",                // 1 NotInGuild
    "ib.reason.no_permission",               // 2 NoPermission
    "ib.reason.not_battle_day",              // 3 NotBattleDay
    "ib.reason.deadline_passed",             // 4 DeadlinePassed
    "ib.reason.already_registered",          // 5 AlreadyRegisteredThisDay
    "ib.reason.invalid_event",               // 6 InvalidEvent
    "ib.reason.guild_owns_island",           // 7 GuildOwnsIsland
    "guild.err.not_found",                   // 8 NotFound
    "ib.reason.registration_not_open",       // 9 RegistrationNotYetOpen
    "ib.reason.not_resolved_yet",            // 10 NotResolvedYet
    "ib.reason.wrong_faction",               // 11 WrongFactionForSide
    "ib.reason.no_defender",                 // 12 NoDefender
    "ib.reason.signup_closed",               // 13 SignupClosed
    "ib.reason.roster_too_large",            // 14 RosterTooLarge
    "ib.reason.composition_violation",       // 15 CompositionViolation
    "ib.reason.player_not_eligible",         // 16 PlayerNotEligible
    "ib.reason.level_too_low",               // 17 LevelTooLow
    "chat.sys.server_error",                 // 18 ServerError
    "ib.reason.not_in_roster",               // 19 NotInRoster
    "ib.entry.dead",                         // 20 PlayerDead
    "ib.reason.invalid_action",              // 21 InvalidAction
    "ib.reason.roster_frozen",               // 22 RosterFrozen
    "ib.roster_closed",                      // 23 RosterClosed
    "ib.roster_live",                        // 24 RosterSwapOnly
    "ib.reason.in_roster",                   // 25 InRosterCantSwitch
    "ib.entry.in_combat",                    // 26 InCombat
    "ib.reason.failed",                      // 27 RateLimited
    "ib.reason.overlaps_other_battle",       // 28 OverlapsOtherBattle
    "ib.reason.challenge_not_enough",        // 29 ChallengeNotEnoughEligible
    "ib.reason.challenge_target_not_found",  // 30 ChallengeTargetNotFound
    "ib.reason.challenge_self",              // 31 ChallengeSelf
    "ib.reason.challenge_off_grid",          // 32 ChallengeSlotOffGrid
    "ib.reason.challenge_too_soon",          // 33 ChallengeTooSoon
    "ib.reason.challenge_too_far",           // 34 ChallengeTooFar
    "ib.reason.challenge_slot_taken",        // 35 ChallengeSlotTaken
    "ib.reason.challenge_guild_busy",        // 36 ChallengeGuildBusy
    "ib.reason.challenge_too_many",          // 37 ChallengeTooMany
    "ib.reason.challenge_gone",              // 38 ChallengeGone
    "ib.reason.challenge_map",               // 39 ChallengeMapNotAllowed
    "ib.reason.challenge_duplicate",         // 40 ChallengeDuplicate
    "ib.reason.challenge_not_cancellable",   // 41 ChallengeNotCancellable
    "ib.reason.map_level_too_low",           // 42 MapLevelTooLow
};

}  // namespace

// The code is unsigned, so the one comparison covers both ends of the range. Code 42 gives the
// last row, "ib.reason.map_level_too_low"; 43 and 255 give FailedKey. The returned view refers to
// a string literal and stays valid for the whole run.
std::string_view IslandBattleReasonText::KeyFor(std::uint8_t code) {
    return code < Keys.size() ? Keys[code] : FailedKey;
}

// The cast selects the byte overload, so a code received as a raw byte and the same code as an
// enum value go through one range check. An enum value without a row, such as one added to the
// protocol before the table, ends at FailedKey too.
std::string_view IslandBattleReasonText::KeyFor(Packets::IslandBattleReasonCode code) {
    return KeyFor(static_cast<std::uint8_t>(code));
}

}  // namespace QELT::Network
