#pragma once
// The gameplay scene's one pool and parent of the nameplate widgets, on the
// World interface layer. Widgets are made from the template under the manager
// and never destroyed by the pool. Every frame after movement it scales itself,
// and so every widget, by the camera zoom: larger while the view is closer in
// than zoom level 8, never below the template's size.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace engine {
class Camera;
}
namespace QELT::Input {
class CameraController;
}

namespace QELT::Hud {

class EntityNameplateView;

class NameplateManager : public engine::Component {
public:
    static constexpr int NameplateBaseLevel = 8;

    std::string_view TypeName() const override { return "NameplateManager"; }

    // The widget template, set in the scene.
    std::shared_ptr<const engine::Template> _template;

    // The set manager; without one the scene is searched (and the search logged).
    static NameplateManager* Instance();
    // The set manager, without searching.
    static NameplateManager* Current();
    // Current; without one the missing manager is logged once for the scene of that handle.
    static NameplateManager* CurrentOrReport(int sceneHandle);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // The camera the nameplates follow: the cached one, else the main camera.
    engine::Camera* Camera();
    // An idle widget, or a new one from the template; none without a template.
    EntityNameplateView* Acquire();
    void Release(EntityNameplateView* view);

    float AppliedScale() const { return _appliedScale; }
    std::size_t IdleCount() const { return _pool.size(); }

private:
    static NameplateManager*& Slot();
    static int& ReportedScene();
    static void ReportMissing();

    std::vector<engine::Ref<EntityNameplateView>> _pool;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<Input::CameraController> _cameraController;
    float _appliedScale = 1.0f;
};

}  // namespace QELT::Hud
