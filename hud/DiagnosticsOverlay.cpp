/*
 * Creates the diagnostics overlay under its own persistent canvas and keeps one instance through a
 * process-wide handle. BootstrapAfterFirstLoad hooks Bootstrap to scene loads, and Bootstrap
 * builds canvas and overlay when the handle is empty. Awake and OnDestroy keep the handle in step
 * with the object that owns it.
 */
#include "hud/DiagnosticsOverlay.h"

#include <string>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "ui/ScreenInsets.h"
#include "ui/UILayer.h"
#include "ui/UiScale.h"

namespace QELT::Hud {

namespace {

engine::Ref<DiagnosticsOverlay>& InstanceRef() {
    static engine::Ref<DiagnosticsOverlay> instance;
    return instance;
}

}  // namespace

DiagnosticsOverlay* DiagnosticsOverlay::Instance() {
    return InstanceRef().Get();
}

void DiagnosticsOverlay::Bootstrap() {
    if (Instance()) return;
    auto source = engine::Resources::LoadTemplate(ResourcePath);
    if (!source) {
        engine::Log::Warning(
            engine::Format("[DiagnosticsOverlay] Missing resource '{0}'; the game runs without the overlay", ResourcePath));
        return;
    }
    engine::Object* canvasObject = engine::ui::CreateUiObject(std::string(CanvasName), nullptr);
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(static_cast<int>(UI::UILayer::Diagnostics));
    canvasObject->AddComponent<engine::ui::CanvasScaler>();
    canvasObject->AddComponent<UI::UiScaledCanvas>();
    // The overlay is instantiated beneath this canvas, so keeping the canvas across loads keeps
    // both.
    engine::DontDestroyOnLoad(canvasObject);
    engine::Object* made = engine::Instantiate(*source, canvasObject);
    if (!made) return;
    made->SetName(std::string(InstanceName));
    // The template may already carry the component; adding one regardless would put two on the
    // same object.
    DiagnosticsOverlay* overlay = made->GetComponent<DiagnosticsOverlay>();
    if (!overlay) overlay = made->AddComponent<DiagnosticsOverlay>();
    InstanceRef() = overlay;
    if (!made->GetComponent<UI::SafeAreaFitter>()) made->AddComponent<UI::SafeAreaFitter>();
}

void DiagnosticsOverlay::BootstrapAfterFirstLoad() {
    // Held once: a later call (the scenes registered again) replaces the hook.
    // Bootstrap does nothing while the overlay exists, so later loads keep the first one.
    static engine::EventToken token = 0;
    static bool subscribed = false;
    // Dropping the old token first leaves a single hook however often this is called.
    if (subscribed) engine::SceneManager::SceneLoaded().Unsubscribe(token);
    token = engine::SceneManager::SceneLoaded().Subscribe([](engine::Scene&) { Bootstrap(); });
    subscribed = true;
}

void DiagnosticsOverlay::Awake() {
    // The first overlay to wake wins. A later one destroys its object without touching the handle.
    if (DiagnosticsOverlay* live = Instance(); live && live != this) {
        engine::Destroy(GetObject());
        return;
    }
    InstanceRef() = this;
}

void DiagnosticsOverlay::OnDestroy() {
    // A rejected duplicate also ends here, and must not clear the handle of the overlay that
    // stays.
    if (Instance() == this) InstanceRef().Reset();
}

}  // namespace QELT::Hud
