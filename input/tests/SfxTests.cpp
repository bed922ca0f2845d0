// The sound player on the fake clock: the voice pool (merging, the per-id and
// per-category limits, stealing, the oldest voice, clip rotation), the gain law,
// distance and pan from the camera's ground focus, loops with their fades and
// anchors, the bank's index and a missing bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/audio/AudioSource.h"
#include "input/CameraController.h"
#include "input/audio/AmbientDirector.h"
#include "input/audio/AudioVolumes.h"
#include "input/audio/GameAudio.h"
#include "input/audio/GameAudioEvents.h"
#include "input/audio/MusicDirector.h"
#include "input/audio/Sfx.h"
#include "input/settings/SettingsData.h"

namespace {

using QELT::Audio::AudioCategory;
using QELT::Audio::AudioVolumes;
using QELT::Audio::GameAudio;
using QELT::Audio::Sfx;
using QELT::Audio::SfxBank;
using QELT::Audio::SfxId;
using QELT::Settings::SettingsData;

// Builds small sound banks in memory, plays from them through the static calls of Sfx and reads
// the outcome from the player's voices and loops. Entry makes one bank row; the fixture's Player
// registers the rows, fetches the player and quiets the directors, and Playing and PlayingCount
// then filter its voices. Time moves by Step on a test engine, so merge windows and fades can be
// hit to the millisecond. Settings and application focus are static state shared by the tests, so
// a test that changes focus has to put it back.
SfxBank::Entry Entry(SfxId id, AudioCategory category, float volume, int maxVoices, int mergeMs, int clips = 1,
                     bool positional = false) {
    SfxBank::Entry e;
    e.id = id;
    e.category = category;
    e.volume = volume;
    e.maxVoices = maxVoices;
    e.mergeMs = mergeMs;
    e.positional = positional;
    e.pitchJitter = 0.0f;
    // Clips are named after the id with an index, HitHull0 to HitHull2 for three, and the rotation
    // test tells them apart by that name. With clips at 0 the entry exists but has nothing to
    // play. At 5 seconds a clip outlasts the short scripts below, so voices do not run out by
    // themselves.
    for (int c = 0; c < clips; ++c)
        e.clips.push_back(engine::AudioClip::Make(std::string(QELT::Audio::EnumName(id)) + std::to_string(c), 5.0f));
    return e;
}

// Each test gets its own engine and log capture, but the settings are static and outlive both,
// hence the reset before and after.
class SfxTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;

    void SetUp() override { SettingsData::ResetForTests(); }
    void TearDown() override { SettingsData::ResetForTests(); }

    // Registers the bank and makes the player; the directors stay off.
    Sfx& Player(std::vector<SfxBank::Entry> entries) {
        // The bank is registered before Instance() is called, because a player that finds no bank
        // logs an error.
        auto bank = std::make_shared<SfxBank>();
        bank->EditEntries() = std::move(entries);
        engine::Resources::RegisterAsset<SfxBank>(std::string(Sfx::BankPath), std::shared_ptr<const SfxBank>(bank));
        Sfx* sfx = Sfx::Instance();
        EXPECT_NE(sfx, nullptr);
        engine::Object* root = GameAudio::Root();
        // The directors are disabled, not removed. They can then start no sounds of their own
        // among the voices and loops under test, but the music's two sources stay on the object
        // and still count among its AudioSource components.
        root->GetComponent<QELT::Audio::MusicDirector>()->SetEnabled(false);
        root->GetComponent<QELT::Audio::AmbientDirector>()->SetEnabled(false);
        root->GetComponent<QELT::Audio::GameAudioEvents>()->SetEnabled(false);
        return *sfx;
    }
    static std::vector<const Sfx::Voice*> Playing(const Sfx& sfx, SfxId id) {
        // The pointers lead into the player's own voice pool. Read them before the next play,
        // which may take over one of these voices for another sound.
        std::vector<const Sfx::Voice*> out;
        for (const Sfx::Voice& v : sfx.Voices())
            if (v.Source->IsPlaying() && v.Id == id) out.push_back(&v);
        return out;
    }
    // Counts one-shots of whatever id. Loops are held in a separate list and do not show up here.
    static int PlayingCount(const Sfx& sfx) {
        int n = 0;
        for (const Sfx::Voice& v : sfx.Voices()) n += v.Source->IsPlaying() ? 1 : 0;
        return n;
    }
    // A camera whose ground focus is the origin, looking along +z (right is +x).
    QELT::Input::CameraController* Camera() {
        // The controller is disabled first so that it cannot move the camera itself. Taking the
        // current focus off the position then shifts the focus to the origin: with the focus at
        // (0, 0, 8), for example, the camera moves back by 8 along z.
        engine::Object* o = engine::Object::Create("Camera");
        auto* c = o->AddComponent<QELT::Input::CameraController>();
        c->SetEnabled(false);
        o->SetPosition(o->Position() - c->GetGroundFocus());
        return c;
    }
};

