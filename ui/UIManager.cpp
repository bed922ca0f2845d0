/*
 * Finds or creates the root object of each interface layer and keeps a panel scaled to fit its
 * canvas. A manager claims the shared reference in Awake and adopts its authored layer canvases; a
 * root request goes to the cached map first, then to a fresh scan of the children, and builds a
 * canvas last. Safe-area roots and instantiated templates both hang below those layer roots. The
 * fitting component works apart from the manager: it measures on enable and on scale events, then
 * polls in LateUpdate for size or inset changes.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "ui/ScreenInsets.h"
#include "ui/UiScale.h"

namespace QELT::UI {

namespace {

// A function-local static is built on the first call, so it does not depend on the initialisation
// order of other translation units.
engine::Ref<UIManager>& Current() {
    static engine::Ref<UIManager> instance;
    return instance;
}

template <typename T>
T* Ensure(engine::Object& o) {
    T* c = o.GetComponent<T>();
    return c ? c : o.AddComponent<T>();
}

// Uses find rather than the index operator so that a query adds no entry. An entry whose reference
// reads null counts as missing, which lets callers replace it.
bool Alive(const std::map<UILayer, engine::Ref<engine::Object>>& roots, UILayer layer) {
    const auto it = roots.find(layer);
    return it != roots.end() && it->second.Get();
}

}  // namespace

std::string_view EnumName(UILayer layer) {
    switch (layer) {
    case UILayer::World:
        return "World";
    case UILayer::Hud:
        return "Hud";
    case UILayer::Overlay:
        return "Overlay";
    case UILayer::Modal:
        return "Modal";
    case UILayer::Tutorial:
        return "Tutorial";
    case UILayer::System:
        return "System";
    case UILayer::Scoreboard:
        return "Scoreboard";
    case UILayer::Logout:
        return "Logout";
    case UILayer::Loading:
        return "Loading";
    case UILayer::Tooltip:
        return "Tooltip";
    case UILayer::KeyboardBar:
        return "KeyboardBar";
    case UILayer::Diagnostics:
        return "Diagnostics";
    }
    // Reached only by a value outside the enumerators above; the name is then empty.
    return {};
}

UIManager* UIManager::Instance() {
    if (UIManager* live = Current().Get()) return live;
    if (UIManager* found = engine::FindFirstObjectOfType<UIManager>(true)) {
        Current() = found;
        return found;
    }
    engine::Log::Error(std::string(MissingManagerError));
    engine::Object* o = engine::Object::Create("UIManager");
    UIManager* made = o->AddComponent<UIManager>();
    Current() = made;
    return made;
}

void UIManager::Awake() {
    if (UIManager* live = Current().Get(); live && live != this) {
        // The manager already registered wins. The duplicate's whole object goes, and the return
        // keeps its layers from being adopted.
        engine::Destroy(&GetObject());
        return;
    }
    Current() = this;
    RegisterAuthoredLayers();
}

void UIManager::OnDestroy() {
    // A duplicate destroyed from Awake also ends up here; the comparison keeps it from clearing
    // the live manager's registration.
    if (Current().Get() == this) Current() = nullptr;
}

void UIManager::ConfigureLayerCanvas(engine::Object& o, UILayer layer) {
    auto* canvas = Ensure<engine::ui::Canvas>(o);
    canvas->SetRenderMode(engine::ui::RenderMode::ScreenSpaceOverlay);
    // The enumerator's numeric value is the sorting order, so renumbering the layers restacks the
    // interface.
    canvas->SetSortingOrder(static_cast<int>(layer));
    Ensure<engine::ui::CanvasScaler>(o);
    Ensure<UiScaledCanvas>(o);
    Ensure<engine::ui::GraphicRaycaster>(o);
}

void UIManager::RegisterAuthoredLayers() {
    for (UILayerCanvas* authored : GetComponentsInChildren<UILayerCanvas>(true)) {
        ConfigureLayerCanvas(authored->GetObject(), authored->Layer());
        // The first live canvas of a layer keeps the entry. A second one for the same layer is
        // configured but not recorded, so repeated scans do not swap roots.
        if (!Alive(_layerRoots, authored->Layer())) _layerRoots[authored->Layer()] = &authored->GetObject();
    }
}

engine::Object* UIManager::GetLayerRoot(UILayer layer) {
    if (Alive(_layerRoots, layer)) return _layerRoots[layer].Get();
    // Scans again because an authored canvas may have been added under the manager since Awake;
    // only when that fails is one built.
    RegisterAuthoredLayers();
    if (Alive(_layerRoots, layer)) return _layerRoots[layer].Get();
    engine::Object* made = engine::ui::CreateUiObject(engine::Format("Canvas_{0}", EnumName(layer)), nullptr);
    made->SetParent(&GetObject(), false);
    ConfigureLayerCanvas(*made, layer);
    _layerRoots[layer] = made;
    return made;
}

engine::Object* UIManager::GetLayerSafeRoot(UILayer layer) {
    // Checked apart from the layer root, so a safe area that is gone is rebuilt under whichever
    // root the layer has now.
    if (Alive(_safeRoots, layer)) return _safeRoots[layer].Get();
    engine::Object* root = GetLayerRoot(layer);
    engine::Object* safe = engine::ui::CreateUiObject("SafeArea", nullptr);
    safe->SetParent(root, false);
    if (auto* rect = engine::ui::RectTransform::Of(*safe)) rect->Stretch();
    safe->AddComponent<SafeAreaFitter>();
    _safeRoots[layer] = safe;
    return safe;
}

engine::Object* UIManager::Instantiate(const engine::Template* prefab, UILayer layer) {
    if (!prefab) return nullptr;
    engine::Object* root = GetLayerRoot(layer);
    if (!root) return nullptr;
    return engine::Instantiate(*prefab, root);
}

// --- UiFitToCanvas ------------------------------------------------------------------------------

void UiFitToCanvas::Awake() {
    _panel = GetComponent<engine::ui::RectTransform>();
}

void UiFitToCanvas::OnEnable() {
    _subscription = UiScale::Changed().Subscribe([this] { Refit(); });
    // Fits at once, since scale changes raised while the component was disabled were not received.
    Refit();
}

void UiFitToCanvas::OnDisable() {
    UiScale::Changed().Unsubscribe(_subscription);
}

void UiFitToCanvas::LateUpdate() {
    engine::ui::Canvas* canvas = _canvas.Get();
    // Until a canvas is found, each frame tries the lookup again through Refit.
    if (!canvas || !_panel) {
        Refit();
        return;
    }
    const auto* canvasRect = canvas->GetComponent<engine::ui::RectTransform>();
    const engine::Vector2 canvasSize = canvasRect ? canvasRect->Size() : engine::Vector2{};
    const auto changed = [](engine::Vector2 a, engine::Vector2 b) {
        const engine::Vector2 d = a - b;
        // Compares the squared distance, so sizes less than about 0.00001 units apart count as
        // equal and rounding noise triggers no refit.
        return d.x * d.x + d.y * d.y >= 1e-10f;
    };
    if (changed(canvasSize, _canvasSize) || changed(_panel->Size(), _panelSize) ||
        !(ScreenInsets::UsableRectPixels() == _usable))
        Refit();
}

void UiFitToCanvas::Refit() {
    if (!_panel) return;
    if (!_canvas.Get()) {
        auto* near = GetComponentInParent<engine::ui::Canvas>(true);
        if (!near) return;
        _canvas = near->RootCanvas();
    }
    engine::ui::Canvas* canvas = _canvas.Get();
    const auto* canvasRect = canvas->GetComponent<engine::ui::RectTransform>();
    _canvasSize = canvasRect ? canvasRect->Size() : engine::Vector2{};
    // The measurements are stored before the empty-size return below, so a panel without a size
    // waits for a change instead of refitting every frame.
    _panelSize = _panel->Size();
    _usable = ScreenInsets::UsableRectPixels();
    if (_panelSize.x <= 0.0f || _panelSize.y <= 0.0f) return;
    const CanvasInsets in = ScreenInsets::InsetsInCanvasUnits(canvas);
    // The larger of two opposite insets is taken off both sides, which keeps the limit symmetric.
    // With a canvas width of 1920, insets of 100 and 40, a fill of 0.96 and a panel 2000 wide,
    // this gives 1720 * 0.96 / 2000 = 0.8256.
    const float fitX = (_canvasSize.x - 2.0f * std::max(in.left, in.right)) * maxFill / _panelSize.x;
    const float fitY = (_canvasSize.y - 2.0f * std::max(in.bottom, in.top)) * maxFill / _panelSize.y;
    // The cap of 1 means a small panel is never enlarged; the tighter axis sets both scales, so
    // proportions hold.
    const float s = std::min({1.0f, fitX, fitY});
    GetObject().SetLocalScale({s, s, 1.0f});
}

}  // namespace QELT::UI
