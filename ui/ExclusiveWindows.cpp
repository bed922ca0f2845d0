/*
 * Keeps one shared record of the open window and the frame of its last reported close. Windows
 * report to it through NotifyOpening and NotifyClosed, and the queries read it back. Whenever one
 * window replaces another, the record changes first and the old window is told to close
 * afterwards.
 */
#include "ui/ExclusiveWindows.h"

#include "engine/Time.h"
#include "guidance/LevelUpChoiceScreen.h"
#include "hud/ChatController.h"
#include "input/audio/Sfx.h"
#include "ui/ConfirmDialog.h"
#include "ui/WindowHandle.h"

namespace QELT::UI {

namespace {
struct State {
    WindowHandle<IExclusiveWindow> active;
    std::int64_t closedFrame = -1;
};
State& S() {
    static State s;
    return s;
}

bool Alive(const State& s) {
    return s.active.Get() != nullptr;
}
void SetActive(IExclusiveWindow* w) {
    S().active = WindowHandle<IExclusiveWindow>(w);
}
}  // namespace

void ExclusiveWindows::NotifyOpening(IExclusiveWindow* w) {
    if (!w) return;
    State& s = S();
    IExclusiveWindow* previous = s.active.Get();  // none once destroyed
    if (w != previous) Audio::Sfx::Play(Audio::SfxId::WindowOpen);
    SetActive(w);
    // The record already names w, so a NotifyClosed that the previous window sends while closing
    // no longer matches and is ignored: no close sound, no new ClosedFrame.
    if (previous && w != previous) previous->CloseExclusive();
}

void ExclusiveWindows::NotifyClosed(IExclusiveWindow* w) {
    State& s = S();
    if (!w || w != s.active.Raw()) return;
    SetActive(nullptr);
    s.closedFrame = engine::Time::FrameCount();
    Audio::Sfx::Play(Audio::SfxId::WindowClose);
}

void ExclusiveWindows::CloseActive() {
    State& s = S();
    IExclusiveWindow* previous = s.active.Get();
    SetActive(nullptr);
    if (previous) previous->CloseExclusive();
}

bool ExclusiveWindows::AnyOpen() {
    return Alive(S());
}

IExclusiveWindow* ExclusiveWindows::Active() {
    return S().active.Get();
}

bool ExclusiveWindows::IsActiveObject(const void* object) {
    const State& s = S();
    // The cast gives the address of the whole object, which can differ from that of its interface
    // part, so both sides compare alike.
    return object && Alive(s) && dynamic_cast<const void*>(s.active.Get()) == object;
}

std::int64_t ExclusiveWindows::ClosedFrame() {
    return S().closedFrame;
}

bool ExclusiveWindows::EscapeTakenThisFrame() {
    const std::int64_t frame = engine::Time::FrameCount();
    // A window closed by this very press is no longer open when a later reader asks; closed in
    // frame 500, it still claims frame 500 but not 501.
    return ConfirmDialog::IsOpen() || AnyOpen() || S().closedFrame == frame ||
           Guidance::LevelUpChoiceScreen::IsOpen() || Guidance::LevelUpChoiceScreen::ClosedFrame() == frame ||
           Hud::ChatController::IsTyping();
}

void ExclusiveWindows::ResetForTests() {
    S() = State{};
}

}  // namespace QELT::UI
