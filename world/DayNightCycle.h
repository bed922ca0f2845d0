#pragma once
// The gameplay scene's day-night cycle on the sun light. The server clock gives
// a position in a repeating cycle whose lengths the server announces; from it
// the light's direction, colour, temperature, intensity and shadow strength,
// the three ambient colours and the global night factor are computed (pure,
// Evaluate) and applied at most every half second of local time.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Light.h"

namespace QELT::World {

class DayNightCycle : public engine::Component {
public:
    struct Config {
        float cycleMinutes = 147.0f;
        float dayMinutes = 110.0f;
        float noonElevation = 85.0f;
        float minElevation = 18.0f;
        float rampDegrees = 25.0f;
        float sunFloor = 0.35f;
        float horizonTemperature = 3000.0f;
        engine::Color moonColor{0.65f, 0.75f, 1.0f, 1.0f};
        float moonTemperature = 9000.0f;
        float moonIntensity = 0.7f;
        float moonFloor = 1.0f;
        float moonShadowStrength = 0.5f;
        float transitionFraction = 0.015f;
        engine::Color duskSky{0.62f, 0.52f, 0.58f, 1.0f};
        engine::Color duskEquator{0.78f, 0.52f, 0.38f, 1.0f};
        engine::Color duskGround{0.16f, 0.12f, 0.12f, 1.0f};
        engine::Color nightSky{0.33f, 0.39f, 0.58f, 1.0f};
        engine::Color nightEquator{0.24f, 0.31f, 0.45f, 1.0f};
        engine::Color nightGround{0.1f, 0.12f, 0.18f, 1.0f};
    };

    // The scene's authored daylight, captured once.
    struct DayLook {
        engine::Color color = engine::Color::White();
        float intensity = 1.0f;
        float temperature = 6570.0f;
        float shadowStrength = 1.0f;
        engine::Color sky, equator, ground;
    };

    struct LightingState {
        engine::Quaternion rotation;
        engine::Color color;
        float intensity = 0.0f;
        float temperature = 0.0f;
        float shadowStrength = 0.0f;
        engine::Color sky, equator, ground;
        bool isDay = true;
        float elevation = 0.0f;
        float night = 0.0f;
    };

    struct PhaseLeft {
        std::int64_t leftMs = 0;
        bool isDay = true;
    };

    static constexpr float ApplyIntervalSeconds = 0.5f;

    std::string_view TypeName() const override { return "DayNightCycle"; }

    // The single live cycle, or nullptr.
    static DayNightCycle* Active();
    static DayNightCycle* Instance() { return Active(); }

    // Ignored when cycleMs <= 0, dayMs < 0 or the day is longer than the cycle;
    // otherwise stored in minutes and copied into the live cycle's settings (a
    // cycle made later adopts them when it wakes).
    static void ApplyServerCycle(std::int64_t cycleMs, std::int64_t dayMs);
    static float ServerCycleMinutes();
    static float ServerDayMinutes();
    // Accepted server cycles since start (tests).
    static int ResyncCount();

    static LightingState Evaluate(float phase, const Config& c, const DayLook& day);
    static float PhaseAt(std::int64_t serverUnixMs, const Config& c);
    static PhaseLeft TimeLeftInPhase(std::int64_t serverUnixMs, const Config& c);

    static float NightFactor();
    static void SetNightFactor(float night);

    void Apply(const LightingState& state);
    void RestoreSceneLook(engine::Quaternion rotation);

    Config& Settings() { return config; }
    const Config& Settings() const { return config; }
    engine::Light* GetLight() const { return _light.Get(); }
    const DayLook& Day() const { return _day; }
    double CycleMinutes() const { return config.cycleMinutes; }
    double DayMinutes() const { return config.dayMinutes; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Server minutes and counters back to zero (tests).
    static void ResetForTests();

    Config config;

private:
    engine::Ref<engine::Light> _light;
    DayLook _day;
    bool _captured = false;
    float _nextApply = 0.0f;
};

}  // namespace QELT::World
