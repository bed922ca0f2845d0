#pragma once
// SkillIconState: the bright or dimmed look of a skill icon (its sprite, the
// frame tint, the circle mask and whether it shows as available). The look is
// state kept here; the icon's drawing reads it.
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Graphic.h"

namespace QELT::UI {

class SkillIconState : public engine::Component {
public:
    static constexpr float DefaultUnavailableBrightness = 0.42f;

    std::string_view TypeName() const override { return "SkillIconState"; }

    const engine::ui::SpriteRef& IconSprite() const { return _iconSprite; }
    // Ignored for none or the same sprite.
    void SetIconSprite(engine::ui::SpriteRef sprite);
    engine::Color FrameTint() const { return _frameTint; }
    void SetFrameTint(engine::Color tint) { _frameTint = tint; }
    bool FrameIgnoresAvailability() const { return _frameIgnoresAvailability; }
    void SetFrameIgnoresAvailability(bool v) { _frameIgnoresAvailability = v; }
    std::optional<float> UnavailableBrightness() const { return _unavailableBrightness; }
    void SetUnavailableBrightness(std::optional<float> v) { _unavailableBrightness = v; }
    bool CircleIcon() const { return _circleIcon; }
    void SetCircleIcon(bool v) { _circleIcon = v; }

    bool Available() const { return _available; }
    void SetAvailable(bool available, bool instant);

private:
    engine::ui::SpriteRef _iconSprite;
    engine::Color _frameTint = engine::Color::White();
    bool _frameIgnoresAvailability = false;
    std::optional<float> _unavailableBrightness;
    bool _circleIcon = true;
    bool _available = true;
};

}  // namespace QELT::UI
