#pragma once
// Particle systems with a simulated particle list, and their renderer.
//
// A system on an object that is active in the hierarchy, with the component
// enabled, advances once per frame after every other LateUpdate, by the
// frame's game delta (the unscaled one with Main().useUnscaledTime) times the
// simulation speed. A step:
//   1. ages every particle by the step and drops those whose remaining lifetime
//      reaches 0, moving the rest (velocity, gravity, velocity over lifetime,
//      orbit; rotation by its angular velocity and rotation over lifetime);
//   2. while emitting, moves the playback time on (after the start delay) and
//      emits by rate over time (fractions carried to the next step), by rate
//      over distance the object moved, and the bursts whose time is reached;
//      at the end of the duration a looping system starts over, another one
//      stops emitting;
//   3. a system that is no longer emitting and holds no particle stops playing
//      (and runs its stop action).
// New particles start with their full lifetime: a particle of lifetime L
// emitted in one frame is gone in the first frame at whose end it has aged L.
//
// Play on awake: a system with Main().playOnAwake plays at its first frame step
// after it becomes enabled and active, unless code played, stopped or simulated
// it in between (so a template's system can be switched off once made).
//
// States: playing (IsPlaying), emitting (IsEmitting: playing and within the
// duration), paused (IsPaused: Simulate leaves the system paused; Play
// resumes), stopped (IsStopped). IsAlive: emitting or holding particles.
// "With children" means this system and every particle system below its
// object, inactive ones included, depth first.
//
// The multipliers of MinMaxCurve scale the authored values: a value is
// lerp(constantMin, constantMax, random) x multiplier.
//
// Colour over lifetime (off by default): a particle shows its start colour
// times a gradient taken at its normalised age (age / start lifetime, 0 at
// birth, 1 at death); CurrentColor gives that colour, and the renderers draw it.
//
// The particle list keeps its capacity: a system in steady state (emitting
// and dying at the same rate) allocates nothing per frame.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer;

struct MinMaxCurve {
    enum class Mode { Constant = 0, TwoConstants = 3 };
    Mode mode = Mode::Constant;
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    float multiplier = 1.0f;

    constexpr MinMaxCurve() = default;
    constexpr MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}
    static constexpr MinMaxCurve Between(float min, float max) {
        MinMaxCurve c;
        c.mode = Mode::TwoConstants;
        c.constantMin = min;
        c.constantMax = max;
        return c;
    }
    float Constant() const { return constantMax; }
    // The value at t in 0..1 between the two constants (the constant alone in Constant mode).
    float Evaluate(float t) const {
        float v = mode == Mode::Constant ? constantMax : constantMin + (constantMax - constantMin) * t;
        return v * multiplier;
    }
    // The largest value it can take.
    float MaxValue() const {
        float v = mode == Mode::Constant ? constantMax : Mathf::Max(constantMin, constantMax);
        return v * multiplier;
    }
};

struct MinMaxGradient {
    enum class Mode { Color = 0, TwoColors = 2 };
    Mode mode = Mode::Color;
    Color colorMin = Color::White();
    Color colorMax = Color::White();

    MinMaxGradient() = default;
    MinMaxGradient(Color c) : colorMin(c), colorMax(c) {}
    static MinMaxGradient Between(Color a, Color b) {
        MinMaxGradient g;
        g.mode = Mode::TwoColors;
        g.colorMin = a;
        g.colorMax = b;
        return g;
    }
    Color Evaluate(float t) const {
        return mode == Mode::Color ? colorMax : Color::LerpUnclamped(colorMin, colorMax, t);
    }
};

struct GradientColorKey {
    Color color = Color::White();  // the alpha channel is not used
    float time = 0.0f;             // 0..1
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;  // 0..1
};

// A colour over 0..1 made of colour keys and alpha keys (at most MaxKeys of
// each, held sorted by time). The channels blend linearly between the two keys
// around t; before the first key and after the last one they hold that key's
// value. Without colour keys the colour is white, without alpha keys the alpha
// is 1. The keys live in fixed storage: setting and evaluating allocate nothing.
class Gradient {
public:
    static constexpr int MaxKeys = 8;

