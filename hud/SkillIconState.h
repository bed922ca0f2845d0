#pragma once
// The bright or dimmed look of a skill button: the icon's saturation and
// brightness and the frame's brightness follow the fade position _t (0
// unavailable, 1 available), which moves over `duration` of unscaled time. The
// icon draws through its own copy of `iconMaterial` (made at the first
// SetAvailable, named "<source> (Instance)"), so one button's look never leaks
// into another's. Also used by the skill-tree nodes and the phone's buttons;
// without an icon set, the image on its own object is the icon.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"

namespace QELT::UI {

class SkillIconState : public engine::Component {
public:
    static constexpr float DefaultUnavailableBrightness = 0.42f;
    static constexpr float DefaultFrameUnavailableBrightness = 0.55f;
    static constexpr float DefaultDuration = 0.12f;

    std::string_view TypeName() const override { return "SkillIconState"; }

    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Image> frame;
    // Its shader has the floats "_Saturation" and "_CircleMask" and the vector "_IconUV".
    std::shared_ptr<engine::Material> iconMaterial;
    float unavailableBrightness = DefaultUnavailableBrightness;
    float frameUnavailableBrightness = DefaultFrameUnavailableBrightness;
    float duration = DefaultDuration;

    // Instant, or the very first call: jump to the state; otherwise fade to it.
    void SetAvailable(bool available, bool instant);
    void SetFrameIgnoresAvailability(bool ignores);
    bool FrameIgnoresAvailability() const { return _frameIgnoresAvailability; }
    // Replaces unavailableBrightness while present.
    void SetUnavailableBrightness(std::optional<float> brightness);
    std::optional<float> UnavailableBrightness() const { return _unavailableBrightnessOverride; }
    void SetCircleIcon(bool circle);
    bool CircleIcon() const { return _circleIcon; }
    // The frame's colour before brightness (its alpha is not applied).
    void SetFrameTint(engine::Color tint);
    engine::Color FrameTint() const { return _frameTint; }
    // The icon's sprite; setting ignores an empty sprite or the one already shown.
    engine::ui::SpriteRef IconSprite() const;
    void SetIconSprite(engine::ui::SpriteRef sprite);
    float FrameBrightness() const;
    float IconBrightness() const;

    bool Available() const { return _available; }
    float FadePosition() const { return _t; }
    // The icon's own material, once made.
    const std::shared_ptr<engine::Material>& MaterialInstance() const { return _matInstance; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EnsureMaterialInstance();
    void ApplyCircleMask();
    void Redraw();
    void ApplyFrameColor();

    std::shared_ptr<engine::Material> _matInstance;
    bool _initialized = false;
    bool _available = true;
    float _t = 1.0f;
    bool _circleIcon = false;
    engine::Color _frameTint{1.0f, 1.0f, 1.0f, 1.0f};
    bool _frameIgnoresAvailability = false;
    std::optional<float> _unavailableBrightnessOverride;
};

// Moves a fade position towards its target by step, never past it; false (and
// nothing moved) when it already sits on the target within a relative
// tolerance of one millionth (at least eight times the smallest float).
bool StepFade(float& t, float target, float step);

}  // namespace QELT::UI
