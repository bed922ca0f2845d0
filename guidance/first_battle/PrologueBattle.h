#pragma once
// The stage-2 island battle as the simulator sees it: the calls the simulator
// makes into a running battle. Only these operations exist so far; the match,
// its towers, scoring and bot pilots come with the battle itself.
#include <cstdint>

#include "engine/Math.h"

namespace QELT::Prologue {

class SimShip;

class PrologueBattle {
public:
    virtual ~PrologueBattle() = default;

    // The battle has a winner; the player's attacks are refused from then on.
    virtual bool Finished() const { return false; }
    // Once per simulator tick, with the own ship's position.
    virtual void Tick(std::int64_t /*nowMs*/, engine::Vector2 /*playerPos*/) {}
    // A simulated ship took damage.
    virtual void OnDamage(std::int32_t /*attackerId*/, std::int32_t /*targetId*/, std::int32_t /*damage*/) {}
    // A simulated ship sank.
    virtual void OnSunk(const SimShip& /*ship*/, std::int32_t /*killerId*/) {}
};

}  // namespace QELT::Prologue
