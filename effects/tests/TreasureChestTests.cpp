// The treasure chest sequence on the fake clock, through the program's
// templates: the thread's path and flights, its busy pool and burst; the rune
// ring's lighting, cancel and finish; who shares; the finale's timeline; and
// the chest view on the store's updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/LootEffectTemplates.h"
#include "content/ShipTemplate.h"
#include "content/StationTemplates.h"
#include "effects/BankDepositView.h"
#include "effects/TreasureChannelFx.h"
#include "effects/TreasureChestFinale.h"
#include "effects/TreasureChestView.h"
#include "effects/TreasureThreadView.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/render/Texture2D.h"
#include "input/audio/SfxId.h"
#include "input/settings/SettingsData.h"
#include "net/NetworkClient.h"
#include "state/LootClientState.h"
#include "testing/SoundRig.h"
#include "world/GameConstants.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::VFX::Treasure::TreasureChannelFx;
using QELT::VFX::Treasure::TreasureChestFinale;
using QELT::VFX::Treasure::TreasureChestView;
using QELT::VFX::Treasure::TreasureEligibility;
using QELT::VFX::Treasure::TreasureThreadView;
using QELT::World::NetworkShipController;

// Most steps use this fixed frame length in seconds. Tests that need an exact moment pass their
// own step instead.
constexpr double Frame = 1.0 / 60.0;

// Runs the treasure effects on the real templates with a network client and an entity manager,
// because the effects find the ships through them. Time moves only when a test steps the engine,
// so moments can be checked to fractions of a frame.
class TreasureTest : public ::testing::Test {
protected:
    void SetUp() override {
        QELT::Settings::SettingsData::ResetForTests();
        // Set explicitly after the reset, so the tests do not depend on the setting's default.
        QELT::Settings::SettingsData::SetExtraVfxEnabled(true);
        QELT::Content::RegisterStationTemplates();
        QELT::Content::RegisterLootEffectTemplates();
        client = engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        // The link from client to manager is how TreasureEligibility reaches the ships; once the
        // client is destroyed, it finds nobody.
        client->RegisterEntityManager(manager);
        eng.Step(Frame);
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::Settings::SettingsData::ResetForTests();
    }
    // Puts a ship or chest into the world through the same packet the server sends. The
    // destination equals the position, so the ship has nowhere to sail and distances stay as
    // written. Zero hp makes a sunk ship, faction 0 one without a faction, and negative ids are
    // used for entities that are not players.
    NetworkShipController* Spawn(std::int32_t id, std::int32_t design, float x, float z, std::uint8_t faction = 0,
                                 std::int32_t hp = 100) {
        Packets::EntityEnterAOI e;
        e.EntityId = id;
        e.Position = {x, z};
        e.Destination = {x, z};
        e.DesignId = design;
        e.CurrentHp = hp;
        e.MaxHp = 100;
        e.FactionId = faction;
        e.IbSide = 255;
        manager->SpawnRemotePlayer(e);
        return manager->GetEntity(id);
    }
    // Runs whole frames until the time is reached, so it may end up to a frame late. The 1e-4
    // margin keeps float rounding from adding one frame more. A zero or negative duration returns
    // at once, which callers rely on when they compute the time left to a moment already reached.
    void RunFor(float seconds) {
        const float until = engine::Time::ScaledTime() + seconds;
        while (engine::Time::ScaledTime() < until - 1e-4f) eng.Step(Frame);
    }
    // Counts loaded objects that have the component; an object counts once. The callback returns
    // false so that the visit goes on through every object.
    template <typename T>
    static int Count() {
        int n = 0;
        engine::ForEachLoadedObject([&](engine::Object& o) {
            n += o.GetComponent<T>() != nullptr;
            return false;
        });
        return n;
    }
    // Makes a thread from a template at the chest's position and ties it to its target. Init sets
    // the time from which the first launch is counted. The path parameter lets a test use a
    // template with other timings.
    TreasureThreadView* Thread(engine::Object* chest, engine::Object* target, bool own = false,
                               std::string_view path = QELT::Content::TreasureThreadPath) {
        engine::Object* o = engine::Instantiate(*engine::Resources::LoadTemplate(path), chest->Position(),
                                                engine::Quaternion::Identity());
        auto* view = o->GetComponent<TreasureThreadView>();
        view->Init(chest, target, own);
        return view;
    }

    // Declared first, so the engine exists before the sound rig and outlives it.
    engine::TestEngine eng;
    QELT::Testing::SoundRig sound;
    QELT::Network::NetworkClient* client = nullptr;
    QELT::World::NetworkEntityManager* manager = nullptr;
};

// --- the thread ---

