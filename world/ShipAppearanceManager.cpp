/*
 * Swaps an entity's model when its design changes, caches what the design database says about it,
 * and hands out the template and tint of each shot. ApplyDesign removes the old model, makes the
 * new one, reads its data and markers, refits the collider and only then raises
 * OnModelScaleChanged, so listeners find finished state. Awake has to run before the first
 * ApplyDesign, since it records the collider and its unscaled box. ApplyProjectileDesign fills the
 * projectile state that TryResolveProjectile and NextProjectileTint read for each shot.
 */
#include "world/ShipAppearanceManager.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/render/Renderer.h"
#include "world/GameConstants.h"
#include "world/WorldLog.h"

namespace QELT::World {

using engine::Log;

// Tries the assigned reference, then a child of that name, then makes one at the local origin. A
// child that exists already keeps its own placement.
engine::Object* ShipAppearanceManager::ModelContainer() {
    if (!modelContainer) {
        engine::Object& self = GetObject();
        engine::Object* found = self.FindChild("ModelContainer");
        if (!found) {
            found = engine::Object::Create("ModelContainer", &self);
            found->SetLocalPosition({});
            found->SetLocalRotation(engine::Quaternion{});
        }
        modelContainer = found;
    }
    return modelContainer.Get();
}

void ShipAppearanceManager::Awake() {
    engine::Object& self = GetObject();
    ModelContainer();
    if (engine::BoxCollider* box = self.GetComponent<engine::BoxCollider>()) {
        _clickCollider = box;
        // These are the base for every later fit of a ship's box. Scaling from them rather than
        // from the current size keeps scales from piling up: width 2 at scale 3 and then 0.5 gives
        // 6 and then 1, not 3.
        _defaultSize = box->Size();
        _defaultCenter = box->Center();
    }
}

void ShipAppearanceManager::ApplyDesign(std::int32_t designId) {
    // The id alone is not enough: after a failed call it still names the previous design while no
    // model is shown, and asking for that design again has to rebuild it.
    if (designId == currentDesignId && currentModelInstance) return;
    // The old model goes before the new one is looked up, so each early return below leaves the
    // entity without a model. Muzzle and bastion view are reset with it because they belong to
    // that model. Scale, templates and design id keep their last values on those returns, and no
    // event is raised.
    if (engine::Object* old = currentModelInstance.Get()) engine::Destroy(old);
    currentModelInstance.Reset();
    _currentMuzzle.Reset();
    _currentBastionView.Reset();

    if (!designDatabase) {
        LogError("[ShipAppearanceManager] Brak przypisanej ShipDesignDatabase dla {0}!", GetObject().Name());
        return;
    }
    bool firstMiss = false;
    std::shared_ptr<const engine::Template> prefab = designDatabase->GetDesignPrefab(designId, firstMiss);
    if (!prefab) {
        // The database reports the first miss, so retrying the same design does not repeat the
        // warning.
        if (firstMiss) LogWarning("[ShipAppearanceManager] Nie można załadować modelu dla DesignId={0}", designId);
        return;
    }
    engine::Object* container = ModelContainer();
    engine::Object* model = engine::Instantiate(*prefab, container);
    if (!model) return;
    model->SetLocalPosition({});
    currentModelInstance = model;

    const float scale = designDatabase->GetModelScale(designId);
    _currentModelScale = scale;
    // The scale goes on the container, which leaves the model root's own authored scale in effect.
    container->SetLocalScale({scale, scale, scale});
    _currentExplosionPrefab = designDatabase->GetExplosionPrefab(designId);
    _currentProjectilePrefab = designDatabase->GetProjectilePrefab(designId);
    _currentAirborne = designDatabase->IsAirborne(designId);
    _currentWakeBowZ = designDatabase->GetWakeBowZ(designId) * scale;

    // The model root counts as one of its own descendants here.
    _currentMuzzle = model->Name() == MuzzleMarkerName ? model : model->FindInDescendants(MuzzleMarkerName);
    _currentBastionView = model->GetComponentInChildren<BastionFortressView>(true);
    // Stored only once a model exists, and before the event, so that listeners asking for the id
    // get the new one.
    currentDesignId = designId;
    FitClickCollider(designId);
    // Has to follow FitClickCollider: ShipAttachedVfx re-anchors its effect on the collider's
    // centre from this event and would otherwise take the old one.
    OnModelScaleChanged.Raise(scale);
    LogInfo("[ShipAppearanceManager] Zastosowano design {0} (skala {1:0.###}) dla {2}", designId, scale,
            GetObject().Name());
}

// Three cases: ships scale the authored box, bastions switch it off, and other structures get a
// box around their visible renderers. Without a collider from Awake it does nothing.
void ShipAppearanceManager::FitClickCollider(std::int32_t designId) {
    engine::BoxCollider* box = _clickCollider.Get();
    if (!box) return;
    if (!GameConstants::DesignIds::IsStructure(designId)) {
        // Enabled again explicitly, since an earlier bastion design may have switched it off.
        box->SetEnabled(true);
        box->SetSize(_defaultSize * _currentModelScale);
        box->SetCenter(_defaultCenter * _currentModelScale);
        return;
    }
    if (GameConstants::DesignIds::IsBastion(designId)) {
        // The tower view's own collider is the pick volume.
        box->SetEnabled(false);
        return;
    }
    box->SetEnabled(true);
    engine::Object* model = currentModelInstance.Get();
    if (!model) return;
    bool any = false;
    engine::Bounds joined;
    for (engine::Renderer* renderer : model->GetComponentsInChildren<engine::Renderer>(false)) {
        if (!renderer->IsActiveAndEnabled()) continue;
        const engine::Bounds b = renderer->WorldBounds();
        // The first bounds are copied, as joining them to the default-made box would stretch the
        // result to include that box.
        if (!any) {
            joined = b;
            any = true;
        } else {
            joined.Encapsulate(b);
        }
    }
    // With nothing visible the box keeps its present size and centre.
    if (!any) return;
    engine::Vector3 size = joined.Size();
    // Keeps flat structures clickable: a height of 0.2 becomes 1.
    if (size.y < 1.0f) size.y = 1.0f;
    box->SetSize(size);
    // The joined bounds are in world space, while the collider's centre is relative to the entity.
    box->SetCenter(GetObject().InverseTransformPoint(joined.center));
}

void ShipAppearanceManager::ApplyProjectileDesign(std::int32_t projectileDesignId) {
    // Cleared first, so that the early returns below leave no template or tint from the previous
    // choice.
    _projectileDesignPrefab.reset();
    _projectilePalette.clear();
    _projectileTintMode = ProjectileTintMode::None;
    _projectileIsPlayerChoice = projectileDesignId > 0;
    if (!projectileDesignDatabase) return;
    // Id 0 loads design 1, but _projectileIsPlayerChoice stays false, so a hull's own projectile
    // still outranks it.
    const std::int32_t id = projectileDesignId > 0 ? projectileDesignId : ProjectileDesignDatabase::DefaultDesignId;
    _projectileDesignPrefab = projectileDesignDatabase->GetPrefab(id);
    engine::Color colour;
    bool random = false;
    if (!_projectileDesignPrefab || !projectileDesignDatabase->TryGetTint(id, colour, random)) return;
    _projectileTint = colour;
    if (random) {
        _projectileTintMode = ProjectileTintMode::Random;
        // The palette is copied, so each shot picks from it without a lookup; later edits to the
        // database show only after the next call.
        _projectilePalette = projectileDesignDatabase->GetPalette(id);
    } else {
        _projectileTintMode = ProjectileTintMode::Fixed;
    }
}

bool ShipAppearanceManager::TryResolveProjectile(std::shared_ptr<const engine::Template>& prefab,
                                                 std::optional<engine::Color>& tint) {
    // The hull's projectile takes its tint from the row owning that template, fixed per hull
    // design; no player palette applies here.
    if (!_projectileIsPlayerChoice && _currentProjectilePrefab) {
        prefab = _currentProjectilePrefab;
        tint = projectileDesignDatabase ? projectileDesignDatabase->NpcTintFor(prefab, currentDesignId) : std::nullopt;
        return true;
    }
    // Also reached without a player's choice when the hull has no projectile of its own; the
    // template is then the default design's.
    prefab = _projectileDesignPrefab;
    if (!prefab) {
        tint.reset();
        return false;
    }
    tint = NextProjectileTint();
    return true;
}

std::optional<engine::Color> ShipAppearanceManager::NextProjectileTint() {
    switch (_projectileTintMode) {
    case ProjectileTintMode::Fixed:
        return _projectileTint;
    case ProjectileTintMode::Random:
        if (_projectilePalette.empty()) return std::nullopt;
        // Valid only while Range leaves out its upper bound, since an index equal to the size
        // would be past the end.
        return _projectilePalette[static_cast<std::size_t>(
            engine::GlobalRandom::Range(0, static_cast<int>(_projectilePalette.size())))];
    case ProjectileTintMode::None:
        break;
    }
    return std::nullopt;
}

bool ShipAppearanceManager::TryGetHullCenter(engine::Vector3& localCenter) const {
    const engine::BoxCollider* box = _clickCollider.Get();
    // A bastion's box is disabled, so a bastion reports no hull centre.
    if (box && box->Enabled() && box->Size().y > 0.0f) {
        localCenter = box->Center();
        return true;
    }
    localCenter = {};
    return false;
}

bool ShipAppearanceManager::TryGetHullStrikePoint(engine::Vector3& localPoint) const {
    engine::Vector3 center;
    // The centre is fetched only as a test that the hull has a usable box; the point itself comes
    // from the scale alone, e.g. height 0.7 at scale 2.
    if (_currentAirborne || GameConstants::DesignIds::IsStructure(currentDesignId) || !TryGetHullCenter(center)) {
        localPoint = {};
        return false;
    }
    localPoint = {0.0f, HullStrikeHeight * _currentModelScale, 0.0f};
    return true;
}

}  // namespace QELT::World
