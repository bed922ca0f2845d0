// The music and the ambience on the fake clock: the track's priority, the
// cross-fade between the two sources, the next clip near a clip's end (and a
// clip shorter than the cross-fade, which waits for its end), the sea variants,
// and the four ambience layers' weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "input/audio/AmbientDirector.h"
#include "input/audio/AudioVolumes.h"
#include "input/audio/GameAudio.h"
#include "input/audio/GameAudioEvents.h"
#include "input/audio/MusicDirector.h"
#include "input/audio/Sfx.h"
#include "input/settings/SettingsData.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/EventPackets.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/WorldPackets.h"
#include "state/BountyRaidClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/Loc.h"
#include "world/DayNightCycle.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "AssetsDir.h"

namespace {

using QELT::Audio::AmbientDirector;
using QELT::Audio::MusicDirector;
using QELT::Audio::SfxBank;
using QELT::Audio::SfxId;
using Track = MusicDirector::Track;
namespace Packets = QELT::Network::Packets;

QELT::Audio::ClipRef Clip(const char* name, float seconds) {
    return engine::AudioClip::Make(name, seconds);
}

// These stores are static, so what one test leaves in them would reach the next; the fixture
// clears them both before and after a test. A night factor of 0 is full day.
void ResetStores() {
    QELT::Network::IslandBattleMatchClientState::Reset();
    QELT::Network::BountyRaidClientState::Reset();
    QELT::Network::GrandBattleClientState::Reset();
    QELT::World::DayNightCycle::SetNightFactor(0.0f);
    QELT::Settings::SettingsData::ResetForTests();
}

// The base of the tests here. The bank is registered as a shared pointer to the fixture's own
// object, not as a copy, so a test can still change clips through bank after Start. The row loops
// call SetUp and TearDown again by hand, so both have to bear running more than once in a test.
class MusicAmbienceTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::shared_ptr<SfxBank> bank = std::make_shared<SfxBank>();

