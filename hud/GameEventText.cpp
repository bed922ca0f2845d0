/*
 * Picks a localised text by event type, reading the ruleset only for island battles and the
 * scoring mode only for bounty raids.
 */
#include "hud/GameEventText.h"

#include "ui/Loc.h"

namespace QELT::UI {

std::string GameEventText::EventName(std::uint8_t type, std::uint8_t ruleset, std::uint8_t bountyMode) {
    switch (type) {
    case TypeIslandBattle:
        return Loc::L(ruleset == 1 ? "calendar.event_island_unranked" : "calendar.event_island");
    case TypeBountyRaid: {
        // The mode is localised by itself first, then inserted into the raid's text, so each
        // language places it as it needs.
        const char* mode = bountyMode == 1   ? "bounty_raid.mode_guild"
                           : bountyMode == 2 ? "bounty_raid.mode_solo"
                                             : "bounty_raid.mode_faction";
        return Loc::L("calendar.event_bounty_raid", Loc::L(mode));
    }
    case TypeSilverRaid:
        return Loc::L("calendar.event_silver_raid");
    case TypeTreasureHunt:
        return Loc::L("calendar.event_treasure");
    default:
        return Loc::L("calendar.event_grand");
    }
}

}  // namespace QELT::UI
