/*
 * Adds every playing source into a zeroed stereo buffer, then clamps the sum. Sources are only
 * read, through their getters and the live list.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"

namespace engine {

AudioMixer::AudioMixer(int sampleRate) : _sampleRate(std::clamp(sampleRate, 8000, 192000)) {}

namespace {

void MixSource(const AudioSource& source, std::span<float> out, int outRate) {
    const AudioClip* clip = source.Clip().get();
    // Checked before Samples(), so an inaudible source does not trigger its clip's synthesis.
    if (!clip || clip->SampleRate() <= 0 || source.Volume() <= 0.0f || source.Pitch() <= 0.0f) return;
    const std::vector<float>& samples = clip->Samples();
    const size_t n = samples.size();
    if (n == 0) return;
    const double rate = clip->SampleRate();
    // Clip samples per output frame: a 22050 Hz clip at pitch 2 into 44100 Hz gives a step of 1.
    const double step = static_cast<double>(source.Pitch()) * rate / outRate;
    double at = static_cast<double>(source.PlayPosition()) * rate;
    const float pan = source.Pan();
    const float left = source.Volume() * (pan > 0.0f ? 1.0f - pan : 1.0f);
    const float right = source.Volume() * (pan < 0.0f ? 1.0f + pan : 1.0f);
    const bool loop = source.Loop();
    const size_t frames = out.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        if (at >= static_cast<double>(n)) {
            if (!loop) return;
            // fmod rather than one subtraction, since a step can be longer than a very short clip.
            at = std::fmod(at, static_cast<double>(n));
        }
        const size_t i0 = static_cast<size_t>(at);
        // Past the last sample a loop blends into its first one, while a one-shot holds its last
        // value.
        const size_t i1 = i0 + 1 < n ? i0 + 1 : (loop ? 0 : i0);
        const float t = static_cast<float>(at - static_cast<double>(i0));
        const float value = samples[i0] + (samples[i1] - samples[i0]) * t;
        out[2 * i] += value * left;
        out[2 * i + 1] += value * right;
        at += step;
    }
}

}  // namespace

void AudioMixer::Mix(std::span<float> interleavedStereo) const {
    std::fill(interleavedStereo.begin(), interleavedStereo.end(), 0.0f);
    for (const AudioSource* source : AudioSource::Live()) {
        if (source->IsPlaying()) MixSource(*source, interleavedStereo, _sampleRate);
    }
    // Clamped only after all sources are added, so opposite signals can cancel first: 0.7 + 0.7
    // ends as 1, but 0.7 + 0.7 - 0.6 as 0.8.
    for (float& v : interleavedStereo) v = std::clamp(v, -1.0f, 1.0f);
}

}  // namespace engine
