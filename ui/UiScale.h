#pragma once
// The interface size the player chose (ten steps, 0.6 to 1.5) and the size in
// effect: on phones and tablets capped so that the usable canvas stays at least
// 960 units high. UiScaledCanvas applies it to a canvas and regenerates the
// canvas's texts once its size has settled after a change (0.15 s of unscaled time).
#include <array>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Canvas.h"

namespace QELT::UI {

class UiScale {
public:
    static constexpr engine::Vector2 ReferenceResolution{1920.0f, 1080.0f};
    static constexpr float MatchWidthOrHeight = 0.5f;
    static constexpr float MobileMinCanvasHeight = 960.0f;
    static constexpr std::array<float, 10> Values = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f};
    static constexpr int DefaultIndex = 4;

    static float ValueAt(int index);
    static void Set(float scale);
    static int MaxIndexForScreen();
    // Positive infinity when there is no cap (desktop, or no screen).
    static float MaxForScreen();
    // Recomputes when the screen size or the usable rect changed since the last computation.
    static void Refresh();
    static void ApplyTo(engine::ui::CanvasScaler* scaler);

    static float Requested();
    static float Current();
    static engine::Event<>& Changed();

    static void ResetForTests();
};

class UiScaledCanvas : public engine::Component {
public:
    static constexpr float SettleSeconds = 0.15f;
    std::string_view TypeName() const override { return "UiScaledCanvas"; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    bool ChangePending() const { return _changedAt >= 0.0f; }
    // Texts regenerated so far (tests).
    int Regenerations() const { return _regenerations; }

private:
    void ApplyScale();
    void RegenerateTexts();

    engine::ui::Canvas* _canvas = nullptr;
    engine::ui::CanvasScaler* _scaler = nullptr;
    engine::ui::RectTransform* _rect = nullptr;
    bool _measured = false;
    float _lastFactor = 0.0f;
    engine::Vector2 _lastSize{};
    float _changedAt = -1.0f;
    int _regenerations = 0;
    engine::EventToken _subscription{};
};

}  // namespace QELT::UI
