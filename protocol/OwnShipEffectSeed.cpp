/*
 * Keeps at most one pending effect per kind in a single map shared by all callers. Store stamps
 * entries with the scaled game clock and Take moves them out. RemainingAfter touches no state, so
 * a caller passes both times in.
 */
#include "protocol/OwnShipEffectSeed.h"

#include <algorithm>

#include "engine/Rounding.h"
#include "engine/Time.h"

namespace QELT::Network {

namespace {
std::map<Packets::ShipEffectKind, OwnShipEffectSeed::Entry> g_pending;
}

void OwnShipEffectSeed::Store(Packets::ShipEffectKind kind, std::int32_t remainingMs, std::int32_t strength) {
    if (kind == Packets::ShipEffectKind::RepairBurst) return;
    if (remainingMs == 0) {
        g_pending.erase(kind);
        return;
    }
    g_pending[kind] = Entry{remainingMs, strength, engine::Time::ScaledTime()};
}

std::int32_t OwnShipEffectSeed::RemainingAfter(std::int32_t remainingMs, float storedAt, float now) {
    if (remainingMs <= 0) return remainingMs;
    // The elapsed time in float milliseconds, as the game clock gives it.
    const float elapsedMs = (now - storedAt) * 1000.0f;
    const double elapsed = engine::Rounding::HalfToEven(static_cast<double>(elapsedMs));
    // A clock behind storedAt counts as no time elapsed; 5000 ms stored at 10.0 leaves 2500 at
    // 12.5.
    const double left = static_cast<double>(remainingMs) - std::max(0.0, elapsed);
    return left <= 0.0 ? 0 : static_cast<std::int32_t>(left);
}

std::map<Packets::ShipEffectKind, OwnShipEffectSeed::Entry> OwnShipEffectSeed::Take() {
    auto pending = std::move(g_pending);
    // A moved-from map has unspecified contents, so clearing it guarantees that the next Take
    // starts empty.
    g_pending.clear();
    return pending;
}

void OwnShipEffectSeed::Reset() {
    g_pending.clear();
}

const std::map<Packets::ShipEffectKind, OwnShipEffectSeed::Entry>& OwnShipEffectSeed::Pending() {
    return g_pending;
}

}  // namespace QELT::Network
