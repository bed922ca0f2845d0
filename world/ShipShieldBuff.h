#pragma once
// ShipShieldBuff: the ring of shield shards around a ship that needs several
// attackers at once: one position per attacker required, lit for each one
// still missing. The ring keeps its world orientation and the shards orbit.
// Until it has a ring it sleeps out of the update pass.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class BoxCollider;
}

namespace QELT::World {

class ShipAppearanceManager;

class ShipShieldBuff : public engine::Component {
public:
    enum class ShardFacing : int { Camera = 0, Outward = 1, Inward = 2 };

    std::string_view TypeName() const override { return "ShipShieldBuff"; }

    // Template data.
    std::shared_ptr<const engine::Template> shardPrefab;
    std::shared_ptr<const engine::Template> shardPrefabHard;
    engine::Ref<ShipAppearanceManager> appearanceManager;
    int maxShards = 5;
    float radius = 3.2f;
    float shardScale = 3.0f;
    float rotationSpeedDeg = 40.0f;
    ShardFacing shardFacing = ShardFacing::Outward;
    float shardPitchDeg = 0.0f;

    // required attackers, attackers still missing, whether the gate is in shield mode.
    void SetShieldCount(int required, int missing, bool shieldMode);

    // The last push as given.
    int Required() const { return _required; }
    int Missing() const { return _missing; }
    bool ShieldMode() const { return _hard; }
    int Pushes() const { return _pushes; }

    int Slots() const { return _slots; }
    int Visible() const { return _visible; }
    engine::Object* Ring() const { return _ring.Get(); }
    engine::Object* Shard(int i) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EnsureRing();
    void Anchor();
    void Rebuild();
    void DestroyShards();
    void SetShardOn(int i, bool on);
    void HideNow(int i);
    void PositionShards();
    engine::Quaternion ShardRotation(float thetaDeg) const;

    engine::Ref<engine::Object> _ring;
    engine::Ref<engine::BoxCollider> _hitbox;
    engine::Ref<ShipAppearanceManager> _subscribedTo;
    engine::EventToken _scaleToken = 0;
    bool _subscribed = false;
    std::vector<engine::Ref<engine::Object>> _shards;
    std::vector<std::vector<engine::Ref<engine::ParticleSystem>>> _shardSystems;
    int _slots = 0;
    int _visible = 0;
    bool _hard = false;
    bool _builtHard = false;
    float _orbitDeg = 0.0f;
    int _required = 0;
    int _missing = 0;
    int _pushes = 0;
};

}  // namespace QELT::World
