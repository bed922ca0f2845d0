#pragma once
// Pseudo-random numbers: a seeded generator and the process-wide one.
//
//   engine::Random rng(2001);             // same seed, same sequence, on every platform
//   float u = rng.Value();                // [0, 1)
//   float a = rng.Range(-1.0f, 1.0f);     // [min, max]
//   int i = rng.Range(0, 6);              // [min, max), an integer
//
//   float j = engine::GlobalRandom::Range(-0.22f, 0.06f);   // the shared generator
//
// The generator is xorshift128 seeded through splitmix32, so a sequence depends
// only on the seed. NextUInt is virtual: a test can hand code a scripted
// subclass in place of a seeded generator, or install one as the global
// generator (GlobalRandom::Replace).
#include <cstdint>
#include <memory>

#include "engine/Math.h"

namespace engine {

class Random {
public:
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };

    explicit Random(std::uint32_t seed = 0) { InitState(seed); }
    virtual ~Random() = default;

    void InitState(std::uint32_t seed);
    State GetState() const { return _state; }
    void SetState(const State& state);

    // The next 32 raw bits; every other draw is built on it.
    virtual std::uint32_t NextUInt();

    // Uniform in [0, 1): 24 random bits.
    float Value();
    // Uniform in [min, max] (min and max may be given in either order).
    float Range(float min, float max);
    // Uniform integer in [min, max); min when max <= min.
    int Range(int min, int max);
    // A point of the unit disc / ball, uniform over its area / volume.
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    // A point on the unit sphere, uniform over its surface.
    Vector3 OnUnitSphere();

private:
    State _state;
};

// The process-wide generator (seeded from the clock at start; tests seed or replace it).
namespace GlobalRandom {

Random& Instance();
// Installs another generator (nullptr: a fresh default one seeded with 0).
void Replace(std::shared_ptr<Random> generator);
void InitState(std::uint32_t seed);
float Value();
float Range(float min, float max);
int Range(int min, int max);
// Back to a default generator seeded with 0 (called by Engine::ResetForTests).
void ResetForTests();

}  // namespace GlobalRandom

}  // namespace engine
