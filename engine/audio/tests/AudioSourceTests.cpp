/*
 * Checks how an audio source moves through its clip and what it reports while doing so. Each test
 * keeps a TestEngine in scope, builds sources on new objects and steps frames by hand, so
 * positions follow from the step lengths and no real time is waited for. Where the events matter,
 * an AudioRecorder made before the first Play collects them, and the test compares that list with
 * the source's own state. Sources move only inside Step, so a state read straight after Play is
 * the one before any movement.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioRecorder.h"

using engine::AudioClip;
using engine::AudioEventKind;
using engine::AudioRecorder;
using engine::AudioSource;
using engine::Object;

namespace {

// Leaves the source stopped, so a test can still set volume, pan or position before Play. The clip
// is named after the object, which is why a source on "Voice" is recorded as "Voice.ogg".
AudioSource* MakeSource(const char* name, float clipLength, bool loop, float pitch = 1.0f) {
    auto* s = Object::Create(name)->AddComponent<AudioSource>();
    s->SetClip(AudioClip::Make(std::string(name) + ".ogg", clipLength));
    s->SetLoop(loop);
    s->SetPitch(pitch);
    return s;
}

struct PlayCase {
    const char* name;
    float length;
    bool loop;
    float pitch;
    float timeScale;
    // The position after each frame of 0.25 s, and whether it still plays then.
    std::vector<float> positions;
    // Needs an entry for each position, since both lists are read with one index, and at least one
    // entry, since the last tells whether the case ends.
    std::vector<bool> playing;
};

TEST(AudioSources, OneShotsStopAtTheirEndAndLoopsWrap) {
    // A frame moves the position by 0.25 times the pitch. The 0.6 s loop goes 0.25, 0.5, then 0.75
    // - 0.6 = 0.15, so the overshoot is carried over the wrap. At pitch 2 the 1.2 s clip reaches
    // 1.5 in the third frame, ends and rewinds to 0. Reaching the length exactly also ends a
    // one-shot: 4 * 0.25 = 1.0.
    const std::vector<PlayCase> cases = {
        {"one-shot", 1.0f, false, 1.0f, 1.0f, {0.25f, 0.5f, 0.75f, 0.0f, 0.0f}, {true, true, true, false, false}},
        {"loop", 0.6f, true, 1.0f, 1.0f, {0.25f, 0.5f, 0.15f, 0.4f, 0.05f}, {true, true, true, true, true}},
        {"one-shot at double pitch",
         1.2f,
         false,
         2.0f,
         1.0f,
         {0.5f, 1.0f, 0.0f, 0.0f, 0.0f},
         {true, true, false, false, false}},
        {"paused game time: sound runs on unscaled time",
         1.0f,
         false,
         1.0f,
         0.0f,
         {0.25f, 0.5f, 0.75f, 0.0f, 0.0f},
         {true, true, true, false, false}},
        {"empty clip", 0.0f, true, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {false, false, false, false, false}},
    };
    for (const PlayCase& c : cases) {
        engine::TestEngine eng;
        AudioRecorder recorder;
        engine::Time::SetTimeScale(c.timeScale);
        AudioSource* s = MakeSource("Voice", c.length, c.loop, c.pitch);
        s->Play();
        // Holds for the empty clip too: it counts as playing until the first frame ends it,
        // although it is set to loop.
        EXPECT_TRUE(s->IsPlaying()) << c.name;
        EXPECT_EQ(s->PlayPosition(), 0.0f) << c.name;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            eng.Step(0.25);
            EXPECT_NEAR(s->PlayPosition(), c.positions[i], 1e-5f) << c.name << " frame " << i + 1;
            EXPECT_EQ(s->IsPlaying(), c.playing[i]) << c.name << " frame " << i + 1;
        }
        const bool ends = !c.playing.back();
        EXPECT_EQ(recorder.Clips(AudioEventKind::Finished).size(), ends ? 1u : 0u) << c.name;
        // One entry even for the loop, which wraps twice in these frames: a wrap is not a new
        // play.
        EXPECT_EQ(recorder.Clips(AudioEventKind::Played), (std::vector<std::string>{"Voice.ogg"})) << c.name;
    }
}

TEST(AudioSources, TheRecorderSeesWhatPlayedAndHowItStopped) {
    engine::TestEngine eng;
    AudioRecorder recorder;
    AudioSource* music = MakeSource("Music", 30.0f, false);
    AudioSource* click = MakeSource("Click", 0.1f, false);
    AudioSource* hum = MakeSource("Hum", 2.0f, true);
    music->SetVolume(0.7f);
    music->SetPan(-2.0f);
    // Play starts from a position set beforehand, so the Played event carries 27.5.
    music->SetPlayPosition(27.5f);
    music->Play();
    click->Play();
    hum->Play();
    eng.Step(0.5);  // the click ends
    music->Stop();
    engine::Destroy(hum->GetObject());  // a playing loop stops with its object
    eng.Step(0.5);
    // The click has finished but its component still exists, so it counts beside the music; only
    // the hum is gone.
    EXPECT_EQ(AudioSource::LiveCount(), 2u);

    struct Expected {
        AudioEventKind kind;
        const char* object;
        float position;
    };
    // Finished carries the clip's length (0.1), not the 0.5 s stepped. Stopped carries the
    // position before the rewind: 27.5 + 0.5 = 28.0 for the music. The hum stays at 0.5 because it
    // no longer moves in the frame after its Destroy.
    const std::vector<Expected> expected = {
        {AudioEventKind::Played, "Music", 27.5f},  {AudioEventKind::Played, "Click", 0.0f},
        {AudioEventKind::Played, "Hum", 0.0f},     {AudioEventKind::Finished, "Click", 0.1f},
        {AudioEventKind::Stopped, "Music", 28.0f}, {AudioEventKind::Stopped, "Hum", 0.5f},
    };
    const auto& events = recorder.Events();
    // Ends the test on a mismatch, since the checks below index into events.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].objectName, expected[i].object) << i;
        EXPECT_NEAR(events[i].position, expected[i].position, 1e-4f) << i;
    }
    EXPECT_EQ(events[0].frame, 0) << "played before the first frame";
    EXPECT_EQ(events[3].frame, 1);
    EXPECT_EQ(events[0].volume, 0.7f);
    EXPECT_EQ(events[0].pan, -1.0f) << "pan clamped";
    EXPECT_EQ(events[2].loop, true);
    EXPECT_EQ(music->PlayPosition(), 0.0f) << "a stop rewinds";
}

TEST(AudioSources, StartedDuringAFrameMovesFromTheNextOne) {
    engine::TestEngine eng;
    struct Starter : engine::Component {
        AudioSource* source = nullptr;
        void Update() override {
            // True in the second Step only, so Play is called once, from within a running frame.
            if (engine::Time::FrameCount() == 2) source->Play();
        }
    };
    AudioSource* s = MakeSource("Late", 1.0f, false);
    Object::Create("Starter")->AddComponent<Starter>()->source = s;
    eng.Step(0.1);
    eng.Step(0.1);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->PlayPosition(), 0.0f);
    eng.Step(0.1);
    EXPECT_NEAR(s->PlayPosition(), 0.1f, 1e-6f);
}

TEST(AudioSources, OnlyActiveEnabledSourcesPlay) {
    engine::TestEngine eng;
    engine::LogCapture log;
    AudioRecorder recorder;
    AudioSource* s = MakeSource("Voice", 5.0f, true);
    s->GetObject().SetActive(false);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[AudioSource] Play on 'Voice'"));

    s->GetObject().SetActive(true);
    s->Play();
    eng.Step(1.0);
    s->SetEnabled(false);  // disabling stops it
    EXPECT_FALSE(s->IsPlaying());
    eng.Step(1.0);
    // The position was 1.0 when the source was disabled: stopping rewound it, and the frame since
    // has not moved it.
    EXPECT_EQ(s->PlayPosition(), 0.0f);

    s->SetPlayOnAwake(true);
    s->SetEnabled(true);  // plays again on enabling
    EXPECT_TRUE(s->IsPlaying());
    // One from the Play after reactivation and one from enabling; the refused Play on the inactive
    // object records nothing and is not made up for later.
    EXPECT_EQ(recorder.Clips(AudioEventKind::Played).size(), 2u);

    AudioSource* silent = Object::Create("NoClip")->AddComponent<AudioSource>();
    silent->Play();
    EXPECT_FALSE(silent->IsPlaying()) << "nothing to play";
}

TEST(AudioSources, PlayPositionIsKeptWithinTheClip) {
    engine::TestEngine eng;
    AudioSource* s = MakeSource("Voice", 2.0f, false);
    struct Row {
        float asked, kept;
    };
    // The clip's end itself is a valid position, so 9.0 becomes 2.0. NaN needs its own row because
    // it compares false with both bounds, and a plain range test could let it through.
    for (Row row : {Row{1.5f, 1.5f}, Row{-1.0f, 0.0f}, Row{9.0f, 2.0f}, Row{std::nanf(""), 0.0f}}) {
        s->SetPlayPosition(row.asked);
        EXPECT_EQ(s->PlayPosition(), row.kept) << row.asked;
    }
    // 1.9 + 0.2 = 2.1 passes the 2.0 s end within a single frame.
    s->SetPlayPosition(1.9f);
    s->Play();
    eng.Step(0.2);
    EXPECT_FALSE(s->IsPlaying()) << "started near the end, it ends at once";
    // Moved off 0 first, so that the reset by SetClip shows.
    s->SetPlayPosition(1.0f);
    s->SetClip(AudioClip::Make("other", 3.0f));
    EXPECT_EQ(s->PlayPosition(), 0.0f) << "a new clip starts from its beginning";
    EXPECT_EQ(AudioClip("negative", -4.0f).Length(), 0.0f);
}

}  // namespace
