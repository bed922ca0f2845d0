/*
 * Holds the keyboard, mouse and touch screen along with the reports waiting to change them. Queue
 * and QueueAt only store; BeginFrame gathers the due reports and gives each to Apply, which
 * attaches the device if needed and calls the InputAccess writers. These stamp changes with the
 * frame number, and readers compare the stamp with the current frame. A key pressed and released
 * by reports of one frame therefore ends up not held, yet answers both one-frame questions.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/WipeText.h"
#include "engine/input/InputAccess.h"

namespace engine {

namespace {

// The time in at orders the queue and decides when the report is due; event.time, which differs if
// the caller set it, is what a touch records.
struct TimedEvent {
    double at;
    InputEvent event;
};

// A device that is never freed: a pointer to it kept past its detach still reads
// (stale) memory of the right type, never freed memory.
template <typename Device>
struct Slot {
    Device device;
    bool present = false;

    Device* Get() { return present ? &device : nullptr; }
    // Attached fresh (nothing held) when absent.
    Device& Ensure() {
        // The reset happens in place, so a pointer kept from before a detach sees the fresh device
        // after it. A device already present keeps its state: a second Attach releases no held
        // key.
        if (!present) {
            device = Device();
            present = true;
        }
        return device;
    }
    // Only the flag changes; the contents stay as they were until Ensure replaces them.
    void Detach() { present = false; }
    explicit operator bool() const { return present; }
};

struct InputState {
    Slot<Keyboard> keyboard;
    Slot<Mouse> mouse;
    Slot<Touchscreen> touchscreen;
    bool tracking = false;
    std::vector<InputEvent> queued;
    std::vector<InputEvent> applying;  // reused every frame
    std::vector<TimedEvent> timed;     // sorted by time, queueing order on ties
};

InputState& Input() {
    static InputState* state = new InputState();  // read by components until process exit
    return *state;
}

}  // namespace

namespace detail {

const Keyboard* InputAccess::CurrentKeyboard() {
    return Input().keyboard.Get();
}
const Mouse* InputAccess::CurrentMouse() {
    return Input().mouse.Get();
}
const Touchscreen* InputAccess::CurrentTouchscreen() {
    return Input().touchscreen.Get();
}
bool& InputAccess::Tracking() {
    return Input().tracking;
}

void InputAccess::Press(ButtonControl& b, std::int64_t frame) {
    if (b._pressed) return;  // a held key's repeats are no new press
    b._pressed = true;
    b._downFrame = frame;
}

// A button that is not held gets no stamp, so a KeyUp that has just attached a fresh keyboard
// shows no release.
void InputAccess::Release(ButtonControl& b, std::int64_t frame) {
    if (!b._pressed) return;
    b._pressed = false;
    b._upFrame = frame;
}

// The first text of a frame wipes the older text and later ones append: reports of "a" and then
// "b" in one frame read as "ab".
void InputAccess::AddText(Keyboard& kb, const std::string& text, std::int64_t frame) {
    if (kb._textFrame != frame) WipeText(kb._text);
    kb._textFrame = frame;
    kb._text += text;
}

void InputAccess::ForgetOldText(Keyboard& kb, std::int64_t frame) {
    if (kb._textFrame != frame && !kb._text.empty()) WipeText(kb._text);
}

// Sums the steps within a frame: from x = 10, moves to 15 and then 12 give 5 - 3 = 2. The step
// must be taken before _position is overwritten.
void InputAccess::MoveMouse(Mouse& mouse, Vector2 position, std::int64_t frame) {
    if (mouse._deltaFrame != frame) mouse._delta = {};
    mouse._deltaFrame = frame;
    mouse._delta += position - mouse._position;
    mouse._position = position;
}

void InputAccess::AddScroll(Mouse& mouse, Vector2 delta, std::int64_t frame) {
    if (mouse._scrollFrame != frame) mouse._scroll = {};
    mouse._scrollFrame = frame;
    mouse._scroll += delta;
}

// Finished touches stay listed through the frame that ended them and go here. The primary flag is
// cleared only once its touch is gone, which keeps PrimaryTouch answering during that last frame.
void InputAccess::BeginTouchFrame(Touchscreen& screen) {
    auto& touches = screen._touches;
    std::erase_if(touches, [](const Touch& t) { return !t.IsActive(); });
    for (Touch& t : touches) t._phase = TouchPhase::Stationary;
    if (screen._hasPrimary && screen.FindTouch(screen._primaryId) == nullptr) screen._hasPrimary = false;
}

void InputAccess::ApplyTouch(Touchscreen& screen, const InputEvent& e, double time, std::int64_t frame) {
    auto& touches = screen._touches;
    auto found = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t._id == e.touchId; });
    if (e.kind == InputEvent::Kind::TouchBegin) {
        // This also drops an id reused in the very frame its earlier touch ended, as that touch is
        // still listed.
        if (found != touches.end()) {
            Log::Warning("[Input] Touch " + std::to_string(e.touchId) + " began while already listed; dropped");
            return;
        }
        if (touches.size() >= Touchscreen::MaxTouches) {
            Log::Warning("[Input] Touch " + std::to_string(e.touchId) + " began with " +
                         std::to_string(Touchscreen::MaxTouches) + " touches listed; dropped");
            return;
        }
        // Worked out before push_back, or the new touch itself would count as active.
        const bool screenFree =
            std::none_of(touches.begin(), touches.end(), [](const Touch& t) { return t.IsActive(); });
        Touch t;
        t._id = e.touchId;
        t._phase = TouchPhase::Began;
        t._position = t._startPosition = e.position;
        t._startTime = t._endTime = time;
        t._beganFrame = frame;
        touches.push_back(t);
        // Only a touch landing on a free screen becomes primary. If touch 1 is primary and 2 is
        // also down, lifting 1 does not pass the role to 2; a new touch gets it only after 2 is up
        // and 1 has left the list.
        if (screenFree && !screen._hasPrimary) {
            screen._hasPrimary = true;
            screen._primaryId = e.touchId;
            screen._primaryPosition = e.position;
            Press(screen._press, frame);
        }
        return;
    }
    if (found == touches.end() || !found->IsActive()) {
        Log::Warning("[Input] Report for touch " + std::to_string(e.touchId) + " that is not on the screen; dropped");
        return;
    }
    Touch& t = *found;
    const bool primary = screen._hasPrimary && screen._primaryId == t._id;
    t._endTime = time;
    switch (e.kind) {
    case InputEvent::Kind::TouchMove:
        // Began outlasts moves within the same frame, so a reader of the phase does not miss the
        // start.
        if (t._position != e.position && t._phase != TouchPhase::Began) t._phase = TouchPhase::Moved;
        t._position = e.position;
        break;
    case InputEvent::Kind::TouchEnd:
        t._position = e.position;
        t._phase = TouchPhase::Ended;
        break;
    // The position stays at the last one reported, because a cancel brings none.
    default:  // TouchCancel
        t._phase = TouchPhase::Canceled;
        break;
    }
    // The screen's press follows the primary touch alone and is released by an end or a cancel
    // alike.
    if (primary) {
        screen._primaryPosition = t._position;
        if (!t.IsActive()) Release(screen._press, frame);
    }
}

}  // namespace detail

namespace {

using detail::InputAccess;

void Apply(InputState& st, const InputEvent& e, double frameTime, std::int64_t frame) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
    case Kind::Attach:
        switch (e.device) {
        case InputDevice::Keyboard:
            st.keyboard.Ensure();
            break;
        case InputDevice::Mouse:
            st.mouse.Ensure();
            break;
        case InputDevice::Touchscreen:
            st.touchscreen.Ensure();
            break;
        }
        return;
    case Kind::Detach:
        switch (e.device) {
        case InputDevice::Keyboard:
            st.keyboard.Detach();
            break;
        case InputDevice::Mouse:
            st.mouse.Detach();
            break;
        case InputDevice::Touchscreen:
            st.touchscreen.Detach();
            break;
        }
        return;
    case Kind::KeyDown:
    case Kind::KeyUp: {
        // Attaching comes before the number check, so a dropped report still makes the keyboard
        // present.
        Keyboard& kb = st.keyboard.Ensure();
        if (!IsKeyNumber(static_cast<int>(e.key))) {
            Log::Warning("[Input] Report for key number " + std::to_string(static_cast<int>(e.key)) +
                         " that the keyboard does not have; dropped");
            return;
        }
        ButtonControl& b = InputAccess::Key(kb, e.key);
        if (e.kind == Kind::KeyDown)
            InputAccess::Press(b, frame);
        else
            InputAccess::Release(b, frame);
        return;
    }
    case Kind::Text:
        InputAccess::AddText(st.keyboard.Ensure(), e.text, frame);
        return;
    case Kind::MouseMove:
        InputAccess::MoveMouse(st.mouse.Ensure(), e.position, frame);
        return;
    case Kind::MouseDown:
    case Kind::MouseUp: {
        Mouse& mouse = st.mouse.Ensure();
        const int index = static_cast<int>(e.button);
        if (index < 0 || index >= MouseButtonCount) {
            Log::Warning("[Input] Report for mouse button " + std::to_string(index) +
                         " that the mouse does not have; dropped");
            return;
        }
        ButtonControl& b = InputAccess::Button(mouse, index);
        if (e.kind == Kind::MouseDown)
            InputAccess::Press(b, frame);
        else
            InputAccess::Release(b, frame);
        return;
    }
    case Kind::Scroll:
        InputAccess::AddScroll(st.mouse.Ensure(), e.position, frame);
        return;
    case Kind::TouchBegin:
    case Kind::TouchMove:
    case Kind::TouchEnd:
    case Kind::TouchCancel:
        // A touch queued for 1.0 but applied by a frame at 1.02 still starts at 1.0, so durations
        // don't depend on the frame rate.
        InputAccess::ApplyTouch(st.touchscreen.Ensure(), e, e.time.value_or(frameTime), frame);
        return;
    }
}

}  // namespace

void InputSystem::Queue(InputEvent event) {
    Input().queued.push_back(std::move(event));
}

void InputSystem::QueueAt(double seconds, InputEvent event) {
    // NaN would break the sorted order that the search below relies on, and a report at positive
    // infinity would never fall due.
    if (!std::isfinite(seconds)) {
        Log::Warning("[Input] Scripted report at a time that is not finite; dropped");
        return;
    }
    if (!event.time) event.time = seconds;
    auto& timed = Input().timed;
    // upper_bound lands behind equal times: with 1.0 and 1.3 queued, another 1.0 goes in at index
    // 1.
    auto at =
        std::upper_bound(timed.begin(), timed.end(), seconds, [](double s, const TimedEvent& t) { return s < t.at; });
    timed.insert(at, TimedEvent{seconds, std::move(event)});
}

size_t InputSystem::PendingCount() {
    const InputState& st = Input();
    return st.queued.size() + st.timed.size();
}

// Device state is untouched, so a key whose KeyUp is cleared here stays held.
void InputSystem::ClearPending() {
    InputState& st = Input();
    st.queued.clear();
    st.timed.clear();
}

bool InputSystem::IsPresent(InputDevice device) {
    const InputState& st = Input();
    switch (device) {
    case InputDevice::Keyboard:
        return static_cast<bool>(st.keyboard);
    case InputDevice::Mouse:
        return static_cast<bool>(st.mouse);
    case InputDevice::Touchscreen:
        return static_cast<bool>(st.touchscreen);
    }
    return false;
}

void InputSystem::BeginFrame() {
    InputState& st = Input();
    const std::int64_t frame = Time::FrameCount();
    const double now = Time::UnscaledTimeAsDouble();
    // Must come before the reports are applied; afterwards it would turn the phases they set into
    // Stationary and remove touches that had just ended.
    if (st.touchscreen) InputAccess::BeginTouchFrame(st.touchscreen.device);

    st.applying.clear();
    // The list is sorted, so the due reports are its front part: with 1.0 and 1.3 waiting and now
    // at 1.1, due becomes 1. A time equal to now is due.
    size_t due = 0;
    while (due < st.timed.size() && st.timed[due].at <= now) ++due;
    for (size_t i = 0; i < due; ++i) st.applying.push_back(std::move(st.timed[i].event));
    st.timed.erase(st.timed.begin(), st.timed.begin() + static_cast<std::ptrdiff_t>(due));
    // Going after the timed reports, an untimed mouse move decides the frame's final position.
    for (auto& e : st.queued) st.applying.push_back(std::move(e));
    st.queued.clear();
    for (const InputEvent& e : st.applying) Apply(st, e, now, frame);
    // Typed text may be a password: neither the events nor last frame's text
    // keep it once it has been handed on.
    for (InputEvent& e : st.applying) {
        if (!e.text.empty()) WipeText(e.text);
    }
    st.applying.clear();
    InputAccess::ForgetOldText(st.keyboard.device, frame);  // also a detached keyboard
}

// Detached devices keep their old contents until the next Ensure, which starts them afresh.
void InputSystem::ResetForTests() {
    InputState& st = Input();
    st.keyboard.Detach();
    st.mouse.Detach();
    st.touchscreen.Detach();
    st.tracking = false;
    st.queued.clear();
    st.applying.clear();
    st.timed.clear();
}

}  // namespace engine
