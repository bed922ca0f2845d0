#pragma once
// How a drawn colour is worked out from the scene's lighting state, without a
// window: the frame renderer takes one SceneShading per camera and frame and
// asks it per vertex. Tests read the same numbers.
//
//   lit colour  = albedo x (ambient + sun colour x max(0, n . towards the sun))
//                 (ambient: flat sky colour, or trilight sky / equator / ground by
//                 the normal's height; skybox mode counts as flat sky), times the
//                 ambient intensity; no directional light active: albedo unlit
//   fogged      = lerp(fog colour, colour, f), f = 1 near, falling with the
//                 distance to the camera (linear start..end, exp, exp squared)
//   adjusted    = the blended ColorAdjustments of the camera's volumes: exposure
//                 (x 2^EV), contrast about mid grey, colour filter, saturation
//                 about the luminance, hue rotation about the grey axis
#include "engine/Math.h"
#include "engine/render/Light.h"

namespace engine {

class Camera;

struct SceneShading {
    bool lit = false;
    Vector3 towardsSun{0.0f, 1.0f, 0.0f};  // unit, from the surface to the light
    Color sun = Color::White();            // colour x intensity
    AmbientMode ambientMode = AmbientMode::Flat;
    Color sky, equator, ground;  // times the ambient intensity
    bool fog = false;
    Color fogColor;
    FogMode fogMode = FogMode::Linear;
    float fogDensity = 0.0f, fogStart = 0.0f, fogEnd = 0.0f;
    bool adjust = false;
    float exposure = 1.0f;  // 2^EV
    float contrast = 1.0f;  // 1 + contrast / 100
    Color filter = Color::White();
    float saturation = 1.0f;  // 1 + saturation / 100
    float hue[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    // The state now: the sun (RenderSettings::Sun when it shines, else the first
    // active directional light), the ambient and fog settings, and the camera's
    // blended colour adjustments.
    static SceneShading Capture(const Camera& camera);

    Color Light(Color albedo, Vector3 unitNormal) const;
    // The share of the surface's own colour at this distance (1: no fog).
    float FogFactor(float distance) const;
    Color Fog(Color c, float distance) const { return fog ? Blend(c, FogFactor(distance)) : c; }
    Color Adjust(Color c) const;

private:
    Color Blend(Color c, float f) const {
        return {fogColor.r + (c.r - fogColor.r) * f, fogColor.g + (c.g - fogColor.g) * f,
                fogColor.b + (c.b - fogColor.b) * f, c.a};
    }
};

}  // namespace engine