// The pool's rules, each a short script of plays at given distances and times.
TEST_F(SfxTest, VoicePoolMergesLimitsStealsAndCutsTheOldest) {
    struct Play {
        SfxId id;
        float distance;  // east of the focus; < 0: not positioned
        double afterMs;  // clock step before the play
    };
    // The id to check may differ from the last one played, and an empty volume list means that
    // none of its voices may be left. The distances fit a straight fall-off from 1 at 12 units to
    // 0 at 28: at 16 it is (28 - 16) / 16 = 0.75, times 0.8, times the remote half, which makes
    // 0.3.
    const struct {
        const char* what;
        std::vector<Play> plays;
        SfxId id;
        std::vector<float> baseVolumes;  // of that id's playing voices, sorted
    } rows[] = {
        // ShotCannon: 0.8, merge 50 ms, 2 voices, positional: a remote play near the focus is
        // halved (0.4), at 16, 20 and 24 units the fall-off gives 0.3, 0.2 and 0.1.
        {"30 ms apart merge into one louder voice", {{SfxId::ShotCannon, 0, 0}, {SfxId::ShotCannon, 0, 30}},
         SfxId::ShotCannon, {std::min(1.0f, 0.4f * 1.15f)}},
        {"60 ms apart are two voices", {{SfxId::ShotCannon, 0, 0}, {SfxId::ShotCannon, 0, 60}}, SfxId::ShotCannon,
         {0.4f, 0.4f}},
        {"a merge takes the louder of the two, at most 1",
         {{SfxId::LevelUp, -1, 0}, {SfxId::LevelUp, -1, 10}, {SfxId::LevelUp, -1, 10}}, SfxId::LevelUp, {1.0f}},
        // Third of a 2-voice id: dropped when quieter than both, else it replaces the quieter.
        {"a quieter third is dropped",
         {{SfxId::ShotCannon, 20, 0}, {SfxId::ShotCannon, 16, 100}, {SfxId::ShotCannon, 24, 100}}, SfxId::ShotCannon,
         {0.2f, 0.3f}},
        {"a louder third replaces the quietest",
         {{SfxId::ShotCannon, 20, 0}, {SfxId::ShotCannon, 16, 100}, {SfxId::ShotCannon, 10, 100}}, SfxId::ShotCannon,
         {0.3f, 0.4f}},
        // UI cap 3: Click, Tab and WindowOpen at 0.5, 0.4, 0.3; a fourth UI sound.
        {"a fourth UI sound no louder than the quietest is dropped",
         {{SfxId::Click, -1, 0}, {SfxId::Tab, -1, 0}, {SfxId::WindowOpen, -1, 0}, {SfxId::WindowClose, -1, 0}},
         SfxId::WindowClose, {}},
        {"a louder fourth UI sound takes the quietest's voice",
         {{SfxId::Tab, -1, 0}, {SfxId::WindowOpen, -1, 0}, {SfxId::WindowClose, -1, 0}, {SfxId::Click, -1, 0}},
         SfxId::Click, {0.5f}},
        {"of two equally quiet voices the first in the pool is taken",
         {{SfxId::Tab, -1, 0}, {SfxId::WindowOpen, -1, 0}, {SfxId::WindowClose, -1, 0}, {SfxId::Click, -1, 0}},
         SfxId::WindowOpen, {}},
        {"and the other plays on",
         {{SfxId::Tab, -1, 0}, {SfxId::WindowOpen, -1, 0}, {SfxId::WindowClose, -1, 0}, {SfxId::Click, -1, 0}},
         SfxId::WindowClose, {0.3f}},
    };
    // Merging raises the louder volume by 15 per cent: 0.4 becomes 0.46, while LevelUp's 0.9 would
    // become 1.035 and is held at 1. Stealing needs a strictly louder sound: WindowClose at 0.3 is
    // dropped against WindowOpen at 0.3, but Click at 0.5 takes a voice.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row counts on an empty pool and a clock of its own, so it gets a new engine. The
        // steps below must go to this one, not to the fixture's eng.
        engine::TestEngine fresh;
        Sfx& sfx = Player({Entry(SfxId::ShotCannon, AudioCategory::Combat, 0.8f, 2, 50, 1, true),
                           Entry(SfxId::LevelUp, AudioCategory::Master, 0.9f, 2, 50),
                           Entry(SfxId::Click, AudioCategory::UI, 0.5f, 2, 0),
                           Entry(SfxId::Tab, AudioCategory::UI, 0.4f, 2, 0),
                           Entry(SfxId::WindowOpen, AudioCategory::UI, 0.3f, 2, 0),
                           Entry(SfxId::WindowClose, AudioCategory::UI, 0.3f, 2, 0)});
        // The camera has to exist before the plays. Without one, PlayAt uses full gain at any
        // distance and the quieter and louder rows would all come out alike.
        Camera();
        for (const Play& p : row.plays) {
            // Rows are in milliseconds and Step takes seconds, so 30 becomes 0.03. A zero leaves
            // the clock alone and both plays happen at the same instant.
            if (p.afterMs > 0) fresh.Step(p.afterMs / 1000.0);
            // Zero is a real distance, right at the focus, and still goes through PlayAt as a
            // remote sound with its halved volume. Only a negative value selects the play without
            // a position.
            if (p.distance < 0) {
                Sfx::Play(p.id);
            } else {
                Sfx::PlayAt(p.id, {p.distance, 0.0f, 0.0f}, false);
            }
        }
        std::vector<float> got;
        for (const Sfx::Voice* v : Playing(sfx, row.id)) got.push_back(v->BaseVolume);
        // Pool order depends on which voice was free or taken over, so the volumes are sorted
        // before they are compared with the row's ascending list.
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), row.baseVolumes.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], row.baseVolumes[i], 1e-5f) << i;
    }
}

