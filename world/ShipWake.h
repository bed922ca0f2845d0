#pragma once
// ShipWake: the wake of a moving ship, built every frame from its speed and
// hull size: two bow arms (ribbon meshes laid down at the bow, spreading out
// and widening behind it) and stern foam plates emitted into a particle
// system. The wake template also names the ship's sink-foam template.
#include <memory>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/ParticleSystem.h"
#include "world/ShipAttachedVfx.h"
#include "world/WakeRibbon.h"

namespace QELT::World {

class ShipWake : public ShipAttachedVfx {
public:
    static constexpr float BaseHullLength = 5.4f;
    static constexpr float MaxStepPerTick = 3.0f;
    static constexpr engine::Vector3 DefaultHull{3.0f, 3.0f, 5.4f};

    std::string_view TypeName() const override { return "ShipWake"; }

    // Template data.
    engine::Vector2 bowArmAngle{16.0f, 11.0f};
    float bowDrag = 0.7f;
    engine::Vector2 bowLifetime{2.4f, 2.0f};
    engine::Vector2 bowWidth{0.35f, 2.4f};
    float bowSpacing = 0.25f;
    engine::Vector2 bowAlpha{0.7f, 0.95f};
    float bowOrigin = 0.26f;
    float bowSpread = 0.0f;
    float sternRatePerSecond = 5.0f;
    engine::Vector2 sternPlate{1.0f, 1.1f};
    engine::Vector2 sternLifetime{2.6f, 3.2f};
    float sternAlpha = 0.9f;
    float mobileDensity = 0.5f;
    std::shared_ptr<const engine::Template> sinkFoamPrefab;

    // Every frame from the ship: game delta, smoothed speed, whether the wake is on.
    void Tick(float dt, float speed, bool emitting);
    // No instance or nothing left on the water: a Tick that does not emit
    // changes nothing until a new instance (which raises the ShipStepEpoch).
    bool Idle() const;

    const std::shared_ptr<const engine::Template>& SinkFoamPrefab() const { return sinkFoamPrefab; }
    const WakeRibbon* PortArm() const { return _ribbonL.get(); }
    const WakeRibbon* StarboardArm() const { return _ribbonR.get(); }
    engine::ParticleSystem* Stern() const { return _stern.Get(); }

    static engine::Vector3 HullPoint(engine::Vector3 root, engine::Vector3 centre, engine::Vector3 right,
                                     engine::Vector3 forward, float side, float along);
    static float AlongDeg(engine::Vector3 direction);
    // Hull box centre and size in the ship's space (defaults without a box),
    // and the ship's right and forward flattened onto the sea.
    static void HullFrame(const engine::Object& ship, const engine::BoxCollider* box, engine::Vector3& centre,
                          engine::Vector3& size, engine::Vector3& right, engine::Vector3& forward);

protected:
    bool AnchorOnWater() const override { return true; }
    void OnInstanceCreated() override;
    void OnInstanceCleared() override;
    void OnVfxDestroyed() override;

private:
    void TickRibbons(bool emitNow, float dt, float speed, float s, float p, float density, engine::Vector3 pos,
                     engine::Vector3 c, engine::Vector3 h, engine::Vector3 right, engine::Vector3 forward);
    void EmitSternPlates(float dt, float speed, float p, float density, engine::Vector3 pos, engine::Vector3 c,
                         engine::Vector3 h, engine::Vector3 right, engine::Vector3 forward);

    engine::Ref<engine::ParticleSystem> _stern;
    std::unique_ptr<WakeRibbon> _ribbonL, _ribbonR;
    engine::EmitParams _emit;
    bool _mobile = false;
    engine::Vector3 _lastPos;
    bool _hasLastPos = false;
    float _sternAcc = 0.0f;
    std::int64_t _lastTickFrame = -10;
};

}  // namespace QELT::World
