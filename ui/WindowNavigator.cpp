/*
 * Keeps a browser-like history of window and tab pairs, plus a registry that turns a window id
 * into a live window. Go shows a tab, records it and raises the change event. Back and Forward
 * move the index first, then Apply shows that entry with recording suppressed, so that replaying
 * history does not add to it. All of it shares the one state behind S().
 */
#include "ui/WindowNavigator.h"

#include <functional>
#include <map>

#include "input/audio/Sfx.h"
#include "ui/ExclusiveWindows.h"
#include "ui/WindowHandle.h"

namespace QELT::UI {

namespace {
struct State {
    std::map<std::string, WindowHandle<INavWindow>, std::less<>> registry;
    std::vector<WindowNavigator::NavKey> history;
    // Position of the current entry in history; -1 when there is none.
    int index = -1;
    bool suppress = false;
    engine::Event<> changed;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

// Remembers the earlier value so that scopes can nest: when an inner one ends, the outer one still
// suppresses.
NavigatorSuppressScope::NavigatorSuppressScope() : _previous(S().suppress) {
    S().suppress = true;
}
NavigatorSuppressScope::~NavigatorSuppressScope() {
    S().suppress = _previous;
}

std::size_t WindowNavigator::NavKey::Hash() const {
    return (std::hash<std::string>{}(WindowId)*397) ^ static_cast<std::size_t>(Tab);
}

void WindowNavigator::Register(INavWindow* w) {
    if (!w) return;
    std::string id = w->WindowId();
    if (id.empty()) return;
    S().registry[std::move(id)] = WindowHandle<INavWindow>(w);
}

void WindowNavigator::Unregister(INavWindow* w) {
    if (!w) return;
    auto it = S().registry.find(w->WindowId());
    // Removes the entry only if it still holds this window, since a later window may have
    // registered under the same id. Raw() makes the comparison work without asking whether the
    // window is alive.
    if (it != S().registry.end() && it->second.Raw() == w) S().registry.erase(it);
}

INavWindow* WindowNavigator::Find(const std::string& windowId) {
    auto it = S().registry.find(windowId);
    return it == S().registry.end() ? nullptr : it->second.Get();
}

void WindowNavigator::Go(INavWindow* w, int tab, bool record) {
    if (!w) return;
    if (ExclusiveWindows::IsActive(w)) Audio::Sfx::Play(Audio::SfxId::Tab);
    {
        // The scope must close before Push below, which would otherwise drop the entry. Under a
        // caller's own scope the entry is still dropped, but the change event is raised.
        NavigatorSuppressScope scope;
        w->ShowTab(tab);
    }
    if (record) Push({w->WindowId(), tab});
    S().changed.Raise();
}

void WindowNavigator::Push(NavKey key) {
    State& s = S();
    if (s.suppress) return;
    const bool hasCurrent = s.index >= 0 && s.index < static_cast<int>(s.history.size());
    // Repeating the current entry returns before the cut below, so the forward entries survive.
    if (hasCurrent && s.history[static_cast<size_t>(s.index)] == key) return;
    // A new entry replaces the forward branch: with A, B, C and the index on B, pushing D leaves
    // A, B, D and index 2.
    if (hasCurrent) s.history.resize(static_cast<size_t>(s.index) + 1);
    s.history.push_back(std::move(key));
    if (s.history.size() > static_cast<size_t>(Max)) s.history.erase(s.history.begin());
    s.index = static_cast<int>(s.history.size()) - 1;
}

void WindowNavigator::Apply(const NavKey& key) {
    // If the window is gone nothing is shown, yet the index has already moved, so listeners are
    // still told.
    if (INavWindow* w = Find(key.WindowId)) {
        NavigatorSuppressScope scope;
        w->ShowTab(key.Tab);
    }
    S().changed.Raise();
}

bool WindowNavigator::CanBack() {
    return S().index > 0;
}

bool WindowNavigator::CanForward() {
    const State& s = S();
    // The size is cast before subtracting, so an empty history gives -1 instead of wrapping
    // around.
    return s.index >= 0 && s.index < static_cast<int>(s.history.size()) - 1;
}

void WindowNavigator::Back() {
    if (!CanBack()) return;
    --S().index;
    // Copied, because a reference into history would dangle if ShowTab led to a Reset.
    const NavKey key = S().history[static_cast<size_t>(S().index)];
    Apply(key);
}

void WindowNavigator::Forward() {
    if (!CanForward()) return;
    ++S().index;
    const NavKey key = S().history[static_cast<size_t>(S().index)];
    Apply(key);
}

// Clears only the history; registered windows stay findable.
void WindowNavigator::Reset() {
    S().history.clear();
    S().index = -1;
    S().changed.Raise();
}

const std::vector<WindowNavigator::NavKey>& WindowNavigator::History() {
    return S().history;
}
int WindowNavigator::Index() {
    return S().index;
}
engine::Event<>& WindowNavigator::OnChanged() {
    return S().changed;
}

// Also clears the registry and suppression, but raises no event and leaves subscribers in place.
void WindowNavigator::ResetForTests() {
    State& s = S();
    s.registry.clear();
    s.history.clear();
    s.index = -1;
    s.suppress = false;
}

}  // namespace QELT::UI
