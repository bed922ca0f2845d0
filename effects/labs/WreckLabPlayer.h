#pragma once
// The wreck lab: a plain wreck and a treasure wreck on the sea with one ship
// beside the targeted one. The salvage line can be started, looted or cancelled
// by key or button and runs in a demo loop; a looted salvage pushes a random
// silver gain over the ship; the lighting switches between mid-day and
// mid-night to judge the wreck glow. RecordSequence writes the screenshots of
// one salvage at given times. Nothing in the game loads the scene ("WreckLab",
// content/LabScenes.cpp).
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
class DayNightCycle;
}

namespace QELT::VFX::Wreck {

class WreckLabPlayer : public engine::Component {
public:
    std::string_view TypeName() const override { return "WreckLabPlayer"; }

    static constexpr float ChannelSeconds = 4.0f;
    static constexpr float LootedStep = 1.25f;   // from a looted salvage to the next one
    static constexpr float ChannelStep = 2.25f;  // from a salvage's start to its loot

    // Settings.
    std::shared_ptr<const engine::Template> shipBasePrefab;
    std::int32_t shipDesignId = 1;
    float wreckSpacing = 14.0f;
    float orthoSize = 12.0f;
    engine::Vector2 orthoRange{8.0f, 23.85f};
    engine::Ref<engine::ui::Text> label;
    engine::Ref<World::DayNightCycle> dayNight;

    void Start() override;
    void Update() override;
    // The control panel, once per interface pass.
    void LateUpdate() override;

    void SetNight(bool night);
    // 1 (the treasure wreck) for any index above 0, else 0; the ship is placed again.
    void SetTarget(int index);
    // Records one salvage: it begins; a screenshot "<folder>/<prefix>_<n>.png" is
    // asked at each time of captureAt after the start; at verdictAt it ends
    // (looted or not); then one at each time of outroAt after the verdict, n
    // going on. Runs on this component, resumed once per frame.
    engine::RoutineHandle RecordSequence(std::string folder, std::string prefix, bool looted,
                                         std::vector<float> captureAt, float verdictAt, std::vector<float> outroAt);

    engine::Object* WreckRig(int index) const { return index == 0 || index == 1 ? _wrecks[index].Get() : nullptr; }
    engine::Object* ShipRig() const { return _ship.Get(); }
    int Target() const { return _target; }
    bool Night() const { return _night; }
    bool Auto() const { return _auto; }
    bool Channel() const { return _channel; }

private:
    engine::Object* SpawnRig(std::int32_t designId, engine::Vector3 position);
    engine::Routine Record(std::string folder, std::string prefix, bool looted, std::vector<float> captureAt,
                           float verdictAt, std::vector<float> outroAt);
    void Begin();
    void End(bool looted);
    void SwitchWreck();
    void PlaceShip();
    void Zoom(float delta);
    void SetAuto(bool on);
    void OnGui();
    void ApplyDayNight();
    void ApplyCamera();
    void RefreshLabel();

    std::array<engine::Ref<engine::Object>, 2> _wrecks;
    engine::Ref<engine::Object> _ship;
    engine::Ref<engine::Camera> _cam;
    int _target = 1;
    bool _night = false;
    bool _auto = true;
    float _autoNext = 0.0f;
    bool _channel = false;
};

}  // namespace QELT::VFX::Wreck