TEST_F(SfxTest, WithEveryVoiceBusyAndNoLimitReachedTheOldestIsCut) {
    std::vector<SfxBank::Entry> entries;
    // One play per id stays below the limit of 2, and the Master category has to hold all 24
    // voices at once; under UI the cap of 3 would step in long before the pool was full.
    for (int id = 1; id <= 25; ++id) entries.push_back(Entry(static_cast<SfxId>(id), AudioCategory::Master, 0.5f, 2, 0));
    Sfx& sfx = Player(entries);
    for (int id = 1; id <= 24; ++id) {
        Sfx::Play(static_cast<SfxId>(id));
        // The step gives every voice its own start time: id 1 at 0 s, id 2 at 0.01 s, id 24 at
        // 0.23 s. Without it there would be no single oldest voice to cut.
        eng.Step(0.01);
    }
    ASSERT_EQ(PlayingCount(sfx), 24);
    Sfx::Play(static_cast<SfxId>(25));
    EXPECT_EQ(PlayingCount(sfx), 24);
    EXPECT_TRUE(Playing(sfx, static_cast<SfxId>(1)).empty());  // the oldest
    EXPECT_EQ(Playing(sfx, static_cast<SfxId>(2)).size(), 1u);
    EXPECT_EQ(Playing(sfx, static_cast<SfxId>(25)).size(), 1u);
    // One-shots never make sources: the 24 voices are all there is.
    EXPECT_EQ(sfx.GetObject().GetComponents<engine::AudioSource>().size(),
              static_cast<size_t>(Sfx::OneShotPool) + 2);  // and the music's two
}

