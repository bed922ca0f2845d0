// Area zones: how far into its life a zone is when it arrives, when it counts
// as freshly cast, when the manager removes it by itself, and how it is
// tinted, as tables on the fake clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <memory>

#include "content/ShipTemplate.h"
#include "effects/SlowFieldZoneView.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "hud/EntityNameplate.h"
#include "input/settings/SettingsData.h"
#include "protocol/SessionPackets.h"
#include "state/GuildClientState.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/WorldPackets.h"
#include "world/AoeZoneManager.h"
#include "world/NetworkEntityManager.h"

namespace {

using QELT::Effects::SlowFieldZoneView;
using QELT::Network::NetworkTime;
using QELT::World::AoeZoneManager;
using Relation = AoeZoneManager::ZoneRelation;

class AoeZoneTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    AoeZoneManager* zones = nullptr;
    QELT::Network::NetworkClient* client = nullptr;
    QELT::World::NetworkEntityManager* entities = nullptr;

    void SetUp() override {
        QELT::Settings::SettingsData::ResetForTests();
        engine::SceneManager::RegisterScene("ZoneTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("ZoneTest");
        eng.Step(0.0);
        NetworkTime::Reset();
        engine::Resources::RegisterTemplate("Test/Decal", [](engine::Object& root) {
            root.AddComponent<SlowFieldZoneView>();
            root.SetLocalRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
        });
        engine::Resources::RegisterTemplate("Test/Burst", [](engine::Object&) {});
        QELT::Content::ShipTemplateWith("Test/Ship",
                                  [](engine::Object& root) { root.AddComponent<QELT::Hud::EntityNameplate>(); });
        zones = engine::Object::Create("Zones")->AddComponent<AoeZoneManager>();
        zones->zoneDecalPrefab = engine::Resources::LoadTemplate("Test/Decal");
        zones->castBurstPrefab = engine::Resources::LoadTemplate("Test/Burst");
    }
    void TearDown() override {
        QELT::State::GuildClientState::Reset();
        QELT::Settings::SettingsData::ResetForTests();
        NetworkTime::Reset();
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    void Sync() {
        for (int i = 0; i < NetworkTime::MinSamplesForSync; ++i) NetworkTime::OnLatencySample(10, 0);
        ASSERT_TRUE(NetworkTime::IsSynced());
    }
    void WithClient() {
        client = engine::Object::Create("Net")->AddComponent<QELT::Network::NetworkClient>();
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = engine::Resources::LoadTemplate("Test/Ship");
    }
    // A remote ship in view, counted as an ally or not.
    void ShipInView(std::int32_t id, bool ally) {
        QELT::Network::Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.MaxHp = 100;
        entry.CurrentHp = 100;
        // The own faction is 1 (OwnFaction): an ally sails under it.
        entry.FactionId = ally ? 1 : 2;
        entry.IbSide = 255;
        QELT::Network::Packets::PlayerShipDataResponse own;
        own.FactionId = 1;
        QELT::State::GuildClientState::ApplyShipData(own);
        entities->SpawnRemotePlayer(entry);
    }
    AoeZoneManager::Zone ZoneEnding(std::int64_t inMs, float durationSec, std::int32_t owner = 99,
                                    std::int32_t heal = 0, bool allyHeal = false) {
        AoeZoneManager::Zone z;
        z.X = 4.0f;
        z.Z = -3.0f;
        z.Radius = 6.0f;
        z.ExpiresAt = NetworkTime::ServerNowMs() + inMs;
        z.DurationSeconds = durationSec;
        z.OwnerId = owner;
        z.HealPerSec = heal;
        z.AllyHeal = allyHeal;
        return z;
    }
    const SlowFieldZoneView* View(std::int32_t id) const {
        const auto& all = zones->Zones();
        auto it = all.find(id);
        return it == all.end() || !it->second.Go ? nullptr : it->second.Go->GetComponent<SlowFieldZoneView>();
    }
};

// A zone that arrives late starts part-way through its life; at most 0.5 s old it shows a cast burst.
TEST_F(AoeZoneTest, AgeOnArrivalAndCastBurst) {
    const struct {
        std::int64_t endsInMs;
        float duration;
        float elapsed;
        bool burst;
    } cases[] = {
        {6000, 6.0f, 0.0f, true},    // just cast
        {5600, 6.0f, 0.4f, true},    // 0.4 s after its cast
        {5500, 6.0f, 0.5f, true},    // exactly fresh
        {5400, 6.0f, 0.6f, false},   // 0.6 s after
        {-2000, 6.0f, 6.0f, false},  // already over: fully elapsed
        {20000, 6.0f, 0.0f, true},   // an end beyond its duration counts from the start
        {0, 0.0f, 0.001f, true},     // no duration: 1 ms, over at once
    };
    std::int32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endsInMs);
        zones->OnZoneCreated(id, ZoneEnding(c.endsInMs, c.duration));
        const SlowFieldZoneView* view = View(id);
        ASSERT_NE(view, nullptr);
        EXPECT_NEAR(view->ElapsedSec(), std::max(c.elapsed, 0.0f), 1e-4f);
        EXPECT_EQ(zones->CastBurstCount(), c.burst ? 1u : 0u);
        zones->ClearAll();
        ++id;
    }
}

