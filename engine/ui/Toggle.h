#pragma once
// Toggles and toggle groups. A click (or submit) flips the toggle; inside a
// group that does not allow switching off, the toggle that is on stays on and
// switching one on switches the others off. The check graphic is drawn only
// while the toggle is on.
#include <vector>

#include "engine/ui/Selectable.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    bool IsOn() const { return _isOn; }
    // Sets the value and raises ValueChanged when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* Group() const { return _group.Get(); }
    void SetGroup(ToggleGroup* group);
    Graphic* CheckGraphic() const { return _check.Get(); }
    void SetCheckGraphic(Graphic* g);

    Event<bool> ValueChanged;

    std::string_view KindName() const override { return "Toggle"; }
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowCheck();
    void Flip();
    bool _isOn = false;
    Ref<ToggleGroup> _group;
    Ref<Graphic> _check;
};

class ToggleGroup : public UiBehaviour {
public:
    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool v) { _allowSwitchOff = v; }
    void RegisterToggle(Toggle& t);
    void UnregisterToggle(Toggle& t);
    // Switches the other toggles off (with or without their notifications).
    void NotifyToggleOn(Toggle& t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* FirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Keeps one toggle on when switching off is not allowed.
    void EnsureValidState();

private:
    bool _allowSwitchOff = false;
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace engine::ui
