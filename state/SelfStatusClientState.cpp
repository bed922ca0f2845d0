/*
 * Keeps the active statuses in a map by id and stores when each one ends, not how much is left, so
 * the remaining time is worked out from the clock at each read. Nothing here removes an entry when
 * its time runs out: TryGet filters it on reading, and no Changed is raised at that moment.
 */
#include "state/SelfStatusClientState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Rounding.h"
#include "engine/Time.h"

namespace QELT::State {

namespace {
std::map<SelfStatusId, SelfStatusClientState::Entry> g_active;

float Now() {
    return engine::Time::RealtimeSinceStartup();
}
}  // namespace

bool SelfStatusClientState::Entry::Unlimited() const {
    return std::isinf(EndsAt);
}

float SelfStatusClientState::Entry::RemainingSec() const {
    if (Unlimited()) return std::numeric_limits<float>::infinity();
    return std::max(0.0f, EndsAt - Now());
}

void SelfStatusClientState::Set(SelfStatusId id, std::int32_t remainingMs, float magnitude) {
    if (remainingMs == 0) {
        Clear(id);
        return;
    }
    Entry entry;
    entry.Id = id;
    entry.Magnitude = magnitude;
    if (remainingMs < 0) {
        // Infinity is the mark that Unlimited tests for.
        entry.EndsAt = std::numeric_limits<float>::infinity();
        entry.DurationSec = 0.0f;
    } else {
        entry.DurationSec = static_cast<float>(remainingMs) / 1000.0f;
        entry.EndsAt = Now() + entry.DurationSec;
    }
    g_active[id] = entry;
    Changed.Raise();
}

void SelfStatusClientState::Clear(SelfStatusId id) {
    if (g_active.erase(id) > 0) Changed.Raise();
}

bool SelfStatusClientState::TryGet(SelfStatusId id, Entry& entry) {
    const auto it = g_active.find(id);
    if (it == g_active.end()) return false;
    if (!it->second.Unlimited() && it->second.RemainingSec() <= 0.0f) return false;
    // The caller's entry is written only on success and keeps its old contents otherwise.
    entry = it->second;
    return true;
}

std::int32_t SelfStatusClientState::RemainingMs(SelfStatusId id) {
    Entry entry;
    if (!TryGet(id, entry)) return 0;
    if (entry.Unlimited()) return -1;
    const double ms = engine::Rounding::HalfToEven(static_cast<double>(entry.RemainingSec()) * 1000.0);
    // 0 would mean "not active", so 0.3 ms left is reported as 1. The lower bound also covers a
    // status that runs out between TryGet and this second clock reading; the upper one keeps the
    // cast in range.
    return static_cast<std::int32_t>(std::clamp(ms, 1.0, 2147483647.0));
}

// Expired entries are still in this map, so a caller that walks it must check RemainingSec itself.
const std::map<SelfStatusId, SelfStatusClientState::Entry>& SelfStatusClientState::Active() {
    return g_active;
}

void SelfStatusClientState::Reset() {
    if (g_active.empty()) return;
    g_active.clear();
    Changed.Raise();
}

}  // namespace QELT::State
