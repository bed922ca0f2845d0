#include "state/SelfStatusClientState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Rounding.h"
#include "engine/Time.h"

namespace QELT::State {
namespace {

std::map<SelfStatusId, SelfStatusClientState::Entry>& Active() {
    static std::map<SelfStatusId, SelfStatusClientState::Entry> active;
    return active;
}

constexpr double Infinite = std::numeric_limits<double>::infinity();

}  // namespace

bool SelfStatusClientState::Entry::Unlimited() const { return std::isinf(EndsAt); }

double SelfStatusClientState::Entry::RemainingSec() const {
    if (Unlimited()) return Infinite;
    return std::max(0.0, EndsAt - engine::Time::RealtimeAsDouble());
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
        entry.EndsAt = Infinite;
    } else {
        entry.DurationSec = static_cast<float>(remainingMs) / 1000.0f;
        entry.EndsAt = engine::Time::RealtimeAsDouble() + static_cast<double>(remainingMs) / 1000.0;
    }
    Active()[id] = entry;
    Changed.Raise();
}

void SelfStatusClientState::Clear(SelfStatusId id) {
    if (Active().erase(id) > 0) Changed.Raise();
}

bool SelfStatusClientState::TryGet(SelfStatusId id, Entry& entry) {
    const auto it = Active().find(id);
    if (it == Active().end()) return false;
    if (!it->second.Unlimited() && it->second.RemainingSec() <= 0.0) return false;
    entry = it->second;
    return true;
}

void SelfStatusClientState::Reset() {
    if (Active().empty()) return;
    Active().clear();
    Changed.Raise();
}

std::int32_t SelfStatusClientState::RemainingMs(SelfStatusId id) {
    Entry entry;
    if (!TryGet(id, entry)) return 0;
    if (entry.Unlimited()) return -1;
    const double ms = engine::Rounding::HalfToEven(entry.RemainingSec() * 1000.0);
    return static_cast<std::int32_t>(std::clamp(ms, 1.0, static_cast<double>(INT32_MAX)));
}

}  // namespace QELT::State
