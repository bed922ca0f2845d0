#pragma once
// EntityRingView: the flat ring on the sea under a ship (the own ship's marker
// and the target ring). It keeps a radius, a colour and an optional pulse, and
// shifts its content along the sea so that it looks centred under the hull,
// which stands above the water, as seen from the tilted main camera.
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace QELT::World {

class EntityRingView : public engine::Component {
public:
    // Height of a hull above the water per unit of model scale; callers pass
    // model scale x 0.6 as the lift.
    static constexpr float HullViewLift = 0.6f;

    std::string_view TypeName() const override { return "EntityRingView"; }

    // Set on the template.
    engine::Ref<engine::SpriteRenderer> backing;
    engine::Ref<engine::Object> content;
    float layerScale = 1.0f;
    engine::Ref<engine::SpriteRenderer> pulse;
    float pulsePeriod = 2.5f;
    float pulseGrowth = 0.8f;

    // Ignored for 0 or less and for the radius it has (approximately).
    void SetRadius(float radius);
    void SetViewLift(float height) { _viewLift = height > 0.0f ? height : 0.0f; }
    void SetPulseEnabled(bool enabled);
    // Ignored when the colour is (nearly) the one it has.
    void SetColor(engine::Color colour);
    // The horizontal offset from a sea point to the spot of the sea behind a
    // point raised by height above it, as the main camera sees it; zero without
    // a camera, for no height, or for a camera not looking down.
    static engine::Vector3 ViewLiftShift(float height);

    float Radius() const { return _radius; }
    float ViewLift() const { return _viewLift; }
    engine::Color GetColor() const { return _color; }

    // Moves the content by the lift shift and runs the pulse.
    void LateUpdate() override;

private:
    float _radius = -1.0f;
    float _viewLift = 0.0f;
    engine::Color _color = engine::Color::Clear();
};

}  // namespace QELT::World
