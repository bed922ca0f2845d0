/*
 * Turns test actions into scripted device reports and engine frames, and reads the canvases' draw
 * lists back as texts and controls. An action makes sure an event system exists, queues its
 * reports on InputScript::Next() and then runs Frame, so the reports have been through a frame
 * when the call returns. Pen records skip the script and go to EventSystem::SubmitPointer. The
 * queries run no frame: they force a canvas update instead, so they see changes a test made since
 * the last one.
 */
#include "engine/ui/UiTestDriver.h"

#include <algorithm>

#include "engine/input/InputScript.h"
#include "engine/ui/Font.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// Works on static state shared by the whole process, so constructing a second driver also resets
// the toolkit under the first. Fonts, canvases and the layout rebuilder are reset along with the
// screen and the keyboard.
void ResetUiForTests() {
    Screen::ResetForTests();
    SoftKeyboard::ResetForTests();
    FontSettings::ResetForTests();
    Canvas::ResetForTests();
    LayoutRebuilder::ResetForTests();
}

// Keeps only a reference, so the engine must outlive the driver. The event system comes later,
// with the first call that goes through Events().
UiTestDriver::UiTestDriver(TestEngine& engine) : _engine(engine) {
    ResetUiForTests();
}

// Asks for the current system on each call and caches nothing, so a test may replace the event
// system between two actions.
EventSystem& UiTestDriver::Events() {
    if (EventSystem* es = EventSystem::Current()) return *es;
    Object* o = Object::Create("EventSystem");
    return *o->AddComponent<EventSystem>();
}

void UiTestDriver::Frame() {
    _engine.Step(1.0 / 60.0);
}

namespace {

// Left, and a value outside the enum, end at the last return.
MouseButton DeviceButton(PointerButton button) {
    switch (button) {
    case PointerButton::Right:
        return MouseButton::Right;
    case PointerButton::Middle:
        return MouseButton::Middle;
    case PointerButton::Left:
        break;
    }
    return MouseButton::Left;
}

}  // namespace

// The mouse and the touch screen are scripted devices: the event system reads them
// in the frame that follows. A pen has no device; its records go straight in.

void UiTestDriver::MoveMouse(Vector2 p) {
    // Called for its side effect: the frame below needs an event system to read the scripted step.
    Events();
    InputScript::Next().MoveMouse(p);
    Frame();
}

// Returns with the button or finger still down, so a Release with the same type and id has to
// follow. The mouse case ignores pointerId and uses the left button.
void UiTestDriver::Press(Vector2 p, PointerType type, int pointerId) {
    EventSystem& es = Events();
    switch (type) {
    case PointerType::Mouse:
        InputScript::Next().MoveMouse(p).PressMouse(MouseButton::Left);
        break;
    case PointerType::Touch:
        InputScript::Next().BeginTouch(pointerId, p);
        break;
    case PointerType::Pen:
        es.SubmitPointer({pointerId, type, PointerPhase::Down, p, PointerButton::Left, {}});
        break;
    }
    Frame();
}

void UiTestDriver::Release(Vector2 p, PointerType type, int pointerId) {
    EventSystem& es = Events();
    switch (type) {
    case PointerType::Mouse:
        // The move comes before the release in the same step, so the button goes up at p even if
        // the pointer was elsewhere.
        InputScript::Next().MoveMouse(p).ReleaseMouse(MouseButton::Left);
        break;
    case PointerType::Touch:
        InputScript::Next().EndTouch(pointerId, p);
        break;
    case PointerType::Pen:
        es.SubmitPointer({pointerId, type, PointerPhase::Up, p, PointerButton::Left, {}});
        break;
    }
    Frame();
}

// Takes two frames, one for the press and one for the release. The second step needs no move,
// since the mouse stays at p.
void UiTestDriver::Click(Vector2 p, PointerButton button) {
    Events();
    InputScript::Next().MoveMouse(p).PressMouse(DeviceButton(button));
    Frame();
    InputScript::Next().ReleaseMouse(DeviceButton(button));
    Frame();
}

void UiTestDriver::Click(const Object& target) {
    // Brings the layout up to date first, otherwise the centre could come from a rect older than
    // the test's last change.
    Canvas::ForceUpdateCanvases();
    Click(CenterOf(target));
}

// Runs steps + 2 frames: the press, the moves and the release. A touch drag uses id 1, the same as
// Tap.
void UiTestDriver::Drag(Vector2 from, Vector2 to, int steps, PointerType type) {
    int id = type == PointerType::Touch ? 1 : 0;
    Press(from, type, id);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Starts at i = 1 because the press already sits at from. From x 240 to 400 in 3 steps
        // gives about 293.3, 346.7 and 400, so the release at to adds no movement.
        Vector2 p = Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
        switch (type) {
        case PointerType::Mouse:
            InputScript::Next().MoveMouse(p);
            break;
        case PointerType::Touch:
            InputScript::Next().MoveTouch(id, p);
            break;
        case PointerType::Pen:
            Events().SubmitPointer({id, type, PointerPhase::Move, p, PointerButton::Left, {}});
            break;
        }
        Frame();
    }
    Release(to, type, id);
}

