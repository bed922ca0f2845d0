#pragma once
// What the main job adds when it runs in a window: a picture of each stage of
// the road (--screenshots DIR), and a camera that watches the own ship from
// above and astern, at the height a player sees the sea from, turned so that
// the ship it fights stays in view too (the gameplay scene has no camera of its
// own yet, and a headless run needs none).
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"

namespace app {

class StageShots {
public:
    // Writes the frame now being drawn to a file; set by the window's owner.
    std::function<void(std::string path)> request;
    std::string folder;  // empty: no pictures

    // The first time a stage is reached its frame becomes "<folder>/NN-<stage>.png".
    void Reach(std::string_view stage) {
        if (folder.empty() || !request || !_reached.insert(std::string(stage)).second) return;
        char number[8];
        std::snprintf(number, sizeof number, "%02d-", static_cast<int>(_reached.size()));
        request(folder + "/" + number + std::string(stage) + ".png");
    }
    bool Reached(std::string_view stage) const { return _reached.count(std::string(stage)) != 0; }

private:
    std::set<std::string> _reached;
};

class ShipWatchCamera final : public engine::Component {
public:
    std::string_view TypeName() const override { return "ShipWatchCamera"; }
    engine::Ref<engine::Object> ship;
    engine::Ref<engine::Object> other;  // kept in view beside the ship when set and near

    static ShipWatchCamera* Make(engine::Object& ship) {
        engine::Object* o = engine::Object::Create("Main Camera");
        o->SetTag("MainCamera");
        auto* camera = o->AddComponent<engine::Camera>();
        camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor({0.55f, 0.70f, 0.84f, 1.0f});  // the sky over the horizon
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(900.0f);
        auto* watch = o->AddComponent<ShipWatchCamera>();
        watch->ship = &ship;
        watch->LateUpdate();
        return watch;
    }

    void LateUpdate() override {
        engine::Object* own = ship.Get();
        if (!own) return;
        engine::Vector3 focus = own->Position();
        if (engine::Object* o = other.Get(); o && engine::Vector3::Distance(o->Position(), focus) < 70.0f) {
            focus = engine::Vector3::Lerp(focus, o->Position(), 0.5f);
        }
        focus.y = 0.0f;
        // Astern and above, looking down at the focus; the horizon lies in the upper part of the view.
        const engine::Vector3 offset{0.0f, 34.0f, -46.0f};
        GetObject().SetPosition(focus + offset);
        GetObject().SetRotation(engine::Quaternion::LookRotation(offset * -1.0f, engine::Vector3::Up()));
    }
};

}  // namespace app
