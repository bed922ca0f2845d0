/*
 * Turns each combat action into one packet through the shared Send template. No guard, counter or
 * result is kept, so two calls send two packets, and a caller cannot tell from the call whether
 * anything was sent.
 */
#include "state/CombatClientState.h"

#include "net/NetworkClient.h"
#include "protocol/AbilityPackets.h"
#include "protocol/CombatPackets.h"

namespace QELT::State {

namespace {
namespace Packets = Network::Packets;
using Network::PacketType;

// T is deduced from the message, while the packet type is passed separately, so each caller has to
// pair the two correctly. The flag decides whether the client is also told that the player was
// active.
template <class T>
void Send(PacketType type, const T& message, bool reportActivity) {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    // Without an instance the action is dropped, not queued for a later connection.
    if (!client) return;
    client->Send(type, message);
    if (reportActivity) client->NotifyActivity();
}
}  // namespace

void CombatClientState::SendAttack(std::int32_t attackerId, std::int32_t targetId) {
    Send(PacketType::AttackCommand, Packets::AttackCommand{attackerId, targetId}, true);
}

void CombatClientState::SendSlowField(std::int32_t playerId) {
    Send(PacketType::SlowFieldCommand, Packets::SlowFieldCommand{playerId}, true);
}

void CombatClientState::SendInvisibility(std::uint8_t action) {
    Send(PacketType::InvisibilityCommand, Packets::InvisibilityCommand{action}, true);
}

void CombatClientState::SendSpeedBoost(std::int32_t playerId, float durationSeconds) {
    Send(PacketType::SpeedBoostCommand, Packets::SpeedBoostCommand{playerId, durationSeconds}, true);
}

void HealClientState::SendHeal() {
    // Passing false keeps repair and regeneration traffic from counting as activity, unlike the
    // attack and ability commands above.
    Send(PacketType::HealRequestCommand, Packets::HealRequestCommand{}, false);
}

void HealClientState::SendRegenToggle(bool enabled) {
    Send(PacketType::RegenToggleCommand, Packets::RegenToggleCommand{enabled}, false);
}

void RespawnClientState::SendRespawn() {
    Send(PacketType::RespawnRequest, Packets::RespawnRequest{}, true);
}

}  // namespace QELT::State
