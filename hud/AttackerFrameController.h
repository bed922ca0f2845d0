#pragma once
// The attacker frame of the HUD: the last ship that hit the own ship, shown for
// showDurationSec of game time after each hit taken, with the attacker's live
// hit points while it is in view. The first hit after the frame was hidden
// punches it; a click on the frame makes the attacker the own ship's target.
// An attacker that leaves the map is forgotten: a later hit from the same id
// binds the frame again, with live hit points.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "protocol/CombatPackets.h"

namespace QELT::Network {
class GameplaySceneContext;
}
namespace QELT::World {
class HealthSystem;
class NetworkEntityManager;
class ShipDesignDatabase;
}  // namespace QELT::World

namespace QELT::Hud {

class CombatFrameView;

class AttackerFrameController : public engine::Component {
public:
    std::string_view TypeName() const override { return "AttackerFrameController"; }

    engine::Ref<CombatFrameView> view;
    std::shared_ptr<const World::ShipDesignDatabase> designDatabase;
    float showDurationSec = 10.0f;
    // May be left empty: the first context of the loaded scenes is taken.
    engine::Ref<Network::GameplaySceneContext> sceneContext;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnHitTaken(const Network::Packets::HitEvent& hit);
    void OnEntityDespawned(std::int32_t entityId);
    void OnFrameClicked();

    std::int32_t ShownAttackerId() const { return _shownAttackerId; }
    float HideAtTime() const { return _hideAtTime; }
    bool TracksHealth() const { return static_cast<bool>(_trackedHealth); }

private:
    void DropHealth();

    engine::Ref<World::NetworkEntityManager> _entityManager;
    std::int32_t _shownAttackerId = 0;
    engine::Ref<World::HealthSystem> _trackedHealth;
    engine::EventToken _healthToken = 0;
    float _hideAtTime = -1.0f;
    engine::EventToken _hitToken = 0;
    engine::EventToken _despawnToken = 0;
    engine::EventToken _clickToken = 0;
    bool _subscribed = false;
};

}  // namespace QELT::Hud