TEST_F(SfxTest, ClipRotationNeverRepeatsTheLastClip) {
    // Clip choice draws on the random generator, so the rule is tried with twenty seeds instead of
    // one lucky sequence.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        engine::TestEngine fresh;
        // With room for 24 voices and no merge window, the twelve plays each keep a voice of their
        // own, and none is dropped, merged or cut.
        Sfx& s = Player({Entry(SfxId::HitHull, AudioCategory::Master, 0.6f, 24, 0, 3)});
        // Seeding comes after the player is made, so random numbers drawn during setup cannot
        // shift the sequence the plays see.
        engine::GlobalRandom::InitState(seed);
        std::string last;
        std::set<std::string> seen;
        for (int i = 0; i < 12; ++i) {
            Sfx::Play(SfxId::HitHull);
            std::string clip;
            // Starts below zero so that a voice started at time 0 already counts as newer. The
            // search relies on the step at the end of the loop, which keeps start times distinct.
            double newest = -1;
            for (const Sfx::Voice& v : s.Voices())
                if (v.Source->IsPlaying() && v.StartTime > newest) {
                    newest = v.StartTime;
                    clip = v.Source->Clip()->Name();
                }
            if (i == 0) EXPECT_NE(clip, "HitHull0") << "the first play counts clip 0 as played";
            EXPECT_NE(clip, last) << "seed " << seed << " play " << i;
            last = clip;
            seen.insert(clip);
            fresh.Step(0.01);
        }
        // Switching between two clips would also avoid repeats, so all three must have come up
        // within the twelve plays.
        EXPECT_EQ(seen.size(), 3u);
    }
}

TEST_F(SfxTest, GainLawAndTheMuteInTheBackground) {
    // Each slider is clamped to 0..100, divided by 100 and squared, and the two results are
    // multiplied: 50 and 50 give 0.25 * 0.25 = 0.0625, and 120 and 50 give 1 * 0.25. The mute
    // needs both conditions, the setting switched on and the focus lost; either one alone leaves
    // the gain as it was.
    const struct {
        int master, category;
        bool muteInBackground, focused;
        float gain;
    } rows[] = {
        {100, 100, false, true, 1.0f},     {50, 50, false, true, 0.0625f}, {100, 40, false, true, 0.16f},
        {150, -20, false, true, 0.0f},     {120, 50, false, true, 0.25f},  {50, 50, true, true, 0.0625f},
        {50, 50, true, false, 0.0f},       {50, 50, false, false, 0.0625f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.master) + " " + std::to_string(row.category));
        // The volume slots are indexed by category number, and slot 0 is the master slider.
        SettingsData::Volumes()[0] = row.master;
        SettingsData::Volumes()[static_cast<size_t>(AudioCategory::UI)] = row.category;
        SettingsData::SetMuteInBackground(row.muteInBackground);
        engine::Application::SetFocused(row.focused);
        EXPECT_NEAR(AudioVolumes::Gain(AudioCategory::UI), row.gain, 1e-6f);
    }
    // The master category counts its own slider twice.
    SettingsData::Volumes()[0] = 50;
    // The last row left the application without focus.
    engine::Application::SetFocused(true);
    EXPECT_NEAR(AudioVolumes::Gain(AudioCategory::Master), 0.0625f, 1e-6f);
    EXPECT_NEAR(AudioVolumes::SliderGain(50), 0.25f, 1e-6f);
    EXPECT_EQ(AudioVolumes::SliderGain(-5), 0.0f);
    EXPECT_EQ(AudioVolumes::SliderGain(300), 1.0f);

    // A one-shot's source takes the gain at its start.
    SettingsData::Volumes()[static_cast<size_t>(AudioCategory::UI)] = 50;
    Sfx& sfx = Player({Entry(SfxId::Click, AudioCategory::UI, 0.8f, 2, 0)});
    Sfx::Play(SfxId::Click);
    ASSERT_EQ(Playing(sfx, SfxId::Click).size(), 1u);
    // The sliders act on the source alone: it plays at 0.8 * 0.0625 = 0.05 while BaseVolume keeps
    // 0.8. That is why the pool tests can compare BaseVolume without regard to the settings.
    EXPECT_NEAR(Playing(sfx, SfxId::Click)[0]->Source->Volume(), 0.8f * 0.0625f, 1e-6f);
    EXPECT_NEAR(Playing(sfx, SfxId::Click)[0]->BaseVolume, 0.8f, 1e-6f);
}

