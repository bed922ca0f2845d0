#pragma once
// The ship's model and projectile look by design id. Only what the network
// session and the ship controller need so far: the ids it was given, and the
// muzzle, explosion, hull points and model scale of the design shown (none
// until the designs are built; the controller then takes its fallbacks).
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace QELT::World {

class ShipAppearanceManager : public engine::Component {
public:
    std::string_view TypeName() const override { return "ShipAppearanceManager"; }

    // Shows the design's model; nothing when that design is shown already.
    void ApplyDesign(std::int32_t designId);
    // An id of 0 or less selects design 1 and marks the choice as not the player's.
    void ApplyProjectileDesign(std::int32_t projectileDesignId);

    std::int32_t DesignId() const { return _designId; }
    std::int32_t ProjectileDesignId() const { return _projectileDesignId; }
    bool ProjectileChosenByPlayer() const { return _projectileChosen; }
    int ModelChanges() const { return _modelChanges; }

    // The uniform scale of the shown model (1 until a design sets it).
    float CurrentModelScale() const { return currentModelScale; }
    float currentModelScale = 1.0f;
    // Where the design's bow meets the water along the hull (0: not given).
    float CurrentWakeBowZ() const { return currentWakeBowZ; }
    float currentWakeBowZ = 0.0f;

    // The object the model lives under (the child "ModelContainer", made on
    // first use). Visual poses (bobbing, sinking) go on it, never on the entity.
    engine::Object* ModelContainer();
    // The model shown (the container's first child), or nullptr.
    engine::Object* CurrentModel() const;
    // Raised whenever the model was replaced or rescaled.
    engine::Event<> OnModelScaleChanged;

    std::int32_t GetCurrentDesignId() const { return _designId; }
    engine::Object* CurrentMuzzle() const { return currentMuzzle.Get(); }
    std::shared_ptr<const engine::Template> CurrentExplosionPrefab() const { return currentExplosionPrefab; }
    // Points in the ship's local space, when the design marks them.
    bool TryGetHullStrikePoint(engine::Vector3& local) const { return TryGet(hullStrikePoint, local); }
    bool TryGetHullCenter(engine::Vector3& local) const { return TryGet(hullCenter, local); }
    bool HasBastionView() const { return false; }

    // What the shown design provides.
    engine::Ref<engine::Object> currentMuzzle;
    std::shared_ptr<const engine::Template> currentExplosionPrefab;
    std::optional<engine::Vector3> hullStrikePoint;
    std::optional<engine::Vector3> hullCenter;

private:
    static bool TryGet(const std::optional<engine::Vector3>& point, engine::Vector3& out) {
        if (!point) return false;
        out = *point;
        return true;
    }
    std::int32_t _designId = 0;
    std::int32_t _projectileDesignId = 0;
    bool _projectileChosen = false;
    int _modelChanges = 0;
    engine::Ref<engine::Object> _container;
};

}  // namespace QELT::World
