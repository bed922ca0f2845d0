#pragma once
// The stateless senders of the own ship's combat actions: attacks, the slow
// field, invisibility and the speed boost (CombatClientState), the repair
// toggle and regeneration ticks (HealClientState) and the respawn
// (RespawnClientState). Each sends only with a NetworkClient instance.
#include <cstdint>

namespace QELT::State {

class CombatClientState {
public:
    CombatClientState() = delete;

    // Each sends its command, then raises the player-activity event.
    static void SendAttack(std::int32_t attackerId, std::int32_t targetId);
    static void SendSlowField(std::int32_t playerId);
    // action: InvisibilityCommand::Cancel or ::Activate.
    static void SendInvisibility(std::uint8_t action);
    static void SendSpeedBoost(std::int32_t playerId, float durationSeconds);
};

class HealClientState {
public:
    HealClientState() = delete;

    // Neither reports player activity.
    static void SendHeal();
    static void SendRegenToggle(bool enabled);
};

class RespawnClientState {
public:
    RespawnClientState() = delete;

    // Asks to respawn the sunk own ship in the safe port; player activity.
    static void SendRespawn();
};

}  // namespace QELT::State