    void SetUp() override {
        ResetStores();
        engine::SceneManager::RegisterScene("LoginScene", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("MainScene", [](engine::Scene&) {});
        bank->musicLogin = Clip("login", 20);
        // Each track gets a clip with its own name, since a clip's name is how Playing tells the
        // tests what is heard.
        bank->musicCombat = Clip("combat", 20);
        bank->musicIslandBattle = Clip("battle", 20);
        bank->musicEvent = Clip("event", 20);
        bank->musicPort = Clip("port", 20);
        bank->musicSea = {Clip("sea0", 10), Clip("sea1", 10), Clip("sea2", 10)};
        bank->musicVolume = 0.7f;
        // One looping entry for each of the four ambience layers, named after its id.
        for (SfxId id : {SfxId::SeaLoop, SfxId::NightLoop, SfxId::PortLoop, SfxId::ShipMoveLoop}) {
            SfxBank::Entry e;
            e.id = id;
            e.category = QELT::Audio::AudioCategory::Ambient;
            e.volume = 0.5f;
            e.clips = {Clip(std::string(QELT::Audio::EnumName(id)).c_str(), 4)};
            bank->EditEntries().push_back(e);
        }
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        ResetStores();
    }
    // Brings up the audio in a scene. The bank is registered before Ensure, because without it the
    // directors stay silent, as the last test shows. GameAudioEvents is switched off so that the
    // two directors run without it.
    void Start(const char* scene) {
        engine::Resources::RegisterAsset<SfxBank>(std::string(QELT::Audio::Sfx::BankPath),
                                                  std::shared_ptr<const SfxBank>(bank));
        engine::SceneManager::LoadScene(scene);
        // A step of zero seconds lets the scene load take effect while the clock stands still, so
        // the timings in the tests count from 0.
        eng.Step(0.0);
        QELT::Audio::GameAudio::Ensure();
        Root().GetComponent<QELT::Audio::GameAudioEvents>()->SetEnabled(false);
    }
    static engine::Object& Root() { return *QELT::Audio::GameAudio::Root(); }
    static MusicDirector& Music() { return *Root().GetComponent<MusicDirector>(); }
    static AmbientDirector& Ambience() { return *Root().GetComponent<AmbientDirector>(); }
    // Gives an empty string when no source is current or the current one has no clip, so a
    // comparison fails plainly instead of reading through null.
    static std::string Playing(const MusicDirector& m) {
        return m.CurrentSource() && m.CurrentSource()->Clip() ? m.CurrentSource()->Clip()->Name() : "";
    }
    static void Hit() { QELT::World::HitEventHandler::OnLocalPlayerHitLanded().Raise(Packets::HitEvent{}); }
};

// The conditions are added from the weakest to the strongest and left in force, so each new answer
// also proves that its rule beats those before it: sea, event, combat, island battle, login.
// ChooseTrack is asked directly and answers at once, without waiting for the director's next
// periodic check.
TEST_F(MusicAmbienceTest, TheFirstRuleThatHoldsChoosesTheTrack) {
    Start("MainScene");
    EXPECT_EQ(Music().ChooseTrack(), Track::Sea);
    Packets::BountyRaidPanelState raid;
    raid.Mode = 1;
    QELT::Network::BountyRaidClientState::OnPanelState(raid);
    EXPECT_EQ(Music().ChooseTrack(), Track::Event);
    Hit();
    EXPECT_EQ(Music().ChooseTrack(), Track::Combat);
    Packets::IslandBattleMatchTeleport entry;
    entry.MapId = 12;
    // The fight is still a minute away: the battle's track is chosen from the teleport on, not
    // from the start of combat.
    entry.CombatStartsAtMs = QELT::Network::NetworkTime::ServerNowMs() + 60000;
    QELT::Network::IslandBattleMatchClientState::OnTeleport(entry);
    EXPECT_EQ(Music().ChooseTrack(), Track::IslandBattle);  // even during combat hits
    engine::SceneManager::LoadScene("LoginScene");
    eng.Step(0.0);
    EXPECT_EQ(Music().ChooseTrack(), Track::Login);

    // The combat hold: 12 s after the last own hit, landed or taken.
    QELT::Network::IslandBattleMatchClientState::Reset();
    // Both states must go before the hold is measured: the battle would hide the combat track, and
    // the raid would give Event instead of Sea at the end.
    QELT::Network::BountyRaidClientState::Reset();
    engine::SceneManager::LoadScene("MainScene");
    eng.Step(0.0);
    Hit();
    eng.Step(11.9);
    EXPECT_EQ(Music().ChooseTrack(), Track::Combat);
    // A hit taken renews the hold. It comes 11.9 s after the hit landed, so the check at 23.8 s is
    // again 11.9 s after the last hit, and 0.2 s more makes 12.1 s, past the hold.
    QELT::World::HitEventHandler::OnLocalPlayerHitTaken().Raise(Packets::HitEvent{});
    eng.Step(11.9);
    EXPECT_EQ(Music().ChooseTrack(), Track::Combat);
    eng.Step(0.2);
    EXPECT_EQ(Music().ChooseTrack(), Track::Sea);

    // A safe haven's map: the port.
    QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
    auto* loader = engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
    loader->LoadMapTile(1);
    eng.Step(0.0);
    ASSERT_EQ(loader->GetCurrentMapId(), 1);
    EXPECT_EQ(Music().ChooseTrack(), Track::Port);
    // Leaving for a map that is no haven gives the sea back, so the port track follows the current
    // map and is not kept.
    loader->LoadMapTile(2);
    eng.Step(0.0);
    EXPECT_EQ(Music().ChooseTrack(), Track::Sea);
}

// Follows the two sources through a whole life: sea on A, combat on B while A fades out, the sea
// again, and then a track with no clip. The new track always takes the source that is not current,
// so the old one can go on sounding while it fades.
TEST_F(MusicAmbienceTest, TracksCrossFadeOverTwoAndAHalfSecondsAndAHitSwitchesWithinHalfASecond) {
    Start("MainScene");
    eng.Step(0.0);  // the first check: None to Sea
    MusicDirector& m = Music();
    ASSERT_EQ(m.CurrentTrack(), Track::Sea);
    engine::AudioSource* sea = m.CurrentSource();
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea, m.SourceA());
    eng.Step(1.0);
    // One second of a 2.5 s fade is 1 / 2.5 = 0.4. The volume heard is the bank's music volume
    // times the fade times the music category's gain.
    EXPECT_NEAR(m.FadeA(), 0.4f, 1e-4f);
    EXPECT_NEAR(sea->Volume(), 0.7f * 0.4f * QELT::Audio::AudioVolumes::Gain(QELT::Audio::AudioCategory::Music), 1e-5f);
    // Three seconds in all is more than the fade needs; the value stops at exactly 1 instead of
    // running past it.
    eng.Step(2.0);
    EXPECT_EQ(m.FadeA(), 1.0f);

