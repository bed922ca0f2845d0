#pragma once
// ShipAppearanceManager: the component on every entity template that shows the
// entity's design. It makes the design's model under the model container,
// scales the container, finds the muzzle marker and a bastion tower view in the
// model, fits the click collider, and raises OnModelScaleChanged so that every
// dependant (nameplate, highlight, attached effects, own ring) re-reads the
// model. It also keeps the projectile design in force with its tint rule.
//
// The manager owns the model instance (it destroys it when it replaces it);
// templates, sprites and both databases are shared and only referenced.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/physics/Collider.h"
#include "world/BastionFortressView.h"
#include "world/ProjectileDesignDatabase.h"
#include "world/ShipDesignDatabase.h"

namespace QELT::World {

class ShipAppearanceManager : public engine::Component {
public:
    enum class ProjectileTintMode : std::int32_t { None = 0, Fixed = 1, Random = 2 };

    static constexpr std::string_view MuzzleMarkerName = "Muzzle";
    // Height of the strike point per unit of model scale.
    static constexpr float HullStrikeHeight = 0.35f;

    std::string_view TypeName() const override { return "ShipAppearanceManager"; }

    // Set on the template. Without a container the child "ModelContainer" is
    // taken, or made, when the component wakes.
    engine::Ref<engine::Object> modelContainer;
    std::shared_ptr<const ShipDesignDatabase> designDatabase;
    std::shared_ptr<const ProjectileDesignDatabase> projectileDesignDatabase;

    // Finds or makes the model container; takes the box collider with its size and centre at scale 1.
    void Awake() override;

    // Shows the design's model. The design shown already (with its model) does
    // nothing; without a database or a model template the entity shows no model
    // and keeps its previous design id (the next call tries again).
    void ApplyDesign(std::int32_t designId);
    // Sets the projectile design in force; 0 or less means design 1, not the player's choice.
    void ApplyProjectileDesign(std::int32_t projectileDesignId);
    // The template and tint of the next visual shot: the hull's own projectile
    // for a ship without a player's choice, else the projectile design's.
    // False when this manager has none (the caller uses its ship data's).
    bool TryResolveProjectile(std::shared_ptr<const engine::Template>& prefab, std::optional<engine::Color>& tint);
    // The tint of one further shot: the fixed colour, a random palette colour, or none.
    std::optional<engine::Color> NextProjectileTint();
    // The click collider's centre in the entity's space, when it exists, is enabled and has height.
    bool TryGetHullCenter(engine::Vector3& localCenter) const;
    // (0, 0.35 x model scale, 0); false for airborne designs and structures, and without a hull centre.
    bool TryGetHullStrikePoint(engine::Vector3& localPoint) const;
    // Labs replace the design table before applying a design.
    void UseDatabase(std::shared_ptr<const ShipDesignDatabase> database) { designDatabase = std::move(database); }

    // Found or made when the component wakes, or on first use before that.
    engine::Object* ModelContainer();
    // The model instance, or nullptr without a model.
    engine::Object* CurrentModel() const { return currentModelInstance.Get(); }
    float CurrentModelScale() const { return _currentModelScale; }
    const std::shared_ptr<const ShipDesignDatabase>& DesignDatabase() const { return designDatabase; }
    const std::shared_ptr<const engine::Template>& CurrentExplosionPrefab() const { return _currentExplosionPrefab; }
    const std::shared_ptr<const engine::Template>& CurrentProjectilePrefab() const { return _currentProjectilePrefab; }
    bool CurrentAirborne() const { return _currentAirborne; }
    // The bow position in world units (wakeBowZ x model scale).
    float CurrentWakeBowZ() const { return _currentWakeBowZ; }
    engine::Object* CurrentMuzzle() const { return _currentMuzzle.Get(); }
    BastionFortressView* CurrentBastionView() const { return _currentBastionView.Get(); }
    bool HasBastionView() const { return _currentBastionView.Get() != nullptr; }
    std::int32_t GetCurrentDesignId() const { return currentDesignId; }
    ProjectileTintMode GetProjectileTintMode() const { return _projectileTintMode; }
    bool ProjectileIsPlayerChoice() const { return _projectileIsPlayerChoice; }

    // Raised with the new model scale after every applied design.
    engine::Event<float> OnModelScaleChanged;

private:
    void FitClickCollider(std::int32_t designId);

    engine::Ref<engine::Object> currentModelInstance;
    std::int32_t currentDesignId = -1;
    float _currentModelScale = 1.0f;
    std::shared_ptr<const engine::Template> _currentExplosionPrefab;
    std::shared_ptr<const engine::Template> _currentProjectilePrefab;
    bool _currentAirborne = false;
    float _currentWakeBowZ = 0.0f;
    std::shared_ptr<const engine::Template> _projectileDesignPrefab;
    ProjectileTintMode _projectileTintMode = ProjectileTintMode::None;
    engine::Color _projectileTint = engine::Color::White();
    std::vector<engine::Color> _projectilePalette;
    bool _projectileIsPlayerChoice = false;
    engine::Ref<engine::Object> _currentMuzzle;
    engine::Ref<BastionFortressView> _currentBastionView;
    engine::Ref<engine::BoxCollider> _clickCollider;
    engine::Vector3 _defaultSize{1.0f, 1.0f, 1.0f};
    engine::Vector3 _defaultCenter{};
};

}  // namespace QELT::World
