#include "state/DesignClientState.h"

#include "input/audio/Sfx.h"
#include "protocol/CosmeticPackets.h"
#include "state/StoreNetwork.h"

namespace QELT::State {

namespace {
bool SendDesign(Network::PacketType type, std::int32_t designId) {
    const bool sent = CanReachServer() && SendToServer(type, Network::Packets::ChangeDesignRequest{designId});
    Audio::Sfx::Play(Audio::SfxId::DesignEquip);
    return sent;
}
}  // namespace

bool ShipDesignClientState::SendChangeDesign(std::int32_t designId) {
    return SendDesign(Network::PacketType::ChangeDesignRequest, designId);
}

bool SpeedDesignClientState::SendChangeSpeedDesign(std::int32_t designId) {
    return SendDesign(Network::PacketType::ChangeSpeedDesignRequest, designId);
}

bool ProjectileDesignClientState::SendChangeProjectileDesign(std::int32_t designId) {
    return SendDesign(Network::PacketType::ChangeProjectileDesignRequest, designId);
}

bool TeleportDesignClientState::SendChangeTeleportDesign(std::int32_t designId) {
    return SendDesign(Network::PacketType::ChangeTeleportDesignRequest, designId);
}

}  // namespace QELT::State