    Hit();
    eng.Step(0.25);
    eng.Step(0.25);  // the next check comes within half a second
    EXPECT_EQ(m.CurrentTrack(), Track::Combat);
    EXPECT_EQ(m.CurrentSource(), m.SourceB());
    EXPECT_EQ(Playing(m), "combat");
    eng.Step(1.25);
    // 1.25 s is half of the fade. The switch may have come on the first of the two quarter-second
    // steps, which puts the fade 0.25 / 2.5 = 0.1 further on, and the tolerance of 0.11 leaves
    // room for that.
    EXPECT_NEAR(m.FadeA(), 0.5f, 0.11f);
    EXPECT_NEAR(m.FadeB(), 0.5f, 0.11f);
    EXPECT_TRUE(m.SourceA()->IsPlaying());
    eng.Step(1.5);
    EXPECT_EQ(m.FadeA(), 0.0f);
    EXPECT_EQ(m.FadeB(), 1.0f);
    // The fade has reached 0 in the step before; one more update, with no time passing, is given
    // for the silent source to be stopped.
    eng.Step(0.0);
    EXPECT_FALSE(m.SourceA()->IsPlaying());  // faded out and stopped

    // Twelve seconds after the hit the sea comes back.
    for (int i = 0; i < 25; ++i) eng.Step(0.5);
    EXPECT_EQ(m.CurrentTrack(), Track::Sea);

    // A track without a clip fades both out.
    bank->musicEvent = nullptr;
    Packets::BountyRaidPanelState raid;
    raid.Mode = 1;
    QELT::Network::BountyRaidClientState::OnPanelState(raid);
    eng.Step(0.5);
    EXPECT_EQ(m.CurrentTrack(), Track::Event);
    // The track changes even though it has nothing to play. With no current source, neither A nor
    // B is fading in, so both go down to 0; 3 s of steps cover the 2.5 s fade.
    EXPECT_EQ(m.CurrentSource(), nullptr);
    for (int i = 0; i < 6; ++i) eng.Step(0.5);
    EXPECT_EQ(m.FadeA(), 0.0f);
    EXPECT_EQ(m.FadeB(), 0.0f);
    EXPECT_FALSE(m.SourceA()->IsPlaying());
    EXPECT_FALSE(m.SourceB()->IsPlaying());
}

// Runs three minutes of sea music for a single variant and for three. A row has its own engine and
// builds the fixture anew, so the clock and the sources start fresh.
TEST_F(MusicAmbienceTest, TheNextClipStartsNearTheEndAndASeaVariantNeverRepeats) {
    const struct {
        std::vector<float> lengths;  // the sea variants
        int minDistinctInARow;       // 1: the same clip may follow, 2: never the same twice
    } rows[] = {{{10.0f}, 1}, {{10.0f, 10.0f, 10.0f}, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lengths.size());
        engine::TestEngine fresh;
        SetUp();
        bank->musicSea.clear();
        for (size_t i = 0; i < row.lengths.size(); ++i)
            bank->musicSea.push_back(Clip(("sea" + std::to_string(i)).c_str(), row.lengths[i]));
        // A fixed seed makes the choice of variants the same in every run, so the check that all
        // of them were heard cannot fail by chance.
        engine::GlobalRandom::InitState(7);
        Start("MainScene");
        fresh.Step(0.0);
        MusicDirector& m = Music();
        std::vector<std::string> order{Playing(m)};
        engine::AudioSource* current = m.CurrentSource();
        // 3600 frames of 0.05 s are 180 s.
        for (int frame = 0; frame < 60 * 60; ++frame) {
            fresh.Step(0.05);
            // The source is compared, not the clip: with one variant the same clip follows itself,
            // and only the change from A to B or back shows that a new one began. The switch is
            // due at 10 - 2.5 = 7.5 s into the clip, and the 0.06 s below allows for one frame.
            if (m.CurrentSource() == current) continue;
            // A switch: the old clip had 2.5 s or less to go.
            EXPECT_GE(current->PlayPosition(), 10.0f - MusicDirector::CrossfadeSec - 0.06f);
            EXPECT_TRUE(current->IsPlaying());  // and fades out over them
            current = m.CurrentSource();
            order.push_back(Playing(m));
        }
        // One switch every 7.5 s.
        EXPECT_NEAR(static_cast<double>(order.size()), 1.0 + 180.0 / 7.5, 1.5);
        // About 25 clips are played, the first one and 180 / 7.5 = 24 after it, which is enough
        // for each variant to turn up.
        std::set<std::string> seen(order.begin(), order.end());
        EXPECT_EQ(seen.size(), row.lengths.size());
        if (row.minDistinctInARow == 2)
            for (size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]) << i;
        TearDown();
    }
}

