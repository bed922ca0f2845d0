#pragma once
// The cooldown rule of the own abilities: a new remaining time that exceeds
// what is left by more than 0.5 s is a fresh cooldown (its total becomes the
// new time); a smaller one resynchronises the running cooldown and keeps its
// total. Either way the cooldown ends at now + the new time.
#include <algorithm>

namespace QELT::State {

class CooldownClock {
public:
    static constexpr float FreshThresholdSec = 0.5f;

    void Set(float remainingSeconds, float now) {
        if (remainingSeconds > Left(now) + FreshThresholdSec) _total = remainingSeconds;
        _endsAt = now + remainingSeconds;
    }
    float Left(float now) const { return std::max(0.0f, _endsAt - now); }
    float Total() const { return _total; }

private:
    float _endsAt = 0.0f;
    float _total = 0.0f;
};

}  // namespace QELT::State
