#pragma once
// The ground decal of a circular area field: a tinted disc, its ring outline,
// ice particles and an optional heal layer. Over the field's life the disc and
// the ring fade linearly from full strength to EndAlpha and stay there until
// the owner destroys the decal; a looped ice sound plays from the first
// Initialize until the decal is disabled. A pure view: the field's effect is
// the server's, its lifetime its creator's. Times are the scaled game clock.
//
// The references come from the template (content/): the disc is authored with
// radius 1, the particle layers for AuthoredIceRadius. Each may be missing.
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "state/FactionCatalog.h"

namespace QELT::Effects {

class SlowFieldZoneView : public engine::Component {
public:
    static constexpr float OutlineAlpha = 0.9f;
    static constexpr float EndAlpha = 0.25f;
    static constexpr float IceRampEndFraction = 0.857f;
    static constexpr float AuthoredIceRadius = 4.0f;
    static constexpr int RingSegments = 64;
    static constexpr float MinDurationSec = 0.01f;

    static constexpr engine::Color AllyTint{0.33f, 0.78f, 1.0f, 1.0f};
    static constexpr engine::Color EnemyTint = State::FactionCatalog::NickEnemy;
    static constexpr engine::Color HealTint{0.36f, 1.0f, 0.52f, 1.0f};

    std::string_view TypeName() const override { return "SlowFieldZoneView"; }

    engine::Ref<engine::SpriteRenderer> backing;
    engine::Ref<engine::ParticleSystem> ice;
    engine::Ref<engine::LineRenderer> outline;
    engine::Ref<engine::ParticleSystem> healLayer;

    // Starts the loop sound unless one is held; the duration is at least
    // MinDurationSec and the elapsed time is kept within it; a radius of 0 or
    // less leaves the authored size. A second call restarts the fade from the
    // new elapsed time.
    void Initialize(float radius, float durationSec, float elapsedSec, engine::Color colour, bool heals);

    // The colour with its alpha multiplied.
    static engine::Color Fade(engine::Color colour, float multiplier);
    // 1 - (1 - EndAlpha) x the part of the duration that has passed.
    static float Multiplier(float elapsedSec, float durationSec);

    void Update() override;
    void OnDisable() override;

    float Radius() const { return _radius; }
    // -1 until initialised.
    float DurationSec() const { return _duration; }
    float ElapsedSec() const { return _elapsed; }
    // The colour given to Initialize.
    engine::Color Colour() const { return _colour; }
    bool Heals() const { return _heals; }
    int InitializeCount() const { return _initializeCount; }
    // The handle of the loop sound held, 0 for none.
    int SfxLoop() const { return _sfxLoop; }

private:
    void ApplyRadius(float radius);
    void ApplyMultiplier(float m);

    float _duration = -1.0f;
    float _elapsed = 0.0f;
    float _radius = 0.0f;
    engine::Color _colour{};
    engine::Color _backingColor{};
    engine::Color _outlineColor{};
    bool _heals = false;
    int _sfxLoop = 0;
    int _initializeCount = 0;
};

}  // namespace QELT::Effects
