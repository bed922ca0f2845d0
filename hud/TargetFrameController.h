#pragma once
// The target frame of the HUD: for a few seconds after each of the own ship's
// hits lands it shows the ship that was hit (name, guild tag, thumbnail) with
// its hit points as the server reported them. Every hit pushes the hide time
// to showDurationSec of game time after it, so a paused or slowed game keeps
// the frame up longer; the identity is bound again only when the target
// changes, or on the first hit after the frame hid.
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
class NetworkEntityManager;
class ShipDesignDatabase;
}  // namespace QELT::World

namespace QELT::Hud {

class CombatFrameView;

class TargetFrameController : public engine::Component {
public:
    std::string_view TypeName() const override { return "TargetFrameController"; }

    engine::Ref<CombatFrameView> view;
    std::shared_ptr<const World::ShipDesignDatabase> designDatabase;
    float showDurationSec = 5.0f;
    // May be left empty: the first context of the loaded scenes is taken.
    engine::Ref<Network::GameplaySceneContext> sceneContext;

    // First frame: hides the view, finds the entity manager and follows the landed hits.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnHitLanded(const Network::Packets::HitEvent& hit);

    std::int32_t ShownTargetId() const { return _shownTargetId; }
    // Game time at which the frame hides; -1 when none is scheduled.
    float HideAtTime() const { return _hideAtTime; }

private:
    engine::Ref<World::NetworkEntityManager> _entityManager;
    std::int32_t _shownTargetId = 0;
    float _hideAtTime = -1.0f;
    engine::EventToken _hitToken = 0;
    bool _subscribed = false;
};

}  // namespace QELT::Hud
