#pragma once
// BastionLabPlayer: the developer scene that compares the game's bastion
// towers with prototype bastion visuals. Mode 0 puts the five game tiers T1 to
// T5 side by side as puppet bastion entities (the ship base template with the
// bastion design applied, drawn by their BastionFortressView); every further
// mode shows one prototype template five times, tiers 1 to 5 from left to
// right, in the same five places. A target ship sails back and forth in front
// of them; salvos leave every crown and land on it; the health of every shown
// bastion can be set, animated, destroyed and restored from the keyboard. No
// code of the game uses it: the lab scene holds it with its camera and label.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Routine.h"

namespace engine {
class Camera;
namespace ui {
class Text;
}
}  // namespace engine

namespace QELT::World {
class BastionFortressView;
class ShipController;
}  // namespace QELT::World

namespace QELT::Effects {

class BastionConceptVisual;

class BastionLabPlayer : public engine::Component {
public:
    std::string_view TypeName() const override { return "BastionLabPlayer"; }

    static constexpr std::array<std::int32_t, 5> BastionDesigns{100000, 100003, 100004, 100005, 100006};

    // Prototype templates (carrying a BastionConceptVisual), one per mode after
    // mode 0; an empty entry is a mode that shows nothing.
    std::vector<std::shared_ptr<const engine::Template>> concepts;
    int startConcept = 0;
    float spacing = 14.0f;
    std::shared_ptr<const engine::Template> shipBasePrefab;
    std::int32_t shipDesignId = 1;
    float shipSpeed = 7.0f;
    std::vector<float> shipLanes{-3.0f, -8.0f, 4.0f};
    std::shared_ptr<const engine::Template> hitEffectPrefab;
    float shotFlightTime = 0.35f;
    float respawnSeconds = 3.0f;
    float orthoSize = 19.0f;
    engine::Vector2 orthoRange{10.75f, 23.85f};
    engine::Ref<engine::ui::Text> label;

    int ModeCount() const { return static_cast<int>(concepts.size()) + 1; }
    static engine::Vector3 Slot(int i, float spacing);

    void Start() override;
    void Update() override;

    World::ShipController* SpawnRig(std::int32_t designId, engine::Vector3 position);
    void ShowMode();
    void StepMode(int delta);
    void StartHpDemo();
    void Rebuild();
    void SetHp(float hp);
    void Salvo();
    void DestroyAll();
    void Zoom(float delta);
    void MoveShip();
    void RefreshLabel();
    void ApplyCamera();
    void Fx(engine::Vector3 point);

    int Mode() const { return _mode; }
    float Hp() const { return _hp; }
    float LaneX() const { return _laneX; }
    int LaneIndex() const { return _laneIndex; }
    int LaneDir() const { return _laneDir; }
    bool HpDemoRunning() const { return _hpRoutine.IsRunning(); }
    World::ShipController* Ship() const { return _ship.Get(); }
    const std::vector<engine::Ref<BastionConceptVisual>>& Instances() const { return _instances; }
    const std::vector<engine::Ref<engine::Object>>& GameRigs() const { return _gameRigs; }
    const std::vector<engine::Ref<World::BastionFortressView>>& GameViews() const { return _gameViews; }
    // The label's text as RefreshLabel last made it.
    const std::string& LabelText() const { return _labelText; }

private:
    engine::Routine HpDemo();
    engine::Routine Shot(engine::Vector3 from);
    engine::Routine Kill(engine::Ref<engine::Object> rig, engine::Ref<World::BastionFortressView> view);
    void HandleKeys();

    std::vector<engine::Ref<BastionConceptVisual>> _instances;
    std::vector<engine::Ref<engine::Object>> _gameRigs;
    std::vector<engine::Ref<World::BastionFortressView>> _gameViews;
    engine::Ref<World::ShipController> _ship;
    engine::Ref<engine::Camera> _cam;
    int _mode = 0;
    float _hp = 1.0f;
    engine::RoutineHandle _hpRoutine;
    float _laneX = 0.0f;
    int _laneIndex = 0;
    int _laneDir = 1;
    std::string _labelText;
};

}  // namespace QELT::Effects
