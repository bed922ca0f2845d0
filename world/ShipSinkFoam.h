#pragma once
// ShipSinkFoam: a short-lived emitter of foam plates where a ship goes under
// (and where a treasure chest opens). It is a scene root of its own, so it
// stays when the ship moves on or returns to the pool.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace QELT::World {

class ShipSinkFoam : public engine::Component {
public:
    static constexpr float BaseHullLength = 5.4f;

    std::string_view TypeName() const override { return "ShipSinkFoam"; }

    // Template data.
    engine::Vector2 ratePerSecond{7.0f, 2.0f};
    int initialBurst = 5;
    engine::Vector2 spawnArea{0.7f, 0.6f};
    engine::Vector2 plateSize{0.35f, 0.6f};
    engine::Vector2 spreadSpeed{0.15f, 0.45f};
    engine::Vector2 lifetime{2.4f, 3.4f};
    float alpha = 0.75f;
    float mobileDensity = 0.5f;

    // Every emitter that exists.
    static const std::vector<ShipSinkFoam*>& Live();
    // Starts foam under the object of `ship` (its wake names the template);
    // nothing with extra effects off, without a wake or without a template.
    static ShipSinkFoam* Spawn(engine::Component* ship, float seconds, float density);
    static void ClearAll();

    void Begin(engine::Vector3 centre, engine::Vector3 right, engine::Vector3 forward, engine::Vector3 hull,
               float seconds, float density);

    float Duration() const { return _duration; }
    float Density() const { return _density; }

    void Update() override;
    void OnDestroy() override;

private:
    void EmitPlate();

    engine::Ref<engine::ParticleSystem> _ps;
    engine::EmitParams _emit;
    engine::Vector3 _center, _right, _fwd, _hull;
    float _sizeK = 1.0f;
    float _startTime = 0.0f;
    float _duration = 0.1f;
    float _acc = 0.0f;
    float _density = 1.0f;
    bool _live = false;
};

}  // namespace QELT::World
