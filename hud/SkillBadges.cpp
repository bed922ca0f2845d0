/*
 * Runs the key label and the on-state badge of a skill button, two components that share no state.
 * The key badge subscribes to binding changes while enabled, or starts a routine that does so once
 * the manager exists, and each change leads to Apply. The toggle badge takes its target from
 * SetOn; Update moves the fade position with StepFade, and Redraw turns it into alpha and scale.
 */
#include "hud/SkillBadges.h"

#include <cmath>

#include "engine/Localisation.h"
#include "engine/Time.h"
#include "hud/SkillIconState.h"
#include "input/KeybindManager.h"
#include "ui/Loc.h"

namespace QELT::Hud {

// --- SkillKeybindBadge ---------------------------------------------------------

void SkillKeybindBadge::SetAction(Input::GameAction newAction) {
    if (action == newAction) return;
    action = newAction;
    Apply();
}

void SkillKeybindBadge::Awake() {
    _background = GetComponent<engine::ui::Image>();
}

void SkillKeybindBadge::OnEnable() {
    if (Input::KeybindManager::Instance()) {
        Subscribe();
    } else {
        _waitRoutine = StartRoutine(WaitForManager());
    }
    Apply();
}

void SkillKeybindBadge::OnDisable() {
    // The wait is stopped first, since it could otherwise subscribe a disabled badge.
    StopRoutine(_waitRoutine);
    if (_subscribed) {
        if (Input::KeybindManager* manager = Input::KeybindManager::Instance()) {
            manager->OnBindingsChanged.Unsubscribe(_bindingsToken);
        }
    }
    // Cleared even when the manager is already gone, so that the next OnEnable can subscribe
    // again.
    _subscribed = false;
}

void SkillKeybindBadge::Subscribe() {
    Input::KeybindManager* manager = Input::KeybindManager::Instance();
    // Reached from both OnEnable and the wait; the flag keeps a single subscription, as only one
    // token is stored.
    if (!manager || _subscribed) return;
    _bindingsToken = manager->OnBindingsChanged.Subscribe([this] { Apply(); });
    _subscribed = true;
}

engine::Routine SkillKeybindBadge::WaitForManager() {
    while (!Input::KeybindManager::Instance()) co_await engine::NextFrame{};
    Subscribe();
    Apply();
}

void SkillKeybindBadge::Apply() {
    const Input::KeybindManager* manager = Input::KeybindManager::Instance();
    // No manager, no action or an unbound key with an empty label all hide the text together with
    // its background.
    const std::string label =
        manager && action != Input::GameAction::None ? manager->GetKeyLabel(action) : std::string();
    const bool shown = !label.empty();
    if (engine::ui::Text* text = keyText.Get()) {
        text->SetText(label);
        text->SetEnabled(shown);
    }
    if (engine::ui::Image* background = _background.Get()) background->SetEnabled(shown);
}

// --- SkillToggleIndicator --------------------------------------------------------

float SkillToggleIndicator::EaseOutBack(float x) {
    // Starts at 0 and ends at 1, passing above 1 on the way: x = 0.6 gives 1 - 0.173 + 0.272,
    // about 1.10.
    const float d = x - 1.0f;
    return 1.0f + 2.70158f * d * d * d + 1.70158f * d * d;
}

void SkillToggleIndicator::SetOn(bool on) {
    if (!_initialized) {
        _initialized = true;
        _target = on;
        _t = on ? 1.0f : 0.0f;
        Redraw();
        return;
    }
    _target = on;
}

void SkillToggleIndicator::Awake() {
    if (engine::ui::Image* background = badgeBackground.Get()) background->SetColor(accent);
    Redraw();
}

void SkillToggleIndicator::OnEnable() {
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        ApplyLabel();
    });
    _localeSubscribed = true;
    ApplyLabel();
}

void SkillToggleIndicator::OnDisable() {
    if (_localeSubscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _localeSubscribed = false;
}

void SkillToggleIndicator::Update() {
    // A duration of zero or less gives step 0, which StepFade takes as a jump to the target.
    const float step = duration > 0.0f ? engine::Time::UnscaledDeltaTime() / duration : 0.0f;
    if (UI::StepFade(_t, _target ? 1.0f : 0.0f, step)) Redraw();
}

void SkillToggleIndicator::ApplyLabel() {
    engine::ui::Text* text = badgeText.Get();
    if (!text || labelKey.empty()) return;
    text->SetText(UI::Loc::L(labelKey));
}

void SkillToggleIndicator::Redraw() {
    if (engine::ui::CanvasGroup* group = badgeGroup.Get()) group->SetAlpha(_t);
    if (engine::Object* b = badge.Get()) {
        // With popFromScale 0.6 the scale starts at 0.6, is about 1.04 at fade position 0.6 and
        // settles at 1. While the badge fades out it stays at 1, so the overshoot does not play
        // backwards.
        const float s = _target ? popFromScale + (1.0f - popFromScale) * EaseOutBack(_t) : 1.0f;
        b->SetLocalScale({s, s, 1.0f});
    }
}

}  // namespace QELT::Hud
