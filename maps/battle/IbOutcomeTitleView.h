#pragma once
// IbOutcomeTitleView: the island battle's outcome title ("UI/IbOutcomeTitle"),
// the large word that lands over a dimming backdrop near the end of the
// finale. Its motion is drawn by the two materials of the verdict's look: the
// view copies them, fits the text and writes the times and the title's
// geometry once in Play (and the exit time once more in Exit); the shaders do
// the rest on the game clock (UiShaderClock).
//
// Before Play, ImpactAt is +infinity and RevealedAt -infinity, so nothing
// reacts to an impact. Main thread only.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "maps/battle/IbOutcomeStyle.h"

namespace engine {
class Material;
class Object;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace QELT::Maps {

class IbOutcomeTitleView : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "UI/IbOutcomeTitle";
    static constexpr float NoExit = 1000000.0f;
    static constexpr float MaxWidthFraction = 0.86f;
    static constexpr float HoldRevealedSeconds = 3.0f;

    std::string_view TypeName() const override { return "IbOutcomeTitleView"; }

    // Set by the template.
    std::shared_ptr<const IbOutcomeStyle> _style;
    engine::Ref<engine::ui::Image> _backdrop;
    engine::Ref<engine::ui::Text> _title;

    // The template instantiated under parent, stretched over it and drawn last;
    // none (with a warning) when the template is missing.
    static IbOutcomeTitleView* Create(engine::Object& parent);

    // Plays the verdict's sound, takes its look and starts the title at showAt,
    // with the backdrop dimming over dim (start, full, end) to dimLevels (at
    // full, at end). A look without both materials hides the view.
    void Play(IbOutcomeStyle::Verdict verdict, const std::string& text, float showAt, engine::Vector3 dim,
              engine::Vector2 dimLevels);
    // Sends the title off no earlier than HoldRevealedSeconds after it was fully
    // revealed: (seconds from now until its fade begins, length of the fade);
    // (0, 0) before the materials were set.
    std::pair<float, float> Exit();

    const IbOutcomeStyle::Look* Look() const { return _look; }
    float ImpactAt() const { return _impactAt; }
    float RevealedAt() const { return _revealedAt; }
    const std::shared_ptr<engine::Material>& TitleMaterial() const { return _titleMat; }
    const std::shared_ptr<engine::Material>& BackdropMaterial() const { return _backdropMat; }

    void OnDestroy() override;

private:
    void FitText(const std::string& text);
    void WriteTitleRect();

    std::shared_ptr<engine::Material> _titleMat;
    std::shared_ptr<engine::Material> _backdropMat;
    const IbOutcomeStyle::Look* _look = nullptr;
    float _impactAt = std::numeric_limits<float>::infinity();
    float _revealedAt = -std::numeric_limits<float>::infinity();
};

// On the title's text: gives every glyph vertex its offset from its own
// letter's centre, in canvas units, in the second texture-coordinate set, so
// that the title's shader can move, scale or turn each letter about its centre.
class IbOutcomeTitleText : public engine::Component {
public:
    std::string_view TypeName() const override { return "IbOutcomeTitleText"; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::ui::Text> _text;
    std::uint64_t _token = 0;
};

}  // namespace QELT::Maps
