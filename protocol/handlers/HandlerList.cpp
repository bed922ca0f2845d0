#include "protocol/handlers/HandlerList.h"

#include "protocol/handlers/AbilityHandlers.h"
#include "protocol/handlers/AccountHandlers.h"
#include "protocol/handlers/CombatHandlers.h"
#include "protocol/handlers/EconomyHandlers.h"
#include "protocol/handlers/EventHandlers.h"
#include "protocol/handlers/FactionHandlers.h"
#include "protocol/handlers/GuildHandlers.h"
#include "protocol/handlers/IslandBattleHandlers.h"
#include "protocol/handlers/ProfileHandlers.h"
#include "protocol/handlers/ProgressionHandlers.h"
#include "protocol/handlers/WorldHandlers.h"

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
    RegisterEventHandlers,         // bounty raid, grand battle, timed event, calendar
    RegisterEconomyHandlers,       // buy-now answer, auction, resource gains, bank deposits
};

}  // namespace

void RegisterAllHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    for (FamilyRegistration family : Families) family(context, sink);
}

}  // namespace QELT::Network::Handlers