    Gradient() = default;
    Gradient(std::initializer_list<GradientColorKey> colors, std::initializer_list<GradientAlphaKey> alphas) {
        SetKeys(std::span<const GradientColorKey>(colors.begin(), colors.size()),
                std::span<const GradientAlphaKey>(alphas.begin(), alphas.size()));
    }
    // Keeps the first MaxKeys keys of each list, times clamped to 0..1 and
    // sorted (keys at the same time keep their order).
    void SetKeys(std::span<const GradientColorKey> colors, std::span<const GradientAlphaKey> alphas);
    std::span<const GradientColorKey> ColorKeys() const {
        return {_colors.data(), static_cast<std::size_t>(_colorCount)};
    }
    std::span<const GradientAlphaKey> AlphaKeys() const {
        return {_alphas.data(), static_cast<std::size_t>(_alphaCount)};
    }
    Color Evaluate(float t) const;

private:
    std::array<GradientColorKey, MaxKeys> _colors{};
    std::array<GradientAlphaKey, MaxKeys> _alphas{};
    int _colorCount = 0;
    int _alphaCount = 0;
};

enum class ParticleSimulationSpace { Local = 0, World = 1 };
enum class ParticleCullingMode { Automatic = 0, PauseAndCatchup = 1, Pause = 2, AlwaysSimulate = 3 };
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleShapeType { Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Circle = 10, Edge = 12 };

struct ParticleBurst {
    float time = 0.0f;
    MinMaxCurve count{30.0f};
    int cycleCount = 1;  // 0: repeats for ever
    float repeatInterval = 0.01f;
    float probability = 1.0f;

    ParticleBurst() = default;
    ParticleBurst(float time_, float count_) : time(time_), count(count_) {}
};

struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    bool prewarm = false;
    // (Read by every frame step: held together at the front.)
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    float simulationSpeed = 1.0f;
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    MinMaxCurve startDelay{0.0f};
    MinMaxCurve startLifetime{5.0f};
    MinMaxCurve startSpeed{5.0f};
    bool startSize3D = false;
    MinMaxCurve startSize{1.0f};  // with startSize3D off
    MinMaxCurve startSizeX{1.0f}, startSizeY{1.0f}, startSizeZ{1.0f};
    bool startRotation3D = false;
    MinMaxCurve startRotation{0.0f};  // degrees about z
    MinMaxCurve startRotationX{0.0f}, startRotationY{0.0f};
    MinMaxGradient startColor{Color::White()};
    ParticleCullingMode cullingMode = ParticleCullingMode::Automatic;
    ParticleStopAction stopAction = ParticleStopAction::None;
};

struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10.0f};     // particles per second
    MinMaxCurve rateOverDistance{0.0f};  // particles per world unit moved
    std::vector<ParticleBurst> bursts;
};

struct ShapeModule {
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 1.0f;
    float radiusThickness = 1.0f;  // 0: on the surface / rim, 1: through the volume
    float angle = 25.0f;           // cone opening, degrees
    Vector3 position;
    Vector3 rotation;  // Euler degrees
    Vector3 scale{1.0f, 1.0f, 1.0f};
};

// Angular velocity in degrees per second.
struct RotationOverLifetimeModule {
    bool enabled = false;
    bool separateAxes = false;
    MinMaxCurve x{0.0f}, y{0.0f}, z{45.0f};
};

// Linear velocity (world units per second) added to each particle's own,
// orbital velocity (radians per second about each axis through the system's
// centre plus orbitalOffset) and radial velocity (away from it).
struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x{0.0f}, y{0.0f}, z{0.0f};
    MinMaxCurve orbitalX{0.0f}, orbitalY{0.0f}, orbitalZ{0.0f};
    Vector3 orbitalOffset;
    MinMaxCurve radial{0.0f};
    MinMaxCurve speedModifier{1.0f};
};

