/*
 * Turns each kind of design choice into the same one-id request followed by the equip sound; the
 * packet type alone tells the server which design is meant, so each sender must pass its own. No
 * choice is stored here, and the sound is no sign of the server's consent.
 */
#include "state/DesignClientState.h"

#include "input/audio/Sfx.h"
#include "protocol/CosmeticPackets.h"
#include "state/StoreNetwork.h"

namespace QELT::State {

namespace {
void SendDesign(Network::PacketType type, std::int32_t designId) {
    SendToServer(type, Network::Packets::ChangeDesignRequest{designId});
    Audio::Sfx::Play(Audio::SfxId::DesignEquip);
}
}  // namespace

void ShipDesignClientState::SendChangeDesign(std::int32_t designId) {
    SendDesign(Network::PacketType::ChangeDesignRequest, designId);
}

void SpeedDesignClientState::SendChangeSpeedDesign(std::int32_t designId) {
    SendDesign(Network::PacketType::ChangeSpeedDesignRequest, designId);
}

void ProjectileDesignClientState::SendChangeProjectileDesign(std::int32_t designId) {
    SendDesign(Network::PacketType::ChangeProjectileDesignRequest, designId);
}

void TeleportDesignClientState::SendChangeTeleportDesign(std::int32_t designId) {
    SendDesign(Network::PacketType::ChangeTeleportDesignRequest, designId);
}

}  // namespace QELT::State
