#pragma once
// The gameplay scene's receiver of confirmed hits (HitEvent). It sets the
// target's hit points from the server, feeds its damage gate, tells the rest of
// the client that the own ship was hit or scored, and shows the hit: as a
// projectile from the attacker's ship when the attacker is in view, otherwise
// as a damage number (and for a kill the explosion and the sinking) on the
// target. A hit whose attacker is not in view yet waits up to 0.6 s of
// unscaled time for it. The number shown is always the drop of the target's
// hit points, never the record's Damage field.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "protocol/CombatPackets.h"

namespace QELT::World {

class NetworkEntityManager;
class NetworkShipController;

class HitEventHandler : public engine::Component {
public:
    static constexpr float PendingShotSeconds = 0.6f;

    std::string_view TypeName() const override { return "HitEventHandler"; }

    struct PendingShot {
        std::int32_t AttackerId = 0;
        engine::Ref<NetworkShipController> Target;
        std::int32_t TargetGeneration = 0;
        std::int32_t ShownDamage = 0;
        std::shared_ptr<const engine::Template> ExplosionPrefab;
        bool IsKill = false;
        bool TargetIsLocal = false;
        bool IsCrit = false;
        // A kill of a ship other than the own one: the impact starts its sinking.
        bool DestroyOnImpact = false;
        // Unscaled time after which the shot is shown without a projectile.
        float Deadline = 0.0f;
    };

    // Raised when the own ship was hit, and when it scored a hit.
    static engine::Event<const Network::Packets::HitEvent&>& OnLocalPlayerHitTaken();
    static engine::Event<const Network::Packets::HitEvent&>& OnLocalPlayerHitLanded();

    // Registers with the network client when it exists; lets go when destroyed.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Handle(const Network::Packets::HitEvent& hit);

    const std::vector<PendingShot>& PendingShots() const { return _pendingShots; }
    NetworkEntityManager* Entities() const { return _entities.Get(); }
    // Hits handed to it, whatever became of them.
    int HandledCount() const { return _handledCount; }
    const std::optional<Network::Packets::HitEvent>& LastHit() const { return _lastHit; }

private:
    bool TryFire(const PendingShot& shot);
    void ShowWithoutProjectile(const PendingShot& shot);
    NetworkEntityManager* FindEntities();

    engine::Ref<NetworkEntityManager> _entities;
    bool _lookedUp = false;
    std::vector<PendingShot> _pendingShots;
    int _handledCount = 0;
    std::optional<Network::Packets::HitEvent> _lastHit;
};

}  // namespace QELT::World
