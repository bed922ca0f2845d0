// The bastion lab and the skill effects lab, each on the lab stage with its
// driving component and the program's templates.
#include <memory>
#include <string>

#include "content/BastionLabTemplates.h"
#include "content/LabStage.h"
#include "content/ShipTemplate.h"
#include "content/TemplateList.h"
#include "content/WorldTemplates.h"
#include "effects/labs/BastionLabPlayer.h"
#include "effects/labs/SkillEffectsLabPlayer.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeOverrides.h"
#include "engine/render/post/VolumeProfile.h"
#include "engine/ui/Text.h"
#include "world/DayNightCycle.h"

namespace QELT::Content {

namespace {

// The host stays inactive until its component has all its fields, so that the lab does not wake
// with empty ones.
void BuildBastionLab(engine::Scene&) {
    LabStage stage = BuildLabStage("BastionLabStage");
    engine::Object* host = engine::Object::Create("BastionLab", stage.root);
    host->SetActive(false);
    auto* lab = host->AddComponent<Effects::BastionLabPlayer>();
    // Found by path, so the template has to be registered before this builder runs.
    lab->concepts.push_back(engine::Resources::LoadTemplate(BastionVortexTemplatePath));
    lab->shipBasePrefab = ShipTemplate();
    lab->hitEffectPrefab = engine::Resources::LoadTemplate(ShipExplosionTemplatePath);
    lab->label = engine::Ref<engine::ui::Text>(stage.label);
    host->SetActive(true);
}

// Follows the same pattern as the bastion lab: build the stage, fill the component on an inactive
// host, then activate it. The volume is made first because the lab needs a reference to it.
void BuildSkillEffectsLab(engine::Scene&) {
    LabStage stage = BuildLabStage("SkillEffectsLabStage");
    // Grey scale: a global volume whose weight the lab sets to 0 or 1.
    engine::Object* grey = engine::Object::Create("GrayscaleVolume", stage.root);
    auto* volume = grey->AddComponent<engine::Volume>();
    auto profile = std::make_shared<engine::VolumeProfile>("Grayscale");
    // A saturation of -100 takes out all colour; how much of it shows depends on the volume's
    // weight.
    profile->Add<engine::ColorAdjustments>()->saturation.Override(-100.0f);
    volume->SetSharedProfile(profile);
    // Starts at 0, so the scene opens in full colour.
    volume->SetWeight(0.0f);

    engine::Object* host = engine::Object::Create("SkillEffectsLab", stage.root);
    host->SetActive(false);
    auto* lab = host->AddComponent<Effects::SkillEffectsLabPlayer>();
    lab->shipBasePrefab = ShipTemplate();
    lab->zonePrefab = engine::Resources::LoadTemplate(ZoneDecalTemplatePath);
    lab->grayscaleVolume = engine::Ref<engine::Volume>(volume);
    lab->label = engine::Ref<engine::ui::Text>(stage.label);
    lab->dayNight = engine::Ref<World::DayNightCycle>(stage.dayNight);
    host->SetActive(true);
}

}  // namespace

// Templates come first, since the scene builders look them up by path. The scenes are only
// registered here; their builders are passed on as functions and not called.
void RegisterBastionAndSkillLabScenes() {
    RegisterAllTemplates();
    engine::SceneManager::RegisterScene(std::string(BastionLabSceneName), BuildBastionLab);
    engine::SceneManager::RegisterScene(std::string(SkillEffectsLabSceneName), BuildSkillEffectsLab);
}

}  // namespace QELT::Content
