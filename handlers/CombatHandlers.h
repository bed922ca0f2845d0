#pragma once
// The receive handlers of the combat family: hits, kills and respawns, the
// refused attack, speed boosts, regeneration and the area zones. Each reads
// its whole record before it changes anything, and reaches the gameplay
// scene's objects only through the handler context.
#include "handlers/HandlerSupport.h"

namespace QELT::Network::Handlers {

#define QELT_COMBAT_HANDLER(Name)                                    \
    class Name final : public ContextHandler {                       \
    public:                                                          \
        using ContextHandler::ContextHandler;                        \
        void Handle(engine::transport::ByteReader& reader) override; \
    };

// 31: HitEventHandler::Handle of the bound scene; without one the hit is
// dropped with a warning.
QELT_COMBAT_HANDLER(HitEventPacketHandler)
// 32: clears the own target on the victim; the own sinking and the death screen.
QELT_COMBAT_HANDLER(KillEventHandler)
// 34: the own respawn through LocalPlayerTeleport; other ships only log.
QELT_COMBAT_HANDLER(RespawnEventHandler)
// 62: the own pending attack is cleared so that the next frame retries.
QELT_COMBAT_HANDLER(AttackRejectedHandler)
// 41: a ship's confirmed boost.
QELT_COMBAT_HANDLER(SpeedModifierUpdateHandler)
// 43: a ship's hit points after a regeneration or heal tick.
QELT_COMBAT_HANDLER(HpRegenEventHandler)
// 90: the own regeneration flag as the server confirmed it.
QELT_COMBAT_HANDLER(RegenStateUpdateHandler)
// 46: the zone view, the cast sound and the own slow-field cooldown.
QELT_COMBAT_HANDLER(AoeZoneCreatedHandler)
// 47: removes the zone view.
QELT_COMBAT_HANDLER(AoeZoneExpiredHandler)

#undef QELT_COMBAT_HANDLER

// Builds the handlers above and hands each to sink.
void RegisterCombatHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
