#pragma once
// AttackRangeRing: the own ship's attack range drawn as a ring on the sea
// while the tutorial is pending, or while the offline first battle forces it.
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class LineRenderer;
}

namespace QELT::World {

class ShipController;

class AttackRangeRing : public engine::Component {
public:
    static constexpr int Segments = 96;
    static constexpr engine::Color RingColor{1.0f, 1.0f, 1.0f, 0.45f};

    std::string_view TypeName() const override { return "AttackRangeRing"; }

    // Shows the ring whatever the tutorial state (the offline first battle).
    static bool ForceVisible();
    static void SetForceVisible(bool force);

    engine::Object* RingObject() const { return _ringObject.Get(); }
    float DrawnRadius() const { return _radius; }
    int Rebuilds() const { return _rebuilds; }

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<ShipController> _ship;
    engine::Ref<engine::Object> _ringObject;
    engine::Ref<engine::LineRenderer> _line;
    float _radius = -1.0f;
    int _rebuilds = 0;
};

}  // namespace QELT::World
