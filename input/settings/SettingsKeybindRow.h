#pragma once
// One key row of the settings window's Controls tab: the action's name, its
// bound key or mouse button, the capture of a new input (the next key or mouse
// button that goes down), unbinding, and the warning look while the input is
// shared with another action.
//
// At most one row in the application captures at a time. While it does, no
// game action fires (KeybindManager's capture mode); the captured input fires
// nothing until it is released. Escape cancels a capture and owns that frame's
// Escape, so that the window stays open. A left press over an interactable
// control cancels instead of binding the left button.
//
// The keyboard and mouse are read directly (engine::Keyboard, engine::Mouse):
// the interface gets no events for the back and forward buttons. Blinking runs
// on unscaled real time. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "input/GameAction.h"
#include "input/InputBinding.h"

namespace QELT::UI {
class UiHoverFx;
class UiRowHoverActions;
}  // namespace QELT::UI

namespace QELT::Settings {

class SettingsKeybindRow : public engine::Component,
                           public engine::ui::IPointerEnterHandler,
                           public engine::ui::IPointerExitHandler {
public:
    using ConflictDescriber = std::function<std::string(const std::vector<Input::GameAction>&)>;
    using CaptureCallback = std::function<void(Input::GameAction, Input::InputBinding)>;

    std::string_view TypeName() const override { return "SettingsKeybindRow"; }

    // --- template parts (each may be missing) ---
    engine::Ref<engine::ui::Text> actionLabel;
    engine::Ref<engine::ui::Text> keyLabel;
    engine::Ref<engine::ui::Button> editButton;
    engine::Ref<UI::UiHoverFx> editFx;
    engine::Ref<engine::ui::Button> unbindButton;
    engine::Ref<UI::UiRowHoverActions> hoverActions;
    float blinkInterval = 0.4f;

    void Bind(Input::GameAction action, std::string_view name, std::string_view unboundText,
              ConflictDescriber describer, CaptureCallback onCaptured);
    // The key label, conflict tooltip and unbind button from the bindings; nothing while capturing.
    void RefreshKeyLabel();
    void StartListening();
    void CancelListening();
    bool IsListening() const { return _listening; }
    Input::GameAction Action() const { return _action; }
    const std::optional<std::string>& ConflictTooltip() const { return _conflictTooltip; }

    // A row captures, or Escape cancelled a capture in this frame.
    static bool OwnsEscapeThisFrame();
    static SettingsKeybindRow* Capturing();
    // The muted small italic form of a text; empty stays empty.
    static std::string Quiet(std::string_view text);
    // Back to no capturing row and no Escape frame (once before the first scene).
    static void ResetStaticState();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;

private:
    void OnEditClicked();
    void OnUnbindClicked();
    void StopListening();
    void Capture(Input::InputBinding binding);
    void PollCapture();
    static bool IsPointerOverSelectable(engine::Vector2 screenPoint);
    engine::Routine Blink(float interval);

    Input::GameAction _action = Input::GameAction::None;
    std::string _unboundText;
    ConflictDescriber _describer;
    CaptureCallback _onCaptured;
    std::optional<std::string> _conflictTooltip;
    bool _listening = false;
    engine::RoutineHandle _blink;
    std::vector<Input::GameAction> _conflicts;
    bool _wired = false;
    engine::EventToken _editToken = 0, _unbindToken = 0;
};

}  // namespace QELT::Settings
