#pragma once
// SkillEffectsLabPlayer: the developer scene for the status effects that ride
// on ships (repair bursts at four power levels, frost and its thaw, the golden
// slow-resist sheen, the counter-attack buff and its pillar, the island-battle
// spawn buff) and the area fields. A row of puppet ships stands on the sea;
// effects go to the selected ship or to all of them through the game's own
// per-ship driver (ShipSkillEffects). The ships can sail in circles or run
// straight ahead at set multiples of the base speed, so that bobbing and wake
// can be judged; the compare mode shows every design with the old fleet
// sizing beside the current one. Keys and a button panel drive it; a rich-text
// label sums up the state. No code of the game uses it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "protocol/AbilityPackets.h"

namespace engine {
class Camera;
class Volume;
namespace ui {
class Text;
}
}  // namespace engine

namespace QELT::World {
class DayNightCycle;
class ShipAppearanceManager;
class ShipBobbing;
class ShipController;
class ShipDesignDatabase;
class ShipSkillEffects;
class ShipWake;
}  // namespace QELT::World

namespace QELT::Effects {

class SkillEffectsLabPlayer : public engine::Component {
public:
    std::string_view TypeName() const override { return "SkillEffectsLabPlayer"; }

    static constexpr int FrostLingerMs = 1500;
    static constexpr int ResistMs = 5000;
    static constexpr int CounterMs = 4000;
    static constexpr int CounterPercent = 15;
    static constexpr int IbSpawnBuffMs = 20000;
    static constexpr float ZoneRadius = 3.4f;
    static constexpr float ZoneSeconds = 6.0f;
    static constexpr float SailRadius = 4.0f;
    static constexpr float SailSpeed = 3.0f;
    static constexpr float WakeRunLength = 60.0f;
    static constexpr float LegacyFleetScale = 0.8f;
    static constexpr float LegacyShipUnits = 5.0f;
    static constexpr float LegacyDragonUnits = 8.0f;
    static constexpr std::array<float, 5> WakeRunSpeeds{0.0f, 0.5f, 1.0f, 1.8f, 4.0f};
    static constexpr std::array<const char*, 4> RepairLevelNames{"brak", "Łatanie", "Uszczelnianie",
                                                                 "Remont generalny"};

    struct LabShip {
        engine::Ref<World::ShipController> Ship;
        engine::Ref<World::ShipAppearanceManager> Appearance;
        engine::Ref<World::ShipSkillEffects> Effects;
        std::int32_t DesignId = 0;
        engine::Vector3 Home;
        float Angle = 0.0f;
        engine::Ref<World::ShipBobbing> Bobbing;
        engine::Ref<World::ShipWake> Wake;
        bool WakeOn = false;
        engine::Vector3 LastPos;
        float Speed = 0.0f;
        bool Legacy = false;
    };

    std::shared_ptr<const engine::Template> shipBasePrefab;
    std::vector<std::int32_t> shipDesignIds{1, 20, 28};
    std::vector<std::int32_t> designCycle{1,  10, 11, 12, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                          28, 30, 31, 32, 33, 34, 36, 37, 40, 42, 43, 51, 52, 53};
    float shipSpacing = 9.0f;
    bool compareSizes = true;
    std::vector<std::int32_t> compareDesignIds{51, 37, 21};
    float compareSpacing = 4.0f;
    float compareOrthoSize = 8.0f;
    std::shared_ptr<const engine::Template> zonePrefab;
    engine::Ref<engine::Volume> grayscaleVolume;
    float orthoSize = 12.0f;
    engine::Vector2 orthoRange{6.0f, 23.85f};
    engine::Ref<engine::ui::Text> label;
    engine::Ref<World::DayNightCycle> dayNight;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    World::ShipController* SpawnRig(std::int32_t designId, engine::Vector3 position, bool legacy);
    std::shared_ptr<const World::ShipDesignDatabase> LegacyDatabase(
        const std::shared_ptr<const World::ShipDesignDatabase>& source);
    std::vector<LabShip*> Targets();

    void Effect(Network::Packets::ShipEffectKind kind, int remainingMs, int percent);
    void IbSpawnBuff(int remainingMs);
    void Repair(int powerLevel);
    void FullRepair();
    void Zone(engine::Color colour, bool heals);
    void FrostScenario();
    void ClearAll();
    void NextDesign();
    void SetDesign(int shipIndex, std::int32_t designId);
    void SetAllShips(bool all);
    void SetGrayscale(bool on);
    void ToggleSail();
    void NextWakeRun();
    void Zoom(float delta);
    void ApplyDayNight();
    void ApplyCamera();
    void RefreshLabel();
    void NextShip();
    void ToggleAll();
    void ToggleNight();
    // The compare captions and the button panel: one pass of the immediate-mode interface.
    void DrawPanel();

    // The text the label shows (or would show) now.
    std::string LabelText() const;

    const std::vector<LabShip>& Ships() const { return _ships; }
    int Selected() const { return _selected; }
    bool All() const { return _all; }
    bool Sailing() const { return _sail; }
    bool Night() const { return _night; }
    bool Grayscale() const { return _grayscale; }
    int WakeRun() const { return _wakeRun; }
    int RepairLevel() const { return _repairLevel; }
    std::size_t ZoneCount() const { return _zones.size(); }
    const std::vector<std::pair<engine::Ref<engine::Object>, double>>& Zones() const { return _zones; }
    bool CompareMode() const { return compareSizes; }
    float PanelBottom() const { return _panelBottom; }

private:
    void HandleKeys();
    void Sail(LabShip& ship, float dt);
    void RunStraight(LabShip& ship, float dt);
    void ResetToHome(LabShip& ship);
    void TickWake(LabShip& ship, float dt);
    void PutHome(LabShip& ship);
    engine::Routine FrostRoutine();

    std::shared_ptr<const World::ShipDesignDatabase> _legacyDatabase;
    bool _legacyMade = false;
    std::vector<LabShip> _ships;
    std::vector<std::pair<engine::Ref<engine::Object>, double>> _zones;
    engine::Ref<engine::Camera> _cam;
    int _selected = -1;
    bool _all = false;
    bool _sail = false;
    bool _night = false;
    bool _grayscale = false;
    int _wakeRun = 0;
    int _repairLevel = 0;
    float _panelBottom = 600.0f;
};

}  // namespace QELT::Effects