// A clip shorter than the cross-fade: "near its end" holds from its first frame,
// so it waits for its end instead of starting again every frame.
TEST_F(MusicAmbienceTest, AClipShorterThanTheCrossFadePlaysToItsEndBeforeTheNext) {
    // One second against a cross-fade of 2.5 s: the time left is below the fade from the start.
    bank->musicSea = {Clip("jingle", 1.0f)};
    Start("MainScene");
    eng.Step(0.0);
    MusicDirector& m = Music();
    engine::AudioSource* first = m.CurrentSource();
    ASSERT_NE(first, nullptr);
    int switches = 0;
    engine::AudioSource* current = first;
    for (int frame = 0; frame < 50; ++frame) {  // 0.83 s: within the clip
        eng.Step(1.0 / 60.0);
        if (m.CurrentSource() != current) ++switches;
        current = m.CurrentSource();
    }
    EXPECT_EQ(switches, 0);
    EXPECT_TRUE(first->IsPlaying());
    for (int frame = 0; frame < 60 * 3; ++frame) {  // three more seconds: about three clips
        eng.Step(1.0 / 60.0);
        if (m.CurrentSource() != current) ++switches;
        current = m.CurrentSource();
    }
    // 3.83 s have passed in all, so the clip ends at about 1, 2 and 3 s, which makes three
    // switches; one more or less is allowed for frame rounding.
    EXPECT_GE(switches, 2);
    EXPECT_LE(switches, 4);
}

// Adds an own ship in the world to the audio fixture, for the layers that depend on it.
class AmbienceTest : public MusicAmbienceTest {
protected:
    // Set by InWorld and owned by its scene object, so it is valid only until TearDown destroys
    // all objects.
    QELT::World::NetworkEntityManager* manager = nullptr;

    // In the world: a client whose entity manager has the own ship.
    QELT::World::NetworkShipController* InWorld() {
        engine::Object* net = engine::Object::Create("Network");
        auto* client = net->AddComponent<QELT::Network::NetworkClient>();
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        // The prefab has to be set before the spawn, which builds the own ship from it. The id 42
        // is the one that later packets must carry to reach this ship.
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        client->RegisterEntityManager(manager);
        EXPECT_TRUE(manager->SpawnLocalPlayer(42, {}));
        return manager->LocalPlayer();
    }
    static void StepFor(engine::TestEngine& on, float seconds, float dt = 0.05f) {
        // The small margin keeps rounding from adding a step: the sum of seven times 0.05 may come
        // out just under 0.35, and the loop would then run an eighth time.
        for (float t = 0; t < seconds - 1e-4f; t += dt) on.Step(dt);
    }
    void StepFor(float seconds) { StepFor(eng, seconds); }
};

