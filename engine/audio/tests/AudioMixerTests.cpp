// The mixer over the playing audio sources: silence is exact zeros, and a source
// is read from its play position at its pitch, scaled by its volume, placed by
// its pan, wrapped round when looping and cut at its end when not.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;

constexpr int Rate = 8000;

// A ramp: each sample's value is its time in the clip, in seconds.
std::shared_ptr<const AudioClip> Ramp(float seconds) {
    return AudioClip::Synthesised("ramp", seconds, Rate, [](int, int count) {
        std::vector<float> s(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / Rate;
        return s;
    });
}

std::vector<float> Mix(const AudioMixer& mixer, size_t frames) {
    std::vector<float> out(frames * 2, 7.0f);  // not zero beforehand
    mixer.Mix(out);
    return out;
}

TEST(AudioMixer, SilenceIsZeroAndASourceIsReadWhereTheEngineHasIt) {
    engine::TestEngine eng;
    const AudioMixer mixer(Rate);
    // No sources, a stopped source, and a playing one without samples: all silence.
    auto* quiet = engine::Object::Create("Quiet")->AddComponent<AudioSource>();
    quiet->SetClip(Ramp(1.0f));
    auto* named = engine::Object::Create("Named")->AddComponent<AudioSource>();
    named->SetClip(AudioClip::Make("no samples", 1.0f));
    named->Play();
    for (float v : Mix(mixer, 64)) ASSERT_EQ(v, 0.0f);

    constexpr float Step = 1.0f / Rate;
    constexpr float End = 7998.0f / Rate;  // two samples before the end of a 1 s clip
    const struct {
        const char* what;
        float volume, pan, pitch, position;
        bool loop;
        // Expected left and right of output frames 0 and 3.
        float l0, r0, l3, r3;
    } rows[] = {
        {"centred at full volume", 1.0f, 0.0f, 1.0f, 0.1f, false, 0.1f, 0.1f, 0.1f + 3 * Step, 0.1f + 3 * Step},
        {"half volume", 0.5f, 0.0f, 1.0f, 0.1f, false, 0.05f, 0.05f, 0.5f * (0.1f + 3 * Step), 0.5f * (0.1f + 3 * Step)},
        {"panned right: the left goes down", 1.0f, 0.6f, 1.0f, 0.2f, false, 0.08f, 0.2f, 0.4f * (0.2f + 3 * Step),
         0.2f + 3 * Step},
        {"panned left", 1.0f, -0.5f, 1.0f, 0.2f, false, 0.2f, 0.1f, 0.2f + 3 * Step, 0.5f * (0.2f + 3 * Step)},
        {"double pitch reads twice as fast", 1.0f, 0.0f, 2.0f, 0.1f, false, 0.1f, 0.1f, 0.1f + 6 * Step,
         0.1f + 6 * Step},
        {"half pitch interpolates", 1.0f, 0.0f, 0.5f, 0.1f, false, 0.1f, 0.1f, 0.1f + 1.5f * Step,
         0.1f + 1.5f * Step},
        {"a loop wraps round at its end", 1.0f, 0.0f, 1.0f, End, true, End, End, Step, Step},
        {"a one-shot stops at its end", 1.0f, 0.0f, 1.0f, End, false, End, End, 0.0f, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        quiet->SetVolume(row.volume);
        quiet->SetPan(row.pan);
        quiet->SetPitch(row.pitch);
        quiet->SetLoop(row.loop);
        quiet->Play();
        quiet->SetPlayPosition(row.position);
        const std::vector<float> out = Mix(mixer, 4);
        EXPECT_NEAR(out[0], row.l0, 2e-5f);
        EXPECT_NEAR(out[1], row.r0, 2e-5f);
        EXPECT_NEAR(out[6], row.l3, 2e-5f);
        EXPECT_NEAR(out[7], row.r3, 2e-5f);
        quiet->Stop();
    }
    // Two sources add up, clamped to 1.
    auto* loud = engine::Object::Create("Loud")->AddComponent<AudioSource>();
    loud->SetClip(Ramp(1.0f));
    for (AudioSource* s : {quiet, loud}) {
        s->SetVolume(1.0f);
        s->SetPan(0.0f);
        s->SetPitch(1.0f);
        s->Play();
        s->SetPlayPosition(0.7f);
    }
    const std::vector<float> out = Mix(mixer, 2);
    EXPECT_EQ(out[0], 1.0f);
    // The mix never moves a source: the frame loop does.
    EXPECT_NEAR(loud->PlayPosition(), 0.7f, 1e-6f);
    eng.Step(0.1);
    EXPECT_NEAR(loud->PlayPosition(), 0.8f, 1e-4f);
}

TEST(AudioClipSamples, ASynthesisedClipMakesItsSamplesOnceAndClampsThem) {
    int made = 0;
    auto clip = AudioClip::Synthesised("wild", 10.0f / Rate, Rate, [&made](int rate, int) {
        ++made;
        EXPECT_EQ(rate, Rate);
        return std::vector<float>{2.0f, -3.0f, NAN};  // too few, out of range, not a number
    });
    EXPECT_EQ(made, 0);  // nothing until asked
    ASSERT_EQ(clip->Samples().size(), 10u);
    EXPECT_EQ(clip->Samples()[0], 1.0f);
    EXPECT_EQ(clip->Samples()[1], -1.0f);
    EXPECT_EQ(clip->Samples()[2], 0.0f);
    EXPECT_EQ(clip->Samples()[9], 0.0f);
    clip->Samples();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(AudioClip::Make("plain", 1.0f)->SampleRate(), 0);
    EXPECT_TRUE(AudioClip::Make("plain", 1.0f)->Samples().empty());
}

}  // namespace
