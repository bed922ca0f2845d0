#pragma once
// Pointer and keyboard events of the interface.
//
// Input enters through one seam: PointerInput, key and text records (Submit...).
// Every frame the current event system first submits what the input devices
// report (the mouse, the touch screen and the keyboard; see DeviceInput.h), then
// processes the records in its Update, in the order given, and sends the handler calls
// below to the components of the objects involved. A handler is any enabled
// component on the target object implementing the interface; pointer events
// bubble up to the first ancestor with a handler.
//
// Rules: a mouse hovers (enter and exit follow the pointer); a touch never
// hovers: it enters at its press and exits at its release. A click needs the
// press and the release on the same handler with no drag in between. A drag
// begins once the pointer moved DragThreshold pixels from the press. Keys go to
// the selected object; Enter not used by it submits, Escape cancels.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeyCode.h"

namespace engine::ui {

enum class PointerType : std::int32_t { Mouse = 0, Touch = 1, Pen = 2 };
enum class PointerButton : std::int32_t { Left = 0, Right = 1, Middle = 2 };
enum class PointerPhase : std::int32_t { Move = 0, Down = 1, Up = 2, Scroll = 3, Cancel = 4 };

// One record of pointer input, in screen pixels (y up).
struct PointerInput {
    int pointerId = 0;  // mouse 0; touches by finger
    PointerType type = PointerType::Mouse;
    PointerPhase phase = PointerPhase::Move;
    Vector2 position{};
    PointerButton button = PointerButton::Left;
    Vector2 scrollDelta{};
};

class BaseEventData {
public:
    bool Used() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }

private:
    bool _used = false;
};

class PointerEventData : public BaseEventData {
public:
    int pointerId = 0;
    PointerType pointerType = PointerType::Mouse;
    PointerButton button = PointerButton::Left;
    Vector2 position{};
    Vector2 delta{};
    Vector2 pressPosition{};
    Vector2 scrollDelta{};
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool pressed = false;
    int clickCount = 0;
    float clickTime = -1.0f;
    RaycastResult pointerCurrentRaycast{};
    RaycastResult pointerPressRaycast{};

    Object* PointerEnter() const { return _enter.Get(); }
    Object* PointerPress() const { return _press.Get(); }
    Object* RawPointerPress() const { return _rawPress.Get(); }
    Object* PointerDrag() const { return _drag.Get(); }
    // The objects the pointer is inside, outermost last.
    const std::vector<Ref<Object>>& Hovered() const { return _hovered; }
    bool IsTouch() const { return pointerType == PointerType::Touch; }

private:
    friend class EventSystem;
    Ref<Object> _enter, _press, _rawPress, _drag, _lastPress;
    std::vector<Ref<Object>> _hovered;
};

struct KeyEventData : public BaseEventData {
    Key key = Key::None;
    bool shift = false;
    bool control = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData&) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData&) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData&) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData&) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData&) = 0;
};
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData&) = 0;
};
class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(BaseEventData&) = 0;
};
// Keys and typed text while the object is selected.
class IKeyInputHandler {
public:
    virtual ~IKeyInputHandler() = default;
    virtual void OnKeyDown(KeyEventData&) = 0;
    // One Unicode code point typed.
    virtual void OnTextInput(char32_t codePoint) = 0;
};

// Calls into the handlers of one object (ExecuteEvents).
class ExecuteEvents {
public:
    // fn(H&) on every enabled component of target implementing H; whether there was one.
    template <typename H, typename Fn>
    static bool Execute(Object* target, Fn&& fn) {
        if (!target || target->IsDestroyed()) return false;
        bool any = false;
        for (size_t i = 0; i < target->ComponentCount(); ++i) {
            Component* c = target->GetComponentAt(i);
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c)) {
                any = true;
                fn(*h);
                if (target->IsDestroyed()) break;
            }
        }
        return any;
    }
    template <typename H>
    static bool HasHandler(const Object* o) {
        if (!o || !o->ActiveInHierarchy()) return false;
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->GetComponentAt(i);
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c)) return true;
        }
        return false;
    }
    // The object or its nearest ancestor with an H handler.
    template <typename H>
    static Object* GetEventHandler(Object* root) {
        for (Object* o = root; o; o = o->Parent()) {
            if (HasHandler<H>(o)) return o;
        }
        return nullptr;
    }
    // Execute on GetEventHandler<H>(root); returns the object that handled it.
    template <typename H, typename Fn>
    static Object* ExecuteHierarchy(Object* root, Fn&& fn) {
        Object* target = GetEventHandler<H>(root);
        if (target) Execute<H>(target, fn);
        return target;
    }
};

class EventSystem : public Component {
public:
    // After the touch layer (-300) and before the ordinary components; the input
    // devices took this frame's reports before any component ran.
    static constexpr int ExecutionOrder = -250;
    static constexpr int MaxPointers = 16;

    // The enabled event system (the first one enabled), or none.
    static EventSystem* Current();

    // --- the input seam -----------------------------------------------------------
    void SubmitPointer(const PointerInput& input);
    void SubmitKey(Key key, bool shift = false, bool control = false);
    // UTF-8 text typed (each code point goes to the selected object).
    void SubmitText(std::string_view utf8);
    // Processes everything submitted so far (Update does it every frame).
    void ProcessPending();

    // --- selection ------------------------------------------------------------------
    Object* CurrentSelected() const { return _selected.Get(); }
    // Deselects the old object (OnDeselect), selects the new one (OnSelect). A call
    // from inside a select or deselect handler is refused (warning).
    void SetSelected(Object* object);
    bool AlreadySelecting() const { return _selecting; }

    // --- queries ----------------------------------------------------------------------
    // Every hit at the point, top-most first.
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);
    // The pointer's current top object lies on some canvas.
    bool IsPointerOverObject(int pointerId = 0) const;
    const PointerEventData* PointerData(int pointerId) const;
    // The press of that pointer will not end in a click (a popup shown under a held finger).
    void CancelClick(int pointerId);
    // Frame number of the last touch that went down (-1 before any).
    std::int64_t LastTouchDownFrame() const { return _lastTouchDownFrame; }
    int DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(int px) { _dragThreshold = px; }

    // Raised for every key, before the selected object sees it.
    Event<Key> KeyDown;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Queued {
        enum class Kind : std::uint8_t { Pointer, Key, Text } kind;
        PointerInput pointer;
        KeyEventData key;
        char32_t codePoint;
    };
    PointerEventData& Data(int pointerId);
    void ProcessPointer(const PointerInput& in);
    void Press(PointerEventData& d);
    void Release(PointerEventData& d);
    void Drag(PointerEventData& d);
    void ExitAndEnter(PointerEventData& d, Object* newEnter);
    void ProcessKey(KeyEventData& k);
    void ProcessText(char32_t cp);
    void RefreshHover();
    RaycastResult TopHit(Vector2 p);

    std::vector<Queued> _queue;
    std::vector<Queued> _working;
    std::array<PointerEventData, MaxPointers> _pointers{};
    std::array<bool, MaxPointers> _pointerUsed{};
    std::vector<RaycastResult> _hits;
    std::vector<Ref<Object>> _chain;
    Ref<Object> _selected;
    bool _selecting = false;
    int _dragThreshold = 10;
    std::int64_t _lastTouchDownFrame = -1;
    std::uint64_t _hoverGraphics = 0;
    std::uint64_t _hoverStructure = 0;
};

}  // namespace engine::ui
