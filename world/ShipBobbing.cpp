/*
 * Adds heave, pitch and roll to the model container's base pose from two running phases, and
 * blends them into a sinking pose once BeginSink has stored a start time. Tick reaches the
 * container through Resolve, which also keeps the base pose, and builds the whole pose anew from
 * it, so no error adds up. A start time below zero means not sinking; ResetSink returns to that
 * state and to the base pose.
 */
#include "world/ShipBobbing.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/render/Renderer.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipStepEpoch.h"

namespace QELT::World {

using engine::Mathf::Clamp;

namespace {
// The wrap does not show: 1000 whole turns leave sine and cosine as they were, and the swell term,
// at 0.37 of the wave phase, moves by 370 whole turns.
constexpr float PhaseWrap = 6283.1855f;  // 1000 turns
}

void ShipBobbing::Awake() {
    _wavePhase = engine::GlobalRandom::Range(0.0f, 100.0f);
    _rollPhase = engine::GlobalRandom::Range(0.0f, 100.0f);
}

engine::Object* ShipBobbing::Resolve() {
    if (_resolved) {
        // No watched target destroyed since the container (watched) was last
        // seen alive: it still is, and its ref (its life block, a line of its
        // own) is not read again.
        const std::uint64_t destroyed = engine::Engine::WatchedDestroyCount();
        if (_containerSeenAt == destroyed) return _containerSeen;
        if (engine::Object* container = _container.Get()) {
            _containerSeen = container;
            _containerSeenAt = destroyed;
            return container;
        }
    }
    ShipAppearanceManager* appearance = GetComponent<ShipAppearanceManager>();
    engine::Object* container = appearance ? appearance->ModelContainer() : nullptr;
    if (!container) return nullptr;
    _container = container;
    container->WatchDestroy();
    _containerSeen = container;
    _containerSeenAt = engine::Engine::WatchedDestroyCount();
    // The pose found now is the base of all later writes, so it is read before Tick adds to it. A
    // container that replaces a destroyed one gets its own base here.
    _baseLocalPos = container->LocalPosition();
    _baseLocalRot = container->LocalRotation();
    _resolved = true;
    return container;
}

void ShipBobbing::Tick(float dt, float speed, bool applyPose) {
    if (dt <= 0.0f) return;
    if (!applyPose && !IsSinking()) return;
    engine::Object* container = Resolve();
    if (!container) return;
    float heave = 0.0f, pitch = 0.0f, roll = 0.0f;
    if (applyPose) {
        // Headway raises the wave rate: with the default values a speed of 4.6 gives 1.5 x 1.25 =
        // 1.875 radians per second, against 1.5 at rest.
        _wavePhase += bobbingSpeed * (engine::Mathf::Max(speed, 0.0f) * encounterGain / 4.6f + 1.0f) * dt;
        _rollPhase += rollSpeed * dt;
        if (_wavePhase > PhaseWrap) _wavePhase -= PhaseWrap;
        if (_rollPhase > PhaseWrap) _rollPhase -= PhaseWrap;
        const float m = 1.0f + swellVariation * std::sin(SwellModRatio * _wavePhase);
        heave = (1.0f - std::cos(_wavePhase)) * bobbingHeight * m;
        pitch = -std::sin(_wavePhase) * pitchAngle * m;
        roll = std::sin(_rollPhase) * rollAngle;
    }
    if (IsSinking()) {
        const float t =
            Clamp((engine::Time::ScaledTime() - _sinkStartTime) / engine::Mathf::Max(sinkSeconds, 0.01f), 0.0f, 1.0f);
        const float r = 1.0f - Clamp(t / sinkRollPhase, 0.0f, 1.0f);
        // The waves fade as the sinking takes over. Halfway with the defaults, t = 0.5 and r = 0:
        // half the wave remains, with 0.25 of the sink pitch, 0.925 of the sink roll and about
        // 0.19 of the depth. From t = 1 on the final pose holds.
        pitch = pitch * (1.0f - t) + _sinkPitch * t * t;
        roll = roll * (1.0f - t) + _sinkRoll * (0.15f * t + 0.85f * (1.0f - r * r));
        heave = heave * (1.0f - t) - _sinkDepth * std::pow(t, sinkDepthExponent);
    }
    container->SetLocalPosition(_baseLocalPos + engine::Vector3{0.0f, heave, 0.0f});
    // Roll about Z first, then pitch about X.
    container->SetLocalRotation(_baseLocalRot * engine::Quaternion::Euler(pitch, 0.0f, roll));
}

void ShipBobbing::BeginSink(float side) {
    if (IsSinking()) return;
    _sinkStartTime = engine::Time::ScaledTime();
    ShipStepEpoch::Raise();
    if (side == 0.0f) side = engine::GlobalRandom::Value() < 0.5f ? -1.0f : 1.0f;
    _sinkRoll = -(side >= 0.0f ? 1.0f : -1.0f) * engine::GlobalRandom::Range(sinkRollRange.x, sinkRollRange.y);
    _sinkPitch = engine::GlobalRandom::Range(sinkPitchRange.x, sinkPitchRange.y);
    if (engine::GlobalRandom::Value() < 0.5f) _sinkPitch = -_sinkPitch;
    _sinkDepth = MeasureSinkDepth();
}

// Measures from the highest renderer top down to the entity's height and adds the margin: a top 4
// units above it gives 4.3 with the default.
float ShipBobbing::MeasureSinkDepth() {
    engine::Object* container = Resolve();
    if (!container) return FallbackSinkDepth;
    bool any = false;
    engine::Bounds joined;
    for (engine::Renderer* r : container->GetComponentsInChildren<engine::Renderer>()) {
        if (!r->Enabled() || r->Kind() == engine::RendererKind::Particle) continue;
        const engine::Bounds b = r->WorldBounds();
        if (!any) {
            joined = b;
            any = true;
        } else {
            joined.Encapsulate(b);
        }
    }
    if (!any) return FallbackSinkDepth;
    return sinkDepthMargin + engine::Mathf::Max(0.0f, joined.Max().y - GetObject().Position().y);
}

void ShipBobbing::ResetSink() {
    if (!IsSinking()) return;
    _sinkStartTime = -1.0f;
    ShipStepEpoch::Raise();
    ResetToBase();
}

void ShipBobbing::ResetToBase() {
    engine::Object* container = Resolve();
    if (!container) return;
    container->SetLocalPosition(_baseLocalPos);
    container->SetLocalRotation(_baseLocalRot);
}

}  // namespace QELT::World
