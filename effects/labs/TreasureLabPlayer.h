#pragma once
// The treasure lab: a chest and three ships on the water, without a server.
// Made-up chest updates go to TreasureClientState::Apply, so that the chest
// view, its rune ring and its finale behave as in the game; the lab draws
// threads of its own from the chest to every ship, sends coin flights to the
// ships when the chest opens, and loops the whole demonstration by itself. The
// own faction is the lab opener's while the lab runs and is put back when it
// ends. Nothing in the game loads the scene ("TreasureLab", content/LabScenes.cpp).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "protocol/WorldPackets.h"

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

namespace QELT::VFX::Treasure {

class TreasureThreadView;

class TreasureLabPlayer : public engine::Component {
public:
    std::string_view TypeName() const override { return "TreasureLabPlayer"; }

    static constexpr std::array<engine::Vector3, 3> ShipOffsets{
        engine::Vector3{-3.5f, 0.0f, -5.5f}, engine::Vector3{6.5f, 0.0f, 3.5f}, engine::Vector3{-7.0f, 0.0f, 3.0f}};
    static constexpr std::array<float, 3> ShipYaw{20.0f, -110.0f, 70.0f};
    static constexpr std::int32_t LabOpenerId = 1;
    static constexpr std::uint8_t LabFaction = 1;
    // The entity id the lab's chest rig carries. A fresh rig's -1 means "no
    // entity yet" to the chest view, which then ignores every update; a
    // structure's negative id is a chest's own.
    static constexpr std::int32_t LabChestId = -700001;

    static constexpr float OpeningSeconds = 20.0f;
    static constexpr float FinaleStep = 4.6f;  // the finale's 4.1 s and 0.5 s more
    static constexpr float RespawnStep = 1.0f;
    static constexpr float RingFinish = 0.9f;
    static constexpr float FadeSeconds = 0.3f;

    // Settings.
    std::shared_ptr<const engine::Template> shipBasePrefab;
    std::vector<std::int32_t> shipDesignIds{10, 11, 1};
    std::shared_ptr<const engine::Template> threadPrefab;
    std::shared_ptr<const engine::Template> coinsPrefab;
    float orthoSize = 9.0f;
    engine::Vector2 orthoRange{5.0f, 16.0f};
    engine::Ref<engine::ui::Text> label;
    engine::Ref<World::DayNightCycle> dayNight;

    void Start() override;
    void Update() override;
    // The control panel, once per interface pass.
    void LateUpdate() override;
    void OnDestroy() override;

    void Begin();
    void Open();
    void Cancel();
    void Zoom(float delta);
    void RespawnChest();
    void BuildThreads();
    World::ShipController* SpawnRig(std::int32_t designId, engine::Vector3 position, float yaw, std::string name);
    void Send(Network::Packets::TreasureOpenState state, std::int32_t remainingMs, std::uint8_t tier);
    void ApplyDayNight();
    void ApplyCamera();
    void RefreshLabel();

    const std::vector<engine::Ref<World::ShipController>>& Ships() const { return _ships; }
    const std::vector<engine::Ref<TreasureThreadView>>& Threads() const { return _threads; }
    World::ShipController* Chest() const { return _chest.Get(); }
    bool Night() const { return _night; }
    bool ThreadsAlways() const { return _threadsAlways; }
    bool Auto() const { return _auto; }
    bool Channel() const { return _channel; }
    float ThreadAlpha() const { return _threadAlpha; }

private:
    void MakeChest();
    void SetAuto(bool on);
    void OnGui();

    std::vector<engine::Ref<World::ShipController>> _ships;
    std::vector<engine::Ref<TreasureThreadView>> _threads;
    engine::Ref<World::ShipController> _chest;
    engine::Ref<engine::Camera> _cam;
    bool _night = true;
    bool _threadsAlways = true;
    bool _auto = true;
    bool _channel = false;
    float _autoNext = 0.0f;
    float _threadAlpha = 0.0f;
    float _channelStart = 0.0f;
    float _openedAt = -10.0f;
    engine::Ref<engine::Object> _anchor;
    std::uint8_t _savedFaction = 0;
    bool _factionSet = false;
};

}  // namespace QELT::VFX::Treasure
