#pragma once
// ShipTeleportVisual: captures a ship for a scale animation (gate and port
// teleports, departures and arrivals, the hiding of a sunk own hull) and puts
// everything back in Restore. It hides, fades out or resets the extras (the
// renderers under the ship outside its model: rings, wakes, auras) and can
// suppress the ship's nameplate. Not a component: the owner drives it and must
// call Restore before it drops the visual or reuses the ship.
//
// Destroyed renderers, particle systems, model or root are skipped silently at
// every step. Main thread only; the particle buffer is shared by every instance.
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace QELT::Hud {
class EntityNameplate;
}

namespace QELT::World {

class ShipAppearanceManager;

class ShipTeleportVisual {
public:
    enum class ExtrasMode { Hide = 0, FadeOut = 1, FadeIn = 2 };
    struct FadingSystem {
        engine::Ref<engine::ParticleSystem> System;
        bool WasEmitting = false;
    };

    ShipTeleportVisual(engine::Component& ship, bool suppressNameplate, ExtrasMode mode);

    // The model's scale as base scale x s (0: the hull vanishes).
    void SetScale(float s);
    // The ship root's world position, zero when the root is gone.
    engine::Vector3 HomeWorld() const;
    // Fades the captured particle systems; visibility only goes down.
    void SetParticleVisibility(float visibility);
    // Puts everything back; may be called more than once.
    void Restore();

    float ParticleVisibility() const { return _particleVisibility; }

private:
    // The appearance's current model scale, else the scale captured at construction.
    engine::Vector3 BaseScale() const;

    static std::vector<engine::Particle> _particleBuffer;

    engine::Ref<engine::Object> _root;
    engine::Ref<engine::Object> _model;
    engine::Ref<ShipAppearanceManager> _appearance;
    engine::Vector3 _fallbackScale{1.0f, 1.0f, 1.0f};
    std::vector<engine::Ref<engine::Renderer>> _hidden;
    std::vector<FadingSystem> _fading;
    engine::Ref<Hud::EntityNameplate> _nameplate;
    float _particleVisibility = 1.0f;
};

}  // namespace QELT::World
