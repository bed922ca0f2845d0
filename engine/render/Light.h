#pragma once
// Lights and the scene's ambient and fog settings.
#include <vector>

#include "engine/Math.h"
#include "engine/SceneGraph.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// A light shining along its object's forward axis (directional and spot).
class Light : public Component {
public:
    Light();
    ~Light() override;
    // Every light that exists, in creation order.
    static const std::vector<Light*>& AllLights();

    LightType Type() const { return _type; }
    void SetType(LightType type) { _type = type; }
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }
    // Kelvin; used (times the colour) when UseColorTemperature is on.
    float ColorTemperature() const { return _temperature; }
    void SetColorTemperature(float kelvin) { _temperature = kelvin; }
    bool UseColorTemperature() const { return _useTemperature; }
    void SetUseColorTemperature(bool on) { _useTemperature = on; }
    LightShadows Shadows() const { return _shadows; }
    void SetShadows(LightShadows s) { _shadows = s; }
    float ShadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float s) { _shadowStrength = s; }
    float Range() const { return _range; }
    void SetRange(float r) { _range = r; }
    float SpotAngle() const { return _spotAngle; }
    void SetSpotAngle(float degrees) { _spotAngle = degrees; }
    std::uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(std::uint32_t mask) { _cullingMask = mask; }
    Vector3 Direction() const { return GetObject().Forward(); }

    // The linear RGB tint of a black body at the temperature (1000..40000 K),
    // white near 6570 K; what the light's colour is multiplied by in
    // temperature mode.
    static Color TemperatureToColor(float kelvin);
    // The colour the light gives: colour x intensity, times the temperature tint in that mode.
    Color FinalColor() const;

private:
    LightType _type = LightType::Directional;
    Color _color = Color::White();
    float _intensity = 1.0f;
    float _temperature = 6570.0f;
    bool _useTemperature = false;
    LightShadows _shadows = LightShadows::None;
    float _shadowStrength = 1.0f;
    float _range = 10.0f;
    float _spotAngle = 30.0f;
    std::uint32_t _cullingMask = 0xFFFFFFFFu;
};

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// The scene's lighting environment.
class RenderSettings {
public:
    static AmbientMode GetAmbientMode();
    static void SetAmbientMode(AmbientMode mode);
    // Trilight: sky (from above), equator (from the sides), ground (from below).
    static Color AmbientSkyColor();
    static void SetAmbientSkyColor(Color c);
    static Color AmbientEquatorColor();
    static void SetAmbientEquatorColor(Color c);
    static Color AmbientGroundColor();
    static void SetAmbientGroundColor(Color c);
    // The flat ambient colour: the sky colour.
    static Color AmbientLight() { return AmbientSkyColor(); }
    static void SetAmbientLight(Color c) { SetAmbientSkyColor(c); }
    static float AmbientIntensity();
    static void SetAmbientIntensity(float i);

    static bool Fog();
    static void SetFog(bool on);
    static Color FogColor();
    static void SetFogColor(Color c);
    static FogMode GetFogMode();
    static void SetFogMode(FogMode mode);
    static float FogDensity();
    static void SetFogDensity(float d);
    static float FogStartDistance();
    static void SetFogStartDistance(float d);
    static float FogEndDistance();
    static void SetFogEndDistance(float d);

    // The light treated as the sun (nullptr: none chosen).
    static Light* Sun();
    static void SetSun(Light* light);

    static void ResetForTests();
};

}  // namespace engine
