#pragma once
// The projectile lab: pairs of still ship models face each other broadside and
// the shooter of each pair fires a visual shot of one projectile design at its
// target, one design at a time or every design at once in a grid with a caption
// per pair, on a key, a button or in a timed loop. Nothing in the game loads
// the scene ("ProjectileLab", content/LabScenes.cpp).
#include <cstdint>
#include <memory>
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
class ProjectileDesignDatabase;
class ShipController;
}  // namespace QELT::World

namespace QELT::VFX::ProjectileLab {

class ProjectileLabPlayer : public engine::Component {
public:
    std::string_view TypeName() const override { return "ProjectileLabPlayer"; }

    struct Pair {
        engine::Ref<World::ShipController> Shooter;
        engine::Ref<World::ShipController> Target;
        engine::Ref<engine::Object> Caption;  // only in the all-designs view
    };

    // Settings.
    std::shared_ptr<const engine::Template> shipBasePrefab;
    std::shared_ptr<const World::ProjectileDesignDatabase> database;
    std::int32_t shipDesignId = 1;
    float shotDistance = 12.0f;
    engine::Vector2 gridSpacing{9.0f, 24.0f};
    int gridColumns = 6;
    float autoInterval = 1.6f;
    float orthoSize = 12.0f;
    engine::Vector2 orthoRange{8.0f, 40.0f};
    engine::Ref<engine::ui::Text> label;
    engine::Ref<World::DayNightCycle> dayNight;

    void Start() override;
    void Update() override;
    // The control panel, once per interface pass.
    void LateUpdate() override;

    void Rebuild();
    void Step(int delta);
    void ShowDesign(std::int32_t designId);
    void FireAll();
    void ApplyDesigns();
    void SetAll(bool all);
    void SetNight(bool night);
    void SetAuto(bool on);
    void Zoom(float delta);

    const std::vector<Pair>& Pairs() const { return _pairs; }
    const std::vector<std::int32_t>& Ids() const { return _ids; }
    int Index() const { return _index; }
    bool All() const { return _all; }
    bool Night() const { return _night; }
    bool Auto() const { return _auto; }

private:
    World::ShipController* SpawnRig(engine::Vector3 position, engine::Quaternion rotation);
    engine::Object* SpawnCaption(engine::Vector3 position);
    std::int32_t DesignAt(std::size_t pair) const;
    void AfterIndexChange();
    void ToggleAll();
    void OnGui();
    void ApplyDayNight();
    void ApplyCamera();
    void RefreshLabel();
    void DestroyPairs();

    std::vector<Pair> _pairs;
    std::vector<std::int32_t> _ids;
    engine::Ref<engine::Camera> _cam;
    int _index = 0;
    bool _all = false;
    bool _night = false;
    bool _auto = true;
    float _autoNext = 0.0f;
};

}  // namespace QELT::VFX::ProjectileLab
