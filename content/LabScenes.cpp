// The developer lab scenes, each registered by name on the lab stage
// (content/LabStage.h) with its one driving component and its authoring data.
#include <memory>
#include <string>

#include "content/BastionLabTemplates.h"
#include "content/LabStage.h"
#include "content/LootEffectTemplates.h"
#include "content/MapTemplates.h"
#include "content/ShipParts.h"
#include "content/ShipTemplate.h"
#include "content/StationTemplates.h"
#include "effects/labs/HavenStationLabPlayer.h"
#include "effects/labs/ProjectileLabPlayer.h"
#include "effects/labs/SpeedLabPlayer.h"
#include "effects/labs/TreasureLabPlayer.h"
#include "effects/labs/VfxGalleryPlayer.h"
#include "effects/labs/WreckLabPlayer.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "world/DayNightCycle.h"
#include "world/ProjectileDesignDatabase.h"
#include "world/SpeedDesignDatabase.h"

namespace QELT::Content {

namespace {

// Puts the lab's component on a new object under the stage's root and fills in what these labs
// share. Lab has to have fields of these three names, or the call does not compile. The gallery
// does without this helper and sets no dayNight.
template <typename Lab>
Lab* MakeLab(const LabStage& stage, const char* name) {
    auto* lab = engine::Object::Create(name, stage.root)->AddComponent<Lab>();
    lab->shipBasePrefab = ShipTemplate();
    lab->label = stage.label;
    lab->dayNight = stage.dayNight;
    return lab;
}

// The scene argument goes unused, here and in the other builders: new objects are placed under the
// root of the stage that BuildLabStage returns.
void BuildSpeedLab(engine::Scene&) {
    auto* lab = MakeLab<VFX::SpeedLab::SpeedLabPlayer>(BuildLabStage("SpeedLab"), "SpeedLabPlayer");
    // Every speed design in its own column, each on the hull that suits it.
    int group = 0;
    for (const auto& row : SpeedDesigns()->designs) {
        // The first design gets ship design 1 and each later one 10, so three designs give 1, 10,
        // 10. The choice goes by position, so reordering the database changes which effect is
        // shown on which hull.
        lab->entries.push_back(
            {.name = row.displayName, .group = group, .prefab = row.effectPrefab, .shipDesignId = group == 0 ? 1 : 10});
        ++group;
    }
}

void BuildProjectileLab(engine::Scene&) {
    auto* lab = MakeLab<VFX::ProjectileLab::ProjectileLabPlayer>(BuildLabStage("ProjectileLab"), "ProjectileLabPlayer");
    lab->database = ProjectileDesigns();
}

// A draft of the bank's vault lock: a slow golden shimmer over the station.
std::shared_ptr<const engine::Template> VaultLockDraft() {
    // The draft is not registered under a path; the lab receives the template itself.
    auto draft = std::make_shared<engine::Template>();
    draft->name = "VaultLockDraft";
    draft->builder = [](engine::Object& root) {
        engine::Object* glow = engine::Object::Create("Shimmer", &root);
        glow->SetLocalPosition({0.0f, 5.5f, 0.0f});
        auto* ps = glow->AddComponent<engine::ParticleSystem>();
        ps->Main().loop = true;
        ps->Main().startLifetime = 1.4f;
        ps->Main().startSpeed = 0.6f;
        ps->Main().startSize = 0.45f;
        ps->Main().startColor = engine::Color{1.0f, 0.82f, 0.3f, 0.9f};
        // At 14 particles a second, each living 1.4 seconds, about 20 are alive at a time. At a
        // speed of 0.6, each drifts about 0.84 units.
        ps->Emission().rateOverTime = 14.0f;
        glow->AddComponent<engine::ParticleSystemRenderer>();
    };
    return draft;
}

void BuildHavenStationLab(engine::Scene&) {
    // Runs before the loads below, which find their templates by path.
    RegisterMapTemplates();
    auto* lab = MakeLab<Effects::HavenStationLabPlayer>(BuildLabStage("HavenStationLab"), "HavenStationLabPlayer");
    for (std::string_view path : {UpgradePlatformPropPath, WorkshopPropPath})
        lab->compareStations.push_back(engine::Resources::LoadTemplate(path));
    lab->station = engine::Resources::LoadTemplate(BankStationPropPath);
    lab->drafts.push_back(VaultLockDraft());
}

void BuildWreckLab(engine::Scene&) {
    // This lab needs nothing beyond the shared fields, so the returned pointer is dropped.
    MakeLab<VFX::Wreck::WreckLabPlayer>(BuildLabStage("WreckLab"), "WreckLabPlayer");
}

void BuildTreasureLab(engine::Scene&) {
    auto* lab = MakeLab<VFX::Treasure::TreasureLabPlayer>(BuildLabStage("TreasureLab"), "TreasureLabPlayer");
    // Nothing is registered here, so both paths must already have their templates when the scene
    // is built.
    lab->threadPrefab = engine::Resources::LoadTemplate(TreasureThreadPath);
    lab->coinsPrefab = engine::Resources::LoadTemplate(BankCoinFlightPath);
}

void BuildVfxGallery(engine::Scene&) {
    // The stage is kept in a local because its camera is needed here as well as its root and
    // label.
    const LabStage stage = BuildLabStage("VfxGallery");
    stage.camera->SetOrthographicSize(9.0f);
    auto* lab = engine::Object::Create("VfxGalleryPlayer", stage.root)->AddComponent<VFX::VfxGalleryPlayer>();
    lab->shipBasePrefab = ShipTemplate();
    lab->label = stage.label;
    lab->effects = {engine::Resources::LoadTemplate(ShipExplosionTemplatePath),
                    engine::Resources::LoadTemplate(HitSparkTemplatePath)};
    // Captions go with effects by position, the explosion first and the hit spark second, so both
    // lists have to grow together and in the same order.
    lab->captions = {"Eksplozja zatopionego statku", "Iskra trafienia w burtę"};
}

}  // namespace

// Stores a builder under each scene's name; stages and labs are made only when a builder runs. The
// bastion and skill labs are registered by their own function, called last.
void RegisterLabScenes() {
    engine::SceneManager::RegisterScene(std::string(VfxGallerySceneName), BuildVfxGallery);
    engine::SceneManager::RegisterScene(std::string(TreasureLabSceneName), BuildTreasureLab);
    engine::SceneManager::RegisterScene(std::string(WreckLabSceneName), BuildWreckLab);
    engine::SceneManager::RegisterScene(std::string(SpeedLabSceneName), BuildSpeedLab);
    engine::SceneManager::RegisterScene(std::string(ProjectileLabSceneName), BuildProjectileLab);
    engine::SceneManager::RegisterScene(std::string(HavenStationLabSceneName), BuildHavenStationLab);
    RegisterBastionAndSkillLabScenes();
}

}  // namespace QELT::Content
