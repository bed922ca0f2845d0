#include "handlers/OwnShipEffectApply.h"

#include "engine/Time.h"
#include "protocol/OwnShipEffectSeed.h"
#include "world/NetworkShipController.h"

namespace QELT::Network {

void ApplyOwnShipEffectSeed(World::NetworkShipController& ship) {
    const float now = engine::Time::ScaledTime();
    // The seed is emptied first: applying an effect may reach back into it.
    for (const auto& [kind, entry] : OwnShipEffectSeed::Take()) {
        const std::int32_t remaining = OwnShipEffectSeed::RemainingAfter(entry.RemainingMs, entry.StoredAt, now);
        if (remaining == 0) continue;
        ship.SetShipEffect(kind, remaining, entry.Strength);
    }
}

}  // namespace QELT::Network
