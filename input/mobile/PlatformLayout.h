#pragma once
// The small layout components that re-place, resize, hide or restyle an
// interface element authored for the desktop when the client runs on a phone
// or tablet (PlatformHud::IsMobile), dock elements above the on-screen
// keyboard and enlarge touch targets. All lengths are canvas units unless
// pixels are named. On a desktop platform each leaves its element as
// authored. Main thread only; nothing here allocates per frame.
//
// PlatformLayout: the element's own mobile anchor, pivot and position, moved
// inside the safe-area insets; bottom-anchored with mobileAboveKeyboard it
// docks mobileKeyboardGap above the keyboard (SoftKeyboardArea::HeightPx), and
// with mobileFitAboveKeyboard and a bottom pivot it shortens so that it stays
// mobileKeyboardTopMargin below the top inset, regaining its base size when
// the keyboard closes. A pass runs on every enabling and when a watched value
// (usable rect, screen size, canvas scale, the parent's position when placed on
// the root canvas, the keyboard height when docking) changed; Applied is raised
// after a pass that changed the size or the docking state.
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace QELT::UI {
class SkillIconState;
}

namespace QELT::Mobile {

class PlatformLayout : public engine::Component {
public:
    std::string_view TypeName() const override { return "PlatformLayout"; }

    engine::Vector2 mobileAnchor{1.0f, 1.0f};
    engine::Vector2 mobilePivot{1.0f, 1.0f};
    engine::Vector2 mobilePosition{-10.0f, -10.0f};
    bool mobileAnchorToCanvas = false;
    float mobileScale = 1.0f;
    engine::Vector2 mobileSize{};
    bool mobileFromSafeArea = true;
    bool mobileAboveKeyboard = false;
    float mobileKeyboardGap = 12.0f;
    bool mobileFitAboveKeyboard = false;
    float mobileKeyboardTopMargin = 12.0f;

    // Raised after a layout pass changed the element's size or its docking state.
    engine::Event<> Applied;

    // The element docks itself above the keyboard.
    bool DocksAboveKeyboard() const { return mobileAboveKeyboard && IsActiveAndEnabled(); }
    // One layout pass.
    void Apply();
    engine::Vector2 BaseSize() const { return _baseSize; }

    void OnEnable() override;
    void LateUpdate() override;

private:
    bool Resize(bool docked, float y, float topInset, const engine::ui::RectTransform* root);

    engine::Ref<engine::ui::RectTransform> _rect;
    engine::Ref<engine::ui::Canvas> _canvas;
    bool _initialised = false;
    engine::ui::Rect _usable{};
    int _screenWidth = 0;
    int _screenHeight = 0;
    float _canvasScale = 1.0f;
    engine::Vector3 _parentPosition{};
    float _keyboard = 0.0f;
    engine::Vector2 _baseSize{};
};

// Amounts added on mobile to the rect's lower-left and upper-right offsets, once when it wakes.
class PlatformOffset : public engine::Component {
public:
    std::string_view TypeName() const override { return "PlatformOffset"; }
    engine::Vector2 mobileOffsetMin{};
    engine::Vector2 mobileOffsetMax{};
    void Awake() override;
};

// Deactivates its object when it wakes on the other kind of platform.
class PlatformVisibility : public engine::Component {
public:
    enum class Platform : int { PcOnly = 0, MobileOnly = 1 };
    std::string_view TypeName() const override { return "PlatformVisibility"; }
    Platform showOn = Platform::PcOnly;
    void Awake() override;
};

// The element's mobile size and a minimum touchable area: the graphic's hit
// area grows (never shrinks) to the minimum, centred on the drawn rect; a
// transparent, culled image takes the hits where the element has no graphic.
// Applied when it wakes and whenever the rect's dimensions change.
class TouchSize : public engine::Component {
public:
    std::string_view TypeName() const override { return "TouchSize"; }
    engine::Vector2 mobileSize{};
    engine::Vector2 minHitArea{};
    engine::Vector2 mobileMinHitArea{};
    engine::Vector2 mobileGridCell{};

    void Awake() override;
    void OnDestroy() override;
    void ApplyHitArea();

private:
    engine::Ref<engine::ui::RectTransform> _rect;
    engine::Ref<engine::ui::Graphic> _graphic;
    bool _ready = false;
    engine::EventToken _sizeToken = 0;
};

// The round look of a skill button on mobile: disc backgrounds, a ring frame,
// the frame tint and the circular icon.
class SkillButtonMobileStyle : public engine::Component {
public:
    static constexpr engine::Color DefaultFrameTint{0.922f, 0.78f, 0.451f, 1.0f};
    std::string_view TypeName() const override { return "SkillButtonMobileStyle"; }

    engine::Ref<engine::ui::Image> background;
    engine::Ref<engine::ui::Image> overlay;
    engine::Ref<engine::ui::Image> frame;
    engine::Ref<UI::SkillIconState> iconState;
    engine::ui::SpriteRef disc;
    engine::ui::SpriteRef ring;
    engine::Color frameTint = DefaultFrameTint;

    // Sets the image's sprite when both are present.
    static void SetSprite(engine::ui::Image* image, const engine::ui::SpriteRef& sprite);
    void Awake() override;
};

// Centres its element vertically on the target's centre, every frame after all updates.
class CenterYOn : public engine::Component {
public:
    std::string_view TypeName() const override { return "CenterYOn"; }
    engine::Ref<engine::ui::RectTransform> target;
    void LateUpdate() override;
};

}  // namespace QELT::Mobile