TEST_F(TreasureTest, ThreadPathRunsBetweenItsOffsetsAtItsOwnHeight) {
    // The chest and the ship stand at different heights, and neither may show in the path, which
    // keeps its own height of 0.3.
    engine::Object* chest = engine::Object::Create("Chest");
    chest->SetPosition({1.0f, 0.7f, 1.0f});
    engine::Object* ship = engine::Object::Create("Ship");
    struct Case {
        float distance;
        float a, b;
    };
    // a and b are the distances from the chest at which the path starts and ends. The rows fit a
    // start at 0.4 of the distance, at most 1.6, and an end 0.6 short of the ship but not before
    // the start. Distance 2 gives 0.8 and 1.4; at 0.5 the end would be negative, so both are 0.2;
    // at 20 the start is capped at 1.6 and the end is 19.4.
    const Case cases[] = {{2.0f, 0.8f, 1.4f}, {0.5f, 0.2f, 0.2f}, {20.0f, 1.6f, 19.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ship->SetPosition({1.0f, 3.0f, 1.0f + c.distance});  // along +z
        TreasureThreadView* thread = Thread(chest, ship);
        TreasureThreadView::PathFrame frame;
        ASSERT_TRUE(thread->TryPathFrame(frame));
        EXPECT_NEAR(frame.a, c.a, 1e-5f);
        EXPECT_NEAR(frame.b, c.b, 1e-5f);
        // The ends have no wave: they lie on the line at the path's absolute height.
        const engine::Vector3 start = thread->PathPoint(frame, 0.0f), end = thread->PathPoint(frame, 1.0f);
        EXPECT_NEAR(start.z, 1.0f + c.a, 1e-4f);
        EXPECT_NEAR(end.z, 1.0f + c.b, 1e-4f);
        EXPECT_NEAR(start.x, 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(start.y, 0.3f);
        engine::Destroy(&thread->GetObject());
    }
    // Closer than 0.001 on the water plane: nothing is drawn or moved.
    ship->SetPosition({1.0005f, 5.0f, 1.0f});
    TreasureThreadView* thread = Thread(chest, ship);
    // Full alpha, so that the missing distance is the one thing that holds the launches back.
    thread->SetAlpha(1.0f);
    TreasureThreadView::PathFrame frame;
    // The ship is 4.3 above the chest but 0.0005 away on the plane, so this also shows that height
    // does not count towards the distance.
    EXPECT_FALSE(thread->TryPathFrame(frame));
    RunFor(1.0f);
    for (const auto& p : thread->PathPoints()) EXPECT_EQ(p, engine::Vector3{});
    // A negative Launch marks a glint that is not in flight. The tests below use the same sign to
    // tell busy glints from free ones.
    for (const auto& g : thread->Glints()) EXPECT_LT(g.Launch, 0.0f);
}

TEST_F(TreasureTest, ThreadFlightsShortenInTheChargeSoThatGlintsLandBeforeTheOpeningEnds) {
    engine::Object* chest = engine::Object::Create("Chest");
    engine::Object* ship = engine::Object::Create("Ship");
    ship->SetPosition({0.0f, 0.0f, 6.0f});
    TreasureThreadView* thread = Thread(chest, ship);
    // An opening lasts 20 s, so progress 0.95 leaves 1 s and a flight of 0.8 s still lands in
    // time; at 0.99 there are 0.2 s left and the flight is 0.2 s. Up to half way the flight keeps
    // its normal 1.25 s.
    const struct {
        float progress, flight, interval;
    } cases[] = {{0.0f, 1.25f, 0.46f}, {0.5f, 1.25f, 0.46f}, {0.95f, 0.8f, 0.255f}, {0.99f, 0.2f, 0.091f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        thread->SetProgress(c.progress);
        EXPECT_NEAR(thread->LaunchFlight(), c.flight, 1e-4f);
    }
    // Alpha at or below 0.05 launches nothing; above it a glint leaves 0.2 s after Init.
    thread->SetProgress(0.95f);
    // Alpha 0.05 is the limit itself and still counts as invisible.
    thread->SetAlpha(0.05f);
    // Half a second is past the first launch time of 0.2 s, so a launch is already due when the
    // alpha rises and happens in the very next frame.
    RunFor(0.5f);
    for (const auto& g : thread->Glints()) EXPECT_LT(g.Launch, 0.0f);
    thread->SetAlpha(1.0f);
    eng.Step(Frame);
    ASSERT_GE(thread->Glints()[0].Launch, 0.0f);
    EXPECT_NEAR(thread->Glints()[0].Flight, 0.8f, 1e-4f);
    // The next launch is counted from the frame of this one, not from the moment the first was
    // due; otherwise the wait would already have run out and glints would leave in a row.
    EXPECT_NEAR(thread->NextLaunch() - engine::Time::ScaledTime(), 0.255f, 1e-3f);
    // The own ship's thread is drawn larger.
    TreasureThreadView* own = Thread(chest, ship, true);
    own->SetAlpha(1.0f);
    eng.Step(Frame);
    // The base width is 0.18. The own ship's new thread, at progress 0, is 1.3 times as wide. The
    // other thread is in its charge, where the check below takes a band of 1.125 plus or minus
    // 0.2.
    EXPECT_NEAR(own->line->WidthMultiplier() / 0.18f, 1.3f, 1e-3f);
    EXPECT_NEAR(thread->line->WidthMultiplier() / 0.18f, 1.0f + 0.25f * 0.5f * 1.0f, 0.2f);
}

TEST_F(TreasureTest, ABusyPoolLaunchesNothingUntilAGlintLandsAndTheBurstClosesEveryFlight) {
    // The timings are changed in the template, so the thread has them before Init runs. An
    // interval shorter than a frame makes a launch due in every frame, and a flight of 2 s keeps
    // the first glint in the air until all 32 have left.
    engine::Resources::RegisterTemplate("Test/SlowThread", [](engine::Object& o) {
        QELT::Content::BuildTreasureThread(o);
        auto* view = o.GetComponent<TreasureThreadView>();
        view->launchInterval = 0.01f;
        view->flightTime = 2.0f;
    });
    engine::Object* chest = engine::Object::Create("Chest");
    engine::Object* ship = engine::Object::Create("Ship");
    ship->SetPosition({8.0f, 0.0f, 0.0f});
    TreasureThreadView* thread = Thread(chest, ship, false, "Test/SlowThread");
    ASSERT_EQ(thread->Glints().size(), 32u);
    thread->SetAlpha(1.0f);
    // The first launch comes after 0.2 s, 32 frames take about 0.53 s, and 0.2 s are spare. That
    // makes 0.93 s, well before the first landing at about 2.2 s.
    RunFor(0.2f + 32 * 1.0f / 60.0f + 0.2f);
    const auto busy = [&] {
        return std::count_if(thread->Glints().begin(), thread->Glints().end(),
                             [](const TreasureThreadView::Glint& g) { return g.Launch >= 0.0f; });
    };
    ASSERT_EQ(busy(), 32);
    const float firstLaunch = thread->Glints()[0].Launch;
    eng.Step(Frame);
    // A launch was due in this frame too. With no free glint it is dropped and no flight is cut
    // short to make room.
    EXPECT_EQ(busy(), 32);
    // The first lands 2 s after its launch; the next frame launches again into its place.
    RunFor(firstLaunch + 2.0f - engine::Time::ScaledTime() + 0.02f);
    // A launch time at or after the old landing time proves that the place was used again and that
    // this is not the first flight still going on.
    EXPECT_GE(thread->Glints()[0].Launch, firstLaunch + 2.0f);

    thread->Burst();
    // A burst gives the glints in flight 0.3 s to land; the extra 0.02 s covers the frame in which
    // they are put away.
    RunFor(0.32f);
    EXPECT_EQ(busy(), 0);  // every glint in flight landed within 0.3 s
    RunFor(1.0f);
    EXPECT_EQ(busy(), 0);  // a burst thread launches nothing more
}

TEST_F(TreasureTest, ABurstLandsAGlintHalfWayFromWhereItWasAndFliesEightMoreInAThirdOfASecond) {
    engine::Object* chest = engine::Object::Create("Chest");
    engine::Object* ship = engine::Object::Create("Ship");
    ship->SetPosition({0.0f, 0.0f, 10.0f});
    TreasureThreadView* half = Thread(chest, ship);
    half->SetAlpha(1.0f);
    // One single step of 0.2 s reaches the first launch and no second one, so one glint alone is
    // in flight.
    eng.Step(0.2);
    // A reference into the pool: the values read through it after Burst are the changed ones.
    const TreasureThreadView::Glint& g0 = half->Glints()[0];
    ASSERT_GE(g0.Launch, 0.0f);
    ASSERT_LT(half->Glints()[1].Launch, 0.0f);
    // Steps straight to the middle of the flight, since whole frames would miss it by a fraction.
    eng.Step(g0.Launch + 0.5 * g0.Flight - engine::Time::ScaledTime());
    const float now = engine::Time::ScaledTime();
    const engine::Vector3 was = g0.T.Get()->Position();
    half->Burst();
    // Burst has to change Launch and Flight together. The glint must stay half way and land at now
    // + 0.3, which holds only if Flight becomes 0.6 and Launch moves to now - 0.3. With Flight
    // alone changed, the glint would jump along the path.
    EXPECT_NEAR((now - g0.Launch) / g0.Flight, 0.5f, 1e-4f);
    EXPECT_NEAR(g0.Launch + g0.Flight, now + 0.3f, 1e-4f);  // lands 0.3 s later
    EXPECT_TRUE(g0.Burst);
    // A step this small lets the view write the position again with the new times while hardly
    // moving the glint, so the two places can be compared.
    eng.Step(1e-4);
    EXPECT_NEAR(g0.T.Get()->Position().z, was.z, 0.05f);  // it keeps its place on the path
    engine::Destroy(&half->GetObject());

    TreasureThreadView* thread = Thread(chest, ship);
    // Called right after Init, before the first regular launch is due, so the glints counted below
    // all come from the burst.
    thread->Burst();
    int flying = 0;
    for (std::size_t i = 0; i < thread->Glints().size(); ++i) {
        const auto& g = thread->Glints()[i];
        if (g.Launch < 0.0f) continue;
        ++flying;
        EXPECT_LT(i, 8u);
        EXPECT_FLOAT_EQ(g.Flight, 0.3f);
        EXPECT_TRUE(g.Burst);
    }
    EXPECT_EQ(flying, 8);
    // Half of the 0.3 s flight, where the hop stands clearly above the path's height of 0.3.
    RunFor(0.15f);
    const auto* glint = thread->Glints()[0].T.Get();
    EXPECT_TRUE(glint->ActiveSelf());
    EXPECT_GT(glint->Position().y, 0.3f);  // on its hop above the path
    RunFor(0.2f);
    // After 0.35 s the flight is over. The glint's object is switched off and not destroyed, since
    // the pool uses it again.
    EXPECT_FALSE(glint->ActiveSelf());
}

// --- the ring ---

TEST_F(TreasureTest, RunesLightOneEveryTenthOfTheOpeningWithAClick) {
    // remaining is what the server reports in seconds, so an opening can be joined late. preLit
    // counts runes that were lit before this client saw the ring; they make no click.
    struct Case {
        float remaining;
        int preLit;
        std::vector<std::pair<float, int>> litAfter;  // seconds after the start, runes lit by then
        int clicks;
    };
    // Ten runes over 20 s give one every 2 s, the first at once. With 5 s left the opening is at
    // 0.75: eight runes are lit silently, the ninth follows at 0.8, which is 1 s later, and the
    // tenth at 0.9, 3 s later, so two clicks are heard. With 19.7 s left the small delay still
    // counts as a fresh start, and the first rune clicks.
    const Case cases[] = {{20.0f, 0, {{0.0f, 1}, {1.9f, 1}, {2.05f, 2}, {17.9f, 9}, {18.05f, 10}}, 10},
                          {5.0f, 8, {{0.0f, 8}, {0.95f, 8}, {1.05f, 9}, {2.9f, 9}, {3.05f, 10}}, 2},
                          {19.7f, 0, {{0.0f, 1}}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        TreasureChannelFx* ring =
            TreasureChannelFx::Create(*engine::Resources::LoadTemplate(QELT::Content::TreasureChannelPath),
                                      {5.0f, 2.0f, 5.0f}, 77);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->GetObject().Name(), "TreasureChannel_77");
        // Created at height 2, the ring still lies on the sea plane.
        EXPECT_NEAR(ring->GetObject().Position().y, 0.0f, 1e-6f);
        // Clears the sounds of the previous case, so the click count belongs to this ring alone.
        sound.Clear();
        ring->BeginChannel(5, 2, c.remaining);
        EXPECT_EQ(ring->OpenerId(), 5);
        int preLit = 0;
        // LitLongAgo marks a rune that was already lit when the channel began. It differs from
        // NotLit and from a real time, so it counts as lit in the check below.
        for (float at : ring->RuneLitAt()) preLit += at == TreasureChannelFx::LitLongAgo;
        EXPECT_EQ(preLit, c.preLit);
        const float start = engine::Time::ScaledTime();
        for (const auto& [after, lit] : c.litAfter) {
            // For an entry at 0 s this runs nothing, and the frame after it is the ring's first in
            // the channel.
            RunFor(start + after - engine::Time::ScaledTime());
            eng.Step(Frame);
            int n = 0;
            for (float at : ring->RuneLitAt()) n += at != TreasureChannelFx::NotLit;
            EXPECT_EQ(n, lit) << after;
        }
        EXPECT_EQ(sound.Count(QELT::Audio::SfxId::RuneClick), c.clicks);
        ring->Release();
        eng.Step(Frame);
    }
    // LitCount itself, and the ring's ten runes on the claim radius, rune 0 on +z.
    const struct {
        // The share of the opening that has passed gives floor(10 f) + 1 runes, at most 10: 0.75
        // gives 8, and 1.0 stays at 10 instead of 11. A negative share lights none.
        float f;
        int n;
    } counts[] = {{0.0f, 1}, {0.0999f, 1}, {0.1f, 2}, {0.75f, 8}, {0.9f, 10}, {1.0f, 10}, {-1.0f, 0}};
    for (const auto& c : counts) EXPECT_EQ(TreasureChannelFx::LitCount(c.f), c.n) << c.f;
    TreasureChannelFx* ring = TreasureChannelFx::Create(
        *engine::Resources::LoadTemplate(QELT::Content::TreasureChannelPath), {0.0f, 0.0f, 0.0f}, 1);
    const engine::Vector3 rune0 = ring->Runes()[0]->GetObject().LocalPosition();
    const engine::Vector3 rune1 = ring->Runes()[1]->GetObject().LocalPosition();
    EXPECT_NEAR(rune0.z, 10.0f, 1e-4f);
    EXPECT_NEAR(rune0.y, -0.03f, 1e-6f);
    // Ten runes stand 36 degrees apart on a radius of 10, so rune 1 is at x = 10 sin 36 = 5.88. A
    // positive x next to rune 0 on +z makes the order clockwise.
    EXPECT_NEAR(rune1.x, 10.0f * std::sin(36.0f * 3.14159265f / 180.0f), 1e-3f);  // clockwise from above
    EXPECT_NE(ring->Runes()[0]->GetSprite(), ring->Runes()[1]->GetSprite());
}

TEST_F(TreasureTest, GlyphsComeFromTheTopRowDownAndACellOutsideTheAtlasKeepsTheTemplateSprite) {
    // Four columns in a width of 128 give cells of 32 pixels, and a height of 64 holds two rows of
    // them, eight glyphs in all.
    auto atlas = std::make_shared<engine::Texture2D>("Atlas", 128, 64);  // 4 x 2 cells: glyphs 8 and 9 fall outside
    const auto* glyphs = TreasureChannelFx::Glyphs(atlas, 4);
    ASSERT_NE(glyphs, nullptr);
    // Sprite rectangles count y from the bottom, so the top row starts at y = 32. Glyph 5 is
    // column 1 of the second row, at x = 32 and y = 0. Glyph 8 would need a third row below 0 and
    // stays null.
    EXPECT_EQ((*glyphs)[0]->GetRect().y, 32.0f);
    EXPECT_EQ((*glyphs)[5]->GetRect().x, 32.0f);
    EXPECT_EQ((*glyphs)[5]->GetRect().y, 0.0f);
    EXPECT_EQ((*glyphs)[8], nullptr);
    // The same atlas and column count give back the same array, so several rings share their
    // sprites. Comparing the pointers proves it.
    EXPECT_EQ(TreasureChannelFx::Glyphs(atlas, 4), glyphs);  // cut once
    EXPECT_EQ(TreasureChannelFx::Glyphs(atlas, 0), nullptr);
    EXPECT_EQ(TreasureChannelFx::Glyphs(nullptr, 4), nullptr);
    // The lambda holds its own shared pointer to the atlas, so the texture lives as long as the
    // template is registered.
    engine::Resources::RegisterTemplate("Test/SmallAtlasRing", [atlas](engine::Object& o) {
        QELT::Content::BuildTreasureChannel(o);
        o.GetComponent<TreasureChannelFx>()->glyphAtlas = atlas;
    });
    TreasureChannelFx* ring =
        TreasureChannelFx::Create(*engine::Resources::LoadTemplate("Test/SmallAtlasRing"), {}, 3);
    EXPECT_EQ(ring->Runes()[7]->GetSprite(), (*glyphs)[7]);
    // A null glyph must not reach the renderer: the rune keeps the sprite of the template it was
    // copied from.
    EXPECT_EQ(ring->Runes()[8]->GetSprite(), ring->runeTemplate->GetSprite());
    EXPECT_NE(ring->Runes()[8]->GetSprite(), nullptr);
}

TEST_F(TreasureTest, FinishTakesTheRarityColourFlashesTheRestAndTheRingGrowsAndGoes) {
    // Tiers 0 to 3 have a colour each. Tier 255 stands for none, and then the ring keeps the
    // colour it had: that of the opener's relation if the opening was seen, or the idle one.
    struct Case {
        std::uint8_t tier;
        bool seen;  // the opening was seen
        engine::Color color;
    };
    const Case cases[] = {{0, true, {0xE6 / 255.0f, 0xE6 / 255.0f, 0xE6 / 255.0f, 1}},
                          {1, true, {0x4D / 255.0f, 0xA6 / 255.0f, 1.0f, 1}},
                          {2, false, {0xB3 / 255.0f, 0x6B / 255.0f, 1.0f, 1}},
                          {3, true, {1.0f, 0xC5 / 255.0f, 0x3D / 255.0f, 1}},
                          {255, true, {0.95f, 0.27f, 0.25f, 1}},  // the enemy relation colour stays
                          {255, false, {1.0f, 0.8f, 0.42f, 1}}};  // the idle colour
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tier));
        // A Ref and not a plain pointer, because the ring destroys itself at the end of the finish
        // and the last check has to notice that.
        engine::Ref<TreasureChannelFx> ring = TreasureChannelFx::Create(
            *engine::Resources::LoadTemplate(QELT::Content::TreasureChannelPath), {}, 4);
        // 10 s left of 20 puts the ring half way, where LitCount(0.5) gives 6 lit runes.
        if (c.seen) ring->BeginChannel(5, 3, 10.0f);
        eng.Step(Frame);
        // Read before Finish and with no step in between, so a rune lit by Finish carries exactly
        // this time and can be compared with ==.
        const float at = engine::Time::ScaledTime();
        ring->Finish(c.tier);
        EXPECT_EQ(ring->GetMode(), TreasureChannelFx::Mode::Finishing);
        EXPECT_EQ(ring->OpenerId(), 0);
        const engine::Color color = ring->RuneColor();
        EXPECT_NEAR(color.r, c.color.r, 1e-3f);
        EXPECT_NEAR(color.g, c.color.g, 1e-3f);
        EXPECT_NEAR(color.b, c.color.b, 1e-3f);
        int flashing = 0;
        for (float litAt : ring->RuneLitAt()) flashing += litAt == at;
        // Finish lights what was still dark: 10 - 6 = 4 runes after a seen opening, and all ten
        // when the ring was idle.
        EXPECT_EQ(flashing, c.seen ? 4 : 10);  // 6 of 10 were lit half way
        ring->BeginChannel(5, 3, 10.0f);  // ignored while finishing
        ring->Release();                  // ignored too
        EXPECT_EQ(ring->GetMode(), TreasureChannelFx::Mode::Finishing);
        RunFor(0.45f);
        ASSERT_TRUE(ring.Get());
        // The finish takes 0.9 s and the ring grows by 0.3 in that time. At 0.45 s it is half way,
        // at a scale of 1.15; half a second later it is past the end and gone.
        EXPECT_NEAR(ring->GetObject().LocalScale().x, 1.0f + 0.5f * 0.3f, 0.02f);
        RunFor(0.5f);
        EXPECT_FALSE(ring.Get());
    }
}

