/*
 * Carries the stored graphics preferences to the main camera and to a hidden bloom volume. The
 * first instance to wake loads and applies the preferences, then repeats the camera and bloom part
 * after each scene load. The appliers are static and read SettingsData at the moment of the call,
 * so they work without an instance but need the preferences loaded first. The volume, its profile
 * and the bloom baseline are shared static state, created on the first ApplyBloom.
 */
#include "input/settings/GraphicsSettingsManager.h"

#include "engine/Localisation.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPipelineData.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeProfile.h"
#include "input/settings/SettingsData.h"

namespace QELT::Input {

namespace {

using Settings::SettingsData;

// The bloom pointer points into the profile and does not own it, so the two must be set and
// dropped together. A negative baseline means it has not been read yet.
struct State {
    engine::Ref<GraphicsSettingsManager> instance;
    std::shared_ptr<engine::VolumeProfile> profile;
    engine::Bloom* bloom = nullptr;
    engine::Ref<engine::Object> volumeObject;
    float baseline = -1.0f;
};

State& S() {
    static State state;
    return state;
}

// Gives nullptr both without a main camera and for a camera without pipeline data; the callers
// then do nothing until they are called again.
engine::CameraPipelineData* MainCameraData() {
    engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->GetComponent<engine::CameraPipelineData>() : nullptr;
}

}  // namespace

GraphicsSettingsManager* GraphicsSettingsManager::Instance() {
    return S().instance.Get();
}

void GraphicsSettingsManager::Awake() {
    // A later instance removes its whole object. Its _isInstance stays false, so its OnDestroy
    // leaves the first one's subscription and reference alone.
    if (S().instance.Get() && S().instance.Get() != this) {
        engine::Destroy(&GetObject());
        return;
    }
    S().instance = engine::Ref<GraphicsSettingsManager>(this);
    _isInstance = true;
    engine::DontDestroyOnLoad(&GetObject());
    // Load must precede Apply and the locale choice, which both read the loaded values. Apply
    // already covers the current scene, so the subscription below is needed only for later ones.
    SettingsData::Load();
    SettingsData::Apply();
    ApplySavedLocale();
    _sceneLoadedToken = engine::SceneManager::SceneLoaded().Subscribe([](engine::Scene&) { ApplyRuntime(); });
}

void GraphicsSettingsManager::OnDestroy() {
    // The instance's own reference already reads as gone while it is destroyed.
    if (!_isInstance) return;
    engine::SceneManager::SceneLoaded().Unsubscribe(_sceneLoadedToken);
    S().instance = engine::Ref<GraphicsSettingsManager>();
}

void GraphicsSettingsManager::ApplyRuntime() {
    ApplyAntialiasing();
    ApplyShadows();
    ApplyBloom();
}

void GraphicsSettingsManager::ApplySavedLocale() {
    const std::string& language = SettingsData::Language();
    // An empty or unavailable language leaves the current locale selected. The match is exact, so
    // "de" does not select "de-DE".
    if (language.empty()) return;
    engine::Localisation& service = engine::Localisation::Instance();
    for (const std::string& locale : service.AvailableLocales()) {
        if (locale == language) {
            service.SetSelectedLocale(locale);
            return;
        }
    }
}

void GraphicsSettingsManager::ApplyAntialiasing() {
    engine::CameraPipelineData* data = MainCameraData();
    if (!data) return;
    switch (SettingsData::Antialiasing()) {
    case 1:
        data->SetAntialiasing(engine::AntialiasingMode::FastApproximate);
        break;
    case 2:
        data->SetAntialiasing(engine::AntialiasingMode::SubpixelMorphological);
        data->SetAntialiasingQuality(engine::AntialiasingQuality::Medium);
        break;
    // Takes 0 and any value without a case, so an unknown mode turns antialiasing off.
    default:
        data->SetAntialiasing(engine::AntialiasingMode::None);
        break;
    }
}

void GraphicsSettingsManager::ApplyShadows() {
    if (engine::CameraPipelineData* data = MainCameraData()) data->SetRenderShadows(SettingsData::ShadowsEnabled());
}

void GraphicsSettingsManager::ApplyBloom() {
    State& s = S();
    if (!s.profile) {
        s.profile = std::make_shared<engine::VolumeProfile>("GraphicsRuntimeProfile");
        s.profile->SetHideFlags(engine::HideFlags::HideAndDontSave);
        s.bloom = s.profile->Add<engine::Bloom>();
    }
    // Checked apart from the profile: if only the object was destroyed, a new one is built around
    // the existing profile and its bloom override.
    if (!s.volumeObject.Get()) {
        engine::Object* object = engine::Object::Create(std::string(RuntimeVolumeName));
        object->SetHideFlags(engine::HideFlags::HideAndDontSave);
        engine::DontDestroyOnLoad(object);
        auto* volume = object->AddComponent<engine::Volume>();
        volume->SetIsGlobal(true);
        volume->SetPriority(RuntimeVolumePriority);
        volume->SetSharedProfile(s.profile);
        s.volumeObject = engine::Ref<engine::Object>(object);
    }
    if (s.baseline < 0.0f) {
        // The fallback is set first and replaced only by a positive intensity: 0.6 in the
        // pipeline's profile gives 0.6, while 0 gives 1. Otherwise bloom switched on would look
        // the same as off.
        s.baseline = 1.0f;
        const auto& asset = engine::RenderPipeline::ActiveAsset();
        if (asset && asset->DefaultVolumeProfile()) {
            const engine::Bloom* pipelineBloom = asset->DefaultVolumeProfile()->Get<engine::Bloom>();
            if (pipelineBloom && pipelineBloom->intensity.Value() > 0.0f) s.baseline = pipelineBloom->intensity.Value();
        }
    }
    // Off is an override to 0 and not a removed override, since the pipeline profile's own bloom
    // would show through again.
    s.bloom->intensity.Override(SettingsData::BloomEnabled() ? s.baseline : 0.0f);
}

const std::shared_ptr<engine::VolumeProfile>& GraphicsSettingsManager::RuntimeProfile() {
    return S().profile;
}

engine::Bloom* GraphicsSettingsManager::RuntimeBloom() {
    return S().bloom;
}

float GraphicsSettingsManager::BaselineBloomIntensity() {
    return S().baseline;
}

void GraphicsSettingsManager::ResetForTests() {
    State& s = S();
    // The object goes first, because resetting the state drops the only reference kept to it here.
    if (engine::Object* object = s.volumeObject.Get()) engine::Destroy(object);
    s = State{};
}

}  // namespace QELT::Input