// A zone the server placed at no real point is dropped with a warning, as a
// ship at such a point is; the next good zone is drawn as usual.
TEST_F(AoeZoneTest, AZoneAtANonFinitePositionIsDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> points[] = {{nan, 0.0f}, {0.0f, nan}, {inf, 1.0f}, {1.0f, -inf}};
    std::int32_t id = 1;
    for (const auto& [x, z] : points) {
        AoeZoneManager::Zone zone = ZoneEnding(6000, 6.0f);
        zone.X = x;
        zone.Z = z;
        zones->OnZoneCreated(id, zone);
        EXPECT_FALSE(zones->Zones().contains(id)) << x << " " << z;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 "[AoeZoneManager] Ignoring zone " + std::to_string(id) + " at a non-finite position"));
        ++id;
    }
    EXPECT_EQ(zones->CastBurstCount(), 0u);
    zones->OnZoneCreated(id, ZoneEnding(6000, 6.0f));
    EXPECT_TRUE(zones->Zones().contains(id));
}

TEST_F(AoeZoneTest, DecalPlacementAndRepeats) {
    zones->OnZoneCreated(7, ZoneEnding(6000, 6.0f));
    zones->OnZoneCreated(7, ZoneEnding(9000, 9.0f));  // a repeated message draws nothing more
    ASSERT_EQ(zones->Zones().size(), 1u);
    const engine::Object* decal = zones->Zones().at(7).Go.Get();
    EXPECT_EQ(decal->Name(), "AoeZone_7");
    EXPECT_EQ(decal->Position(), (engine::Vector3{4.0f, -0.03f, -3.0f}));
    EXPECT_NEAR(decal->Rotation().EulerAngles().x, 90.0f, 1e-3f);  // the template's own rotation
    EXPECT_FLOAT_EQ(View(7)->DurationSec(), 6.0f);
    EXPECT_FLOAT_EQ(View(7)->Radius(), 6.0f);
    EXPECT_EQ(View(7)->InitializeCount(), 1);

    const engine::Ref<engine::Object> ref(zones->Zones().at(7).Go);
    zones->OnZoneExpired(8);  // not on display: nothing
    zones->OnZoneExpired(7);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(zones->Zones().empty());
}

