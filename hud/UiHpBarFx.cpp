/*
 * Keeps a bar's last change as start, end and time, and computes the animation from these on
 * request. SetFill samples VisibleAt so that a new change starts where the old one stands, then
 * stores the three values and calls Rebuild; ExtraData packs them for the shader. Start and end
 * stay on the step grid, so packing loses nothing of them.
 */
#include "hud/UiHpBarFx.h"

#include <algorithm>
#include <cmath>

#include "engine/Rounding.h"
#include "engine/render/Shader.h"
#include "engine/ui/Graphic.h"
#include "ui/UiShaderClock.h"

namespace QELT::UI {

namespace {

struct PropertyIds {
    int trailDelay = engine::Shader::PropertyToID("_TrailDelay");
    int trailDuration = engine::Shader::PropertyToID("_TrailDuration");
    int healDuration = engine::Shader::PropertyToID("_HealDuration");
};

const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

}  // namespace

int UiHpBarFx::Step(float fraction) {
    // NaN passes through clamp and has no defined conversion to int, so it is caught first.
    if (std::isnan(fraction)) return 0;
    const double v = std::clamp(static_cast<double>(fraction), 0.0, 1.0) * Steps;
    return static_cast<int>(engine::Rounding::HalfToEven(v));
}

float UiHpBarFx::Duration(int id, float fallback) const {
    return material && material->HasProperty(id) ? material->GetFloat(id) : fallback;
}

UiHpBarFx::Visible UiHpBarFx::VisibleAt(float now) const {
    const float t = std::max(0.0f, now - _changedAt);
    if (_cur < _prev) {
        const float delay = Duration(Ids().trailDelay, DefaultTrailDelay);
        const float duration = Duration(Ids().trailDuration, DefaultTrailDuration);
        // From 1.0 to 0.4 with the default times, t = 0.5 gives s = 0.5, still 0.5 after
        // smoothing, and so a trail at 0.7.
        float s = std::clamp((t - delay) / std::max(duration, 0.001f), 0.0f, 1.0f);
        s = s * s * (3.0f - 2.0f * s);
        return {_cur, _prev + (_cur - _prev) * s};
    }
    const float u = t / std::max(Duration(Ids().healDuration, DefaultHealDuration), 0.001f);
    const float k = u < 0.0f ? 1.0f : 1.0f - std::min(u, 1.0f);
    const float e = std::clamp(1.0f - k * k, 0.0f, 1.0f);
    return {_prev + (_cur - _prev) * e, _cur};
}

void UiHpBarFx::SetFill(float fraction, bool animate) {
    const float q = Quantise(std::isnan(fraction) ? 0.0f : fraction);
    float start = q;
    const float now = UiShaderClock::Now();
    if (q != _cur) {
        if (animate) {
            // Has to be read before _prev, _cur and _changedAt are overwritten below.
            const Visible shown = VisibleAt(now);
            start = q < shown.trail ? shown.trail : shown.fill;
        }
    } else if (animate || _prev == _cur) {
        // An animated repeat of the same value leaves the running change alone; a repeat without
        // animation goes on, to cut that change short.
        return;
    }
    _prev = Quantise(start);
    _cur = q;
    _changedAt = now;
    if (auto* image = dynamic_cast<engine::ui::Image*>(Target())) image->SetFillAmount(_cur);
    Rebuild();
}

engine::Vector2 UiHpBarFx::ExtraData() const {
    // A drop from 1.0 to 0.5 packs as 1023 x 1024 + 512 = 1048064, which a float holds exactly.
    return {_changedAt, static_cast<float>(Step(_prev) * 1024 + Step(_cur))};
}

}  // namespace QELT::UI
