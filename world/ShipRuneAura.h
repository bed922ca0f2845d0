#pragma once
// The rune aura under a ship that carries a rune: a rotating rune disc with
// flames that turn with it. When the carrier sinks or is removed dead the aura
// is detached and vanishes: a clock wipe over the disc that also puts out the
// flames behind the wipe. Without an instance the aura sleeps out of the
// update passes; a new instance wakes it.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/ParticleSystem.h"
#include "world/ShipAttachedVfx.h"

namespace engine {
class MeshRenderer;
}

namespace QELT::World {

class RuneCircleDisc : public engine::Component {
public:
    std::string_view TypeName() const override { return "RuneCircleDisc"; }

    engine::Ref<engine::ParticleSystem> aura;
    engine::Ref<engine::MeshRenderer> disc;
    float degreesPerSecond = 18.0f;

    engine::MeshRenderer* Renderer() const { return disc.Get(); }
    float Angle() const { return _angle; }
    bool IsHidden() const { return _hidden; }
    void Freeze() { _frozen = true; }
    void Hide() { _hidden = true; }
    // Lays the disc flat and turns it by angle degrees.
    static engine::Quaternion WorldRotation(float angle);

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    float _angle = 0.0f;
    bool _wasPlaying = false;
    bool _frozen = false;
    bool _hidden = false;
};

class RuneCircleFlames : public engine::Component {
public:
    static constexpr float YawOffsetDegrees = 0.0f;

    std::string_view TypeName() const override { return "RuneCircleFlames"; }

    engine::Ref<RuneCircleDisc> circle;
    engine::Ref<engine::Object> flames;

    void LateUpdate() override;
};

class RuneAuraVanish : public engine::Component {
public:
    static constexpr float FlameEraseSeconds = 0.08f;

    std::string_view TypeName() const override { return "RuneAuraVanish"; }

    engine::Ref<RuneCircleDisc> circle;
    engine::Ref<engine::ParticleSystem> runeFlames;
    std::vector<engine::Ref<engine::ParticleSystem>> fadeOut;
    float wipeSeconds = 0.7f;
    float maxLifetimeSeconds = 4.0f;

    // Starts the vanish once; the object destroys itself at the end.
    void Play();
    bool Playing() const { return _playing; }
    // Shortens the life of the flames the wipe (0..1 of a turn) has passed.
    void EraseFlamesBehind(float wipe);
    // Where the wipe starts on the disc so that it starts at one world heading.
    static float WipeStartFor(float discAngle);

private:
    engine::Routine Run();
    bool AnyAlive() const;

    bool _playing = false;
    std::vector<engine::Particle> _flameBuffer;
    engine::MaterialPropertyBlock _block;
};

class ShipRuneAura : public ShipAttachedVfx {
public:
    std::string_view TypeName() const override { return "ShipRuneAura"; }

    // true plays the aura; false stops and clears it at once.
    void SetCarrier(bool carrier);
    // Detaches a playing aura and lets it vanish (or destroys it without a vanish).
    void Vanish();

    void LateUpdate() override;

protected:
    bool AbruptStartStop() const override { return true; }
    bool AnchorOnWater() const override { return true; }
    void OnInstanceCreated() override { WakeUpdates(); }
};

}  // namespace QELT::World