// In port the sea is silent, and at full night the port layer drops to half. At sea the night
// factor is split between two layers: 0.4 gives 0.6 sea and 0.4 night.
TEST_F(AmbienceTest, LayerWeightsFollowTheSituationAndTheTimeOfDay) {
    const struct {
        const char* what;
        bool port;
        float night;
        std::array<float, 4> weights;  // sea, night, port, move
    } rows[] = {
        {"at sea at noon", false, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
        {"at sea at dusk", false, 0.4f, {0.6f, 0.4f, 0.0f, 0.0f}},
        {"in port at full night", true, 1.0f, {0.0f, 1.0f, 0.5f, 0.0f}},
        {"in port by day", true, 0.0f, {0.0f, 0.0f, 1.0f, 0.0f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        engine::TestEngine fresh;
        SetUp();
        Start("MainScene");
        InWorld();
        // Set after SetUp, which puts the factor back to 0.
        QELT::World::DayNightCycle::SetNightFactor(row.night);
        if (row.port) {
            QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
            engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>()->LoadMapTile(1);
        }
        StepFor(fresh, 0.75f);
        // A reference to the director's live weights: the same w is read again after more steps
        // and shows the new values. It must not be used after TearDown.
        const auto& w = Ambience().Weights();
        // They move at one rate (1 in 1.5 s), so half way a layer is at most at 0.5.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(w[i], std::min(row.weights[i], 0.5f), 0.04f) << "half way, layer " << i;
        // 1.75 s in all, more than the 1.5 s that a layer needs from 0 to 1, so the weights have
        // arrived and the tolerance can be tight.
        StepFor(fresh, 1.0f);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(w[i], row.weights[i], 1e-4f) << "layer " << i;
        // A layer with weight has its loop, weighted; the others none.
        for (size_t i = 0; i < 4; ++i) {
            const AmbientDirector::Layer& layer = Ambience().Layers()[i];
            EXPECT_EQ(QELT::Audio::Sfx::IsLoopPlaying(layer.Handle), row.weights[i] > 0.0f) << "layer " << i;
        }
        TearDown();
    }
}

// The ship starts at rest with the sea layer full, then gets a leg to sail, and at last the scene
// changes to the login screen under it.
TEST_F(AmbienceTest, TheMoveLayerFollowsTheShipTwiceAsFastAndTheLoginScreenSilencesAll) {
    Start("MainScene");
    QELT::World::NetworkShipController* ship = InWorld();
    StepFor(2.0f);
    ASSERT_NEAR(Ambience().Weights()[AmbientDirector::Sea], 1.0f, 1e-4f);
    Packets::TrajectoryUpdate leg;
    leg.PlayerId = 42;
    leg.CurrentPos = {0, 0};
    leg.EndPos = {0, 400};
    leg.NewSpeed = 5.0f;
    // The leg starts now by the server's clock and is long for its speed, so the ship is still
    // sailing when the last weight is read.
    leg.Timestamp = QELT::Network::NetworkTime::ServerNowMsUnsigned();
    manager->UpdateEntityTrajectory(leg);
    eng.Step(0.05f);
    ASSERT_TRUE(ship->IsMoving());
    StepFor(0.35f);
    // 0.4 s at 0.75 s for the whole way is about 0.53. The tolerance is one step of 0.05 s, which
    // is 0.067 of the way.
    EXPECT_NEAR(Ambience().Weights()[AmbientDirector::Move], (0.05f + 0.35f) / 0.75f, 0.07f);
    StepFor(0.4f);
    EXPECT_NEAR(Ambience().Weights()[AmbientDirector::Move], 1.0f, 1e-4f);  // 0.75 s from 0 to 1

    engine::SceneManager::LoadScene("LoginScene");
    eng.Step(0.0);
    // Longer than the 1.5 s the slower layers need from 1 to 0. At weight 0 a layer gives up its
    // loop, and its handle is 0.
    StepFor(1.6f);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Ambience().Weights()[i], 0.0f) << i;
        EXPECT_EQ(Ambience().Layers()[i].Handle, 0) << i;
    }
    // The handle is gone before the loop is: Sfx keeps the loop in its list for a short fade of
    // its own, so the list is empty only a little later.
    StepFor(0.4f);
    EXPECT_TRUE(QELT::Audio::Sfx::Existing()->Loops().empty());  // faded out and removed
}

TEST_F(MusicAmbienceTest, WithoutABankThereIsNoMusicAndNoAmbience) {
    engine::SceneManager::LoadScene("MainScene");
    eng.Step(0.0);
    // Start is not used, as it would register the bank. Ensure still builds the root with both
    // directors, which Music() needs below.
    QELT::Audio::GameAudio::Ensure();
    // Three seconds are long enough for several of the director's checks and for a whole fade, so
    // a track would have shown by now.
    for (int i = 0; i < 30; ++i) eng.Step(0.1);
    EXPECT_EQ(Music().CurrentTrack(), Track::None);
    EXPECT_FALSE(Music().SourceA()->IsPlaying());
    EXPECT_TRUE(QELT::Audio::Sfx::Existing()->Loops().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Sfx] Brak banku dźwięków w Resources/Audio/SfxBank"));
}

}  // namespace
