#pragma once
// ShipBobbing: the hull's wave motion and sinking pose on the model container.
// Only what the ship's life cycle needs so far: the calls it makes, kept.
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class ShipBobbing : public engine::Component {
public:
    std::string_view TypeName() const override { return "ShipBobbing"; }

    // Duration of the sinking motion.
    float sinkSeconds = 3.5f;

    void Tick(float dt, float speed, bool applyPose) {
        (void)dt;
        _lastSpeed = speed;
        _lastApplied = applyPose;
        ++_ticks;
    }
    void ResetToBase() { ++_baseResets; }
    // side: -1, 0 or 1, the side the hull rolls to.
    void BeginSink(float side) {
        _sinking = true;
        _sinkSide = side;
    }
    void ResetSink() { _sinking = false; }

    bool IsSinking() const { return _sinking; }
    float SinkSeconds() const { return sinkSeconds; }
    float SinkSide() const { return _sinkSide; }
    int TickCount() const { return _ticks; }
    float LastSpeed() const { return _lastSpeed; }
    bool LastPoseApplied() const { return _lastApplied; }
    int BaseResetCount() const { return _baseResets; }

private:
    bool _sinking = false;
    float _sinkSide = 0.0f;
    int _ticks = 0;
    float _lastSpeed = 0.0f;
    bool _lastApplied = false;
    int _baseResets = 0;
};

}  // namespace QELT::World
