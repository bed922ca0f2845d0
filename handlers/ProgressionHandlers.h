#pragma once
// The receive handlers that feed the own player's caches: progression, wallet,
// entitlements and the mission list. Each reads its whole record before it
// applies it; none checks anything beyond decoding.
#include "protocol/EconomyPackets.h"
#include "protocol/ProgressionPackets.h"
#include "protocol/TutorialPackets.h"
#include "handlers/HandlerSupport.h"
#include "state/LocalMissionCache.h"
#include "state/LocalPlayerCache.h"

namespace QELT::Network::Handlers {

// 60 -> LocalPlayerCache::ApplyProgression.
class PlayerProgressionUpdateHandler final
    : public DecodeAndApply<Packets::PlayerProgressionUpdate, &State::LocalPlayerCache::ApplyProgression> {};

// 121 -> LocalPlayerCache::ApplyWallet.
class WalletUpdateHandler final : public DecodeAndApply<Packets::WalletUpdate, &State::LocalPlayerCache::ApplyWallet> {
};

// 128 -> LocalPlayerCache::ApplyEntitlementSnapshot.
class EntitlementSnapshotHandler final
    : public DecodeAndApply<Packets::EntitlementSnapshot, &State::LocalPlayerCache::ApplyEntitlementSnapshot> {};

// 66 -> LocalMissionCache::Apply.
class MissionStateHandler final : public DecodeAndApply<Packets::MissionStatePacket, &State::LocalMissionCache::Apply> {
};

// Builds the four handlers above and hands each to sink with its packet type.
void RegisterProgressionHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
