/*
 * Turns queued pointer, key and text records into handler calls on scene objects. Update first
 * adds the device input if this is the current system, then ProcessPending drains the queue in
 * order. Each pointer record is raycast once and then goes through the press, drag, release and
 * hover steps. State that must outlive a record, such as the pressed, dragged and entered objects,
 * stays in a slot per pointer, so an Up does nothing but update hover unless a Down came before
 * it.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/DeviceInput.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {
// Kept in order of enabling: the front is the current system, and when it is disabled the next
// oldest takes over.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> s;
    return s;
}
constexpr float DoubleClickSeconds = 0.3f;
}  // namespace

EventSystem* EventSystem::Current() {
    return Systems().empty() ? nullptr : Systems().front();
}

void EventSystem::OnEnable() {
    Systems().push_back(this);
    _queue.reserve(64);
    _working.reserve(64);
    _hits.reserve(64);
    _chain.reserve(32);
    for (auto& p : _pointers) p._hovered.reserve(32);
}

void EventSystem::OnDisable() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

void EventSystem::SubmitPointer(const PointerInput& input) {
    Queued q{Queued::Kind::Pointer, input, {}, 0};
    _queue.push_back(q);
}

void EventSystem::SubmitKey(Key key, bool shift, bool control) {
    Queued q{Queued::Kind::Key, {}, {}, 0};
    q.key.key = key;
    q.key.shift = shift;
    q.key.control = control;
    _queue.push_back(q);
}

void EventSystem::SubmitText(std::string_view text) {
    // utf8::Next moves i past the code point it reads, so the loop needs no step of its own.
    for (size_t i = 0; i < text.size();) {
        Queued q{Queued::Kind::Text, {}, {}, utf8::Next(text, i)};
        _queue.push_back(q);
    }
}

void EventSystem::Update() {
    // The current event system takes this frame's device state; others only their own submissions.
    if (Current() == this) SubmitDeviceInput(*this);
    ProcessPending();
}

void EventSystem::ProcessPending() {
    if (_queue.empty()) {
        RefreshHover();
        return;
    }
    Canvas::ForceUpdateCanvases();
    // Records that handlers submit during the loop land in _queue, not in the vector being walked,
    // and wait for the next call.
    _working.swap(_queue);
    for (auto& q : _working) {
        switch (q.kind) {
        case Queued::Kind::Pointer:
            ProcessPointer(q.pointer);
            break;
        case Queued::Kind::Key:
            ProcessKey(q.key);
            break;
        case Queued::Kind::Text:
            ProcessText(q.codePoint);
            break;
        }
    }
    _working.clear();
    _hoverGraphics = detail::GraphicsVersion();
    _hoverStructure = StructureVersion();
}

PointerEventData& EventSystem::Data(int pointerId) {
    // The second modulo keeps negative ids in range: -1 gives slot 15, 18 gives slot 2. Ids 16
    // apart share a slot, and the last one to send input owns it.
    size_t slot = static_cast<size_t>(((pointerId % MaxPointers) + MaxPointers) % MaxPointers);
    PointerEventData& d = _pointers[slot];
    if (!_pointerUsed[slot] || d.pointerId != pointerId) {
        _pointerUsed[slot] = true;
        d.pointerId = pointerId;
    }
    return d;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    size_t slot = static_cast<size_t>(((pointerId % MaxPointers) + MaxPointers) % MaxPointers);
    if (!_pointerUsed[slot] || _pointers[slot].pointerId != pointerId) return nullptr;
    return &_pointers[slot];
}

// Clears only the flag that Release checks, so the pressed object still gets its pointer up.
void EventSystem::CancelClick(int pointerId) {
    size_t slot = static_cast<size_t>(((pointerId % MaxPointers) + MaxPointers) % MaxPointers);
    if (_pointerUsed[slot] && _pointers[slot].pointerId == pointerId) _pointers[slot].eligibleForClick = false;
}

bool EventSystem::IsPointerOverObject(int pointerId) const {
    const PointerEventData* d = PointerData(pointerId);
    return d && d->pointerCurrentRaycast.object != nullptr;
}

void EventSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& results) {
    results.clear();
    for (Canvas* canvas : Canvas::DrawingRootsByOrder()) {
        if (auto* caster = canvas->GetComponent<GraphicRaycaster>(); caster && caster->IsActiveAndEnabled()) {
            caster->Raycast(p, results);
        }
    }
}

RaycastResult EventSystem::TopHit(Vector2 p) {
    RaycastAll(p, _hits);
    return _hits.empty() ? RaycastResult{} : _hits.front();
}

void EventSystem::RefreshHover() {
    // The interface may move under a still mouse; look again only after a change.
    if (_hoverGraphics == detail::GraphicsVersion() && _hoverStructure == StructureVersion()) return;
    // Stored before the mouse test, so without a mouse in slot 0 later calls return at the
    // comparison until something changes.
    _hoverGraphics = detail::GraphicsVersion();
    _hoverStructure = StructureVersion();
    if (!_pointerUsed[0] || _pointers[0].pointerType != PointerType::Mouse) return;
    PointerEventData& d = _pointers[0];
    Canvas::ForceUpdateCanvases();
    d.pointerCurrentRaycast = TopHit(d.position);
    ExitAndEnter(d, d.pointerCurrentRaycast.object);
    // The canvas update and the hover handlers may raise these versions themselves; storing them
    // again keeps that from causing another raycast on the next idle frame.
    _hoverGraphics = detail::GraphicsVersion();
    _hoverStructure = StructureVersion();
}

void EventSystem::ProcessPointer(const PointerInput& in) {
    PointerEventData& d = Data(in.pointerId);
    d.Reset();
    d.pointerType = in.type;
    d.button = in.button;
    d.delta = in.position - d.position;
    d.position = in.position;
    d.scrollDelta = in.scrollDelta;
    d.pointerCurrentRaycast = TopHit(in.position);
    Object* hit = d.pointerCurrentRaycast.object;
    bool touch = in.type == PointerType::Touch;
    if (touch && in.phase == PointerPhase::Down) _lastTouchDownFrame = Time::FrameCount();

    switch (in.phase) {
    case PointerPhase::Move:
        // A touch move counts only while pressed, and then only drags; its hover stays as the
        // press set it.
        if (!touch || d.pressed) {
            if (!touch) ExitAndEnter(d, hit);
            if (d.pressed) Drag(d);
        }
        break;
    case PointerPhase::Down:
        d.delta = Vector2::Zero();
        ExitAndEnter(d, hit);
        Press(d);
        break;
    case PointerPhase::Up:
        if (d.pressed) {
            // The Up record may carry a last stretch of movement, which has to reach the drag
            // before Release ends it.
            Drag(d);
            Release(d);
        }
        if (touch)
            ExitAndEnter(d, nullptr);
        else
            ExitAndEnter(d, hit);
        break;
    case PointerPhase::Scroll:
        if (!touch) ExitAndEnter(d, hit);
        if (hit && d.scrollDelta != Vector2::Zero()) {
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(d); });
        }
        break;
    case PointerPhase::Cancel:
        if (d.pressed) {
            // With the flag cleared, Release still sends the pointer up and ends a started drag,
            // but cannot click.
            d.eligibleForClick = false;
            Release(d);
        }
        ExitAndEnter(d, nullptr);
        break;
    }
}

void EventSystem::Press(PointerEventData& d) {
    Object* hit = d.pointerCurrentRaycast.object;
    d.pressed = true;
    d.eligibleForClick = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.dragging = false;
    d.useDragThreshold = true;

    // A press elsewhere ends the selection of the selected object.
    Object* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
    if (selectHandler != _selected.Get()) SetSelected(nullptr);

    Object* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not pointer down must still become the pressed one, since
    // Release compares the press with the click handler under the pointer.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

    float now = Time::UnscaledTime();
    // Time runs from press to press: presses on one object at 1.0, 1.2 and 1.6 seconds count 1, 2
    // and 1, as the last gap is 0.4. _lastPress survives Release for this comparison.
    if (pressed && pressed == d._lastPress.Get() && now - d.clickTime < DoubleClickSeconds)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;

    d._press = pressed;
    d._rawPress = hit;
    d._lastPress = pressed;
    // May be an ancestor of the pressed object, such as a list around a button. The drag does not
    // begin yet, but the handler called here can clear useDragThreshold, and then the next Drag
    // call begins it at any distance.
    d._drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (Object* drag = d._drag.Get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }
}

void EventSystem::Drag(PointerEventData& d) {
    Object* drag = d._drag.Get();
    if (!drag) return;
    if (!d.dragging) {
        Vector2 moved = d.position - d.pressPosition;
        float threshold = static_cast<float>(_dragThreshold);
        // Compares squares, which saves a root: with a threshold of 10, a move of (6, 7) gives 85
        // and waits, while (6, 8) gives 100 and begins. The distance is taken from the press
        // position, so small moves add up.
        if (d.useDragThreshold && moved.SqrMagnitude() < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    if (d.delta == Vector2::Zero()) return;
    // A drag that moves takes the press away from a control that is not the dragged one.
    if (Object* press = d._press.Get(); press && press != d._drag.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        // The pointer up just sent is the last one for this press: with _press empty, Release
        // sends no other and cannot click.
        d.eligibleForClick = false;
        d._press.Reset();
        d._rawPress.Reset();
    }
    if (Object* still = d._drag.Get()) {
        ExecuteEvents::Execute<IDragHandler>(still, [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

void EventSystem::Release(PointerEventData& d) {
    Object* hit = d.pointerCurrentRaycast.object;
    Object* press = d._press.Get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    Object* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // A release gives a click or a drop, not both. The drop comes before the end of the drag, so
    // its handler still finds the dragged object in PointerDrag.
    if (press && press == clickHandler && d.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (d.dragging && hit) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(d); });
    }
    // Cleared before OnEndDrag, so that handler sees no press any more, while dragging and
    // PointerDrag hold until it returns.
    d.eligibleForClick = false;
    d.pressed = false;
    d._press.Reset();
    d._rawPress.Reset();
    if (Object* drag = d._drag.Get(); drag && d.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    d.dragging = false;
    d._drag.Reset();
}

void EventSystem::ExitAndEnter(PointerEventData& d, Object* newEnter) {
    Object* old = d._enter.Get();
    // Forget hovered objects that are gone.
    d._hovered.erase(std::remove_if(d._hovered.begin(), d._hovered.end(), [](const Ref<Object>& r) { return !r; }),
                     d._hovered.end());
    // Also taken when the entered object has been destroyed: its surviving ancestors are exited
    // first, then the whole chain of newEnter is entered afresh.
    if (!newEnter || !old) {
        // Innermost first, as when the pointer leaves them one by one.
        for (size_t i = d._hovered.size(); i-- > 0;) {
            if (Object* o = d._hovered[i].Get()) {
                ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
            }
        }
        d._hovered.clear();
        d._enter.Reset();
        if (!newEnter) return;
        old = nullptr;
    }
    if (old == newEnter) return;
    // The nearest ancestor both share keeps its hover.
    Object* common = nullptr;
    // From button A to button B in one panel, the panel is the common object: A exits, B enters
    // and the panel gets no call. Without a shared ancestor, common stays null and both walks run
    // up to the root.
    for (Object* o = old; o && !common; o = o->Parent()) {
        if (newEnter->IsChildOf(*o)) common = o;
    }
    if (old) {
        for (Object* o = old; o && o != common; o = o->Parent()) {
            ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
            d._hovered.erase(std::remove(d._hovered.begin(), d._hovered.end(), Ref<Object>(o)), d._hovered.end());
        }
    }
    // Set between the exits and the enters, so exit handlers still see the old object through
    // PointerEnter and enter handlers see the new one.
    d._enter = newEnter;
    _chain.clear();
    for (Object* o = newEnter; o && o != common; o = o->Parent()) _chain.emplace_back(o);
    // Outermost first, as the pointer crosses into them.
    for (size_t i = _chain.size(); i-- > 0;) {
        if (Object* o = _chain[i].Get()) {
            ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
            // Recorded even if the object has no enter handler. Objects are added outermost first,
            // and the backward exit loop above relies on that order.
            d._hovered.push_back(_chain[i]);
        }
    }
}

// Null clears the selection. CurrentSelected is still the old object during OnDeselect and already
// the new one during OnSelect.
void EventSystem::SetSelected(Object* object) {
    if (_selecting) {
        Log::Warning("[EventSystem] SetSelected while a selection is changing; ignored");
        return;
    }
    if (object == _selected.Get()) return;
    _selecting = true;
    BaseEventData e;
    if (Object* old = _selected.Get()) {
        ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    }
    _selected = object;
    if (object) {
        e.Reset();
        ExecuteEvents::Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(e); });
    }
    _selecting = false;
}

void EventSystem::ProcessKey(KeyEventData& k) {
    KeyDown.Raise(k.key);
    // Read after KeyDown is raised, so a subscriber that changes the selection also changes who
    // gets this key.
    Object* selected = _selected.Get();
    if (!selected || !selected->ActiveInHierarchy()) return;
    ExecuteEvents::Execute<IKeyInputHandler>(selected, [&](IKeyInputHandler& h) { h.OnKeyDown(k); });
    // A handler that calls Use keeps Enter and Escape for itself, as a text field might to insert
    // a line break.
    if (k.Used()) return;
    BaseEventData e;
    if (k.key == Key::Enter || k.key == Key::NumpadEnter) {
        ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(e); });
    } else if (k.key == Key::Escape) {
        ExecuteEvents::Execute<ICancelHandler>(selected, [&](ICancelHandler& h) { h.OnCancel(e); });
    }
}

void EventSystem::ProcessText(char32_t cp) {
    Object* selected = _selected.Get();
    // Text typed while nothing is selected, or while the selected object is inactive, is dropped
    // and not kept for later.
    if (!selected || !selected->ActiveInHierarchy()) return;
    ExecuteEvents::Execute<IKeyInputHandler>(selected, [&](IKeyInputHandler& h) { h.OnTextInput(cp); });
}

}  // namespace engine::ui
