#pragma once
// The port-teleport channel around a ship. The server reports the channel's
// remaining time; the template is split into stages (PortChannelStage markers)
// that join at 0, 25, 50 and 75 % of the channel and ramp up in intensity,
// size and spin towards its end. End fades the live particles out over 0.5 s.
//
// The stages' authored multipliers are taken once per effect instance and put
// back before every capture, so a channel that ended before its stages
// reached full strength does not leave ramped values behind as the next
// channel's base.
//
// While it neither channels nor fades it sleeps out of the update pass; Begin
// and End wake it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "world/ShipAttachedVfx.h"
#include "world/TeleportDesignDatabase.h"

namespace QELT::Maps {
struct GateTeleportSettings;
}

namespace QELT::World {

// Marks a child of a port-channel template: every particle system at or below
// it belongs to this stage.
class PortChannelStage : public engine::Component {
public:
    static constexpr int PhaseCount = 4;

    std::string_view TypeName() const override { return "PortChannelStage"; }

    int phase = 1;
    bool ramp = true;
    float minIntensity = 0.25f;
    float minSize = 0.6f;
    float spinFrom = 1.0f;

    float StartAt() const { return PhaseStart(phase); }
    static float PhaseStart(int phase);
};

class ShipPortChannel : public ShipAttachedVfx {
public:
    static constexpr float ExpirySafetySeconds = 5.0f;
    static constexpr float LateStartThreshold = 0.03f;
    static constexpr float PrewarmSeconds = 2.0f;
    static constexpr float FadeOutSeconds = 0.5f;

    struct SystemBase {
        engine::Ref<engine::ParticleSystem> system;
        float rate = 1.0f, size = 1.0f, rotation = 1.0f, orbit = 1.0f;
    };
    struct Layer {
        engine::Ref<PortChannelStage> Stage;
        bool Started = false;
        std::vector<SystemBase> Systems;
        float StartAt() const { return Stage ? Stage->StartAt() : 0.0f; }
        bool Ramp() const { return Stage ? Stage->ramp : true; }
        float MinIntensity() const { return Stage ? Stage->minIntensity : 0.25f; }
        float MinSize() const { return Stage ? Stage->minSize : 0.6f; }
        float SpinFrom() const { return Stage ? Stage->spinFrom : 1.0f; }
    };

    std::string_view TypeName() const override { return "ShipPortChannel"; }

    // The teleport design catalogue; unset: the template keeps its look.
    std::shared_ptr<const TeleportDesignDatabase> teleportDesignDatabase;
    // Only exposed: the gate teleport settings of this template (may be empty).
    std::shared_ptr<const Maps::GateTeleportSettings> teleportSettings;
    const std::shared_ptr<const Maps::GateTeleportSettings>& TeleportSettings() const { return teleportSettings; }

    void Begin(std::int32_t remainingMs, std::int64_t totalMs);
    void End();
    void ApplyDesign(std::int32_t designId);
    void ResetForPool();

    bool IsChanneling() const { return _endTime >= 0.0f; }
    float Progress() const;
    bool IsFading() const { return _fadeEndsAt >= 0.0f; }
    std::int32_t DesignId() const { return _designId; }
    const std::vector<Layer>& Layers() const { return _layers; }

    void Update() override;

protected:
    bool AnchorOnWater() const override { return true; }

private:
    void RestartLayers();
    void CaptureLayers();
    void UpdateLayers();
    void StepFade();

    float _startTime = 0.0f;
    float _endTime = -1.0f;
    float _fadeEndsAt = -1.0f;
    engine::Ref<engine::Object> _layersOf;
    std::vector<Layer> _layers;
    // The authored multipliers of the instance's systems, taken once per instance.
    engine::Ref<engine::Object> _baseOf;
    std::vector<SystemBase> _authored;
    std::int32_t _designId = 0;
};

}  // namespace QELT::World
