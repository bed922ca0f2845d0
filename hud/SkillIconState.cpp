/*
 * Maps one fade position to the look of an icon and its frame. SetAvailable sets the target,
 * Update moves the position with StepFade, and Redraw writes saturation to the material copy and
 * brightness to the image colours. The other setters change one input and reapply what depends on
 * it, so they can be called in any order. StepFade is a free function, which the toggle badge uses
 * too.
 */
#include "hud/SkillIconState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "engine/render/Shader.h"

namespace QELT::UI {

namespace {

struct IconShaderIds {
    int saturation = engine::Shader::PropertyToID("_Saturation");
    int circleMask = engine::Shader::PropertyToID("_CircleMask");
    int iconUv = engine::Shader::PropertyToID("_IconUV");
};

const IconShaderIds& Ids() {
    // Built at the first call rather than at program start, so the shader property lookup does not
    // run during static initialisation.
    static const IconShaderIds ids;
    return ids;
}

// Runs from the floor at t = 0 to full at t = 1: a floor of 0.42 at t = 0.5 gives 0.42 + 0.58 *
// 0.5 = 0.71.
float Lerp01(float floor, float t) {
    return floor + (1.0f - floor) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

bool StepFade(float& t, float target, float step) {
    // The tolerance scales with the larger value. Near 1 a gap of 0.0000005 counts as arrived;
    // towards 0 it shrinks along with t, and the tiny lower bound keeps it above zero.
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(t), std::fabs(target)), std::numeric_limits<float>::denorm_min() * 8.0f);
    if (std::fabs(t - target) <= tolerance) return false;
    // Written as a negation so that NaN lands here too. A step that is zero, negative or not
    // finite means no usable duration, so the fade ends at once.
    if (!(step > 0.0f) || !std::isfinite(step)) {
        t = target;
        return true;
    }
    // From 0.9 towards 1 with step 0.2 the sum 1.1 is cut to 1.
    t = t < target ? std::min(target, t + step) : std::max(target, t - step);
    return true;
}

void SkillIconState::SetAvailable(bool available, bool instant) {
    if (instant || !_initialized) {
        _initialized = true;
        // The copy must exist before Redraw, or the saturation would not be written to it.
        EnsureMaterialInstance();
        _available = available;
        _t = available ? 1.0f : 0.0f;
        Redraw();
        return;
    }
    // Only the target changes here; Update does the fading from wherever the position stands, so a
    // reversal midway does not jump.
    _available = available;
}

void SkillIconState::SetFrameIgnoresAvailability(bool ignores) {
    if (_frameIgnoresAvailability == ignores) return;
    _frameIgnoresAvailability = ignores;
    Redraw();
}

void SkillIconState::SetUnavailableBrightness(std::optional<float> brightness) {
    if (_unavailableBrightnessOverride == brightness) return;
    _unavailableBrightnessOverride = brightness;
    Redraw();
}

void SkillIconState::SetCircleIcon(bool circle) {
    _circleIcon = circle;
    ApplyCircleMask();
}

void SkillIconState::SetFrameTint(engine::Color tint) {
    _frameTint = tint;
    ApplyFrameColor();
}

engine::ui::SpriteRef SkillIconState::IconSprite() const {
    const engine::ui::Image* i = icon.Get();
    return i ? i->GetSprite() : nullptr;
}

void SkillIconState::SetIconSprite(engine::ui::SpriteRef sprite) {
    engine::ui::Image* i = icon.Get();
    // Without an icon image the call is dropped, and the sprite is not kept for later.
    if (!i || !sprite || i->GetSprite() == sprite) return;
    i->SetSprite(std::move(sprite));
    ApplyCircleMask();
}

float SkillIconState::FrameBrightness() const {
    return _frameIgnoresAvailability ? 1.0f : Lerp01(frameUnavailableBrightness, _t);
}

float SkillIconState::IconBrightness() const {
    return Lerp01(_unavailableBrightnessOverride.value_or(unavailableBrightness), _t);
}

void SkillIconState::Awake() {
    // An icon assigned beforehand is kept.
    if (!icon) icon = GetComponent<engine::ui::Image>();
}

void SkillIconState::Update() {
    if (StepFade(_t, _available ? 1.0f : 0.0f,
                 duration > 0.0f ? engine::Time::UnscaledDeltaTime() / duration : 0.0f)) {
        Redraw();
    }
}

void SkillIconState::OnDestroy() {
    // The icon's material lives with this component only.
    _matInstance.reset();
}

void SkillIconState::EnsureMaterialInstance() {
    // Made once. If the icon or the source material is not set yet, nothing happens, and a later
    // instant SetAvailable tries again.
    if (_matInstance || !icon.Get() || !iconMaterial) return;
    _matInstance = std::make_shared<engine::Material>(*iconMaterial);
    _matInstance->SetName(iconMaterial->Name() + " (Instance)");
    // SetCircleIcon may have been called before there was a material, so its stored choice is
    // applied now.
    ApplyCircleMask();
}

void SkillIconState::ApplyCircleMask() {
    if (!_matInstance) return;
    _matInstance->SetFloat(Ids().circleMask, _circleIcon ? 1.0f : 0.0f);
    // An interface sprite is a whole picture, so its outer rectangle is the unit square.
    if (_circleIcon && IconSprite()) _matInstance->SetVector(Ids().iconUv, {0.0f, 0.0f, 1.0f, 1.0f});
}

void SkillIconState::Redraw() {
    if (_matInstance) _matInstance->SetFloat(Ids().saturation, _t);
    if (engine::ui::Image* i = icon.Get()) {
        const float b = IconBrightness();
        // The image keeps its own alpha, so transparency set elsewhere survives a redraw.
        i->SetColor({b, b, b, i->GetColor().a});
    }
    ApplyFrameColor();
}

void SkillIconState::ApplyFrameColor() {
    if (engine::ui::Image* f = frame.Get()) {
        const float b = FrameBrightness();
        // The tint is multiplied by the brightness: red 0.8 at brightness 0.55 is drawn as 0.44.
        // The stored tint stays unchanged, so repeated redraws do not darken it further.
        f->SetColor({_frameTint.r * b, _frameTint.g * b, _frameTint.b * b, f->GetColor().a});
    }
}

}  // namespace QELT::UI