// Each particle's colour multiplied by the gradient at its normalised age.
struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    Vector3 startSize3D{1.0f, 1.0f, 1.0f};
    Vector3 rotation3D;         // degrees
    Vector3 angularVelocity3D;  // degrees per second
    Color32 startColor{255, 255, 255, 255};
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    std::uint32_t randomSeed = 0;

    float Age() const { return startLifetime - remainingLifetime; }
    float StartSize() const { return startSize3D.x; }
    float Rotation() const { return rotation3D.z; }
};

// Emission with some values given; the others come from the main and shape modules.
struct EmitParams {
    std::optional<Vector3> position;    // in the simulation space
    bool applyShapeToPosition = false;  // add the shape's point to the given position
    std::optional<Vector3> velocity;
    std::optional<float> startSize;
    std::optional<Vector3> startSize3D;
    std::optional<float> startLifetime;
    std::optional<float> rotation;  // degrees about z
    std::optional<Vector3> rotation3D;
    std::optional<Vector3> angularVelocity3D;
    std::optional<Color32> startColor;
    std::optional<std::uint32_t> randomSeed;

    void ResetAll() { *this = EmitParams(); }
};

class ParticleSystem : public Component {
public:
    static constexpr int ExecutionOrder = 30000;

    ParticleSystem();

    MainModule& Main() { return _main; }
    const MainModule& Main() const { return _main; }
    EmissionModule& Emission() { return _emission; }
    const EmissionModule& Emission() const { return _emission; }
    ShapeModule& Shape() { return _shape; }
    const ShapeModule& Shape() const { return _shape; }
    RotationOverLifetimeModule& RotationOverLifetime() { return _rotation; }
    const RotationOverLifetimeModule& RotationOverLifetime() const { return _rotation; }
    VelocityOverLifetimeModule& VelocityOverLifetime() { return _velocity; }
    const VelocityOverLifetimeModule& VelocityOverLifetime() const { return _velocity; }
    ColorOverLifetimeModule& ColorOverLifetime() { return _colorOverLifetime; }
    const ColorOverLifetimeModule& ColorOverLifetime() const { return _colorOverLifetime; }

    // --- playback (withChildren: also every system below, inactive ones included) ---
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Advances t seconds at once (in steps of at most 1/30 s); restart first
    // clears the particles and rewinds. Leaves the system paused.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    bool IsAlive(bool withChildren = true) const;
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsEmitting() const { return _playing && _emitting; }
    bool IsPaused() const { return _paused; }
    bool IsStopped() const { return !_playing && !_paused; }
    // Playback position within the duration (seconds, after the start delay).
    float PlaybackTime() const { return _time; }
    void SetPlaybackTime(float t) { _time = Mathf::Max(t, 0.0f); }

    // --- particles ---
    int ParticleCount() const { return static_cast<int>(_motion.size()); }
    // Emits count particles from the shape with the main module's values.
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Copies up to out.size() live particles; returns how many.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the live particles (cut to the maximum count).
    void SetParticles(std::span<const Particle> particles);
    // The live particles as a list (made from the system's own storage when
    // asked after a change; valid until the particles change).
    const std::vector<Particle>& Particles() const;
    // The live particle i (0 <= i < ParticleCount()).
    Particle ParticleAt(int i) const {
        const ParticleMotion& m = _motion[static_cast<std::size_t>(i)];
        const ParticleLook& l = _look[static_cast<std::size_t>(i)];
        Particle p;
        p.position = m.position;
        p.velocity = m.velocity;
        p.startSize3D = l.startSize3D;
        p.rotation3D = l.rotation3D;
        p.angularVelocity3D = l.angularVelocity3D;
        p.startColor = l.startColor;
        p.startLifetime = l.startLifetime;
        p.remainingLifetime = m.remainingLifetime;
        p.randomSeed = l.randomSeed;
        return p;
    }
    // The colour a particle of this system shows now: its start colour, times
    // the colour over lifetime at its normalised age when that module is on.
    Color CurrentColor(const Particle& particle) const;

    // The random seed of the system (a new one from the global generator at creation).
    std::uint32_t RandomSeed() const { return _seed; }
    void SetRandomSeed(std::uint32_t seed);

    // The ParticleSystemRenderer on the same object (nullptr without one).
    ParticleSystemRenderer* Renderer() const;
    // Box of the live particles in the simulation space, grown by half the largest size.
    Bounds ParticleBounds() const;

