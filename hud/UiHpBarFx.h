#pragma once
// The fill of a hit-point or progress bar, drawn by the bar's shader: a damage
// trail that waits, then slides down to the new fill, and a heal that eases the
// fill up. The CPU writes one packed pair per change and nothing per frame:
//
//   uv1.z = the change's time on UiShaderClock
//   uv1.w = P x 1024 + C, P and C the start and end fill in steps of 1/1023
//           (halves to the even step), so w is a whole number below 2^20.
//
// The curves (t = max(0, now - changed at)):
//   damage (end below start): fill = end; s = smoothstep of
//     clamp((t - _TrailDelay) / _TrailDuration, 0, 1); trail = start + (end - start) x s
//   heal or equal: u = t / _HealDuration, k = 1 - min(u, 1), e = 1 - k x k;
//     fill = start + (end - start) x e; trail = end
// The three durations are floats of the bar's material (0.25, 0.5 and 0.4 s
// without one). A filled image under the effect also takes the end fill, so a
// plain drawing of the image shows the value the shader settles on.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/render/Material.h"
#include "ui/UiShaderEffects.h"

namespace QELT::UI {

class UiHpBarFx : public UiLocalUvEffect {
public:
    static constexpr float DefaultTrailDelay = 0.25f;
    static constexpr float DefaultTrailDuration = 0.5f;
    static constexpr float DefaultHealDuration = 0.4f;
    static constexpr int Steps = 1023;

    std::string_view TypeName() const override { return "UiHpBarFx"; }

    // The bar's material (its three durations); none: the defaults.
    std::shared_ptr<engine::Material> material;

    // Sets the end fill (clamped to 0..1, in steps of 1/1023). Animated, the
    // start is what shows now: the trail when the new value lies below it,
    // else the visible fill. A jump starts and ends at the value.
    void SetFill(float fraction, bool animate);
    // The end fill.
    float Fill() const { return _cur; }
    float Start() const { return _prev; }
    float ChangedAt() const { return _changedAt; }
    // (changed at, P x 1024 + C).
    engine::Vector2 ExtraData() const override;

    struct Visible {
        float fill = 1.0f;
        float trail = 1.0f;
    };
    // The fill and trail the shader draws at the time.
    Visible VisibleAt(float now) const;

    // Whole steps of 1/1023 nearest to the fraction (halves to the even step).
    static int Step(float fraction);
    static float Quantise(float fraction) { return static_cast<float>(Step(fraction)) / Steps; }

private:
    float Duration(int id, float fallback) const;

    float _prev = 1.0f;
    float _cur = 1.0f;
    float _changedAt = 0.0f;
};

}  // namespace QELT::UI
