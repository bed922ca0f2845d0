#pragma once
// The two small badges of a skill button. SkillKeybindBadge shows the key bound
// to an action and follows rebinding live; when the key-binding manager is not
// there yet it tries again once a frame until it is. SkillToggleIndicator is the
// on-state badge of a toggle skill: it pops in from popFromScale with an
// overshoot while it fades in, and fades out at full size. Both jump to their
// first state and fade in unscaled time.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "input/GameAction.h"

namespace QELT::Hud {

class SkillKeybindBadge : public engine::Component {
public:
    std::string_view TypeName() const override { return "SkillKeybindBadge"; }

    Input::GameAction action = Input::GameAction::None;
    engine::Ref<engine::ui::Text> keyText;

    // Re-labels on a change.
    void SetAction(Input::GameAction newAction);
    void Refresh() { Apply(); }
    bool Subscribed() const { return _subscribed; }
    bool Waiting() const { return static_cast<bool>(_waitRoutine); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
    void Subscribe();
    engine::Routine WaitForManager();

    engine::Ref<engine::ui::Image> _background;
    bool _subscribed = false;
    engine::EventToken _bindingsToken = 0;
    engine::RoutineHandle _waitRoutine;
};

class SkillToggleIndicator : public engine::Component {
public:
    static constexpr engine::Color DefaultAccent{0.85f, 0.72f, 0.38f, 1.0f};

    std::string_view TypeName() const override { return "SkillToggleIndicator"; }

    engine::Ref<engine::Object> badge;
    engine::Ref<engine::ui::CanvasGroup> badgeGroup;
    engine::Ref<engine::ui::Image> badgeBackground;
    engine::Ref<engine::ui::Text> badgeText;
    engine::Color accent = DefaultAccent;
    std::string labelKey = "hud.skill_auto";
    float duration = 0.15f;
    float popFromScale = 0.6f;

    // The first call jumps to the state, later ones set the fade target.
    void SetOn(bool on);
    bool Target() const { return _target; }
    float FadePosition() const { return _t; }
    // The ease-out-back of the pop: 1 + 2.70158 (x - 1)^3 + 1.70158 (x - 1)^2.
    static float EaseOutBack(float x);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ApplyLabel();
    void Redraw();

    bool _initialized = false;
    bool _target = false;
    float _t = 0.0f;
    engine::EventToken _localeToken = 0;
    bool _localeSubscribed = false;
};

}  // namespace QELT::Hud
