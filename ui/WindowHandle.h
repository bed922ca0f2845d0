#pragma once
// A window held by the window rules: any object implementing a window
// interface. When it is an engine component, the handle also reads the
// component's life, so that a window on a destroyed object counts as gone (and
// a new object at the same address is never taken for it).
#include "engine/Component.h"
#include "engine/Ref.h"

namespace QELT::UI {

template <typename T>
class WindowHandle {
public:
    WindowHandle() = default;
    explicit WindowHandle(T* w) : _window(w) {
        auto* component = dynamic_cast<engine::Component*>(w);
        _isComponent = component != nullptr;
        _component = component;
    }
    // The window while it is alive; nullptr for none or a destroyed one.
    T* Get() const { return _window && (!_isComponent || _component.Get()) ? _window : nullptr; }
    // The window as held, alive or not (for identity checks only).
    T* Raw() const { return _window; }

private:
    T* _window = nullptr;
    engine::Ref<engine::Component> _component;
    bool _isComponent = false;
};

}  // namespace QELT::UI