TEST_F(SfxTest, DistanceAndPanFromTheCameraGroundFocus) {
    // Pan is the offset along the camera's right divided by 20 and held within 0.6 to either side:
    // 6 gives 0.3, 12 gives 0.6, and 20 would give 1.0. Volume is flat up to 12 units, so the rows
    // at 6 and 12 differ in pan only.
    const struct {
        engine::Vector3 at;
        bool isLocal;
        bool plays;
        float volume, pan;
    } rows[] = {
        {{20, 0, 0}, false, true, 0.8f * 0.5f * 0.5f, 0.6f},  // gain 0.5, the remote half; pan clamped from 1.0
        {{0, 0, 20}, false, true, 0.8f * 0.5f * 0.5f, 0.0f},  // straight ahead
        {{6, 0, 0}, false, true, 0.8f * 0.5f, 0.3f},
        {{12, 0, 0}, false, true, 0.8f * 0.5f, 0.6f},
        {{-6, 0, 0}, false, true, 0.8f * 0.5f, -0.3f},
        {{-12, 5, 0}, false, true, 0.8f * 0.5f, -0.6f},        // height does not count
        {{28, 0, 0}, false, false, 0, 0},                      // silent from 28 on
        {{0, 0, -40}, false, false, 0, 0},
        {{40, 0, 0}, true, true, 0.8f, 0.0f},                  // the own player's: like Play
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.at.x) + "," + std::to_string(row.at.z));
        engine::TestEngine fresh;
        Sfx& sfx = Player({Entry(SfxId::ShotCannon, AudioCategory::Combat, 0.8f, 2, 0, 1, true)});
        Camera();
        Sfx::PlayAt(SfxId::ShotCannon, row.at, row.isLocal);
        const auto voices = Playing(sfx, SfxId::ShotCannon);
        // A sound out of range takes no voice at all, rather than playing at volume 0 and using up
        // a place in the pool.
        ASSERT_EQ(voices.size(), row.plays ? 1u : 0u);
        if (!row.plays) continue;
        EXPECT_NEAR(voices[0]->BaseVolume, row.volume, 1e-5f);
        EXPECT_NEAR(voices[0]->Source->Pan(), row.pan, 1e-5f);
    }
    // A turned camera pans along its own right; no camera: full gain, centred.
    {
        engine::TestEngine fresh;
        Sfx& sfx = Player({Entry(SfxId::ShotCannon, AudioCategory::Combat, 0.8f, 2, 0, 1, true)});
        // With no camera there is no focus to measure from, so even a far point counts as audible.
        EXPECT_TRUE(Sfx::IsAudible({500, 0, 500}));
        Sfx::PlayAt(SfxId::ShotCannon, {500, 0, 500}, false);
        ASSERT_EQ(Playing(sfx, SfxId::ShotCannon).size(), 1u);
        // Only the distance is left out here; the remote half still applies, 0.8 * 0.5 = 0.4.
        EXPECT_NEAR(Playing(sfx, SfxId::ShotCannon)[0]->BaseVolume, 0.4f, 1e-6f);
        EXPECT_EQ(Playing(sfx, SfxId::ShotCannon)[0]->Source->Pan(), 0.0f);
        auto* camera = Camera();
        camera->GetObject().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));  // right is now -z
        // Turning the camera in place swings its ground focus away from the origin, so the focus
        // is read again and the points below are given relative to it.
        const engine::Vector3 focus = camera->GetGroundFocus();
        // Six units along -z now lie to the right and give 6 / 20 = 0.3, while +x has become
        // straight ahead and gives 0.
        EXPECT_NEAR(sfx.StereoPan(focus + engine::Vector3{0, 0, -6}), 0.3f, 1e-5f);
        EXPECT_NEAR(sfx.StereoPan(focus + engine::Vector3{6, 0, 0}), 0.0f, 1e-5f);
        EXPECT_FALSE(Sfx::IsAudible(focus + engine::Vector3{0, 0, 30}));
        EXPECT_TRUE(Sfx::IsAudible(focus + engine::Vector3{0, 0, 20}));
    }
}

