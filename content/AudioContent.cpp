/*
 * Computes sound samples in code from clip names and registers the sound bank that uses those
 * clips. A name such as "cannon_55" is split at its first underscore: the part before it picks a
 * recipe, the number after it can set the pitch, and a hash of the whole name seeds the noise.
 * MakeClip wraps the recipe in a clip, and ProgramBank hands MakeClip to the bank's parser as its
 * clip maker. RegisterAudioContent puts the bank in place first and then boots the audio object.
 */
#include "content/AudioContent.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <vector>

#include "AssetsDir.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "input/audio/GameAudio.h"
#include "input/audio/Sfx.h"
#include "input/audio/SfxBank.h"

namespace QELT::Content {

namespace {

// Samples per second. As an int it gives whole sample counts in Rate / 5 (4410) and Rate / 14
// (1575), while a float divided by it still gives a float time.
constexpr int Rate = 22050;
constexpr float Pi = 3.14159265f;

// 32-bit FNV-1a, which relies on unsigned multiplication wrapping round. Unlike std::hash, it
// gives a name the same seed on every platform. The cast keeps bytes above 127 from being
// sign-extended before the XOR.
std::uint32_t Seed(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// One-pole low-pass over white noise: the cut-off in Hz.
struct Noise {
    engine::Random rng;
    float state = 0.0f;
    float a;
    // The share of the gap to the new random value that is closed per sample. A cut-off of 900 Hz
    // gives 1 - exp(-0.256), about 0.23. For a positive cut-off it lies between 0 and 1, so state
    // stays within -1 to 1.
    Noise(std::uint32_t seed, float cutoff) : rng(seed), a(1.0f - std::exp(-2.0f * Pi * cutoff / Rate)) {}
    float Next() {
        state += a * (rng.Range(-1.0f, 1.0f) - state);
        return state;
    }
};

using Samples = std::vector<float>;

// A struck body: filtered noise and a falling tone, both decaying.
Samples Boom(int count, std::uint32_t seed, float tone, float noiseCut, float decay, float toneShare) {
    Samples out(static_cast<size_t>(count));
    Noise noise(seed, noiseCut);
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / Rate;
        // The second factor ramps from 0 to 1 in the first 2.5 ms (about 55 samples), so the sound
        // does not start with a jump; decay is the time in seconds for the level to fall to about
        // 37 %.
        const float env = std::exp(-t / decay) * std::min(1.0f, t * 400.0f);
        // The pitch starts at 1.6 times the tone and sinks towards it, 88 Hz to 55 Hz for a tone
        // of 55. Because it changes, the phase is summed step by step; sin(2 * Pi * f * t) with a
        // moving f would give wrong pitches.
        phase += 2.0f * Pi * tone * (1.0f + 0.6f * std::exp(-t * 12.0f)) / Rate;
        // The low-pass takes away much of the noise's level, which the factor 2.5 makes up for
        // before the mix.
        out[static_cast<size_t>(i)] = env * ((1.0f - toneShare) * 2.5f * noise.Next() + toneShare * std::sin(phase));
    }
    return out;
}

// A bell-like tone: a few partials with their own decays.
Samples Chime(int count, float f, float decay, bool bell) {
    Samples out(static_cast<size_t>(count));
    // A bell gets partials that are not whole multiples of f, which makes it sound like metal; the
    // plain chime keeps to whole multiples.
    const float partials[] = {1.0f, 2.0f, bell ? 2.76f : 3.0f, bell ? 5.4f : 4.0f};
    const float weights[] = {0.6f, 0.25f, 0.12f, 0.06f};
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / Rate;
        float v = 0.0f;
        // Higher partials die sooner: the fourth (p = 3) decays four times as fast as the first,
        // so the tone grows purer as it fades.
        for (int p = 0; p < 4; ++p) v += weights[p] * std::exp(-t * (1.0f + p) / decay) * std::sin(2.0f * Pi * f * partials[p] * t);
        out[static_cast<size_t>(i)] = v * std::min(1.0f, t * 300.0f);
    }
    return out;
}

// A steady bed for loops: noise shaped by slow swells, faded at both ends by the
// same curve so that the loop point meets itself.
Samples Bed(int count, std::uint32_t seed, float cutoff, float swellHz, float level) {
    Samples out(static_cast<size_t>(count));
    Noise noise(seed, cutoff);
    const float length = static_cast<float>(count) / Rate;
    // Rounded to a whole number of swells, at least one. For 0.12 Hz over 10 s, 1.2 swells become
    // 1, so the swell runs at 0.1 Hz and ends at the phase where it began.
    const float swell = std::max(1.0f, std::round(swellHz * length)) / length;  // whole swells per loop
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / Rate;
        // The swell moves the level between 0.3 and 1.0 of its full value, so the bed never falls
        // silent between swells.
        out[static_cast<size_t>(i)] = level * noise.Next() * (0.65f + 0.35f * std::sin(2.0f * Pi * swell * t));
    }
    // Cross-fade the last 0.2 s into the start.
    const int blend = std::min(count / 2, Rate / 5);
    for (int i = 0; i < blend; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(blend);
        float& head = out[static_cast<size_t>(i)];
        const float tail = out[static_cast<size_t>(count - blend + i)];
        head = head * w + tail * (1.0f - w);
    }
    return out;
}

