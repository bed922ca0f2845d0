#pragma once
// RelationRules: whether another ship is an ally, and the nameplate colour of
// a ship, from the own faction and the island-battle match state. Inside a
// match only the sides count; outside one the factions do, and players fighting
// in an island battle elsewhere are never allies.
#include <cstdint>

#include "engine/Math.h"

namespace QELT::State {

class RelationRules {
public:
    // The island-battle side of a ship in none.
    static constexpr std::uint8_t NoSide = 255;

    // What the rules read of the local player.
    struct Viewer {
        std::uint8_t OwnFactionId = 0;
        bool InMatch = false;
        std::uint8_t MySide = 0;
    };

    RelationRules() = delete;

    // The viewer as the stores hold it now.
    static Viewer Current();

    static bool IsBattleParticipantSeenFromOutside(bool isNpc, std::uint8_t ibSide);
    static bool IsAlly(bool isNpc, std::uint8_t factionId, std::uint8_t ibSide);
    static engine::Color ColorFor(bool isLocal, bool isNpc, std::int32_t designId, bool attackable,
                                  std::uint8_t factionId, std::uint8_t ibSide);

    // The same rules for a given viewer.
    static bool IsBattleParticipantSeenFromOutside(const Viewer& viewer, bool isNpc, std::uint8_t ibSide);
    static bool IsAlly(const Viewer& viewer, bool isNpc, std::uint8_t factionId, std::uint8_t ibSide);
    static engine::Color ColorFor(const Viewer& viewer, bool isLocal, bool isNpc, std::int32_t designId,
                                  bool attackable, std::uint8_t factionId, std::uint8_t ibSide);
};

}  // namespace QELT::State
