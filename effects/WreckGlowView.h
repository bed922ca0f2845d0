#pragma once
// The glow under a floating wreck. The component sits on the wreck model's
// root, directly under the entity's model container; its glow root is lifted
// out of the model onto the entity's root, so that the glow lies flat at sea
// level under the wreck whatever the model's rocking, scaled with the model.
// Its sprite is tinted towards the night colour as the day-night cycle
// darkens, written only when the night factor changes.
//
// The tinted sprite is the one on the component's own object, or, when that
// has none, the one on the glow root.
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace QELT::VFX::Wreck {

class WreckGlowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "WreckGlowView"; }

    // --- settings (the template's) ---
    engine::Ref<engine::Object> glowRoot;  // optional
    engine::Color nightTint{0.55f, 0.6f, 0.78f, 1.0f};

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    float LastNight() const { return _lastNight; }
    // Colour writes so far (one per change of the night factor).
    int TintWrites() const { return _tintWrites; }

private:
    bool Lifted() const;

    engine::Ref<engine::SpriteRenderer> _sprite;
    engine::Ref<engine::Object> _entityRoot;
    engine::Ref<engine::Object> _modelContainer;
    float _lastNight = -1.0f;
    int _tintWrites = 0;
};

}  // namespace QELT::VFX::Wreck
