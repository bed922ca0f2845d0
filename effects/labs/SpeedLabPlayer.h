#pragma once
// The speed-trail lab: still ship models sail along straight lanes with a speed
// trail playing on each, one trail design at a time or all designs at once in a
// grid grouped by columns, with a caption under every ship. Keys and the control
// panel step through the designs, show each trail on its matching ship design
// or on one common design, pause, switch day and night and zoom. Nothing in the
// game loads the scene ("SpeedLab", content/LabScenes.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace engine {
class Camera;
namespace ui {
class Text;
}
}  // namespace engine

namespace QELT::World {
class DayNightCycle;
class ShipAppearanceManager;
class ShipSpeedTrail;
}  // namespace QELT::World

namespace QELT::VFX::SpeedLab {

class SpeedLabPlayer : public engine::Component {
public:
    std::string_view TypeName() const override { return "SpeedLabPlayer"; }

    // One trail design shown in the lab.
    struct Entry {
        std::string name;
        std::int32_t group = 0;  // the column in the all-designs view (0 or more)
        std::shared_ptr<const engine::Template> prefab;
        std::int32_t shipDesignId = 1;  // the matching ship design; 0 or less: none
    };

    // One sailing ship.
    struct Rig {
        Entry entry;
        engine::Ref<engine::Object> Ship;
        engine::Ref<World::ShipSpeedTrail> Trail;
        engine::Ref<World::ShipAppearanceManager> Appearance;
        engine::Ref<engine::Object> Caption;
        engine::Vector3 Start{};
    };

    // Settings.
    std::shared_ptr<const engine::Template> shipBasePrefab;
    std::vector<Entry> entries;
    std::int32_t defaultShipDesignId = 1;
    float sailSpeed = 7.0f;
    float laneLength = 26.0f;
    engine::Vector2 spacing{34.0f, 7.0f};
    float orthoSize = 26.0f;
    engine::Vector2 orthoRange{6.0f, 40.0f};
    engine::Ref<engine::ui::Text> label;
    engine::Ref<World::DayNightCycle> dayNight;

    void Start() override;
    void Update() override;
    // The control panel, once per interface pass.
    void LateUpdate() override;

    void Rebuild();
    void Step(int delta);
    void ShowEntry(int index);
    void SetAll(bool all);
    void SetMatchedShips(bool matched);
    void SetNight(bool night);
    void SetPaused(bool paused);
    void Zoom(float delta);
    std::int32_t ShipDesignFor(const Entry& entry) const;

    const std::vector<Rig>& Rigs() const { return _rigs; }
    int Index() const { return _index; }
    bool All() const { return _all; }
    bool Night() const { return _night; }
    bool Matched() const { return _matched; }
    bool Paused() const { return _paused; }

private:
    Rig SpawnRig(const Entry& entry, engine::Vector3 laneStart, float laneOffset);
    engine::Object* SpawnCaption(const std::string& text, engine::Vector3 shipPosition);
    void ToggleAll();
    void Sail(float dt);
    void OnGui();
    void ApplyDayNight();
    void ApplyCamera();
    void RefreshLabel();
    void DestroyRigs();

    std::vector<Rig> _rigs;
    engine::Ref<engine::Camera> _cam;
    int _index = 0;
    bool _all = true;
    bool _night = false;
    bool _matched = false;
    bool _paused = false;
};

}  // namespace QELT::VFX::SpeedLab
