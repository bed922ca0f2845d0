/*
 * Connects a window's shared buttons to the navigator and to the wiki lookup. Wire subscribes the
 * button clicks once for the component's life, while the navigator subscription lasts only from
 * OnEnable to OnDisable. Help depends on the topic: SetHelpTopic stores it and shows or hides the
 * button, and a click looks the page up again.
 */
#include "ui/WindowFrameView.h"

#include "engine/Application.h"
#include "ui/WindowNavigator.h"
#include "world/WebLinks.h"

namespace QELT::UI {

// Returned by mutable reference so that the lookup can be replaced for all frames; an empty
// function counts as having no page.
WindowFrameView::WikiLookup& WindowFrameView::WikiPages() {
    static WikiLookup lookup = [](std::string_view windowId) { return World::WebLinks::TryWikiUrl(windowId); };
    return lookup;
}

namespace {
std::optional<std::string> WikiUrl(std::string_view topic) {
    const WindowFrameView::WikiLookup& lookup = WindowFrameView::WikiPages();
    if (topic.empty() || !lookup) return std::nullopt;
    return lookup(topic);
}
void Show(engine::ui::Button* b, bool shown) {
    if (b && b->GetObject().ActiveSelf() != shown) b->GetObject().SetActive(shown);
}
}  // namespace

void WindowFrameView::Awake() {
    Wire();
    RefreshHelp();
}

void WindowFrameView::OnEnable() {
    Wire();
    _changedToken = WindowNavigator::OnChanged().Subscribe([this] { RefreshNavigation(); });
    // Catches up with navigation that happened while this frame was disabled and not subscribed.
    RefreshNavigation();
}

void WindowFrameView::OnDisable() {
    WindowNavigator::OnChanged().Unsubscribe(_changedToken);
}

// The help handler captures this frame, so it must be removed from a button that outlives it.
void WindowFrameView::OnDestroy() {
    if (engine::ui::Button* b = backButton.Get()) b->Clicked.Unsubscribe(_backToken);
    if (engine::ui::Button* b = forwardButton.Get()) b->Clicked.Unsubscribe(_forwardToken);
    if (engine::ui::Button* b = helpButton.Get()) b->Clicked.Unsubscribe(_helpToken);
}

// Awake and OnEnable both call this, and the flag prevents double subscriptions. A button assigned
// after the first call is not hooked up.
void WindowFrameView::Wire() {
    if (_wired) return;
    _wired = true;
    if (engine::ui::Button* b = backButton.Get()) _backToken = b->Clicked.Subscribe([] { WindowNavigator::Back(); });
    if (engine::ui::Button* b = forwardButton.Get())
        _forwardToken = b->Clicked.Subscribe([] { WindowNavigator::Forward(); });
    if (engine::ui::Button* b = helpButton.Get()) _helpToken = b->Clicked.Subscribe([this] { OpenHelp(); });
}

void WindowFrameView::RefreshNavigation() {
    Show(backButton.Get(), WindowNavigator::CanBack());
    Show(forwardButton.Get(), WindowNavigator::CanForward());
}

void WindowFrameView::SetHelpTopic(std::string_view windowId) {
    _helpTopic = std::string(windowId);
    RefreshHelp();
}

void WindowFrameView::RefreshHelp() {
    Show(helpButton.Get(), WikiUrl(_helpTopic).has_value());
}

void WindowFrameView::OpenHelp() {
    if (std::optional<std::string> url = WikiUrl(_helpTopic)) engine::Application::OpenURL(*url);
}

void WindowFrameView::SetBackdropMaterial(std::shared_ptr<engine::Material> material) {
    if (!backdrop) return;
    // The first material must be captured before it is overwritten. Starting with A, setting B
    // stores A as the default, and a later null brings A back.
    if (!_defaultCaptured) {
        _defaultCaptured = true;
        _defaultMaterial = backdropMaterial;
    }
    if (!material) material = _defaultMaterial;
    // Marks the backdrop for rebuilding only when the material really changes.
    if (material != backdropMaterial) {
        backdropMaterial = std::move(material);
        backdrop->SetVerticesDirty();
    }
}

}  // namespace QELT::UI
