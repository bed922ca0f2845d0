/*
 * Runs one row of the key binding list: it shows an action's current binding, marks conflicts, and
 * captures a new key or mouse button. A click on the edit button starts listening; from then on
 * Update polls the keyboard and mouse until a press is captured or the listening is cancelled. The
 * rows share one record of which of them is listening, so starting one cancels another. A captured
 * binding goes to the callback given to Bind, and the label is then read back from KeybindManager.
 * Listening must end before the label is refreshed, because a refresh does nothing while the blink
 * owns the label.
 */
#include "input/settings/SettingsKeybindRow.h"

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/ui/Canvas.h"
#include "input/KeybindManager.h"
#include "ui/UiHoverFx.h"
#include "ui/UiTooltip.h"
#include "ui/UiTypography.h"

namespace QELT::Settings {

namespace {

using Input::GameAction;
using Input::InputBinding;
using Input::KeybindManager;

// State common to all rows. The hits buffer is kept between raycasts so its storage can be reused.
struct Shared {
    engine::Ref<SettingsKeybindRow> capturing;
    std::int64_t escapeFrame = -1;
    std::vector<engine::ui::RaycastResult> hits;
};

Shared& S() {
    static Shared shared;
    return shared;
}

constexpr std::string_view Dot = "•";

// The mouse buttons in the order a capture looks at them.
constexpr engine::MouseButton CaptureOrder[] = {engine::MouseButton::Left, engine::MouseButton::Right,
                                                engine::MouseButton::Middle, engine::MouseButton::Back,
                                                engine::MouseButton::Forward};

}  // namespace

// --- the shared state -------------------------------------------------------------------------

bool SettingsKeybindRow::OwnsEscapeThisFrame() {
    // The frame test covers the rest of the frame in which Escape ended a capture, when capturing
    // is already null. With Escape pressed in frame 500, this stays true through frame 500 and, if
    // no row listens again, is false in 501.
    return S().capturing.Get() != nullptr || S().escapeFrame == engine::Time::FrameCount();
}

SettingsKeybindRow* SettingsKeybindRow::Capturing() {
    return S().capturing.Get();
}

void SettingsKeybindRow::ResetStaticState() {
    S().capturing = nullptr;
    S().escapeFrame = -1;
    S().hits.clear();
}

std::string SettingsKeybindRow::Quiet(std::string_view text) {
    if (text.empty()) return {};
    return "<size=72%><i><color=#" + UI::UiTypography::MutedHexOn(UI::UiSurface::Dark) + ">" + std::string(text) +
           "</color></i></size>";
}

// --- life cycle ---------------------------------------------------------------------------------

void SettingsKeybindRow::Awake() {
    // Guards against subscribing twice, which would run each click handler twice.
    if (_wired) return;
    _wired = true;
    if (engine::ui::Button* b = editButton.Get()) _editToken = b->Clicked.Subscribe([this] { OnEditClicked(); });
    if (engine::ui::Button* b = unbindButton.Get()) _unbindToken = b->Clicked.Subscribe([this] { OnUnbindClicked(); });
}

void SettingsKeybindRow::OnDisable() {
    // Without this a row hidden in mid-capture would leave KeybindManager in capture mode and its
    // label on a blink dot.
    if (_listening) {
        StopListening();
        RefreshKeyLabel();
    }
    UI::UiTooltip::Cancel(this);
}

void SettingsKeybindRow::OnDestroy() {
    if (_wired) {
        if (engine::ui::Button* b = editButton.Get()) b->Clicked.Unsubscribe(_editToken);
        if (engine::ui::Button* b = unbindButton.Get()) b->Clicked.Unsubscribe(_unbindToken);
        _wired = false;
    }
    // Ends the manager's capture directly instead of through StopListening, so the label, effects
    // and hover actions are not touched during destruction.
    if (_listening) {
        _listening = false;
        if (KeybindManager* kb = KeybindManager::Instance()) kb->EndRebindCapture();
    }
    if (S().capturing.Get() == this) S().capturing = nullptr;
}

void SettingsKeybindRow::Bind(GameAction action, std::string_view name, std::string_view unboundText,
                              ConflictDescriber describer, CaptureCallback onCaptured) {
    _action = action;
    _unboundText = std::string(unboundText);
    _describer = std::move(describer);
    _onCaptured = std::move(onCaptured);
    if (engine::ui::Text* t = actionLabel.Get()) t->SetText(std::string(name));
    // Comes last because it reads the action, the unbound text and the describer stored above. If
    // the row is listening, the label waits until listening ends.
    RefreshKeyLabel();
}

// --- the key label ------------------------------------------------------------------------------

void SettingsKeybindRow::RefreshKeyLabel() {
    if (_listening) return;
    const KeybindManager* kb = KeybindManager::Instance();
    // With no manager the row shows as unbound, with its unbind button hidden.
    const InputBinding binding = kb ? kb->GetBinding(_action) : InputBinding::None;
    // Cleared here so that no conflicts survive from an earlier refresh when there is no manager.
    _conflicts.clear();
    if (kb) kb->GetConflicts(_action, binding, _conflicts);
    if (!_conflicts.empty()) {
        if (_describer) {
            _conflictTooltip = _describer(_conflicts);
        } else {
            // Without a describer the tooltip lists the enum names, so conflicts A and B give "A,
            // B".
            std::string names;
            for (GameAction a : _conflicts) {
                if (!names.empty()) names += ", ";
                names += EnumName(a);
            }
            _conflictTooltip = names;
        }
    } else {
        _conflictTooltip.reset();
        UI::UiTooltip::Cancel(this);
    }
    if (engine::ui::Text* t = keyLabel.Get()) {
        if (binding.IsNone()) {
            t->SetText(Quiet(_unboundText));
        } else if (!_conflicts.empty()) {
            t->SetText("<color=#" + UI::UiTypography::WarningHexOn(UI::UiSurface::Dark) + ">" +
                       KeybindManager::KeyLabel(binding) + "</color>");
        } else {
            t->SetText(KeybindManager::KeyLabel(binding));
        }
    }
    if (engine::ui::Button* b = unbindButton.Get()) {
        const bool show = !binding.IsNone();
        if (b->GetObject().ActiveSelf() != show) b->GetObject().SetActive(show);
    }
}

void SettingsKeybindRow::OnPointerEnter(engine::ui::PointerEventData& e) {
    if (_conflictTooltip && !_listening) UI::UiTooltip::Request(this, *_conflictTooltip, &e);
}

void SettingsKeybindRow::OnPointerExit(engine::ui::PointerEventData&) {
    UI::UiTooltip::Cancel(this);
}

// --- capturing ----------------------------------------------------------------------------------

void SettingsKeybindRow::OnEditClicked() {
    if (_listening) {
        CancelListening();
    } else {
        StartListening();
    }
}

void SettingsKeybindRow::OnUnbindClicked() {
    // Ends the capture first, otherwise the refresh below would return early and leave the old
    // label.
    if (_listening) CancelListening();
    if (KeybindManager* kb = KeybindManager::Instance()) kb->Unbind(_action);
    RefreshKeyLabel();
}

void SettingsKeybindRow::StartListening() {
    if (_listening) return;
    // The other row must cancel before this one begins: its cancel calls EndRebindCapture, which
    // would otherwise come after the BeginRebindCapture below and end the new capture.
    if (SettingsKeybindRow* other = S().capturing.Get(); other && other != this) other->CancelListening();
    S().capturing = this;
    _listening = true;
    UI::UiTooltip::Cancel(this);
    if (KeybindManager* kb = KeybindManager::Instance()) kb->BeginRebindCapture();
    if (UI::UiHoverFx* fx = editFx.Get()) fx->SetSelected(true);
    if (UI::UiRowHoverActions* actions = hoverActions.Get()) actions->SetPinned(true);
    StopRoutine(_blink);
    _blink = StartRoutine(Blink(blinkInterval));
}

void SettingsKeybindRow::CancelListening() {
    StopListening();
    RefreshKeyLabel();
}

// Leaves the label at whatever the blink last wrote, so callers refresh it afterwards.
void SettingsKeybindRow::StopListening() {
    _listening = false;
    if (KeybindManager* kb = KeybindManager::Instance()) kb->EndRebindCapture();
    if (S().capturing.Get() == this) S().capturing = nullptr;
    if (UI::UiHoverFx* fx = editFx.Get()) fx->SetSelected(false);
    if (UI::UiRowHoverActions* actions = hoverActions.Get()) actions->SetPinned(false);
    StopRoutine(_blink);
}

// Never finishes by itself; StopListening stops it. An interval of 0.5 shows the dot for half a
// second, then nothing for half a second.
engine::Routine SettingsKeybindRow::Blink(float interval) {
    bool on = true;
    for (;;) {
        if (engine::ui::Text* t = keyLabel.Get()) t->SetText(on ? std::string(Dot) : std::string());
        co_await engine::WaitSecondsRealtime{interval};
        on = !on;
    }
}

void SettingsKeybindRow::Update() {
    if (_listening) PollCapture();
}

// Takes at most one press per frame. Keys come before mouse buttons, and of two keys pressed in
// the same frame the lower number wins.
void SettingsKeybindRow::PollCapture() {
    if (const engine::Keyboard* keyboard = engine::Keyboard::Current()) {
        for (int number = 1; number <= engine::KeyCount; ++number) {
            const auto key = static_cast<engine::Key>(number);
            if (!keyboard->WasPressedThisFrame(key)) continue;
            // Escape always cancels, so a capture can't bind it.
            if (key == engine::Key::Escape) {
                S().escapeFrame = engine::Time::FrameCount();
                CancelListening();
            } else {
                Capture(InputBinding::FromKey(key));
            }
            return;
        }
    }
    const engine::Mouse* mouse = engine::Mouse::Current();
    if (!mouse) return;
    for (engine::MouseButton button : CaptureOrder) {
        const engine::ButtonControl* control = mouse->GetButton(button);
        if (!control || !control->WasPressedThisFrame()) continue;
        // A left click on a usable control cancels instead of binding, so the player can still
        // work the window. The other buttons bind even over a control.
        if (button == engine::MouseButton::Left && IsPointerOverSelectable(mouse->Position())) {
            CancelListening();
        } else {
            Capture(InputBinding::FromMouse(button));
        }
        return;
    }
}

bool SettingsKeybindRow::IsPointerOverSelectable(engine::Vector2 screenPoint) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    // With no event system a left click counts as being over nothing and is captured.
    if (!events) return false;
    std::vector<engine::ui::RaycastResult>& hits = S().hits;
    hits.clear();
    engine::ui::Canvas::ForceUpdateCanvases();  // rects laid out this frame, before the event system runs
    events->RaycastAll(screenPoint, hits);
    for (const engine::ui::RaycastResult& hit : hits) {
        if (!hit.object) continue;
        // The hit may be a child, such as the text on a button, so its parents are searched too. A
        // disabled control doesn't end the search, and every hit is tried, not just the first.
        for (engine::Object* o = hit.object; o; o = o->Parent()) {
            const engine::ui::Selectable* s = o->GetComponent<engine::ui::Selectable>();
            if (s && s->IsInteractable()) return true;
        }
    }
    return false;
}

void SettingsKeybindRow::Capture(InputBinding binding) {
    // Clears the listening flag before the callback runs, so the callback may start another
    // capture and the refresh below takes effect.
    StopListening();
    if (KeybindManager* kb = KeybindManager::Instance()) kb->SuppressUntilReleased(binding);
    // The row doesn't store the binding itself. If the callback leaves the manager unchanged, the
    // refresh shows the previous binding again.
    if (_onCaptured) _onCaptured(_action, binding);
    RefreshKeyLabel();
}

}  // namespace QELT::Settings