TEST_F(SfxTest, LoopsFadeInAndOutByHandleAndFollowTheirAnchor) {
    Sfx& sfx = Player({Entry(SfxId::SeaLoop, AudioCategory::Master, 0.5f, 2, 0, 2),
                       Entry(SfxId::IceFieldLoop, AudioCategory::Master, 0.8f, 2, 0, 1, true)});
    // Loops do not use the one-shot pool: each one adds an AudioSource to the object while it
    // runs, so later counts are compared with this number.
    const size_t sources = sfx.GetObject().GetComponents<engine::AudioSource>().size();
    // Handle 0 stands for no loop, which is why real handles start at 1.
    EXPECT_EQ(Sfx::StartLoop(SfxId::ShotCannon, nullptr), 0);  // no entry
    const int sea = Sfx::StartLoop(SfxId::SeaLoop, nullptr);
    // The same id again is a second loop with its own handle and source; loops are not merged the
    // way one-shots are.
    const int second = Sfx::StartLoop(SfxId::SeaLoop, nullptr);
    EXPECT_EQ(sea, 1);
    EXPECT_EQ(second, 2);  // handles count up
    ASSERT_EQ(sfx.Loops().size(), 2u);
    // This pointer is good only while the loop lives. The source goes away after the fade-out, so
    // the last read is the one in mid-fade below.
    engine::AudioSource* source = sfx.Loops()[0].Source;
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Loop());
    // A loop starts silent and fades in over 0.3 s.
    EXPECT_EQ(source->Volume(), 0.0f);
    // Playback may begin part of the way into the clip, but within its first 90 per cent: at most
    // 4.5 s of 5.
    EXPECT_LE(source->PlayPosition(), 0.9f * 5.0f);
    EXPECT_EQ(sfx.GetObject().GetComponents<engine::AudioSource>().size(), sources + 2);

    Sfx::SetLoopWeight(sea, 3.0f);  // clamped to 1
    eng.Step(0.15);
    // Entry volume 0.5, weight 1 and 0.15 s of the 0.3 s fade give 0.25. The slider gain is
    // missing from the product because it is 1 with the settings reset.
    EXPECT_NEAR(source->Volume(), 0.5f * 0.5f, 1e-4f);  // half faded in
    Sfx::SetLoopWeight(sea, 0.5f);
    eng.Step(0.3);
    // The same 0.25 for another reason: the fade is complete and the weight is now 0.5.
    EXPECT_NEAR(source->Volume(), 0.5f * 0.5f, 1e-4f);  // faded in, half weight
    Sfx::SetLoopWeight(99, 1.0f);                        // no such loop: ignored

    // Stopping handle 0 is allowed, so a caller need not check whether its loop ever started.
    Sfx::StopLoop(0);
    Sfx::StopLoop(sea);
    Sfx::StopLoop(sea);  // again: changes nothing
    eng.Step(0.2);
    EXPECT_TRUE(Sfx::IsLoopPlaying(sea));  // still fading out
    // After 0.2 s of the 0.3 s fade-out a third is left, about 0.083. The 0.11 s that follow carry
    // it past the end.
    EXPECT_NEAR(source->Volume(), 0.5f * 0.5f * (1.0f / 3.0f), 1e-3f);
    eng.Step(0.11);
    EXPECT_FALSE(Sfx::IsLoopPlaying(sea));
    EXPECT_TRUE(Sfx::IsLoopPlaying(second));
    EXPECT_FALSE(Sfx::IsLoopPlaying(0));
    // A frame of no length lets the ended loop's source be removed without moving the clock. What
    // remains is the baseline plus the source of the second sea loop.
    eng.Step(0.0);
    EXPECT_EQ(sfx.GetObject().GetComponents<engine::AudioSource>().size(), sources + 1);

    // A loop at an anchor: distance gain and pan follow it; a lost anchor fades it out.
    Camera();
    engine::Object* zone = engine::Object::Create("Zone");
    zone->SetPosition({20, 0, 0});
    const int field = Sfx::StartLoop(SfxId::IceFieldLoop, zone);
    // Longer than the fade-in, so the volume depends on distance alone. At 20 units that is 0.8 *
    // 0.5 = 0.4; loops are not halved the way remote one-shots are.
    eng.Step(0.5);
    // Looked up by handle because the second sea loop is still in the list. The pointer is not
    // used again once the anchor is destroyed and the loop is on its way out.
    const Sfx::Loop* loop = nullptr;
    for (const Sfx::Loop& l : sfx.Loops())
        if (l.Handle == field) loop = &l;
    ASSERT_NE(loop, nullptr);
    EXPECT_NEAR(loop->Source->Volume(), 0.8f * 0.5f, 1e-4f);
    EXPECT_NEAR(loop->Source->Pan(), 0.6f, 1e-5f);
    zone->SetPosition({-6, 0, 0});
    // One short frame is enough, since distance gain and pan jump to the anchor's new place
    // without smoothing: full gain at 6 units and -6 / 20 = -0.3.
    eng.Step(0.01);
    EXPECT_NEAR(loop->Source->Volume(), 0.8f, 1e-4f);
    EXPECT_NEAR(loop->Source->Pan(), -0.3f, 1e-5f);
    // Losing the anchor does not cut the sound off; the loop goes through the usual 0.3 s
    // fade-out, still there after 0.2 s and gone after 0.31 s.
    engine::Destroy(zone);
    eng.Step(0.2);
    EXPECT_TRUE(Sfx::IsLoopPlaying(field));
    eng.Step(0.11);
    EXPECT_FALSE(Sfx::IsLoopPlaying(field));

    // Muted in the background without focus: running loops go silent too.
    SettingsData::SetMuteInBackground(true);
    engine::Application::SetFocused(false);
    eng.Step(0.5);
    // By now the second sea loop is the only one left, so it is the one at index 0.
    EXPECT_EQ(sfx.Loops()[0].Source->Volume(), 0.0f);
    // Focus is given back by hand because TearDown resets only the settings.
    engine::Application::SetFocused(true);
}