TEST_F(TreasureTest, SharingShipsGetThreadsThatFadeWhenTheyLeaveAndACancelFadesEverything) {
    // Ship 5 opens the chest, ship 6 of the same faction is 9 away and inside the claim radius of
    // 10, and ship 8 is close but of another faction. That makes two threads.
    Spawn(-7, QELT::World::GameConstants::DesignIds::TreasureChest, 0.0f, 0.0f);
    NetworkShipController* opener = Spawn(5, 1, 3.0f, 0.0f, 2);
    NetworkShipController* ally = Spawn(6, 1, 0.0f, 9.0f, 2);
    Spawn(8, 1, 2.0f, 2.0f, 3);  // another faction
    eng.Step(Frame);
    TreasureChannelFx* ring = TreasureChannelFx::Create(
        *engine::Resources::LoadTemplate(QELT::Content::TreasureChannelPath), {}, -7);
    ring->BeginChannel(5, 2, 20.0f);
    eng.Step(Frame);
    ASSERT_EQ(ring->Threads().size(), 2u);
    EXPECT_EQ(Count<TreasureThreadView>(), 2);
    const TreasureChannelFx::Thread& allyThread = ring->Threads().at(6);
    ASSERT_TRUE(allyThread.View.Get());
    EXPECT_EQ(allyThread.View->GetObject().Name(), "TreasureThread_6");
    EXPECT_EQ(allyThread.View->Target(), &ally->GetObject());
    RunFor(0.35f);
    // After 0.35 s the fade-in is over. Starting from full alpha is what makes the values of the
    // fade-out below predictable.
    EXPECT_FLOAT_EQ(ring->Threads().at(6).Alpha, 1.0f);
    // The ally sails out of the radius: its thread fades over 0.3 s and goes.
    ally->GetObject().SetPosition({0.0f, 0.0f, 10.5f});
    RunFor(0.15f);
    ASSERT_EQ(ring->Threads().count(6), 1u);
    // Half of the 0.3 s fade has passed. One frame changes the alpha by (1 / 60) / 0.3 = 0.056, so
    // the tolerance of 0.06 allows for a single frame.
    EXPECT_NEAR(ring->Threads().at(6).Alpha, 0.5f, 0.06f);
    RunFor(0.2f);
    // At the end of the fade both the map entry and the thread's object go. An entry that stayed
    // would keep a faded thread tied to a ship that is out of range.
    EXPECT_EQ(ring->Threads().count(6), 0u);
    EXPECT_EQ(Count<TreasureThreadView>(), 1);
    // A cancel: runes and the opener's thread fade over 0.3 s, then nothing is lit.
    ring->CancelChannel();
    // The mode changes at once, while the runes and the thread are still fading. Idle therefore
    // does not mean that the ring is dark yet.
    EXPECT_EQ(ring->GetMode(), TreasureChannelFx::Mode::Idle);
    RunFor(0.15f);
    EXPECT_TRUE(ring->Runes()[0]->Enabled());
    RunFor(0.2f);
    EXPECT_FALSE(ring->Runes()[0]->Enabled());
    // When the fade ends the lit times are reset too, so a later opening starts with every rune
    // dark.
    for (float at : ring->RuneLitAt()) EXPECT_EQ(at, TreasureChannelFx::NotLit);
    EXPECT_TRUE(ring->Threads().empty());
    EXPECT_EQ(Count<TreasureThreadView>(), 0);
    (void)opener;
}

