/*
 * Decides who is an ally and which nameplate colour a ship gets. The rules work on a Viewer, a
 * snapshot of the own faction, match state and side; the overloads without one take it fresh from
 * the stores through Current. ColorFor builds on IsAlly, which in turn first rules out battle
 * participants seen from outside.
 */
#include "state/RelationRules.h"

#include "state/FactionCatalog.h"
#include "state/GuildClientState.h"
#include "state/IslandBattleMatchClientState.h"

namespace QELT::State {
namespace {

// Design ids from 100000 up are structures (bastions, wrecks, chests, ...).
constexpr std::int32_t FirstStructureDesignId = 100000;

}  // namespace

RelationRules::Viewer RelationRules::Current() {
    return Viewer{GuildClientState::OwnFactionId(), Network::IslandBattleMatchClientState::InMatch(),
                  Network::IslandBattleMatchClientState::MySide()};
}

bool RelationRules::IsBattleParticipantSeenFromOutside(const Viewer& viewer, bool isNpc, std::uint8_t ibSide) {
    return ibSide != NoSide && !isNpc && !viewer.InMatch;
}

bool RelationRules::IsAlly(const Viewer& viewer, bool isNpc, std::uint8_t factionId, std::uint8_t ibSide) {
    if (isNpc) return false;
    if (IsBattleParticipantSeenFromOutside(viewer, isNpc, ibSide)) return false;
    // Inside a match factions are ignored. With MySide 1, a ship of side 1 is an ally even from
    // another faction, and one of side 2 is not. A ship without a side is never an ally here.
    if (viewer.InMatch) return ibSide != NoSide && ibSide == viewer.MySide;
    // Faction 0 never allies: two ships that both have 0 would otherwise match.
    return viewer.OwnFactionId != 0 && factionId == viewer.OwnFactionId;
}

engine::Color RelationRules::ColorFor(const Viewer& viewer, bool isLocal, bool isNpc, std::int32_t designId,
                                      bool attackable, std::uint8_t factionId, std::uint8_t ibSide) {
    if (isLocal) return FactionCatalog::NickSelf;
    // NPCs below the structure range get the bot colour. An NPC structure, say design 100000,
    // falls through: IsAlly refuses it as an NPC, so it is coloured as an enemy or as untouchable.
    if (isNpc && designId < FirstStructureDesignId)
        return attackable ? FactionCatalog::NickBot : FactionCatalog::NickUntouchable;
    if (IsAlly(viewer, isNpc, factionId, ibSide)) return FactionCatalog::NickAlly;
    return attackable ? FactionCatalog::NickEnemy : FactionCatalog::NickUntouchable;
}

bool RelationRules::IsBattleParticipantSeenFromOutside(bool isNpc, std::uint8_t ibSide) {
    return IsBattleParticipantSeenFromOutside(Current(), isNpc, ibSide);
}

bool RelationRules::IsAlly(bool isNpc, std::uint8_t factionId, std::uint8_t ibSide) {
    return IsAlly(Current(), isNpc, factionId, ibSide);
}

engine::Color RelationRules::ColorFor(bool isLocal, bool isNpc, std::int32_t designId, bool attackable,
                                      std::uint8_t factionId, std::uint8_t ibSide) {
    return ColorFor(Current(), isLocal, isNpc, designId, attackable, factionId, ibSide);
}

}  // namespace QELT::State
