#include "ui/ExclusiveWindows.h"

#include "engine/Time.h"
#include "guidance/LevelUpChoiceScreen.h"
#include "hud/ChatController.h"
#include "input/Sfx.h"
#include "ui/ConfirmDialog.h"

namespace QELT::UI {

namespace {
struct State {
    IExclusiveWindow* active = nullptr;
    // When the window is an engine component: its handle, which reads empty once destroyed.
    engine::Ref<engine::Component> component;
    bool isComponent = false;
    std::int64_t closedFrame = -1;
};
State& S() {
    static State s;
    return s;
}

bool Alive(const State& s) {
    return s.active && (!s.isComponent || s.component.Get() != nullptr);
}
void SetActive(IExclusiveWindow* w) {
    State& s = S();
    s.active = w;
    auto* component = dynamic_cast<engine::Component*>(w);
    s.isComponent = component != nullptr;
    s.component = component;
}
}  // namespace

void ExclusiveWindows::NotifyOpening(IExclusiveWindow* w) {
    if (!w) return;
    State& s = S();
    IExclusiveWindow* previous = s.active;
    const bool previousAlive = Alive(s);
    if (w != previous) Input::Sfx::Play(Input::SfxId::WindowOpen);
    SetActive(w);
    if (w != previous && previous && previousAlive) previous->CloseExclusive();
}

void ExclusiveWindows::NotifyClosed(IExclusiveWindow* w) {
    State& s = S();
    if (!w || w != s.active) return;
    SetActive(nullptr);
    s.closedFrame = engine::Time::FrameCount();
    Input::Sfx::Play(Input::SfxId::WindowClose);
}

void ExclusiveWindows::CloseActive() {
    State& s = S();
    IExclusiveWindow* previous = s.active;
    const bool alive = Alive(s);
    SetActive(nullptr);
    if (previous && alive) previous->CloseExclusive();
}

bool ExclusiveWindows::AnyOpen() {
    return Alive(S());
}

IExclusiveWindow* ExclusiveWindows::Active() {
    return Alive(S()) ? S().active : nullptr;
}

bool ExclusiveWindows::IsActiveObject(const void* object) {
    const State& s = S();
    return object && Alive(s) && dynamic_cast<const void*>(s.active) == object;
}

std::int64_t ExclusiveWindows::ClosedFrame() {
    return S().closedFrame;
}

bool ExclusiveWindows::EscapeTakenThisFrame() {
    const std::int64_t frame = engine::Time::FrameCount();
    return ConfirmDialog::IsOpen() || AnyOpen() || S().closedFrame == frame ||
           Guidance::LevelUpChoiceScreen::IsOpen() || Guidance::LevelUpChoiceScreen::ClosedFrame() == frame ||
           Hud::ChatController::IsTyping();
}

void ExclusiveWindows::ResetForTests() {
    S() = State{};
}

}  // namespace QELT::UI
