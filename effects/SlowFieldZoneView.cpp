/*
 * Initialize sizes the parts, starts the sound and sets the field's age; Update then advances that
 * age and redraws the fade. Both end in ApplyMultiplier, which starts from the stored base
 * colours, so the fade does not compound from frame to frame. Before the first Initialize the
 * duration is negative and Update does nothing.
 */
#include "effects/SlowFieldZoneView.h"

#include <algorithm>

#include "engine/Time.h"
#include "input/audio/Sfx.h"
#include "world/GroundBorderUtil.h"

namespace QELT::Effects {

engine::Color SlowFieldZoneView::Fade(engine::Color colour, float multiplier) {
    colour.a *= multiplier;
    return colour;
}

float SlowFieldZoneView::Multiplier(float elapsedSec, float durationSec) {
    if (durationSec <= 0.0f) return 1.0f;
    // With EndAlpha 0.25, 5 of 10 seconds give 1 - 0.75 x 0.5 = 0.625; the clamp holds 0.25 once
    // the time is over.
    return 1.0f - (1.0f - EndAlpha) * std::clamp(elapsedSec / durationSec, 0.0f, 1.0f);
}

void SlowFieldZoneView::Initialize(float radius, float durationSec, float elapsedSec, engine::Color colour,
                                   bool heals) {
    // A repeated call keeps the running loop; a second one would overwrite the only handle that
    // can stop the first.
    if (_sfxLoop == 0) _sfxLoop = Audio::Sfx::StartLoop(Audio::SfxId::IceFieldLoop, &GetObject());
    // Not-a-number compares false everywhere: it takes the shortest life and no age.
    _duration = durationSec > MinDurationSec ? durationSec : MinDurationSec;
    _elapsed = elapsedSec > 0.0f ? std::min(elapsedSec, _duration) : 0.0f;
    _radius = radius;
    _colour = colour;
    _heals = heals;
    ++_initializeCount;
    ApplyRadius(radius);
    _backingColor = {colour.r, colour.g, colour.b, 1.0f};
    _outlineColor = {colour.r, colour.g, colour.b, OutlineAlpha};

    if (engine::ParticleSystem* particles = ice.Get()) {
        // Particles outlive the field: 6 seconds give a lifetime of about 7.
        particles->Main().startLifetime = _duration / IceRampEndFraction;
        particles->Main().duration = _duration;
        if (_elapsed > 0.0f) {
            // A field seen late shows particles as old as the field.
            particles->Simulate(_elapsed, true, true);
            particles->Play(true);
        } else {
            particles->Play(true);
        }
    }
    if (engine::ParticleSystem* heal = healLayer.Get()) {
        heal->GetObject().SetActive(heals);
        if (heals) heal->Play(true);
    }
    ApplyMultiplier(Multiplier(_elapsed, _duration));
}

void SlowFieldZoneView::ApplyRadius(float radius) {
    // Written as a negation so that a radius that is not a number returns here too.
    if (!(radius > 0.0f)) return;
    if (engine::SpriteRenderer* disc = backing.Get()) disc->GetObject().SetLocalScale({radius, radius, 1.0f});
    // A radius of 6 scales the particle layers by 1.5, while the disc takes 6 itself.
    const float layerScale = radius / AuthoredIceRadius;
    for (engine::ParticleSystem* layer : {ice.Get(), healLayer.Get()})
        if (layer) layer->GetObject().SetLocalScale({layerScale, layerScale, layerScale});
    World::GroundBorderUtil::SetRingPoints(outline.Get(), radius, RingSegments);
}

void SlowFieldZoneView::ApplyMultiplier(float m) {
    if (engine::SpriteRenderer* disc = backing.Get()) disc->SetColor(Fade(_backingColor, m));
    if (engine::LineRenderer* ring = outline.Get()) {
        ring->Style().startColor = Fade(_outlineColor, m);
        ring->Style().endColor = Fade(_outlineColor, m);
    }
}

void SlowFieldZoneView::Update() {
    if (_duration <= 0.0f) return;
    _elapsed += engine::Time::DeltaTime();
    ApplyMultiplier(Multiplier(_elapsed, _duration));
}

void SlowFieldZoneView::OnDisable() {
    if (_sfxLoop == 0) return;
    Audio::Sfx::StopLoop(_sfxLoop);
    // Zero lets a later Initialize start the loop again.
    _sfxLoop = 0;
}

}  // namespace QELT::Effects
