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

    std::int32_t GetCurrentDesignId() const { return _designId; }
    float CurrentModelScale() const { return currentModelScale; }
    engine::Object* CurrentMuzzle() const { return currentMuzzle.Get(); }
    std::shared_ptr<const engine::Template> CurrentExplosionPrefab() const { return currentExplosionPrefab; }
    // Points in the ship's local space, when the design marks them.
    bool TryGetHullStrikePoint(engine::Vector3& local) const { return TryGet(hullStrikePoint, local); }
    bool TryGetHullCenter(engine::Vector3& local) const { return TryGet(hullCenter, local); }
    bool HasBastionView() const { return false; }

    // What the shown design provides.
    float currentModelScale = 1.0f;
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
};

}  // namespace QELT::World
