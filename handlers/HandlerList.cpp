#include "handlers/HandlerList.h"

#include "handlers/AbilityHandlers.h"
#include "handlers/AccountHandlers.h"
#include "handlers/ChatHandlers.h"
#include "handlers/CombatHandlers.h"
#include "handlers/CosmeticHandlers.h"
#include "handlers/EconomyHandlers.h"
#include "handlers/EventHandlers.h"
#include "handlers/FactionHandlers.h"
#include "handlers/GuildHandlers.h"
#include "handlers/IslandBattleHandlers.h"
#include "handlers/ProfileHandlers.h"
#include "handlers/ProgressionHandlers.h"
#include "handlers/TutorialHandlers.h"
#include "handlers/WorldHandlers.h"

namespace QELT::Network::Handlers {
namespace {

// One line per message family.
constexpr FamilyRegistration Families[] = {
    RegisterAccountHandlers,       // account replies, action results, cheat state, own ship data
    RegisterProgressionHandlers,   // progression, wallet, entitlements, missions
    RegisterWorldHandlers,         // area of interest, segments, names, port channels, salvage, day-night
    RegisterCombatHandlers,        // hits, kills, respawns, boosts, regeneration, area zones
    RegisterAbilityHandlers,       // invisibility, book, self heal and status, ship effects, bandera PvP, port PvP
    RegisterProfileHandlers,       // skill tree, runes, workshop, profiles, search, ranks, leaderboards, journal
    RegisterIslandBattleHandlers,  // island battle: events, rosters, challenges, rankings, the match, results, history
    RegisterGuildHandlers,         // guilds, invitations, applications, rosters, faction vote
    RegisterFactionHandlers,       // faction join, population, faction island, treasury, world map
    RegisterCosmeticHandlers,      // design changes, emote wheel and plays, cosmetic purchases
    RegisterTutorialHandlers,      // tutorial hints
    RegisterChatHandlers,          // chat lines, report answers, moderation
    RegisterEventHandlers,         // bounty raid, grand battle, timed event, calendar
    RegisterEconomyHandlers,       // buy-now answer, auction, resource gains, bank deposits
};

}  // namespace

void RegisterAllHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    for (FamilyRegistration family : Families) family(context, sink);
}

}  // namespace QELT::Network::Handlers
