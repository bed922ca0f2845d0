#pragma once
// The usable part of the screen: the device safe area, on phones and tablets
// narrowed by a side margin of 2 % of the longer screen side, and components
// that keep rects inside it.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace QELT::UI {

// Margins of the usable rect in canvas units.
struct CanvasInsets {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    bool operator==(const CanvasInsets&) const = default;
};

class ScreenInsets {
public:
    static constexpr float MobileSideMarginFraction = 0.02f;

    // The usable rect in screen pixels (x, y, width, height; y up).
    static engine::ui::Rect UsableRectPixels();
    // The same from a given screen and safe area (the rule itself).
    static engine::ui::Rect UsableRect(int screenWidth, int screenHeight, engine::ui::Rect safeArea, bool mobile);
    // Margins of the usable rect in the units of the canvas's root canvas (factor 1
    // without a canvas or with a factor that is not positive).
    static CanvasInsets InsetsInCanvasUnits(const engine::ui::Canvas* canvas);
    static CanvasInsets InsetsForScale(float scaleFactor);
};

// Pins its rect's anchors to the usable rect.
class SafeAreaFitter : public engine::Component {
public:
    std::string_view TypeName() const override { return "SafeAreaFitter"; }
    void OnEnable() override { Apply(true); }
    void LateUpdate() override { Apply(false); }

private:
    void Apply(bool force);
    engine::ui::Rect _applied{};
    int _screenW = 0;
    int _screenH = 0;
};

// Lets a background reach into the screen margins on chosen sides while its
// content stays over the usable area.
class SafeAreaBleed : public engine::Component {
public:
    std::string_view TypeName() const override { return "SafeAreaBleed"; }

    engine::Ref<engine::ui::RectTransform> content;
    bool left = false;
    bool bottom = false;
    bool right = true;
    bool top = false;

    void Awake() override;
    void OnEnable() override { Apply(true); }
    void LateUpdate() override { Apply(false); }

private:
    void Apply(bool force);
    engine::ui::RectTransform* _rect = nullptr;
    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Vector2 _offsetMin{}, _offsetMax{};
    engine::Vector2 _contentMin{}, _contentMax{};
    engine::ui::Rect _applied{};
    int _screenW = 0;
    int _screenH = 0;
    float _scale = -1.0f;
};

}  // namespace QELT::UI
