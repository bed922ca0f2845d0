#pragma once
// ShipAttachedVfx: the base of an effect that rides on a ship. It owns at most
// one instance of its effect template (a scene object whose root carries the
// main particle system), made on the first Play as a child of the ship, placed
// at the hull box centre or on the water line, scaled with the model and
// re-placed after model changes and teleports. Subclasses change placement and
// stopping through the virtual operations.
//
// ShipVfxAnchor is the one placement rule, shared with the shield ring.
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace engine {
class BoxCollider;
class ParticleSystem;
}  // namespace engine

namespace QELT::World {

class ShipAppearanceManager;

struct ShipVfxAnchor {
    // At the hull box centre (y 0 on the water), else (0, 1.5 x scale, 0); uniform scale.
    static void Apply(engine::Object* effect, const engine::BoxCollider* hitbox, float scale, bool onWater);
};

class ShipAttachedVfx : public engine::Component {
public:
    ShipAttachedVfx() = default;
    ~ShipAttachedVfx() override;

    std::string_view TypeName() const override { return "ShipAttachedVfx"; }

    // Template data.
    std::shared_ptr<const engine::Template> effectPrefab;
    engine::Ref<ShipAppearanceManager> appearanceManager;

    // Creates the instance when needed, places it and plays the main system.
    void Play();
    // Ends the emission (or clears at once for an abrupt effect).
    void Stop();
    void StopAndClear();
    // A new template; a playing effect goes on with the new look.
    void SetEffectPrefab(std::shared_ptr<const engine::Template> prefab);
    // The ship moved at once: clear, re-place, and play again when it was emitting.
    void OnTeleported();
    // Unparents a playing instance (world pose kept) and forgets it; nullptr otherwise.
    engine::Object* DetachInstance();
    void ReapplyTransform();

    engine::Object* Instance() const { return _instance.Get(); }
    engine::ParticleSystem* Particles() const;
    engine::BoxCollider* Hitbox() const;
    ShipAppearanceManager* Appearance() const { return appearanceManager.Get(); }
    float ModelScale() const;
    // The main system is playing.
    bool IsPlaying() const;

    void Awake() override;
    void OnDestroy() override;

protected:
    virtual bool AbruptStartStop() const { return false; }
    virtual bool AnchorOnWater() const { return false; }
    virtual engine::Vector3 ExtraScale() const { return engine::Vector3::One(); }
    virtual void OnInstanceCreated() {}
    virtual void OnInstanceCleared() {}
    // Run when the component is destroyed; the base drops the model-scale subscription.
    virtual void OnVfxDestroyed();

    void ApplyTransform();

private:
    void EnsureInstance();
    void ForgetInstance();

    engine::Ref<engine::Object> _instance;
    engine::Ref<engine::ParticleSystem> _ps;
    // The ship's collider, looked up when an effect is first placed: most of a
    // ship's effects never play.
    mutable engine::Ref<engine::BoxCollider> _hitbox;
    mutable bool _hitboxResolved = false;
    engine::EventToken _scaleToken = 0;
    engine::Ref<ShipAppearanceManager> _subscribedTo;
    bool _subscribed = false;
};

// ShipHealAura: the repair aura shown while the own ship regenerates.
class ShipHealAura : public ShipAttachedVfx {
public:
    std::string_view TypeName() const override { return "ShipHealAura"; }
};

}  // namespace QELT::World
