/*
 * Lights the scene from the server clock: the time becomes a phase from 0 to 1, sun and moon are
 * worked out for that phase and blended, and the result goes to the light, the ambient colours and
 * a global shader value. Awake must capture the scene's own look first, since it serves as the
 * daytime look and is what RestoreSceneLook writes back. Cycle lengths from the server are kept
 * outside the instance, so they take effect whether they arrive before or after it wakes.
 */
#include "world/DayNightCycle.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Shader.h"
#include "net/NetworkTime.h"

namespace QELT::World {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::Clamp01;

namespace {
DayNightCycle* g_active = nullptr;
// Zero means no server cycle has been accepted yet, and Awake then keeps the component's own
// config.
float g_serverCycleMinutes = 0.0f;
float g_serverDayMinutes = 0.0f;
float g_nightFactor = 0.0f;
int g_resyncCount = 0;

int NightFactorId() {
    static const int id = engine::Shader::PropertyToID("_QELT_NightFactor");
    return id;
}

// Eases with zero slope at both ends: 0.25 gives about 0.16, 0.5 gives 0.5.
float Smooth(float x) {
    x = Clamp01(x);
    return x * x * (3.0f - 2.0f * x);
}

Color Mix(Color a, Color b, float t) {
    return a + (b - a) * t;
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Lighting of one body at t along its arc: 0 is the +x horizon, 0.5 the highest point towards -z,
// 1 the -x horizon.
DayNightCycle::LightingState Body(float t, bool sun, const DayNightCycle::Config& c,
                                  const DayNightCycle::DayLook& day) {
    const float noon = c.noonElevation * engine::Mathf::Deg2Rad;
    const float s = std::sin(engine::Mathf::PI * t);
    const float k = std::cos(engine::Mathf::PI * t);
    const Vector3 d =
        s * (std::cos(noon) * Vector3{0, 0, -1} + std::sin(noon) * Vector3{0, 1, 0}) + k * Vector3{1, 0, 0};
    // The clamp stops rounding just past 1 from turning asin into NaN.
    const float rawDeg = std::asin(engine::Mathf::Clamp(d.y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    // Squeezes the true height into the range from minimum to noon, so the light never lies flat.
    // With minimum 20 and noon 60, a true 30 degrees becomes 40.
    const float e = c.minElevation + (c.noonElevation - c.minElevation) * Clamp01(rawDeg / c.noonElevation);
    // Fallback heading for a body straight overhead, where the horizontal part is too short to
    // normalise.
    Vector3 g{0, 0, -1};
    if (d.x * d.x + d.z * d.z > 1e-8f) {
        const Vector3 flat{d.x, 0, d.z};
        g = flat.Magnitude() > 1e-5f ? flat / flat.Magnitude() : Vector3::Zero();
    }
    const float er = e * engine::Mathf::Deg2Rad;
    // Negated because the light shines from the body down to the ground.
    const Vector3 shine = -(g * std::cos(er) + Vector3::Up() * std::sin(er));
    DayNightCycle::LightingState out;
    out.rotation = Quaternion::LookRotation(shine, Vector3::Up());
    // 0 at the minimum elevation and 1 once the body is rampDegrees above it; it drives intensity,
    // and for the sun also warmth and ambient colours.
    const float r = Clamp01(Smooth((e - c.minElevation) / c.rampDegrees));
    if (sun) {
        out.color = day.color;
        out.shadowStrength = day.shadowStrength;
        out.temperature = c.horizonTemperature + r * (day.temperature - c.horizonTemperature);
        out.intensity = day.intensity * (c.sunFloor + r * (1.0f - c.sunFloor));
        out.sky = Mix(c.duskSky, day.sky, r);
        out.equator = Mix(c.duskEquator, day.equator, r);
        out.ground = Mix(c.duskGround, day.ground, r);
    } else {
        out.color = c.moonColor;
        out.shadowStrength = c.moonShadowStrength;
        out.temperature = c.moonTemperature;
        out.intensity = c.moonIntensity * (c.moonFloor + r * (1.0f - c.moonFloor));
        out.sky = c.nightSky;
        out.equator = c.nightEquator;
        out.ground = c.nightGround;
    }
    out.isDay = sun;
    out.elevation = e;
    out.night = 0.0f;
    return out;
}

// Position in the cycle (ms, non-negative), cycle length and day length (ms).
void CyclePosition(std::int64_t serverUnixMs, const DayNightCycle::Config& c, double& position, double& cycle,
                   double& day) {
    cycle = static_cast<double>(c.cycleMinutes) * 60000.0;
    day = std::clamp(static_cast<double>(c.dayMinutes), 0.0, static_cast<double>(c.cycleMinutes)) * 60000.0;
    if (cycle <= 0.0) {
        position = 0.0;
        return;
    }
    position = std::fmod(static_cast<double>(serverUnixMs), cycle);
    // fmod keeps the sign of its input: for a cycle of 600000, -100000 becomes 500000.
    if (position < 0.0) position += cycle;
}
}  // namespace

DayNightCycle* DayNightCycle::Active() {
    return g_active;
}

void DayNightCycle::ApplyServerCycle(std::int64_t cycleMs, std::int64_t dayMs) {
    // A rejected pair leaves the last accepted lengths in force. A day of zero or as long as the
    // cycle is allowed.
    if (cycleMs <= 0 || dayMs < 0 || cycleMs < dayMs) return;
    g_serverCycleMinutes = static_cast<float>(static_cast<double>(cycleMs) / 60000.0);
    g_serverDayMinutes = static_cast<float>(static_cast<double>(dayMs) / 60000.0);
    ++g_resyncCount;
    if (g_active) {
        g_active->config.cycleMinutes = g_serverCycleMinutes;
        g_active->config.dayMinutes = g_serverDayMinutes;
    }
}

float DayNightCycle::ServerCycleMinutes() {
    return g_serverCycleMinutes;
}

float DayNightCycle::ServerDayMinutes() {
    return g_serverDayMinutes;
}

int DayNightCycle::ResyncCount() {
    return g_resyncCount;
}

float DayNightCycle::NightFactor() {
    return g_nightFactor;
}

void DayNightCycle::SetNightFactor(float night) {
    g_nightFactor = night;
    engine::Shader::SetGlobalFloat(NightFactorId(), night);
}

float DayNightCycle::PhaseAt(std::int64_t serverUnixMs, const Config& c) {
    double position, cycle, day;
    CyclePosition(serverUnixMs, c, position, cycle, day);
    if (cycle <= 0.0) return 0.0f;
    return static_cast<float>(std::clamp(position / cycle, 0.0, 1.0));
}

// Day fills the start of the cycle. With a 20 minute cycle and a 12 minute day, minute 15 is night
// with 5 minutes left.
DayNightCycle::PhaseLeft DayNightCycle::TimeLeftInPhase(std::int64_t serverUnixMs, const Config& c) {
    double position, cycle, day;
    CyclePosition(serverUnixMs, c, position, cycle, day);
    PhaseLeft out;
    out.isDay = position < day;
    out.leftMs = static_cast<std::int64_t>(out.isDay ? day - position : cycle - position);
    return out;
}

DayNightCycle::LightingState DayNightCycle::Evaluate(float phase, const Config& c, const DayLook& day) {
    // Wraps any phase into one cycle: 1.25 becomes 0.25 and -0.1 becomes 0.9.
    const float p = Clamp01(phase - std::floor(phase));
    // The limits keep a and 1 - a, both divisors below, off zero even when the config is all day
    // or all night.
    const float a = engine::Mathf::Clamp(c.dayMinutes / c.cycleMinutes, 0.05f, 0.95f);
    const float h = c.transitionFraction / 2.0f;
    float n;
    // Signed distance to the wrap point, so 0.98 becomes -0.02 and the dawn blend can run across
    // the end of the cycle.
    const float f = p < 0.5f ? p : p - 1.0f;
    // Dusk is centred on a: with a = 0.6 and h = 0.05, n rises from 0 at 0.55 through 0.5 at 0.6
    // to 1 at 0.65. When h is zero neither blend is entered, so nothing divides by it and day
    // switches straight to night.
    if (std::fabs(p - a) < h) {
        n = Smooth((p - a + h) / (2.0f * h));
    } else if (std::fabs(f) < h) {
        n = 1.0f - Smooth((f + h) / (2.0f * h));
    } else {
        n = p >= a ? 1.0f : 0.0f;
    }
    const bool dayPart = p < a;
    float sunT, moonT;
    if (dayPart) {
        sunT = p / a;
        // The body off duty waits on a horizon: where it last set for the first half, where it
        // will rise for the second. It is therefore low when a blend needs it.
        moonT = p < a / 2.0f ? 1.0f : 0.0f;
    } else {
        sunT = p <= a + (1.0f - a) / 2.0f ? 1.0f : 0.0f;
        moonT = (p - a) / (1.0f - a);
    }
    const LightingState sun = Body(sunT, true, c, day);
    const LightingState moon = Body(moonT, false, c, day);
    const float j = Clamp01(n);
    // 1 in full day or night, 0 midway. Rotation is not blended but jumps from sun to moon at n =
    // 0.5, and fading the shadows out there hides the jump.
    const float l = engine::Mathf::Min(std::fabs(2.0f * n - 1.0f), 1.0f);
    LightingState out;
    const LightingState& facing = n < 0.5f ? sun : moon;
    out.rotation = facing.rotation;
    out.elevation = facing.elevation;
    out.isDay = n < 0.5f;
    out.color = Mix(sun.color, moon.color, j);
    out.intensity = Mix(sun.intensity, moon.intensity, j);
    out.temperature = Mix(sun.temperature, moon.temperature, j);
    out.sky = Mix(sun.sky, moon.sky, j);
    out.equator = Mix(sun.equator, moon.equator, j);
    out.ground = Mix(sun.ground, moon.ground, j);
    out.shadowStrength = Mix(sun.shadowStrength, moon.shadowStrength, j) * Smooth(l);
    out.night = n;
    return out;
}

void DayNightCycle::Awake() {
    if (g_active && g_active != this) {
        engine::Log::Warning("[DayNightCycle] A second cycle destroys itself");
        // Returning before the capture leaves _captured false, so Update does nothing on this
        // instance.
        engine::Destroy(this);
        return;
    }
    _light = GetComponent<engine::Light>();
    if (engine::Light* light = _light.Get()) {
        _day.color = light->GetColor();
        _day.intensity = light->Intensity();
        _day.temperature = light->ColorTemperature();
        _day.shadowStrength = light->ShadowStrength();
    }
    _day.sky = engine::RenderSettings::AmbientSkyColor();
    _day.equator = engine::RenderSettings::AmbientEquatorColor();
    _day.ground = engine::RenderSettings::AmbientGroundColor();
    _captured = true;
    g_active = this;
    if (g_serverCycleMinutes > 0.0f) {
        config.cycleMinutes = g_serverCycleMinutes;
        config.dayMinutes = g_serverDayMinutes;
    }
}

void DayNightCycle::OnEnable() {
    // Makes the next Update apply at once instead of waiting out the interval.
    _nextApply = 0.0f;
}

void DayNightCycle::Update() {
    if (!_captured) return;
    // Unscaled time only spaces out the updates; the phase comes from the server clock, so skipped
    // frames cause no drift.
    const float now = engine::Time::UnscaledTime();
    if (now < _nextApply) return;
    _nextApply = now + ApplyIntervalSeconds;
    const float phase = PhaseAt(Network::NetworkTime::ServerNowMs(), config);
    Apply(Evaluate(phase, config, _day));
}

void DayNightCycle::Apply(const LightingState& state) {
    if (engine::Light* light = _light.Get()) {
        light->GetObject().SetRotation(state.rotation);
        light->SetUseColorTemperature(true);
        light->SetColor(state.color);
        light->SetColorTemperature(state.temperature);
        light->SetIntensity(state.intensity);
        light->SetShadowStrength(state.shadowStrength);
    }
    engine::RenderSettings::SetAmbientSkyColor(state.sky);
    engine::RenderSettings::SetAmbientEquatorColor(state.equator);
    engine::RenderSettings::SetAmbientGroundColor(state.ground);
    SetNightFactor(state.night);
}

// The rotation comes from the caller because Awake does not capture it. The restored look lasts
// until the next Apply.
void DayNightCycle::RestoreSceneLook(engine::Quaternion rotation) {
    if (engine::Light* light = _light.Get()) {
        light->GetObject().SetRotation(rotation);
        light->SetColor(_day.color);
        light->SetIntensity(_day.intensity);
        light->SetColorTemperature(_day.temperature);
        light->SetShadowStrength(_day.shadowStrength);
    }
    engine::RenderSettings::SetAmbientSkyColor(_day.sky);
    engine::RenderSettings::SetAmbientEquatorColor(_day.equator);
    engine::RenderSettings::SetAmbientGroundColor(_day.ground);
    SetNightFactor(0.0f);
}

void DayNightCycle::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the active cycle or its night factor.
    if (g_active != this) return;
    g_active = nullptr;
    SetNightFactor(0.0f);
}

void DayNightCycle::ResetForTests() {
    g_serverCycleMinutes = 0.0f;
    g_serverDayMinutes = 0.0f;
    g_nightFactor = 0.0f;
    g_resyncCount = 0;
}

}  // namespace QELT::World