TEST_F(SfxTest, MutedAndUnknownIdsPlayNothingAndTheBankIndexTakesTheLastEntry) {
    // Listed first with volume 0.2 and then again with 0.7: the index must return the later entry.
    SfxBank::Entry replaced = Entry(SfxId::Coins, AudioCategory::UI, 0.2f, 2, 0);
    Sfx& sfx = Player({replaced, Entry(SfxId::Coins, AudioCategory::UI, 0.7f, 2, 0),
                       Entry(SfxId::ChatMsg, AudioCategory::Notifications, 0.5f, 2, 0),
                       Entry(SfxId::Whisper, AudioCategory::Notifications, 0.0005f, 2, 0),
                       Entry(SfxId::Disconnect, AudioCategory::Notifications, 0.5f, 2, 0, 0)});
    const SfxBank& bank = *Sfx::Bank();
    ASSERT_NE(bank.Get(SfxId::Coins), nullptr);
    EXPECT_EQ(bank.Get(SfxId::Coins)->volume, 0.7f);
    EXPECT_EQ(bank.Get(static_cast<SfxId>(-1)), nullptr);
    // The lookup must give null outside the ids the bank covers, on either side, and also for a
    // gap such as Click that lies inside the range.
    EXPECT_EQ(bank.Get(static_cast<SfxId>(66)), nullptr);  // beyond the largest id (65)
    EXPECT_EQ(bank.Get(SfxId::Click), nullptr);
    EXPECT_TRUE(Sfx::HasClips(SfxId::Coins));
    EXPECT_FALSE(Sfx::HasClips(SfxId::Disconnect));  // an entry without clips
    EXPECT_FALSE(Sfx::HasClips(SfxId::Click));

    SettingsData::SetSfxMuted(SfxId::ChatMsg, true);
    // Each id is silent for its own reason: ChatMsg is muted, Whisper's 0.0005 is too quiet to be
    // given a voice, Disconnect has no clips and Click has no entry.
    for (SfxId id : {SfxId::ChatMsg, SfxId::Whisper, SfxId::Disconnect, SfxId::Click}) Sfx::Play(id);
    EXPECT_EQ(PlayingCount(sfx), 0);
    // Shows that the player does work, so the zero above comes from the four ids. None of these
    // cases counts as an error in the log.
    Sfx::Play(SfxId::Coins);
    EXPECT_EQ(PlayingCount(sfx), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(SfxTest, TheFirstPlayMakesTheAudioObjectAndAMissingBankIsLoggedOnce) {
    // Root() only looks the object up and does not make it, so it can be asked before the first
    // play.
    ASSERT_EQ(GameAudio::Root(), nullptr);
    Sfx::Play(SfxId::Click);  // no bank registered
    engine::Object* root = GameAudio::Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "GameAudio");
    EXPECT_NE(root->GetComponent<Sfx>(), nullptr);
    EXPECT_NE(root->GetComponent<QELT::Audio::MusicDirector>(), nullptr);
    EXPECT_NE(root->GetComponent<QELT::Audio::AmbientDirector>(), nullptr);
    EXPECT_NE(root->GetComponent<QELT::Audio::GameAudioEvents>(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Sfx] Brak banku dźwięków w Resources/Audio/SfxBank"));
    // The count is checked again further down, after a loop start, two lookups and some frames
    // have met the missing bank as well.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(Sfx::StartLoop(SfxId::SeaLoop, nullptr), 0);
    EXPECT_FALSE(Sfx::HasClips(SfxId::Click));
    EXPECT_EQ(Sfx::Bank(), nullptr);
    GameAudio::Ensure();  // exists: nothing new
    // The directors are left running in this test, unlike in those that use Player, so their
    // frames must cope without a bank too.
    eng.StepFrames(3);
    EXPECT_EQ(GameAudio::Root(), root);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);

    // Kept across scene loads.
    engine::SceneManager::RegisterScene("Other", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Other");
    // The scene load gets a frame to take effect before the object is compared.
    eng.Step();
    EXPECT_EQ(GameAudio::Root(), root);
}

TEST_F(SfxTest, NothingIsMadeAgainWhileTheProgramQuits) {
    // Quitting comes before the first sound, so no audio object exists yet and the play would
    // otherwise have to make one.
    engine::Application::Quit();
    Sfx::Play(SfxId::Click);  // a sound asked for while the objects are torn down
    EXPECT_EQ(GameAudio::Root(), nullptr);
    EXPECT_EQ(Sfx::Instance(), nullptr);
    // The returned handle is passed straight on: whatever its value, no loop may be running under
    // it.
    EXPECT_FALSE(Sfx::IsLoopPlaying(Sfx::StartLoop(SfxId::SeaLoop, nullptr)));
}

TEST_F(SfxTest, BootMakesTheAudioObjectAfterTheFirstSceneLoad) {
    GameAudio::Boot();
    engine::SceneManager::RegisterScene("First", [](engine::Scene&) {});
    // Boot by itself makes nothing, and neither do registering a scene and running a frame; the
    // object waits for an actual load.
    eng.Step();
    EXPECT_EQ(GameAudio::Root(), nullptr);
    engine::SceneManager::LoadScene("First");
    eng.Step();
    engine::Object* root = GameAudio::Root();
    ASSERT_NE(root, nullptr);
    engine::Destroy(root);
    // The destroyed object must be gone before the second load; otherwise the null check at the
    // end would not show that Boot acts on the first load alone.
    eng.Step();
    engine::SceneManager::LoadScene("First");  // once only
    eng.Step();
    EXPECT_EQ(GameAudio::Root(), nullptr);
}

}  // namespace