// Without a decal template the zone is neither drawn nor registered; with extra effects off no burst.
TEST_F(AoeZoneTest, MissingTemplateAndEffectsOff) {
    QELT::Settings::SettingsData::SetExtraVfxEnabled(false);
    zones->OnZoneCreated(1, ZoneEnding(6000, 6.0f));
    EXPECT_EQ(zones->Zones().size(), 1u);
    EXPECT_EQ(zones->CastBurstCount(), 0u);
    zones->zoneDecalPrefab = nullptr;
    zones->OnZoneCreated(2, ZoneEnding(6000, 6.0f));
    EXPECT_EQ(zones->Zones().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[AoeZoneManager] Brak zoneDecalPrefab — strefa nie zostanie narysowana."));
}

// The manager removes a zone 500 ms of server time after its end, once the clock is synchronised.
TEST_F(AoeZoneTest, ExpiryRules) {
    const struct {
        std::int64_t endsInMs;
        bool synced;
        bool removedNextFrame;
    } cases[] = {
        {-2000, false, false},                       // the clock is not synchronised: nothing is judged
        {-2000, true, true},                         // arrived 2 s after its end
        {-600, true, true},    {-400, true, false},  // within the grace
        {3000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endsInMs);
        NetworkTime::Reset();
        if (c.synced) Sync();
        zones->OnZoneCreated(1, ZoneEnding(c.endsInMs, 6.0f));
        eng.Step(1.0 / 60.0);
        EXPECT_EQ(zones->Zones().empty(), c.removedNextFrame);
        zones->ClearAll();
    }
    // A lost expired message is covered by the end time.
    Sync();
    zones->OnZoneCreated(3, ZoneEnding(1000, 1.0f));
    eng.Step(1.4);
    EXPECT_EQ(zones->Zones().size(), 1u);
    eng.Step(0.2);
    EXPECT_TRUE(zones->Zones().empty());
}

TEST_F(AoeZoneTest, TintByRelation) {
    // Without a network client every zone is an enemy's.
    EXPECT_EQ(AoeZoneManager::RelationOf(5), Relation::Enemy);
    WithClient();
    // Players (computer-controlled ships are never allies).
    ShipInView(11, true);
    ShipInView(12, false);
    EXPECT_EQ(AoeZoneManager::RelationOf(11), Relation::Ally);
    EXPECT_EQ(AoeZoneManager::RelationOf(12), Relation::Enemy);
    EXPECT_EQ(AoeZoneManager::RelationOf(13), Relation::Enemy);  // not in view

    const struct {
        std::int32_t owner;
        std::int32_t heal;
        bool allyHeal;
        engine::Color tint;
        bool heals;
    } cases[] = {
        {11, 50, false, SlowFieldZoneView::AllyTint, false}, {11, 50, true, SlowFieldZoneView::HealTint, true},
        {11, 0, true, SlowFieldZoneView::AllyTint, false},   {12, 50, true, SlowFieldZoneView::EnemyTint, false},
        {13, 0, false, SlowFieldZoneView::EnemyTint, false},
    };
    std::int32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        zones->OnZoneCreated(id, ZoneEnding(6000, 6.0f, c.owner, c.heal, c.allyHeal));
        ASSERT_NE(View(id), nullptr);
        EXPECT_EQ(View(id)->Colour(), c.tint);
        EXPECT_EQ(View(id)->Heals(), c.heals);
        ++id;
    }
    // The own zone heals whenever it has a heal rate.
    EXPECT_TRUE(AoeZoneManager::HealsLocal(Relation::Own, 1, false));
    EXPECT_FALSE(AoeZoneManager::HealsLocal(Relation::Own, 0, true));
    EXPECT_FALSE(AoeZoneManager::HealsLocal(Relation::Enemy, 10, true));
    EXPECT_EQ(AoeZoneManager::ColorOf(Relation::Own), SlowFieldZoneView::AllyTint);
}

TEST_F(AoeZoneTest, ClearAllDestroysDecalsAndBursts) {
    zones->OnZoneCreated(1, ZoneEnding(6000, 6.0f));
    zones->OnZoneCreated(2, ZoneEnding(6000, 6.0f));
    const engine::Ref<engine::Object> decal(zones->Zones().at(1).Go);
    EXPECT_EQ(zones->CastBurstCount(), 2u);
    zones->ClearAll();
    EXPECT_FALSE(decal);
    EXPECT_TRUE(zones->Zones().empty());
    EXPECT_EQ(zones->CastBurstCount(), 0u);
    EXPECT_EQ(engine::FindFirstObjectOfType<SlowFieldZoneView>(true), nullptr);
}

}  // namespace
