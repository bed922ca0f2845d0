#pragma once
// Starts the preference store and carries the graphics settings that belong to
// the cameras and post-processing: the first instance to wake loads and applies
// the preferences, selects the saved language, and re-applies antialiasing,
// shadows and bloom after every scene load (each scene brings its own main
// camera). SettingsData::Apply ends with the same re-application.
//
// Bloom goes through a hidden global volume ("~GraphicsRuntimeVolume", priority
// 1000) whose runtime profile overrides the bloom intensity: the render
// pipeline profile's own intensity when bloom is on (1 when that profile has
// none), 0 when it is off.
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Bloom;
class VolumeProfile;
}  // namespace engine

namespace QELT::Input {

class GraphicsSettingsManager : public engine::Component {
public:
    static constexpr std::string_view RuntimeVolumeName = "~GraphicsRuntimeVolume";
    static constexpr float RuntimeVolumePriority = 1000.0f;

    std::string_view TypeName() const override { return "GraphicsSettingsManager"; }

    // The instance (the first that woke), or nullptr.
    static GraphicsSettingsManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    // ApplyAntialiasing, ApplyShadows, ApplyBloom.
    static void ApplyRuntime();
    // Selects the locale of SettingsData::Language when one is available.
    static void ApplySavedLocale();
    static void ApplyAntialiasing();
    static void ApplyShadows();
    static void ApplyBloom();

    // The runtime profile and its bloom override (nullptr before the first ApplyBloom).
    static const std::shared_ptr<engine::VolumeProfile>& RuntimeProfile();
    static engine::Bloom* RuntimeBloom();
    // The bloom intensity used while bloom is on; -1 until read.
    static float BaselineBloomIntensity();

    // Forgets the runtime volume, its profile and the baseline (tests).
    static void ResetForTests();

private:
    bool _isInstance = false;
    engine::EventToken _sceneLoadedToken = 0;
};

}  // namespace QELT::Input
