#pragma once
// The haven-station lab: copies of existing station templates in a row for
// comparison, then copies of one station template whose visual effect (its
// child "Effect") is replaced by draft effects, and a display ship beside the
// focused station. Keys and the control panel switch the focus, day and night,
// the extra-effects preference and the zoom, and for a bank station replay the
// deposit coin flight once or in a loop. Nothing in the game loads the scene
// ("HavenStationLab", content/LabScenes.cpp).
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
class ShipController;
}  // namespace QELT::World

namespace QELT::Effects {

class HavenStationLabPlayer : public engine::Component {
public:
    std::string_view TypeName() const override { return "HavenStationLabPlayer"; }

    // Settings.
    std::string stationTitle = "Skarbiec";
    std::vector<std::shared_ptr<const engine::Template>> compareStations;
    std::shared_ptr<const engine::Template> station;
    std::vector<std::shared_ptr<const engine::Template>> drafts;
    std::vector<std::string> draftNames{"zamek sejfu"};
    std::shared_ptr<const engine::Template> shipBasePrefab;
    std::int32_t shipDesignId = 1;
    float spacing = 16.0f;
    float orthoSize = 10.0f;
    engine::Vector2 orthoRange{6.0f, 40.0f};
    engine::Ref<engine::ui::Text> label;
    engine::Ref<World::DayNightCycle> dayNight;
    float depositLoopSeconds = 3.0f;

    void Start() override;
    void Update() override;
    // The control panel, once per interface pass.
    void LateUpdate() override;

    // index below the number of copies focuses that copy; anything else all stations (-1).
    void Focus(int index);
    void Zoom(float delta);
    void SetNight(bool night);
    void Deposit();
    // The station under test is a bank: deposits are offered.
    bool HasDeposit() const { return _hasDeposit; }

    const std::vector<engine::Ref<engine::Object>>& Copies() const { return _copies; }
    const std::vector<engine::Ref<engine::Object>>& AllStations() const { return _all; }
    World::ShipController* Ship() const { return _ship.Get(); }
    int FocusIndex() const { return _focus; }
    bool Night() const { return _night; }
    bool Loop() const { return _loop; }

private:
    static bool TemplateIsBank(const engine::Template* stationTemplate);
    void ReadKeys();
    static void ReplaceEffect(engine::Object& stationObject, const engine::Template* draft);
    World::ShipController* SpawnShip(std::int32_t designId);
    std::string DraftName(int index) const;
    void SetLoop(bool on);
    void ToggleExtraVfx();
    void OnGui();
    void ApplyDayNight();
    void ApplyCamera();
    void RefreshLabel();

    std::vector<engine::Ref<engine::Object>> _copies;
    std::vector<engine::Ref<engine::Object>> _all;
    engine::Ref<World::ShipController> _ship;
    engine::Ref<engine::Camera> _cam;
    int _focus = -1;
    bool _night = false;
    bool _loop = false;
    bool _hasDeposit = false;
    float _loopNext = 0.0f;
};

}  // namespace QELT::Effects
