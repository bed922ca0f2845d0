#pragma once
// The full-screen windows (shop, workshop, ranking, journal, guild, bank,
// settings, profile ...): at most one is open; opening one closes the previous
// one without user action; the open and close sounds; and who owns this
// frame's Escape press.
//
// The window contract: a window is one lazily made instance of its template on
// the Modal layer; it is shown through WindowNavigator::Go; becoming visible it
// calls NotifyOpening, hiding it calls NotifyClosed; while visible it closes
// itself on Escape unless a confirm dialog is open; other readers of Escape ask
// EscapeTakenThisFrame first.
#include <cstdint>
#include <type_traits>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace QELT::UI {

class IExclusiveWindow {
public:
    virtual ~IExclusiveWindow() = default;
    // Closes the window without user action (the history stays).
    virtual void CloseExclusive() = 0;
};

class ExclusiveWindows {
public:
    ExclusiveWindows() = delete;

    // The window becomes visible: the open sound when it is not the open one
    // already, and the previous window (still alive) closes. Null is ignored.
    static void NotifyOpening(IExclusiveWindow* w);
    // The window became hidden: when it is the open one, the close sound and ClosedFrame.
    static void NotifyClosed(IExclusiveWindow* w);
    // Closes the open window silently (no close sound, ClosedFrame unchanged).
    static void CloseActive();
    // An exclusive window is open and alive (a window on a destroyed object is not).
    static bool AnyOpen();
    // w is the open window (compared as the same object, whatever base it is seen through).
    template <typename T>
    static bool IsActive(const T* w) {
        static_assert(std::is_polymorphic_v<T>, "IsActive compares whole objects");
        return w && IsActiveObject(dynamic_cast<const void*>(w));
    }
    // This frame's Escape already belongs to a dialog, a window, the level-up
    // choice screen or a text field.
    static bool EscapeTakenThisFrame();
    // The frame in which the open window last reported itself closed; -1 before.
    static std::int64_t ClosedFrame();
    // The open window, or nullptr (also once it is no longer alive).
    static IExclusiveWindow* Active();

    static void ResetForTests();

private:
    static bool IsActiveObject(const void* object);
};

}  // namespace QELT::UI