Samples Hum(int count, float f) {
    Samples out(static_cast<size_t>(count));
    const float length = static_cast<float>(count) / Rate;
    // For f = 220 over 0.99 s, 217.8 periods become 218, about 220.2 Hz. The overtone at twice the
    // base then also fits a whole number of times, and its phase offset of 0.3 does not disturb
    // the loop.
    const float base = std::max(1.0f, std::round(f * length)) / length;  // whole periods per loop
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / Rate;
        out[static_cast<size_t>(i)] =
            0.3f * std::sin(2.0f * Pi * base * t) + 0.12f * std::sin(2.0f * Pi * 2.0f * base * t + 0.3f);
    }
    return out;
}

Samples Gurgle(int count, std::uint32_t seed, float f) {
    Samples out(static_cast<size_t>(count));
    engine::Random rng(seed);
    float phase = 0.0f, pitch = f, env = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / Rate;
        // A new drop starts every 1575 samples, about 71 ms. The test is also true at i = 0, so
        // pitch and env are drawn before their first use.
        if (i % (Rate / 14) == 0) {
            pitch = f * rng.Range(0.7f, 1.8f);
            env = rng.Range(0.4f, 1.0f);
        }
        // Over one drop the level falls to about 53 % and the pitch rises by about 6.5 %. The
        // phase runs on from drop to drop, so a new pitch does not break the wave.
        env *= 0.9996f;
        pitch *= 1.00004f;
        phase += 2.0f * Pi * pitch / Rate;
        out[static_cast<size_t>(i)] = 0.6f * env * std::sin(phase) * std::exp(-t * 0.8f);
    }
    return out;
}

Samples Whoosh(int count, std::uint32_t seed) {
    Samples out(static_cast<size_t>(count));
    Noise noise(seed, 1800.0f);
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(std::max(count, 1));
        // The squared sine is 0 at the start, 1 in the middle and close to 0 at the end, so the
        // sound swells and fades without a hard edge.
        out[static_cast<size_t>(i)] = 1.8f * noise.Next() * std::sin(Pi * x) * std::sin(Pi * x);
    }
    return out;
}

Samples Click(int count, float f) {
    Samples out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / Rate;
        out[static_cast<size_t>(i)] = 0.7f * std::exp(-t * 90.0f) * std::sin(2.0f * Pi * f * t);
    }
    return out;
}

// A short loop: a bass note and an arpeggio over four chords, two bars a chord.
Samples Music(int count, float root) {
    Samples out(static_cast<size_t>(count));
    const float steps[4][3] = {{1.0f, 1.25f, 1.5f}, {0.89f, 1.19f, 1.335f}, {0.75f, 1.0f, 1.25f}, {0.84f, 1.12f, 1.26f}};
    const float length = static_cast<float>(count) / Rate;
    const float beat = length / 32.0f;  // 4 chords x 8 notes
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / Rate;
        // Rounding could bring t / beat to 32 at the very end; the limit keeps chord at 3 or less,
        // inside the table.
        const int note = std::min(31, static_cast<int>(t / beat));
        const int chord = note / 8;
        const float local = t - static_cast<float>(note) * beat;
        // Note 13 falls in chord 1 and takes step 13 % 3 = 1, so with a root of 220 it sounds at
        // 220 * 2 * 1.19, about 524 Hz. The bass below it plays at 220 * 0.5 * 0.89, about 98 Hz.
        const float f = root * 2.0f * steps[chord][note % 3];
        // The arcsine of a sine is a triangle wave; 2 / Pi scales it to -1 to 1.
        const float tri = 2.0f / Pi * std::asin(std::sin(2.0f * Pi * f * t));
        const float bass = std::sin(2.0f * Pi * root * 0.5f * steps[chord][0] * t);
        out[static_cast<size_t>(i)] = 0.22f * tri * std::exp(-local * 6.0f) + 0.18f * bass;
    }
    return out;
}

// Reads the number after the first underscore: "cannon_55" gives 55, and "cannon_55_b" too, as
// reading stops at the first character that does not fit. No underscore, no digits, zero or a
// negative number give the fallback.
float NumberOf(std::string_view name, float fallback) {
    const size_t cut = name.find('_');
    if (cut == std::string_view::npos) return fallback;
    // Copied because strtof needs a terminated string, which a string_view does not promise.
    const std::string digits(name.substr(cut + 1));
    char* end = nullptr;
    const float value = std::strtof(digits.c_str(), &end);
    return end != digits.c_str() && value > 0.0f ? value : fallback;
}

