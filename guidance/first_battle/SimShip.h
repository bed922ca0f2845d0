#pragma once
// The ships of the first battle that the simulator plays itself (the pirate,
// the stage-2 bots and towers), and the slow zones laid on the sea. A ship
// moves along one straight segment at a time, from SegStart at SegStartMs
// towards SegEnd at SegSpeed; times are server-clock milliseconds,
// positions (x, z) on the sea plane.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace QELT::Prologue {

enum class ShipKind : std::uint8_t { Pirate = 0, Bot = 1, Bastion = 2 };

class SimShip {
public:
    static constexpr std::uint8_t NoSide = 255;

    std::int32_t Id = 0;
    ShipKind Kind = ShipKind::Pirate;
    std::uint8_t Side = NoSide;
    std::string Name;
    std::int32_t DesignId = 0;
    bool Alive = true;
    std::int32_t Hp = 0;
    std::int32_t MaxHp = 0;
    std::int32_t Damage = 0;
    float Range = 0.0f;
    float Reload = 0.0f;
    std::int64_t NextShotMs = 0;
    float CruiseSpeed = 0.0f;
    std::vector<engine::Vector2> Loop;  // patrol points (the pirate)
    std::int32_t LoopIndex = 0;         // the patrol point sailed to
    engine::Vector2 Home;               // spawn and respawn point (bots, towers)
    // What the stage-2 pilots keep per bot.
    std::int32_t TargetId = 0;
    std::int64_t NextThinkMs = 0;
    std::int64_t RespawnAtMs = 0;
    engine::Vector2 ClickIdeal;
    std::int64_t LastClickMs = 0;
    engine::Vector2 JitterOffset;
    bool SwayOut = false;
    std::int64_t NextSwayMs = 0;
    float ApproachBias = 0.0f;
    engine::Vector2 ApproachDir;
    std::int32_t ApproachTargetId = 0;
    std::int64_t SlowFieldReadyMs = 0;
    std::int64_t SelfHealReadyMs = 0;
    float LastThreatDist = std::numeric_limits<float>::max();
    bool InOwnZone = false;
    std::int64_t SpawnBuffEndsMs = 0;
    // The current movement segment.
    engine::Vector2 SegStart;
    engine::Vector2 SegEnd;
    float SegSpeed = 0.0f;  // 0: standing at SegEnd
    std::int64_t SegStartMs = 0;

    // Where the ship is at that time: at SegEnd on a segment shorter than 0.01
    // or without speed, else as far along as the speed took it, never past either end.
    engine::Vector2 PosAt(std::int64_t ms) const {
        const engine::Vector2 delta = SegEnd - SegStart;
        const float d = delta.Magnitude();
        if (d < 0.01f || SegSpeed <= 0.0f) return SegEnd;
        const float travelled = SegSpeed * static_cast<float>(ms - SegStartMs) / 1000.0f;
        if (travelled <= 0.0f) return SegStart;
        if (travelled >= d) return SegEnd;
        return SegStart + delta / d * travelled;
    }
    // Within 0.01 of SegEnd.
    bool SegmentDone(std::int64_t ms) const { return (PosAt(ms) - SegEnd).SqrMagnitude() < 0.0001f; }
    // Inside its side's zone or still within the buff after leaving it.
    bool SpawnBuffActive(std::int64_t ms) const { return InOwnZone || ms < SpawnBuffEndsMs; }
};

// A slow field on the sea: ships of other sides inside it sail at Multiplier
// of their speed until ExpiresAtMs.
struct SlowZone {
    std::int32_t EffectId = 0;
    engine::Vector2 Center;
    float Radius = 0.0f;
    float Multiplier = 1.0f;
    std::int64_t ExpiresAtMs = 0;
    std::uint8_t OwnerSide = SimShip::NoSide;
};

}  // namespace QELT::Prologue
