#pragma once
// WorkshopGearTrain: the machinery of the workshop station. A wheel swings
// back and forth by turnDegrees with an eased motion (turnSeconds), rests
// (pauseSeconds), swings back; a meshed gear turns the other way at the gear
// ratio; a spark emitter throws sparks in proportion to the wheel's speed,
// none while it rests. Runs on game time, so pausing the game pauses it; a
// late frame completes at most one cycle and the swing catches up after.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace QELT::Effects {

class WorkshopGearTrain : public engine::Component {
public:
    std::string_view TypeName() const override { return "WorkshopGearTrain"; }

    engine::Ref<engine::Object> wheel;
    engine::Ref<engine::Object> gear;
    engine::Ref<engine::ParticleSystem> meshSparks;
    float ratio = 8.0f / 3.0f;
    float gearPhase = 0.0f;
    float turnDegrees = 120.0f;
    float turnSeconds = 1.6f;
    float pauseSeconds = 1.1f;
    float sparksPerSecondAtPeak = 18.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The wheel's angle in degrees after the last update.
    float Angle() const { return _angle; }
    float From() const { return _from; }
    float Direction() const { return _dir; }
    float SparkRate() const { return _rate; }

private:
    engine::Quaternion _wheelBase = engine::Quaternion::Identity();
    engine::Quaternion _gearBase = engine::Quaternion::Identity();
    double _cycleStart = 0.0;
    float _from = 0.0f;
    float _dir = 1.0f;
    engine::EmissionModule* _emission = nullptr;
    float _angle = 0.0f;
    float _rate = 0.0f;
};

}  // namespace QELT::Effects
