#pragma once
// Browser-like back and forward across the navigable windows: a history of
// (window id, tab) entries, at most Max, the newest last. Showing a window goes
// through Go; a step back or forward shows that entry's window and tab. Pushes
// caused by a ShowTab that the navigator itself runs are dropped, however deep
// the nesting. OnChanged follows every navigation and reset.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace QELT::UI {

class INavWindow {
public:
    virtual ~INavWindow() = default;
    // "profile", "shop", "ranking", "journal", "guild", "settings".
    virtual std::string WindowId() const = 0;
    // Makes the window visible and selects the tab.
    virtual void ShowTab(int tab) = 0;
};

class WindowNavigator {
public:
    static constexpr int Max = 20;

    struct NavKey {
        std::string WindowId;
        int Tab = 0;
        bool operator==(const NavKey& o) const { return Tab == o.Tab && WindowId == o.WindowId; }
        // The id's hash x 397 XOR the tab.
        std::size_t Hash() const;
    };

    WindowNavigator() = delete;

    // A later window with the same id replaces the earlier; null or an empty id is ignored.
    static void Register(INavWindow* w);
    // Only when the id still maps to w.
    static void Unregister(INavWindow* w);
    // Shows the tab (the tab sound when the window is the open one) and, with record, adds the entry.
    static void Go(INavWindow* w, int tab, bool record = true);
    static void Back();
    static void Forward();
    static void Reset();
    static bool CanBack();
    static bool CanForward();

    static const std::vector<NavKey>& History();
    // The current entry's position; -1 for none.
    static int Index();
    // The registered window of an id, or nullptr.
    static INavWindow* Find(const std::string& windowId);

    static engine::Event<>& OnChanged();
    static void ResetForTests();

private:
    static void Push(NavKey key);
    static void Apply(const NavKey& key);
};

// Shows a window's tab with history pushes suppressed, the flag restored however ShowTab ends.
class NavigatorSuppressScope {
public:
    NavigatorSuppressScope();
    ~NavigatorSuppressScope();
    NavigatorSuppressScope(const NavigatorSuppressScope&) = delete;
    NavigatorSuppressScope& operator=(const NavigatorSuppressScope&) = delete;

private:
    bool _previous;
};

}  // namespace QELT::UI