void UiTestDriver::Tap(Vector2 p) {
    Press(p, PointerType::Touch, 1);
    Release(p, PointerType::Touch, 1);
}

void UiTestDriver::Tap(const Object& target) {
    Canvas::ForceUpdateCanvases();
    Tap(CenterOf(target));
}

void UiTestDriver::Scroll(Vector2 p, Vector2 delta) {
    Events();
    // The move shares the step with the wheel, so the scroll happens with the mouse already at p.
    InputScript::Next().MoveMouse(p).Scroll(delta);
    Frame();
}

void UiTestDriver::PressKey(Key key, bool shift, bool control) {
    Events();
    // Down and up within the frame, the modifiers around the key.
    InputScriptStep step = InputScript::Next();
    // With both flags the order is shift down, control down, key down, key up, control up, shift
    // up. Nothing stays held for the next call.
    if (shift) step.KeyDown(Key::LeftShift);
    if (control) step.KeyDown(Key::LeftCtrl);
    step.KeyDown(key).KeyUp(key);
    if (control) step.KeyUp(Key::LeftCtrl);
    if (shift) step.KeyUp(Key::LeftShift);
    Frame();
}

void UiTestDriver::TypeText(std::string_view text) {
    Events();
    InputScript::Next().Type(std::string(text));
    Frame();
}

// Does not update the canvases itself; Click and Tap do so before calling it. An object without a
// RectTransform gives its plain position.
Vector2 UiTestDriver::CenterOf(const Object& target) {
    auto* rt = target.GetComponent<RectTransform>();
    return rt ? rt->ScreenCenter() : target.Position().XY();
}

Object* UiTestDriver::HitAt(Vector2 p) {
    Canvas::ForceUpdateCanvases();
    std::vector<RaycastResult> hits;
    Events().RaycastAll(p, hits);
    return hits.empty() ? nullptr : hits.front().object;
}

// Walks up and puts each parent's name in front. Siblings of the same name get the same path, so a
// path need not be unique.
std::string UiTestDriver::PathOf(const Object& o) {
    std::string path = o.Name();
    for (const Object* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

namespace {
// The drawing roots from the lowest sorting order up (the order a renderer paints).
std::vector<Canvas*> PaintOrder() {
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> roots = Canvas::DrawingRootsByOrder();
    // The list comes with the highest order first, so it is turned round.
    std::reverse(roots.begin(), roots.end());
    return roots;
}

// Judges the rect and the item's own flags. Partial cover is enough: an item that sticks out of
// the screen or of its clip still counts.
bool OnScreen(const DrawItem& item, Rect screenRect) {
    Rect screen{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    if (!item.visible || item.alpha <= 0.0f) return false;
    // The second test accepts a zero-width rect lying on the screen's border, where Overlaps is
    // false. The empty Rect{} the callers use for a graphic without a rect passes here as the
    // point (0, 0).
    if (!screenRect.Overlaps(screen) && !(screenRect.width == 0 && screen.Contains(screenRect.Min()))) return false;
    if (item.clipped && !item.clip.Overlaps(screenRect)) return false;
    return true;
}
}  // namespace

std::vector<std::string> UiTestDriver::VisibleTexts() {
    std::vector<std::string> out;
    for (Canvas* canvas : PaintOrder()) {
        for (const DrawItem& item : canvas->DrawList()) {
            auto* text = dynamic_cast<Text*>(item.graphic);
            // This is the text's own colour; the alpha carried by the draw item is checked
            // separately in OnScreen.
            if (!text || text->GetColor().a <= 0.0f) continue;
            Rect r = text->Rect() ? text->Rect()->ScreenRect() : Rect{};
            if (!OnScreen(item, r)) continue;
            std::string shown = text->VisibleText();
            if (!shown.empty()) out.push_back(std::move(shown));
        }
    }
    return out;
}

// Finds a control through a drawn graphic on the same object, so one whose object draws nothing
// itself is not listed.
std::vector<UiTestDriver::ControlInfo> UiTestDriver::Controls() {
    std::vector<ControlInfo> out;
    for (Canvas* canvas : PaintOrder()) {
        for (const DrawItem& item : canvas->DrawList()) {
            Object& o = item.graphic->GetObject();
            Rect r = item.graphic->Rect() ? item.graphic->Rect()->ScreenRect() : Rect{};
            if (!OnScreen(item, r)) continue;
            for (size_t i = 0; i < o.ComponentCount(); ++i) {
                Component* c = o.GetComponentAt(i);
                if (!c->IsActiveAndEnabled()) continue;
                ControlInfo info;
                if (auto* s = dynamic_cast<Selectable*>(c)) {
                    info.kind = std::string(s->KindName());
                    // Both the control and the draw item have to allow interaction. A ScrollRect
                    // keeps the default, true.
                    info.interactable = s->IsInteractable() && item.interactable;
                } else if (dynamic_cast<ScrollRect*>(c)) {
                    info.kind = "ScrollRect";
                } else {
                    continue;
                }
                info.path = PathOf(o);
                info.screenRect = r;
                if (auto* t = o.GetComponentInChildren<Text>()) info.label = t->VisibleText();
                out.push_back(std::move(info));
            }
        }
    }
    return out;
}

}  // namespace engine::ui
