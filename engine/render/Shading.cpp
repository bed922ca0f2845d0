/*
 * Copies the light, ambient, fog and blended volume settings into a plain value, so they are read
 * once per capture and not per vertex. Capture also works out what later calls reuse: scaled
 * ambient colours, exposure and contrast factors, the hue matrix. Light, FogFactor and Adjust read
 * only those fields and fall back to a neutral result when their own flag is off.
 */
#include "engine/render/Shading.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/post/Volume.h"

namespace engine {

namespace {

Color Scale(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// The assigned sun must pass the same test as the fallbacks, so a disabled or dark one gives way
// to the first light that passes. Null leaves lit false in Capture.
const engine::Light* ShiningSun() {
    auto shines = [](const engine::Light* l) {
        return l && l->Type() == LightType::Directional && l->IsActiveAndEnabled() && l->Intensity() > 0.0f;
    };
    if (const engine::Light* sun = RenderSettings::Sun(); shines(sun)) return sun;
    for (const engine::Light* l : engine::Light::AllLights())
        if (shines(l)) return l;
    return nullptr;
}

}  // namespace

SceneShading SceneShading::Capture(const Camera& camera) {
    SceneShading s;
    if (const engine::Light* sun = ShiningSun()) {
        s.lit = true;
        s.towardsSun = (sun->Direction() * -1.0f).Normalized();
        s.sun = sun->FinalColor();
    }
    s.ambientMode = RenderSettings::GetAmbientMode();
    const float k = RenderSettings::AmbientIntensity();
    s.sky = Scale(RenderSettings::AmbientSkyColor(), k);
    s.equator = Scale(RenderSettings::AmbientEquatorColor(), k);
    s.ground = Scale(RenderSettings::AmbientGroundColor(), k);

    s.fog = RenderSettings::Fog();
    s.fogColor = RenderSettings::FogColor();
    s.fogMode = RenderSettings::GetFogMode();
    s.fogDensity = RenderSettings::FogDensity();
    s.fogStart = RenderSettings::FogStartDistance();
    s.fogEnd = RenderSettings::FogEndDistance();

    const VolumeStack stack = VolumeManager::Evaluate(camera);
    const ColorAdjustments& a = stack.Get<ColorAdjustments>();
    s.exposure = std::exp2(a.postExposure.Value());
    s.contrast = 1.0f + a.contrast.Value() / 100.0f;
    s.filter = a.colorFilter.Value();
    s.saturation = 1.0f + a.saturation.Value() / 100.0f;
    // Rotation about the grey axis (1, 1, 1) / sqrt(3) by the hue shift.
    const float angle = a.hueShift.Value() * 3.14159265f / 180.0f;
    // At 120 degrees c is -0.5 and t and q are 0.5, so the rows become (0, 0, 1), (1, 0, 0), (0,
    // 1, 0) and red turns to green. Each row sums to c + 3t = 1, which keeps greys unchanged.
    const float c = std::cos(angle), sn = std::sin(angle), t = (1.0f - c) / 3.0f, q = sn / std::sqrt(3.0f);
    const float m[3][3] = {{c + t, t - q, t + q}, {t + q, c + t, t - q}, {t - q, t + q, c + t}};
    std::copy(&m[0][0], &m[0][0] + 9, &s.hue[0][0]);
    // Neutral settings give exactly 1 and 0, so exact comparison lets Adjust skip its work.
    s.adjust = s.exposure != 1.0f || s.contrast != 1.0f || s.saturation != 1.0f || angle != 0.0f ||
               !(s.filter == Color::White());
    return s;
}

Color SceneShading::Light(Color albedo, Vector3 n) const {
    if (!lit) return albedo;
    Color ambient = sky;
    if (ambientMode == AmbientMode::Trilight) {
        // Up-facing surfaces take the sky, side-facing the equator, down-facing the ground.
        const float up = std::clamp(n.y, -1.0f, 1.0f);
        // With n.y = -0.25 this is three quarters equator and one quarter ground.
        ambient = up >= 0.0f ? Color::LerpUnclamped(equator, sky, up) : Color::LerpUnclamped(equator, ground, -up);
    }
    const float d = std::max(0.0f, Vector3::Dot(n, towardsSun));
    return {albedo.r * (ambient.r + sun.r * d), albedo.g * (ambient.g + sun.g * d), albedo.b * (ambient.b + sun.b * d),
            albedo.a};
}

float SceneShading::FogFactor(float distance) const {
    if (!fog) return 1.0f;
    distance = std::max(0.0f, distance);
    switch (fogMode) {
    case FogMode::Linear:
        // An empty range would divide by zero, so it becomes a hard step at fogEnd. Otherwise
        // start 10 and end 50 give 30 / 40 = 0.75 at distance 20.
        if (fogEnd <= fogStart) return distance >= fogEnd ? 0.0f : 1.0f;
        return std::clamp((fogEnd - distance) / (fogEnd - fogStart), 0.0f, 1.0f);
    case FogMode::Exponential:
        return std::clamp(std::exp(-fogDensity * distance), 0.0f, 1.0f);
    case FogMode::ExponentialSquared: {
        const float x = fogDensity * distance;
        return std::clamp(std::exp(-x * x), 0.0f, 1.0f);
    }
    }
    return 1.0f;
}

Color SceneShading::Adjust(Color c) const {
    if (!adjust) return c;
    float r = c.r * exposure, g = c.g * exposure, b = c.b * exposure;
    // At contrast 1.5, 0.7 becomes 0.8. Negative results carry on through the filter and hue
    // steps; only the return clips them.
    r = (r - 0.5f) * contrast + 0.5f;
    g = (g - 0.5f) * contrast + 0.5f;
    b = (b - 0.5f) * contrast + 0.5f;
    r *= filter.r;
    g *= filter.g;
    b *= filter.b;
    const float h0 = hue[0][0] * r + hue[0][1] * g + hue[0][2] * b;
    const float h1 = hue[1][0] * r + hue[1][1] * g + hue[1][2] * b;
    const float h2 = hue[2][0] * r + hue[2][1] * g + hue[2][2] * b;
    const float luma = 0.2126f * h0 + 0.7152f * h1 + 0.0722f * h2;
    return {std::max(0.0f, luma + (h0 - luma) * saturation), std::max(0.0f, luma + (h1 - luma) * saturation),
            std::max(0.0f, luma + (h2 - luma) * saturation), c.a};
}

}  // namespace engine