// Finds the sample maker for a name, or an empty function for an unknown kind, which MakeClip
// tests for. The lambdas copy seed and n, so they may outlive name. An n of 0 means that no number
// was given and selects the recipe's own default.
std::function<Samples(int)> RecipeOf(const std::string& name) {
    const std::string_view kind = std::string_view(name).substr(0, name.find('_'));
    const float n = NumberOf(name, 0.0f);
    const std::uint32_t seed = Seed(name);
    if (kind == "cannon") return [=](int c) { return Boom(c, seed, n > 0 ? n : 55.0f, 900.0f, 0.22f, 0.45f); };
    if (kind == "hit") return [=](int c) { return Boom(c, seed, n > 0 ? n : 180.0f, 2600.0f, 0.07f, 0.35f); };
    if (kind == "crit") return [=](int c) { return Boom(c, seed, n > 0 ? n : 240.0f, 4000.0f, 0.11f, 0.3f); };
    if (kind == "explode") return [=](int c) { return Boom(c, seed, n > 0 ? n : 40.0f, 500.0f, 0.45f, 0.4f); };
    // Takes no pitch from the name; a number still changes the noise, since the seed covers the
    // whole name.
    if (kind == "splash") return [=](int c) { return Boom(c, seed, 300.0f, 5000.0f, 0.18f, 0.05f); };
    if (kind == "breath") return [=](int c) { return Boom(c, seed, n > 0 ? n : 120.0f, 1400.0f, 0.4f, 0.2f); };
    if (kind == "roar") return [=](int c) { return Boom(c, seed, n > 0 ? n : 70.0f, 700.0f, 0.6f, 0.55f); };
    if (kind == "gurgle") return [=](int c) { return Gurgle(c, seed, n > 0 ? n : 90.0f); };
    if (kind == "whoosh") return [=](int c) { return Whoosh(c, seed); };
    if (kind == "click") return [=](int c) { return Click(c, n > 0 ? n : 1800.0f); };
    if (kind == "chime") return [=](int c) { return Chime(c, n > 0 ? n : 880.0f, 0.25f, false); };
    if (kind == "bell") return [=](int c) { return Chime(c, n > 0 ? n : 660.0f, 0.6f, true); };
    if (kind == "hum") return [=](int c) { return Hum(c, n > 0 ? n : 220.0f); };
    if (kind == "sea") return [=](int c) { return Bed(c, seed, 500.0f, 0.12f, 1.6f); };
    if (kind == "wake") return [=](int c) { return Bed(c, seed, 1200.0f, 0.5f, 1.2f); };
    if (kind == "port") return [=](int c) { return Bed(c, seed, 350.0f, 0.08f, 1.3f); };
    if (kind == "night") return [=](int c) { return Bed(c, seed, 3000.0f, 0.3f, 0.5f); };
    if (kind == "music") return [=](int c) { return Music(c, n > 0 ? n : 220.0f); };
    return nullptr;
}

// Reads and parses the bank on the first call and returns the same object afterwards. Later edits
// to the file are not picked up while the program runs. A missing file is logged and parsed as
// empty text, and problems in the text are logged one by one.
std::shared_ptr<const Audio::SfxBank> ProgramBank() {
    static const std::shared_ptr<const Audio::SfxBank> bank = [] {
        const std::string path = std::string(QELT_ASSETS_DIR) + "/Audio/SfxBank.conf";
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        if (file) text << file.rdbuf();
        if (!file) engine::Log::Warning("[Sfx] No sound bank file " + path);
        std::vector<std::string> problems;
        auto parsed = std::make_shared<Audio::SfxBank>(Audio::SfxBank::Parse(text.str(), MakeClip, &problems));
        for (const std::string& p : problems) engine::Log::Warning("[Sfx] SfxBank.conf " + p);
        return std::shared_ptr<const Audio::SfxBank>(std::move(parsed));
    }();
    return bank;
}

}  // namespace

std::shared_ptr<const engine::AudioClip> MakeClip(const std::string& name, float seconds) {
    auto recipe = RecipeOf(name);
    if (!recipe) return engine::AudioClip::Make(name, seconds);  // a clip of that length that plays silence
    // The clip holds its own copy of the recipe, which can run long after this call. The
    // callback's first argument is not needed.
    return engine::AudioClip::Synthesised(name, seconds, Rate,
                                          [recipe](int, int count) { return recipe(count); });
}

void RegisterAudioContent() {
    // ProgramBank is called only if no bank is found at the path, so a bank registered earlier
    // wins and the file is then not read here.
    if (!engine::Resources::Load<Audio::SfxBank>(Audio::Sfx::BankPath))
        engine::Resources::RegisterAsset<Audio::SfxBank>(std::string(Audio::Sfx::BankPath), ProgramBank());
    Audio::GameAudio::Boot();
}

}  // namespace QELT::Content
