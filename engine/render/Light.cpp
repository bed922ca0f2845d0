/*
 * Holds the process-wide list of lights and the single set of ambient, fog and sun settings, and
 * computes the colour a light gives. Lights add and remove themselves on construction and
 * destruction. The RenderSettings accessors read and write one shared Environment and store values
 * as given, without range checks. FinalColor() combines colour and intensity with the tint from
 * TemperatureToColor().
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::vector<Light*>& Lights() {
    // Never deleted, so lights destroyed during static teardown can still remove themselves.
    static auto* v = new std::vector<Light*>();
    return *v;
}

struct Environment {
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color sky{0.212f, 0.227f, 0.259f, 1.0f};
    Color equator{0.114f, 0.125f, 0.133f, 1.0f};
    Color ground{0.047f, 0.043f, 0.035f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    Ref<Light> sun;
};
Environment& Env() {
    static auto* e = new Environment();
    return *e;
}
}  // namespace

Light::Light() {
    Lights().push_back(this);
}
Light::~Light() {
    auto& l = Lights();
    // Keeps the remaining lights in creation order, as AllLights() promises.
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}
const std::vector<Light*>& Light::AllLights() {
    return Lights();
}

Color Light::TemperatureToColor(float kelvin) {
    // Fit of the black-body curve in sRGB (Tanner Helland), then to linear.
    float t = Mathf::Clamp(kelvin, 1000.0f, 40000.0f) / 100.0f;
    float r, g, b;
    if (t <= 66.0f) {
        r = 255.0f;
        g = 99.4708025861f * std::log(t) - 161.1195681661f;
    } else {
        // Reached only for t above 66, so the base of both powers stays above 6.
        r = 329.698727446f * std::pow(t - 60.0f, -0.1332047592f);
        g = 288.1221695283f * std::pow(t - 60.0f, -0.0755148492f);
    }
    if (t >= 66.0f) {
        b = 255.0f;
    } else if (t <= 19.0f) {
        // This branch also keeps the logarithm below away from zero or negative arguments, since t
        // can be as low as 10.
        b = 0.0f;
    } else {
        b = 138.5177312231f * std::log(t - 10.0f) - 305.0447927307f;
    }
    auto lin = [](float c) {
        // The fit overshoots 255 in places, for example red just above 6600 K, so it is clamped
        // before the sRGB decoding. Values near black use the linear segment of that curve.
        c = Mathf::Clamp01(c / 255.0f);
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return {lin(r), lin(g), lin(b), 1.0f};
}

Color Light::FinalColor() const {
    Color c = _color * _intensity;
    if (_useTemperature) {
        Color t = TemperatureToColor(_temperature);
        // The tint scales only red, green and blue; alpha stays as it was. Channels can exceed 1
        // when the intensity is above 1.
        c = Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a};
    }
    return c;
}

AmbientMode RenderSettings::GetAmbientMode() {
    return Env().ambientMode;
}
void RenderSettings::SetAmbientMode(AmbientMode mode) {
    Env().ambientMode = mode;
}
Color RenderSettings::AmbientSkyColor() {
    return Env().sky;
}
void RenderSettings::SetAmbientSkyColor(Color c) {
    // SetAmbientLight() writes here too, so the flat colour and the trilight sky colour overwrite
    // each other.
    Env().sky = c;
}
Color RenderSettings::AmbientEquatorColor() {
    return Env().equator;
}
void RenderSettings::SetAmbientEquatorColor(Color c) {
    Env().equator = c;
}
Color RenderSettings::AmbientGroundColor() {
    return Env().ground;
}
void RenderSettings::SetAmbientGroundColor(Color c) {
    Env().ground = c;
}
float RenderSettings::AmbientIntensity() {
    return Env().ambientIntensity;
}
void RenderSettings::SetAmbientIntensity(float i) {
    Env().ambientIntensity = i;
}
bool RenderSettings::Fog() {
    return Env().fog;
}
void RenderSettings::SetFog(bool on) {
    Env().fog = on;
}
Color RenderSettings::FogColor() {
    return Env().fogColor;
}
void RenderSettings::SetFogColor(Color c) {
    Env().fogColor = c;
}
FogMode RenderSettings::GetFogMode() {
    return Env().fogMode;
}
void RenderSettings::SetFogMode(FogMode mode) {
    Env().fogMode = mode;
}
float RenderSettings::FogDensity() {
    return Env().fogDensity;
}
void RenderSettings::SetFogDensity(float d) {
    Env().fogDensity = d;
}
float RenderSettings::FogStartDistance() {
    return Env().fogStart;
}
void RenderSettings::SetFogStartDistance(float d) {
    Env().fogStart = d;
}
float RenderSettings::FogEndDistance() {
    return Env().fogEnd;
}
void RenderSettings::SetFogEndDistance(float d) {
    Env().fogEnd = d;
}
Light* RenderSettings::Sun() {
    return Env().sun.Get();
}
void RenderSettings::SetSun(Light* light) {
    Env().sun = light;
}
void RenderSettings::ResetForTests() {
    // Assigns defaults into the existing object, which also clears the sun. The list of lights is
    // left alone because living lights still own their entries.
    Env() = Environment();
}

}  // namespace engine