// Ships stand on both sides of each rule: in or out of the radius, own or other faction, afloat or
// sunk, player or not, active or not. The expected sets then show which rule let a ship in or kept
// it out.
TEST_F(TreasureTest, TheOpenerAndItsFactionWithinTheClaimRadiusShare) {
    Spawn(5, 1, 3.0f, 0.0f, 2);            // the opener
    Spawn(6, 1, 0.0f, 9.99f, 2);           // an ally at the rim
    Spawn(7, 1, 7.2f, 7.2f, 2);            // an ally just outside (10.18)
    Spawn(8, 1, 2.0f, 2.0f, 3);            // another faction
    Spawn(9, 1, 1.0f, 1.0f, 2, 0);         // a sunk ally
    Spawn(-50, 1, 1.0f, 0.0f, 2);          // not a player
    NetworkShipController* away = Spawn(10, 1, 1.0f, 2.0f, 2);
    eng.Step(Frame);
    // The ship is near enough and of the right faction, so being inactive is the one thing that
    // keeps it out of every set below.
    away->GetObject().SetActive(false);     // left the area of interest
    struct Case {
        const char* what;
        std::int32_t opener;
        std::uint8_t faction;
        std::set<std::int32_t> sharing;
    };
    // Faction 0 means none, so it does not join ships together and the opener shares alone. An
    // opener that is not in view adds nobody itself, but its faction's ships still share.
    const Case cases[] = {{"opener of faction 2", 5, 2, {5, 6}},
                          {"opener without a faction", 5, 0, {5}},
                          {"opener of faction 3", 8, 3, {8}},
                          {"an opener not in view", 99, 2, {5, 6}},
                          {"nobody", 99, 0, {}}};
    // Starts with a null entry to show that Collect empties the list before filling it. A leftover
    // null would be dereferenced in the loop below.
    std::vector<NetworkShipController*> result{nullptr};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The chest is at height 4 and the distance is measured on the sea plane. With the height
        // included, the ally at 9.99 would be 10.8 away and would drop out.
        TreasureEligibility::Collect({0.0f, 4.0f, 0.0f}, c.opener, c.faction, result);
        std::set<std::int32_t> ids;
        for (const auto* ship : result) ids.insert(ship->networkPlayerId);
        EXPECT_EQ(ids, c.sharing);
        // The set drops duplicates, so equal sizes prove that no ship is listed twice, not even
        // the opener, who qualifies by id and by faction.
        EXPECT_EQ(ids.size(), result.size());
    }
    // Without a network client nobody shares.
    engine::Destroy(&client->GetObject());
    TreasureEligibility::Collect({}, 5, 2, result);
    EXPECT_TRUE(result.empty());
}

