/*
 * Hands out nameplate widgets from a pool and keeps their shared parent scaled to the camera zoom.
 * One manager at a time holds the static slot: Awake claims it and wakes the nameplates waiting
 * for it, OnDestroy gives it up. Acquire reuses a released widget before it instantiates the
 * template, and Release hides a widget and puts it back. LateUpdate scales only the manager's own
 * object, which the widgets inherit as its children.
 */
#include "hud/NameplateManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "hud/EntityNameplate.h"
#include "hud/EntityNameplateView.h"
#include "input/CameraController.h"

namespace QELT::Hud {

NameplateManager*& NameplateManager::Slot() {
    static NameplateManager* instance = nullptr;
    return instance;
}

NameplateManager* NameplateManager::Current() {
    return Slot();
}

int& NameplateManager::ReportedScene() {
    static int handle = -1;
    return handle;
}

void NameplateManager::ReportMissing() {
    engine::Log::Error(
        "[NameplateManager] No NameplateManager is placed under the World layer: no nameplates will be shown. "
        "Add one to the gameplay scene and assign its template field.");
}

NameplateManager* NameplateManager::Instance() {
    if (NameplateManager* set = Slot()) return set;
    // The found manager is not stored here; the slot is filled by its own Awake.
    if (NameplateManager* found = engine::FindFirstObjectOfType<NameplateManager>()) return found;
    ReportMissing();
    return nullptr;
}

NameplateManager* NameplateManager::CurrentOrReport(int sceneHandle) {
    if (NameplateManager* set = Slot()) return set;
    // Callers may ask repeatedly, so the handle of the last reported scene keeps the error to one
    // line until another scene asks or a manager comes or goes.
    if (ReportedScene() != sceneHandle) {
        ReportedScene() = sceneHandle;
        ReportMissing();
    }
    return nullptr;
}

void NameplateManager::Awake() {
    // A second manager removes its whole object and leaves the first one in charge.
    if (Slot() && Slot() != this) {
        engine::Destroy(GetObject());
        return;
    }
    Slot() = this;
    ReportedScene() = -1;
    // Runs after the slot is set, so a nameplate that wakes here can already find the manager.
    EntityNameplate::WakeThoseWaitingForManager();
    if (!_template) {
        engine::Log::Error("[NameplateManager] The template field is not assigned: no nameplates will be shown.");
    }
}

void NameplateManager::OnDestroy() {
    // A duplicate destroyed by Awake also gets here and must not clear the slot of the manager
    // that stays.
    if (Slot() == this) Slot() = nullptr;
    ReportedScene() = -1;
}

engine::Camera* NameplateManager::Camera() {
    if (engine::Camera* cached = _camera.Get()) return cached;
    engine::Camera* main = engine::Camera::Main();
    if (main != _camera.Get()) {
        _camera = main;
        // The controller was taken from the previous camera, so LateUpdate has to look it up again
        // on the new one.
        _cameraController.Reset();
    }
    return main;
}

EntityNameplateView* NameplateManager::Acquire() {
    if (!_template) return nullptr;
    while (!_pool.empty()) {
        EntityNameplateView* view = _pool.back().Get();
        _pool.pop_back();
        // A pooled widget may have been destroyed elsewhere; its empty reference is dropped and
        // the next one tried.
        if (!view) continue;
        view->GetObject().SetActive(true);
        return view;
    }
    engine::Object* made = engine::Instantiate(*_template, &GetObject());
    EntityNameplateView* view = made ? made->GetComponent<EntityNameplateView>() : nullptr;
    if (!view) {
        // A template without the view component is of no use, so its instance is removed rather
        // than left under the manager.
        if (made) engine::Destroy(made);
        return nullptr;
    }
    made->SetActive(true);
    return view;
}

// The caller must give each widget back once and then let go of it: a second release would put it
// in the pool twice and hand it to two owners.
void NameplateManager::Release(EntityNameplateView* view) {
    if (!view) return;
    view->GetObject().SetActive(false);
    _pool.emplace_back(view);
}

void NameplateManager::LateUpdate() {
    engine::Camera* camera = Camera();
    if (camera && !_cameraController) _cameraController = camera->GetComponent<Input::CameraController>();
    float scale = 1.0f;
    if (const Input::CameraController* controller = _cameraController.Get()) {
        const float current = controller->ZoomMultiplier();
        // If the multiplier at the base level were 2, a current 1 would give scale 2, while a
        // current 4 would give 0.5, which is raised to 1. Without a controller or a positive
        // multiplier the scale stays 1.
        if (current > 0.0f)
            scale = std::max(1.0f, Input::CameraController::ZoomMultiplierAtLevel(NameplateBaseLevel) / current);
    }
    // While the zoom rests the transform is left alone.
    if (std::fabs(scale - _appliedScale) <= 1e-5f) return;
    _appliedScale = scale;
    GetObject().SetLocalScale({scale, scale, 1.0f});
}

}  // namespace QELT::Hud
