// The program's sound bank: its file reads without a problem, every clip is made
// in code, and through the real sound player and the mixer one cannon shot fills
// the output buffer while a silent scene leaves it all zeros. Also the bank's
// text form and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/AudioContent.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "input/audio/GameAudio.h"
#include "input/audio/GameAudioEvents.h"
#include "input/audio/Sfx.h"
#include "input/audio/SfxBank.h"

namespace {

using QELT::Audio::Sfx;
using QELT::Audio::SfxBank;
using QELT::Audio::SfxId;

// A file that cannot be opened gives an empty string rather than an error; the minimum entry count
// in the first test then catches it.
std::string BankText() {
    std::ifstream file(std::string(QELT_ASSETS_DIR) + "/Audio/SfxBank.conf");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The sum of squares cannot cancel out between positive and negative samples, so a waveform around
// zero still gives a positive value. It is summed in double to keep small contributions over many
// samples.
double Energy(const std::vector<float>& samples) {
    double sum = 0;
    for (float v : samples) sum += static_cast<double>(v) * v;
    return sum;
}

TEST(ProgramSoundBank, ReadsWithoutProblemsAndEveryClipIsMadeInCode) {
    std::vector<std::string> problems;
    const SfxBank bank = SfxBank::Parse(BankText(), QELT::Content::MakeClip, &problems);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_GE(bank.Entries().size(), 60u);
    std::vector<QELT::Audio::ClipRef> clips;
    for (const auto& e : bank.Entries()) {
        EXPECT_FALSE(e.clips.empty()) << QELT::Audio::EnumName(e.id);
        clips.insert(clips.end(), e.clips.begin(), e.clips.end());
    }
    // Fatal on purpose: the loop below indexes three sea tracks.
    ASSERT_EQ(bank.musicSea.size(), 3u);
    for (const auto& music : {bank.musicLogin, bank.musicPort, bank.musicCombat, bank.musicIslandBattle,
                              bank.musicEvent, bank.musicSea[0], bank.musicSea[1], bank.musicSea[2]}) {
        // Also fatal, because the collected clips are dereferenced at the end of the test.
        ASSERT_NE(music, nullptr);
        clips.push_back(music);
    }
    // The sounds the window's speakers need most: shots, hits, splashes, sinking, a click, music.
    for (SfxId id : {SfxId::ShotCannon, SfxId::HitHull, SfxId::HitDragon, SfxId::SinkGurgle, SfxId::Click,
                     SfxId::SeaLoop, SfxId::LoginBell})
        EXPECT_NE(bank.Get(id), nullptr) << QELT::Audio::EnumName(id);
    for (const auto& clip : {bank.Get(SfxId::ShotCannon)->clips[0], bank.Get(SfxId::Click)->clips[0], bank.musicLogin,
                             bank.Get(SfxId::SeaLoop)->clips[0]}) {
        SCOPED_TRACE(clip->Name());
        EXPECT_GT(clip->SampleRate(), 0);
        // The sample count must match the stated length to the nearest sample: half a second at
        // 44100 Hz means 22050 samples.
        EXPECT_EQ(clip->Samples().size(), static_cast<size_t>(std::lround(clip->Length() * clip->SampleRate())));
        EXPECT_GT(Energy(clip->Samples()), 0.0);
    }
    // Covers all clips gathered above, entries and music alike; a sample rate of zero is taken as
    // the sign that no recipe made the clip.
    for (const auto& clip : clips) EXPECT_GT(clip->SampleRate(), 0) << clip->Name() << " has no recipe";
}

TEST(ProgramSoundBank, OneCannonShotIsHeardAndASilentSceneIsZero) {
    engine::TestEngine eng;
    // Capturing starts before registration, so an error logged while templates or the bank are set
    // up also counts in the last check.
    engine::LogCapture log;
    QELT::Content::RegisterAllTemplates();
    ASSERT_NE(engine::Resources::Load<SfxBank>(Sfx::BankPath), nullptr);
    engine::SceneManager::RegisterScene("Quiet", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Quiet");  // the first load makes the audio object
    eng.Step();
    ASSERT_NE(QELT::Audio::GameAudio::Root(), nullptr);
    // The event component is disabled before the sources are stopped, so that it cannot start new
    // sound between the stop and the mix.
    QELT::Audio::GameAudio::Root()->GetComponent<QELT::Audio::GameAudioEvents>()->SetEnabled(false);
    // A silent scene: the music the first frame started is stopped.
    for (auto* s : QELT::Audio::GameAudio::Root()->GetComponents<engine::AudioSource>()) s->Stop();

    const engine::AudioMixer mixer(44100);
    // Room for a tenth of a second in two channels: 4410 frames at 44100 Hz, 8820 floats.
    std::vector<float> buffer(2 * 4410);
    mixer.Mix(buffer);
    // Exact equality is intended: with nothing playing, even a tiny leftover value is a failure.
    for (float v : buffer) ASSERT_EQ(v, 0.0f);

    Sfx::PlayAt(SfxId::ShotCannon, {0, 0, 0}, true);
    // The buffer was just shown to be all zeros, so whatever energy it holds now comes from the
    // shot.
    mixer.Mix(buffer);
    EXPECT_GT(Energy(buffer), 1.0);
    float peak = 0;
    for (float v : buffer) peak = std::max(peak, std::fabs(v));
    // The lower bound asks for an audible shot rather than rounding noise; the upper one keeps the
    // output within full scale.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST(SfxBankText, FieldsDefaultsAndRefusedLines) {
    // Good and bad rows are mixed, so the test also shows that a refused row does not stop the
    // reading of those after it.
    const std::string text =
        "# a comment\n"
        "entry Click UI\n"
        "entry ShotCannon Combat volume=0.5 positional=1 maxVoices=4 mergeMs=60 pitchJitter=0.1 clips=a:0.5,b:1\n"
        "entry Click Skills volume=0.3   # a later entry of the same id wins\n"
        "entry NoSuchSound UI\n"
        "entry Tab Loud\n"
        "entry Tab UI volume=2\n"
        "entry Tab UI clips=a:-1\n"
        "entry Tab UI colour=red\n"
        "entry Tab\n"
        "music Sea s1:10,s2:12\n"
        "music Login l:8\n"
        "music Disco d:3\n"
        "musicVolume 0.4\n"
        "musicVolume loud\n"
        "hello\n";
    std::vector<std::string> names;
    std::vector<std::string> problems;
    const SfxBank bank = SfxBank::Parse(
        text,
        [&names](const std::string& name, float seconds) {
            names.push_back(name);
            return engine::AudioClip::Make(name, seconds);
        },
        &problems);
    ASSERT_NE(bank.Get(SfxId::Click), nullptr);
    EXPECT_EQ(bank.Get(SfxId::Click)->category, QELT::Audio::AudioCategory::Skills);
    EXPECT_EQ(bank.Get(SfxId::Click)->volume, 0.3f);
    // The winning Click row sets only the volume, so the remaining fields show what the parser
    // fills in by itself.
    EXPECT_EQ(bank.Get(SfxId::Click)->maxVoices, 2);  // the defaults
    EXPECT_EQ(bank.Get(SfxId::Click)->mergeMs, 50);
    EXPECT_FLOAT_EQ(bank.Get(SfxId::Click)->pitchJitter, 0.05f);
    EXPECT_FALSE(bank.Get(SfxId::Click)->positional);
    const SfxBank::Entry* cannon = bank.Get(SfxId::ShotCannon);
    ASSERT_NE(cannon, nullptr);
    EXPECT_TRUE(cannon->positional);
    EXPECT_EQ(cannon->maxVoices, 4);
    EXPECT_EQ(cannon->mergeMs, 60);
    ASSERT_EQ(cannon->clips.size(), 2u);
    // Comes from "b:1": the number after the colon is the length in seconds.
    EXPECT_EQ(cannon->clips[1]->Length(), 1.0f);
    // Some Tab rows have a valid id and category and fail only on a later field, so this also
    // proves that a refused row leaves no half-read entry behind.
    EXPECT_EQ(bank.Get(SfxId::Tab), nullptr);  // every Tab line was refused
    ASSERT_EQ(bank.musicSea.size(), 2u);
    EXPECT_EQ(bank.musicSea[1]->Name(), "s2");
    ASSERT_NE(bank.musicLogin, nullptr);
    // No row names the port music, and that leaves the pointer null without being reported as a
    // problem.
    EXPECT_EQ(bank.musicPort, nullptr);
    // The later "loud" row is refused and leaves the earlier value standing.
    EXPECT_EQ(bank.musicVolume, 0.4f);
    // Six entry rows, from NoSuchSound to the bare Tab, plus Disco, the "loud" volume and "hello"
    // make nine. The repeated Click is not among them.
    EXPECT_EQ(problems.size(), 9u);
    // The numbering starts at one and counts the comment row too. Problems are kept in reading
    // order, so the first and last belong to NoSuchSound and "hello".
    EXPECT_EQ(problems.front().rfind("line 5:", 0), 0u) << problems.front();
    EXPECT_EQ(problems.back().rfind("line 16:", 0), 0u) << problems.back();
}

}  // namespace
