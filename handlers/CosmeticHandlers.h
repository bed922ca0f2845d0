#pragma once
// The receive handlers of the cosmetics: the four design notices, the emote
// wheel reply, the emote plays and the cosmetic purchase answer. A notice
// names a ship; it is applied to whichever ship it names, and does nothing
// (silently) when the entity manager is missing or does not hold that ship.
#include "protocol/CosmeticPackets.h"
#include "handlers/HandlerSupport.h"

namespace QELT::Network::Handlers {

#define QELT_COSMETIC_HANDLER(Name)                                  \
    class Name final : public ContextHandler {                       \
    public:                                                          \
        using ContextHandler::ContextHandler;                        \
        void Handle(engine::transport::ByteReader& reader) override; \
    };

// 49: the ship's model; a bastion whose fortress tier changed plays its rebuild and the upgrade sound.
QELT_COSMETIC_HANDLER(DesignChangedEventHandler)
// 157: the ship's speed trail; a refusal is logged for any ship.
QELT_COSMETIC_HANDLER(SpeedDesignChangedEventHandler)
// 161: the ship's projectile look; a refusal is logged for the own ship only.
QELT_COSMETIC_HANDLER(ProjectileDesignChangedEventHandler)
// 203: the own ship's teleport design goes to the player cache first, then the ship's channel effect.
QELT_COSMETIC_HANDLER(TeleportDesignChangedEventHandler)
// 235: the emote bubble over the ship and its sound.
QELT_COSMETIC_HANDLER(EmotePlayedHandler)

#undef QELT_COSMETIC_HANDLER

// 233: logs a refusal, then EmoteClientState::ApplyWheelChanged.
class EmoteWheelChangedHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 247: CosmeticShopClientState::ApplyBuyResult.
class CosmeticBuyResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

void RegisterCosmeticHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