// --- the finale ---

TEST_F(TreasureTest, TheFinaleOpensFlaresThrowsCoinsOnceSinksAndGoes) {
    NetworkShipController* rewarded = Spawn(5, 1, 6.0f, 0.0f);
    eng.Step(Frame);
    // Builds by hand the copy the chest view makes for its finale: a chest instance without the
    // view, with the finale in its place.
    engine::Object* copy = engine::Instantiate(
        *engine::Resources::LoadTemplate("Ships/Loot/TreasureChest"), {0.0f, 0.0f, 0.0f}, engine::Quaternion::Identity());
    auto* view = copy->GetComponent<TreasureChestView>();
    ASSERT_NE(view, nullptr);
    // Lid and gold renderer are read from the view before it is destroyed. They belong to the
    // copied model, so the pointers stay valid afterwards.
    engine::Object* lid = view->lid.Get();
    engine::Renderer* gold = view->goldRenderer.Get();
    const engine::Vector4 base{0.9f, 0.65f, 0.2f, 1.0f};
    engine::Destroy(view);
    auto* finale = copy->AddComponent<TreasureChestFinale>();
    finale->Init(lid, engine::Quaternion::Identity(), gold, 1, base, engine::Resources::LoadTemplate(QELT::Content::BankCoinFlightPath),
                 {rewarded, nullptr});
    // The null entry of the list is dropped, so a ship that has gone since the reward does not
    // count as a target.
    EXPECT_EQ(finale->TargetCount(), 1u);
    eng.Step(Frame);  // the finale's first run
    // The start time is set in the finale's first frame and not in Init, so it is read after a
    // step.
    const float start = finale->StartTime();
    engine::Ref<engine::Object> alive = copy;
    // Reads the emission that was really set on the gold's material slot 1 and divides it by the
    // base colour, which gives the glow factor.
    const auto glowNow = [&] {
        engine::MaterialPropertyBlock block;
        gold->GetPropertyBlock(block, 1);
        return block.GetVector(TreasureChestFinale::EmissionId()).x / base.x;
    };
    // atan2 is used because the lid opens to 110 degrees, past the upright position, where the
    // sine alone could not tell 110 from 70.
    const auto lidAngle = [&] {
        // The lid turns about its local x axis: its forward tips up.
        const engine::Vector3 f = lid->LocalRotation() * engine::Vector3::Forward();
        return std::atan2(f.y, f.z) * 180.0f / 3.14159265f;
    };
    struct Case {
        float t;
        float glow, lid, depth, roll;
        bool coins;
    };
    // The glow climbs from 1 to 7 in 0.35 s, so at 0.1 s it is 1 + 6 x 0.1 / 0.35 = 2.71. It falls
    // to 3 by 0.95 s and holds until 2.3 s, when the chest begins to sink. At 3.2 s it is down to
    // 1.5, with the chest sunk by 0.875 and rolled by 3.5 degrees. A lid of -1 means that the
    // angle is not checked.
    const Case cases[] = {{0.1f, 1.0f + 6.0f * 0.1f / 0.35f, -1.0f, 0.0f, 0.0f, false},
                          {0.35f, 7.0f, 110.0f, 0.0f, 0.0f, true},
                          {0.95f, 3.0f, 110.0f, 0.0f, 0.0f, true},
                          {2.3f, 3.0f, 110.0f, 0.0f, 0.0f, true},
                          {3.2f, 1.5f, 110.0f, 0.875f, 3.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // One step leads from case to case, so everything has to follow from the time since the
        // start and not from the number of frames run.
        eng.Step(start + c.t - engine::Time::ScaledTime());
        EXPECT_NEAR(engine::Time::ScaledTime() - start, c.t, 1e-4f);
        EXPECT_NEAR(glowNow(), c.glow, 1e-3f);
        EXPECT_NEAR(finale->AppliedGlow(), c.glow, 1e-3f);
        if (c.lid > 0.0f) EXPECT_NEAR(lidAngle(), c.lid, 0.05f);
        EXPECT_NEAR(copy->Position().y, -c.depth, 1e-3f);
        EXPECT_NEAR(copy->EulerAngles().z, c.roll, 1e-2f);
        EXPECT_EQ(finale->CoinsLaunched(), c.coins);
    }
    EXPECT_EQ(Count<QELT::Effects::BankDepositView>() > 0 || finale->CoinsLaunched(), true);
    eng.Step(start + 4.1f - engine::Time::ScaledTime());
    EXPECT_FALSE(alive.Get());
    // Lid at 0.2 s swings past its final angle.
    EXPECT_GT(TreasureChestFinale::EaseOutBack(0.2f / 0.35f) * 110.0f, 110.0f);
}

TEST_F(TreasureTest, ALateFirstFrameLaunchesTheCoinsInThatFrameOnce) {
    NetworkShipController* a = Spawn(5, 1, 6.0f, 0.0f);
    NetworkShipController* b = Spawn(6, 1, -6.0f, 0.0f);
    eng.Step(Frame);
    engine::Object* copy = engine::Object::Create("TreasureChestFinale");
    auto* finale = copy->AddComponent<TreasureChestFinale>();
    // Lid and gold are null here. The finale must run without them, and it still keeps the glow
    // value that is checked at the end.
    finale->Init(nullptr, engine::Quaternion::Identity(), nullptr, 1, {},
                 engine::Resources::LoadTemplate(QELT::Content::BankCoinFlightPath), {a, b});
    // This frame fixes the start time. Without it the slow step below would itself be the first
    // frame, at time 0 of the finale, and no coins would be due.
    eng.Step(Frame);  // started
    const int before = Count<QELT::Effects::BankDepositView>();
    // The coins are due at 0.35 s. A frame that jumps from before that moment to after it must
    // still launch them, and the frames that follow must not repeat it.
    eng.Step(0.4);  // one slow frame past the coins' time
    EXPECT_TRUE(finale->CoinsLaunched());
    EXPECT_EQ(Count<QELT::Effects::BankDepositView>(), before + 2);  // one flight per rewarded ship
    eng.Step(Frame);
    EXPECT_EQ(Count<QELT::Effects::BankDepositView>(), before + 2);
    // The finale is at 0.4 s plus a frame, 0.417 s, and the glow is on its way down from 7 to 3
    // over 0.6 s: 7 - 4 x 0.067 / 0.6 = 6.56.
    EXPECT_FLOAT_EQ(finale->AppliedGlow(), 7.0f - 4.0f * (0.4f + float(Frame) - 0.35f) / 0.6f);
}

// --- the chest view ---

class ChestViewTest : public TreasureTest {
protected:
    // The base fixture comes first, since Spawn needs its manager and templates. Chest B stands 40
    // away, far outside the claim radius of A, so the two cannot share ships.
    void SetUp() override {
        TreasureTest::SetUp();
        chestA = Spawn(-7, QELT::World::GameConstants::DesignIds::TreasureChest, 0.0f, 0.0f);
        chestB = Spawn(-8, QELT::World::GameConstants::DesignIds::TreasureChest, 40.0f, 0.0f);
        opener = Spawn(5, 1, 4.0f, 0.0f, 2);
        // The frames let the views learn which chest their entity shows before a test looks at
        // them.
        eng.StepFrames(2, Frame);
        viewA = View(chestA);
        viewB = View(chestB);
    }
    // The view sits in the entity's hierarchy, so children are searched as well. A chest that
    // failed to spawn gives null instead of a crash in SetUp.
    static TreasureChestView* View(NetworkShipController* chest) {
        return chest ? chest->GetObject().GetComponentInChildren<TreasureChestView>() : nullptr;
    }
    // Feeds the client store and touches no view, so the tests also cover the way from the store
    // to the views. By default there is no tier, and the faction is that of the opener spawned in
    // SetUp.
    static void Update(std::int32_t chest, Packets::TreasureOpenState state, std::int32_t opener,
                       std::int32_t remainingMs = 0, std::uint8_t tier = Packets::TreasureOpenUpdate::NoTier,
                       std::uint8_t faction = 2) {
        Packets::TreasureOpenUpdate u;
        u.ChestId = chest;
        u.OpenerId = opener;
        u.FactionId = faction;
        u.State = state;
        u.RemainingMs = remainingMs;
        u.Tier = tier;
        QELT::State::TreasureClientState::Apply(u);
    }

    NetworkShipController* chestA = nullptr;
    NetworkShipController* chestB = nullptr;
    NetworkShipController* opener = nullptr;
    TreasureChestView* viewA = nullptr;
    TreasureChestView* viewB = nullptr;
};

TEST_F(ChestViewTest, UpdatesReachOnlyTheirChestAndALateStartBeginsThreeQuartersOn) {
    ASSERT_NE(viewA, nullptr);
    ASSERT_NE(viewB, nullptr);
    EXPECT_EQ(viewA->ChestId(), -7);
    EXPECT_EQ(viewB->ChestId(), -8);
    ASSERT_NE(viewA->Fx(), nullptr);  // the idle ring exists as soon as the chest is known
    EXPECT_EQ(viewA->Fx()->GetObject().Name(), "TreasureChannel_-7");
    Update(-7, Packets::TreasureOpenState::Started, 5, 5000);
    EXPECT_TRUE(viewA->Channel());
    EXPECT_FALSE(viewB->Channel());
    // 5000 ms left of 20 s: 1 - 5 / 20 = 0.75.
    EXPECT_FLOAT_EQ(viewA->StartFraction(), 0.75f);
    EXPECT_EQ(viewA->Fx()->OpenerId(), 5);
    // The first hop is due 0.3 s after the start.
    EXPECT_NEAR(viewA->NextHop() - engine::Time::ScaledTime(), 0.3f, 1e-5f);
    RunFor(0.35f);
    // At 0.35 s the hop has begun about 0.05 s ago, which the tolerance of 0.06 takes in.
    EXPECT_NEAR(viewA->HopStart(), engine::Time::ScaledTime(), 0.36f - 0.3f);
    // The glow climbs towards 1 + 0.75 x 3 and beyond at a hop's top.
    RunFor(1.0f);
    EXPECT_GT(viewA->Glow(), 3.0f);
    // The other chest has no opening and stays at the resting glow of 1.
    EXPECT_FLOAT_EQ(viewB->Glow(), 1.0f);
    EXPECT_EQ(viewA->Fx()->Threads().count(5), 1u);
    // A restart takes the new remaining time.
    Update(-7, Packets::TreasureOpenState::Started, 5, 20000);
    EXPECT_FLOAT_EQ(viewA->StartFraction(), 0.0f);
    // Other state values and updates for unknown chests change nothing.
    Update(-7, static_cast<Packets::TreasureOpenState>(9), 5);
    Update(-99, Packets::TreasureOpenState::Cancelled, 5);
    // Covers both updates above: neither the unknown state nor the cancel meant for another chest
    // has ended this opening.
    EXPECT_TRUE(viewA->Channel());
    Update(-7, Packets::TreasureOpenState::Cancelled, 5);
    EXPECT_FALSE(viewA->Channel());
    // The ring stays with the chest after a cancel and goes back to idle, ready for the next
    // opening.
    EXPECT_EQ(viewA->Fx()->GetMode(), TreasureChannelFx::Mode::Idle);
}

TEST_F(ChestViewTest, OnlyTheOpenersRejectionEndsTheOpening) {
    Update(-7, Packets::TreasureOpenState::Started, 5, 20000);
    Update(-7, Packets::TreasureOpenState::Rejected, 6);  // someone else tried: busy
    EXPECT_TRUE(viewA->Channel());
    EXPECT_EQ(viewA->Fx()->OpenerId(), 5);
    Update(-7, Packets::TreasureOpenState::Rejected, 5);
    EXPECT_FALSE(viewA->Channel());
    // Opener id 0 means that nobody is opening, in the ring as after a finish.
    EXPECT_EQ(viewA->Fx()->OpenerId(), 0);
}

TEST_F(ChestViewTest, AnOpeningHidesTheChestAndPlaysTheFinaleWithCoinsForTheOwnShipOnce) {
    // The own ship can be rewarded through sharing or through the tier sent to this client. The
    // third case meets both conditions, and the ship must still be listed once, or it would get
    // two coin flights.
    struct Case {
        const char* what;
        std::uint8_t tier;
        bool ownInRadius;
        std::int32_t opener;
        std::size_t rewarded;
        int own;  // times the own ship is among them
    };
    // Faction 0: only the opener shares; a tier adds the own ship, once.
    const Case cases[] = {{"no tier", Packets::TreasureOpenUpdate::NoTier, false, 5, 1, 0},
                          {"a tier, own ship out of the radius", 2, false, 5, 2, 1},
                          {"a tier, the own ship opened it", 1, true, 42, 1, 1}};
    // The cases run in one scene with the same chest, so the end of the loop has to bring back the
    // chest id and remove the own ship.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At x = -3 the own ship is inside the claim radius of 10, at x = 12 outside it. In the
        // second case the tier alone brings the reward.
        ASSERT_TRUE(manager->SpawnLocalPlayer(42, c.ownInRadius ? engine::Vector3{-3.0f, 0.0f, 0.0f}
                                                                : engine::Vector3{12.0f, 0.0f, 0.0f}));
        eng.Step(Frame);
        // Kept before the update because the view lets go of the ring on the opening; this Ref is
        // then the way to check that the ring lives on and finishes by itself.
        engine::Ref<TreasureChannelFx> ring = viewA->Fx();
        Update(-7, Packets::TreasureOpenState::Opened, c.opener, 0, c.tier, 0);
        EXPECT_TRUE(viewA->Hidden());
        EXPECT_EQ(viewA->Fx(), nullptr);
        ASSERT_TRUE(ring.Get());
        EXPECT_EQ(ring->GetMode(), TreasureChannelFx::Mode::Finishing);  // the unseen opening's idle ring finishes
        EXPECT_EQ(viewA->Rewarded().size(), c.rewarded);
        EXPECT_EQ(std::count(viewA->Rewarded().begin(), viewA->Rewarded().end(), manager->LocalPlayer()), c.own);
        // The true argument takes in inactive children too, so no part of the chest stays visible
        // beside the finale's copy.
        for (engine::Renderer* r : viewA->GetComponentsInChildren<engine::Renderer>(true)) EXPECT_FALSE(r->Enabled());
        auto* finaleObject = engine::FindFirstObjectOfType<TreasureChestFinale>();
        ASSERT_NE(finaleObject, nullptr);
        engine::Object& copy = finaleObject->GetObject();
        EXPECT_EQ(copy.Name(), "TreasureChestFinale");
        // The copy has no parent, so hiding the chest or giving its pooled entity another id does
        // not touch the finale.
        EXPECT_EQ(copy.Parent(), nullptr);
        // A view left on the copy would act as a second chest next to the real one.
        EXPECT_EQ(copy.GetComponent<TreasureChestView>(), nullptr);
        EXPECT_EQ(finaleObject->TargetCount(), c.rewarded);
        // The chest's renderers are off by now, so the copy has to show its own or the finale
        // would be invisible.
        for (engine::Renderer* r : copy.GetComponentsInChildren<engine::Renderer>(true)) EXPECT_TRUE(r->Enabled());
        // After the opening the view does nothing until its entity shows another chest.
        Update(-7, Packets::TreasureOpenState::Started, 5, 20000);
        EXPECT_FALSE(viewA->Channel());
        // The finale is over by 4.1 s. The chest stays hidden and gets no new ring afterwards,
        // because its entity still carries the opened chest's id.
        RunFor(4.2f);
        EXPECT_EQ(engine::FindFirstObjectOfType<TreasureChestFinale>(), nullptr);
        EXPECT_TRUE(viewA->Hidden());
        EXPECT_EQ(viewA->Fx(), nullptr);
        // Entities are pooled, so the same view can come to stand for another chest. The changed
        // id is what brings back its renderers and gives it a new idle ring.
        chestA->networkPlayerId = -17;  // the pooled entity shows another chest
        eng.Step(Frame);
        EXPECT_FALSE(viewA->Hidden());
        EXPECT_EQ(viewA->ChestId(), -17);
        EXPECT_NE(viewA->Fx(), nullptr);
        // Back to -7, which counts as another chest again, so the next case's update finds a
        // visible view with a ring.
        chestA->networkPlayerId = -7;
        eng.Step(Frame);
        manager->DespawnLocalPlayer();
        eng.Step(Frame);
    }
}

TEST_F(ChestViewTest, APooledEntityWithoutAnIdIsNoChest) {
    // A pooled entity that is not in use carries this id. The view turns it into chest id 0, has
    // no ring, and lets an update addressed to -1 start nothing.
    chestA->networkPlayerId = TreasureChestView::NoEntityId;
    eng.Step(Frame);
    EXPECT_EQ(viewA->ChestId(), 0);
    EXPECT_EQ(viewA->Fx(), nullptr);
    Update(-1, Packets::TreasureOpenState::Started, 5, 20000);
    EXPECT_FALSE(viewA->Channel());
    // Disabling releases the ring and forgets the chest.
    engine::Ref<TreasureChannelFx> ring = viewB->Fx();
    // No frame is run before the checks, so the ring has to be gone as soon as the view is
    // disabled. A later frame would be too late, because a disabled view could not clean up after
    // itself.
    viewB->SetEnabled(false);
    EXPECT_FALSE(ring.Get());
    EXPECT_EQ(viewB->ChestId(), 0);
}

}  // namespace
