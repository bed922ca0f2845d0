#pragma once
// The sea motion of a ship's model and, once sunk, its sinking motion. Only the
// model container of the ship's appearance manager is posed: the entity itself
// (movement, picking, nameplates, effects) never moves here.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace QELT::World {

class ShipBobbing : public engine::Component {
public:
    static constexpr float SwellModRatio = 0.37f;
    static constexpr float FallbackSinkDepth = 5.0f;

    std::string_view TypeName() const override { return "ShipBobbing"; }

    // Template data.
    float bobbingHeight = 0.1f;
    float bobbingSpeed = 1.5f;
    float rollAngle = 3.0f;
    float rollSpeed = 1.2f;
    float pitchAngle = 2.0f;
    float encounterGain = 0.25f;
    float swellVariation = 0.3f;
    float sinkSeconds = 3.5f;
    engine::Vector2 sinkRollRange{25.0f, 45.0f};
    float sinkRollPhase = 0.35f;
    engine::Vector2 sinkPitchRange{6.0f, 18.0f};
    float sinkDepthExponent = 2.4f;
    float sinkDepthMargin = 0.3f;

    bool IsSinking() const { return _sinkStartTime >= 0.0f; }
    float SinkSeconds() const { return sinkSeconds; }

    // Advances the wave motion (when applyPose) and writes the container pose.
    void Tick(float dt, float speed, bool applyPose);
    // side: +1 the killing shot came from the right, -1 from the left, 0 unknown.
    void BeginSink(float side);
    void ResetSink();
    void ResetToBase();

    // The final values of the running sinking (tests and the effect lab).
    float SinkRoll() const { return _sinkRoll; }
    float SinkPitch() const { return _sinkPitch; }
    float SinkDepth() const { return _sinkDepth; }
    float WavePhase() const { return _wavePhase; }
    void SetPhases(float wave, float roll) {
        _wavePhase = wave;
        _rollPhase = roll;
    }

    void Awake() override;

private:
    // The model container (its base pose taken the first time), or nullptr.
    engine::Object* Resolve();
    float MeasureSinkDepth();

    float _sinkStartTime = -1.0f;
    float _sinkRoll = 0.0f;
    float _sinkPitch = 0.0f;
    float _sinkDepth = 0.0f;
    engine::Ref<engine::Object> _container;
    // The container (watched) as _container gave it while
    // engine::Engine::WatchedDestroyCount read _containerSeenAt (no watched
    // target destroyed since: still alive).
    engine::Object* _containerSeen = nullptr;
    std::uint64_t _containerSeenAt = ~std::uint64_t{0};
    engine::Vector3 _baseLocalPos;
    engine::Quaternion _baseLocalRot;
    bool _resolved = false;
    float _wavePhase = 0.0f;
    float _rollPhase = 0.0f;
};

}  // namespace QELT::World
