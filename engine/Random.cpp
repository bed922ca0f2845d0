/*
 * Produces reproducible random numbers from four 32-bit words of state. Every draw goes through
 * NextUInt, so a subclass that overrides it controls all the shapes and ranges built on top.
 * GlobalRandom forwards to one shared generator held in a slot that Replace can swap.
 */
#include "engine/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

std::uint32_t SplitMix32(std::uint32_t& x) {
    // Steps the caller's x, so the four calls in InitState yield four different words even for
    // seed 0.
    std::uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    std::uint32_t x = seed;
    _state.s0 = SplitMix32(x);
    _state.s1 = SplitMix32(x);
    _state.s2 = SplitMix32(x);
    _state.s3 = SplitMix32(x);
    // xorshift128 must never hold an all-zero state.
    if ((_state.s0 | _state.s1 | _state.s2 | _state.s3) == 0) _state.s0 = 1;
}

void Random::SetState(const State& state) {
    _state = state;
    // From all zeros NextUInt would return 0 forever; such a state is stored with s0 = 1, and
    // GetState then reports that.
    if ((_state.s0 | _state.s1 | _state.s2 | _state.s3) == 0) _state.s0 = 1;
}

std::uint32_t Random::NextUInt() {
    // The oldest word is mixed into the newest while the others move down one place: state {1, 0,
    // 0, 0} gives t = 2049 and returns 2057.
    std::uint32_t t = _state.s0 ^ (_state.s0 << 11);
    _state.s0 = _state.s1;
    _state.s1 = _state.s2;
    _state.s2 = _state.s3;
    _state.s3 = _state.s3 ^ (_state.s3 >> 19) ^ t ^ (t >> 8);
    return _state.s3;
}

float Random::Value() {
    // 24 bits fit a float exactly, so the largest result is 16777215/16777216; converting all 32
    // bits could round up to 1.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    // [min, max] inclusive: 24 bits over 2^24 - 1 steps.
    float u = static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
    return min + (max - min) * u;
}

int Random::Range(int min, int max) {
    if (max <= min) {
        NextUInt();  // every call draws, so sequences do not depend on the bounds
        return min;
    }
    // Widened first because max - min can exceed int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Scales the draw and keeps the high half: for Range(0, 6), 0x80000000 gives 3 and the largest
    // draw gives 5.
    return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(NextUInt()) * span) >> 32));
}

Vector2 Random::InsideUnitCircle() {
    float a = Value() * 2.0f * Mathf::PI;
    // Area grows with the square of the radius; without the root, points would crowd the centre.
    float r = std::sqrt(Value());
    return {r * std::cos(a), r * std::sin(a)};
}

Vector3 Random::OnUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = Value() * 2.0f * Mathf::PI;
    // Rounding could push z * z past 1, and the root of a negative is NaN.
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::InsideUnitSphere() {
    // Volume grows with the cube of the radius, so one point in eight lands within 0.5 of the
    // centre.
    return OnUnitSphere() * std::cbrt(Value());
}

namespace GlobalRandom {

namespace {
std::shared_ptr<Random>& Slot() {
    static std::shared_ptr<Random> slot = std::make_shared<Random>(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return slot;
}
}  // namespace

Random& Instance() {
    return *Slot();
}
void Replace(std::shared_ptr<Random> generator) {
    // Drops the slot's share of the old generator, so a reference taken earlier from Instance
    // stays valid only while something else owns it.
    Slot() = generator ? std::move(generator) : std::make_shared<Random>(0u);
}
void InitState(std::uint32_t seed) {
    Instance().InitState(seed);
}
float Value() {
    return Instance().Value();
}
float Range(float min, float max) {
    return Instance().Range(min, max);
}
int Range(int min, int max) {
    return Instance().Range(min, max);
}
void ResetForTests() {
    Replace(nullptr);
}

}  // namespace GlobalRandom

}  // namespace engine
