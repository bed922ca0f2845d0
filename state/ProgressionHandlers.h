#pragma once
// The receive handlers that feed the own player's caches: progression, wallet,
// entitlements and the mission list. Each reads its whole record before it
// applies it; none checks anything beyond decoding.
//
// RegisterStateHandlers builds them once, with the rest of the store-facing
// handlers, through RegisterProgressionHandlers.
#include <functional>
#include <memory>

#include "net/IPacketHandler.h"
#include "protocol/PacketType.h"

namespace QELT::Network::Handlers {

// 60 -> LocalPlayerCache::ApplyProgression.
class PlayerProgressionUpdateHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 121 -> LocalPlayerCache::ApplyWallet.
class WalletUpdateHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 128 -> LocalPlayerCache::ApplyEntitlementSnapshot.
class EntitlementSnapshotHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 66 -> LocalMissionCache::Apply.
class MissionStateHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// Builds the four handlers above and hands each to sink with its packet type.
void RegisterProgressionHandlers(
    const std::function<void(PacketType type, std::unique_ptr<IPacketHandler> handler)>& sink);

}  // namespace QELT::Network::Handlers