    // This system and the ones below it, depth first, inactive ones included.
    std::vector<ParticleSystem*> WithChildren() const;

    void OnEnable() override;
    void LateUpdate() override;
    // One simulation step of dt seconds (the frame step calls it).
    void Step(float dt);

private:
    // A live particle is kept in two parts: what every step reads and writes
    // (its motion and remaining life), and the rest, which a step reads only
    // to turn it or when a velocity or rotation module asks for its seed.
    struct ParticleMotion {
        Vector3 position;
        Vector3 velocity;
        float remainingLifetime = 1.0f;
    };
    struct ParticleLook {
        Vector3 startSize3D{1.0f, 1.0f, 1.0f};
        Vector3 rotation3D;
        Vector3 angularVelocity3D;
        Color32 startColor{255, 255, 255, 255};
        float startLifetime = 1.0f;
        std::uint32_t randomSeed = 0;
    };

    void Restart();
    void Advance(float dt);
    void AddParticle(const Particle& p);
    void ClearParticles();
    void EmitOne(const EmitParams* params);
    void EmitInterval(float from, float to, float dt);
    void SampleShape(Vector3& position, Vector3& direction);
    void Finish();

    // What every frame step reads comes first (the playback state, the
    // particles, the emission and the switches of the modules it asks), so
    // that a step touches few cache lines of the system; the authored values
    // only emission reads follow.
    bool _playing = false;
    bool _emitting = false;
    bool _paused = false;
    bool _playOnEnablePending = false;
    bool _hasLastPosition = false;
    float _time = 0.0f;
    float _delayLeft = 0.0f;
    double _emitCarry = 0.0;
    // Some live particle's rotation changes in a step even with the rotation
    // module off (it has an angular velocity, or a rotation a zero step turns).
    bool _rotationsMove = false;
    // The list Particles() hands out no longer matches the particles.
    mutable bool _listStale = true;
    std::vector<ParticleMotion> _motion;
    std::vector<ParticleLook> _look;
    std::vector<int> _burstNext;  // next cycle of each burst
    Random _rng;
    std::uint32_t _seed = 0;
    Vector3 _lastWorldPosition;
    EmissionModule _emission;
    MainModule _main;
    RotationOverLifetimeModule _rotation;
    VelocityOverLifetimeModule _velocity;
    ShapeModule _shape;
    ColorOverLifetimeModule _colorOverLifetime;
    mutable std::vector<Particle> _list;
};

enum class ParticleRenderMode {
    Billboard = 0,
    Stretch = 1,
    HorizontalBillboard = 2,
    VerticalBillboard = 3,
    Mesh = 4,
    None = 5
};
enum class ParticleRenderAlignment { View = 0, World = 1, Local = 2, Facing = 3, Velocity = 4 };

class ParticleSystemRenderer : public engine::Renderer {
public:
    RendererKind Kind() const override { return RendererKind::Particle; }
    ParticleRenderMode RenderMode() const { return _mode; }
    void SetRenderMode(ParticleRenderMode mode) { _mode = mode; }
    ParticleRenderAlignment Alignment() const { return _alignment; }
    void SetAlignment(ParticleRenderAlignment a) { _alignment = a; }
    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    float SortingFudge() const { return _sortingFudge; }
    void SetSortingFudge(float f) { _sortingFudge = f; }
    float MaxParticleSize() const { return _maxParticleSize; }
    void SetMaxParticleSize(float s) { _maxParticleSize = s; }
    // The particle system's particles (zero box without a system on the object).
    Bounds LocalBounds() const override;
    Bounds WorldBounds() const override;

private:
    ParticleRenderMode _mode = ParticleRenderMode::Billboard;
    ParticleRenderAlignment _alignment = ParticleRenderAlignment::View;
    std::shared_ptr<Mesh> _mesh;
    float _sortingFudge = 0.0f;
    float _maxParticleSize = 0.5f;
};

// Adds a particle system with its renderer to the object (templates use it so
// that every system has its renderer).
ParticleSystem* AddParticleSystem(Object& object);

}  // namespace engine
