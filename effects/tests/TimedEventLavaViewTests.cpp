// The timed-event lava through the registered pool and shot templates: a shot
// from the boss's muzzle with the volcano's sound at that point, a pool as a
// lava-tinted area-field decal, and the pools cleared by the server or by
// leaving the instance.
#include <gtest/gtest.h>

#include "content/ShipParts.h"
#include "content/ShipTemplate.h"
#include "content/TimedEventTemplates.h"
#include "effects/SlowFieldZoneView.h"
#include "effects/TimedEventLavaView.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "net/NetworkClient.h"
#include "protocol/WorldPackets.h"
#include "state/TimedEventClientState.h"
#include "testing/SoundRig.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Audio::SfxId;
using QELT::Effects::SlowFieldZoneView;
using QELT::Effects::TimedEventLavaView;
using QELT::Network::TimedEventClientState;
using QELT::World::Projectile;
using Kind = Packets::TimedEventLavaKind;

// Lava, SpawnBoss and EnterInstance all use this id, so a shot packet names the same ship that
// SpawnBoss puts into the entity manager.
constexpr std::int32_t BossId = 900;

// Builds a packet as the server would send it. The kind is stored as its raw byte, which lets a
// test overwrite it with a value outside the enum. The radius matters for pools, so shots leave it
// at 0.
Packets::TimedEventLava Lava(Kind kind, float x, float z, float radius = 0.0f) {
    Packets::TimedEventLava lava;
    lava.Kind = static_cast<std::uint8_t>(kind);
    lava.BossId = BossId;
    lava.X = x;
    lava.Z = z;
    lava.Radius = radius;
    lava.FlightMs = 800;
    return lava;
}

// The lava view, the client state and the projectiles keep static state that outlives a test, so
// the fixture resets them on both sides: a pool or subscription left by one test would change the
// counts in the next.
class LavaViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimedEventClientState::Reset();
        TimedEventLavaView::ResetForTests();
        Projectile::ResetForTests();
        QELT::Content::RegisterShipPartTemplates();  // the ring's outline material
        QELT::Content::RegisterTimedEventTemplates();
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        manager->entitiesContainer = engine::Object::Create("Ships");
        // With the listener at the origin, the pan of a sound follows from the x of its source
        // alone.
        sound.PlaceListener({0.0f, 0.0f, 0.0f});
        eng.Step(0.0);
    }
    void TearDown() override {
        // The statics are reset before the objects are destroyed, and the template registry is
        // emptied last, after the objects built from it are gone.
        TimedEventLavaView::ResetForTests();
        TimedEventClientState::Reset();
        engine::Engine::DestroyAllObjects();
        Projectile::ResetForTests();
        engine::Resources::ResetForTests();
    }
    // Kept out of SetUp because the pool test first checks what happens before the templates are
    // handed over.
    static void UsePrefabs() {
        TimedEventLavaView::SetPrefabs(engine::Resources::LoadTemplate(QELT::Content::LavaPoolPath),
                                       engine::Resources::LoadTemplate(QELT::Content::LavaShotPath));
    }
    // Brings the boss into the area of interest the way the server does. The packet's position is
    // a Vector2 on the sea plane, so its second component is the world's z. The result comes from
    // a lookup by id after one frame, and callers assert that it is not null.
    QELT::World::NetworkShipController* SpawnBoss(float x, float z) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = BossId;
        entry.Position = engine::Vector2{x, z};
        manager->SpawnRemotePlayer(entry);
        eng.Step();
        return manager->GetEntity(BossId);
    }
    // Calling this a second time stands for a further state update inside the instance. A
    // default-constructed state, as used at the end of the pool test, counts as having left.
    static void EnterInstance() {
        Packets::TimedEventInstanceState state;
        state.Phase = static_cast<std::uint8_t>(Packets::TimedEventInstancePhase::Fight);
        state.BossId = BossId;
        TimedEventClientState::ApplyInstance(state);
    }

    // Declared first, so the engine is constructed before the sound rig and destroyed after it.
    engine::TestEngine eng;
    QELT::Testing::SoundRig sound;
    QELT::World::NetworkEntityManager* manager = nullptr;
};

TEST_F(LavaViewTest, AShotFliesFromTheMuzzleWithTheVolcanoSoundThere) {
    UsePrefabs();
    // Outside the area of interest: nothing, not even the sound.
    TimedEventLavaView::Apply(Lava(Kind::Shot, 4.0f, 6.0f));
    // The templates are in place here, so the absent boss is the one reason for the missing shot:
    // without the ship there is no muzzle to fire from.
    EXPECT_EQ(Projectile::InFlightCount(), 0u);
    EXPECT_EQ(sound.Count(SfxId::ShotVolcano), 0);

    QELT::World::NetworkShipController* boss = SpawnBoss(10.0f, 0.0f);
    ASSERT_NE(boss, nullptr);
    const engine::Vector3 muzzle = boss->MuzzlePoint();
    TimedEventLavaView::Apply(Lava(Kind::Shot, 4.0f, 6.0f));
    ASSERT_EQ(Projectile::InFlightCount(), 1u);
    auto* shot = engine::FindFirstObjectOfType<Projectile>();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->IsInitialized());
    // The shot flies to a point on the sea and not at a ship, so it carries neither shooter nor
    // target and has to be initialized without them.
    EXPECT_EQ(shot->Shooter(), nullptr);
    EXPECT_EQ(shot->Target(), nullptr);
    EXPECT_LT((shot->GetObject().Position() - muzzle).Magnitude(), 1e-3f);
    EXPECT_LT((shot->AimPosition() - engine::Vector3{4.0f, 0.0f, 6.0f}).Magnitude(), 1e-3f);
    const engine::Vector3 forward = shot->GetObject().Rotation() * engine::Vector3::Forward();
    const engine::Vector3 wanted = (engine::Vector3{4.0f, 0.0f, 6.0f} - muzzle).Normalized();
    // A dot product above 0.999 means the shot points within about 2.6 degrees of the line from
    // the muzzle to the target.
    EXPECT_GT(engine::Vector3::Dot(forward, wanted), 0.999f);

    ASSERT_EQ(sound.Count(SfxId::ShotVolcano), 1);
    // Heard where the muzzle is: to the right of the listener, as a remote sound.
    const auto heard = sound.Sounds().back();
    EXPECT_GT(heard.pan, 0.0f);
    // The pan grows by 1 per 20 units of x and is capped at 0.6. A muzzle at x = 10 would give
    // 0.5, and from x = 12 on the cap holds.
    EXPECT_NEAR(heard.pan, std::min(muzzle.x / 20.0f, 0.6f), 0.05f);
}

// A shot whose target coincides with its start has no direction to turn to. The cases put the
// limit between 0.02 and 0.05 units: below it the rotation stays identity, above it the shot faces
// its target.
TEST_F(LavaViewTest, AShotAtTheMuzzleItselfKeepsTheIdentityRotation) {
    UsePrefabs();
    QELT::World::NetworkShipController* boss = SpawnBoss(3.0f, 3.0f);
    ASSERT_NE(boss, nullptr);
    // The ship lowered until its muzzle lies on the sea, where the targets are.
    boss->GetObject().SetPosition(boss->GetObject().Position() - engine::Vector3{0.0f, boss->MuzzlePoint().y, 0.0f});
    const engine::Vector3 muzzle = boss->MuzzlePoint();
    // The cases depend on this. With the muzzle above the sea, offset 0 would still give a
    // direction, straight down, and the identity case would not be reached.
    ASSERT_NEAR(muzzle.y, 0.0f, 1e-4f);
    struct Case {
        float offset;  // along x from the muzzle
        bool identity;
    };
    for (const Case c : {Case{0.0f, true}, Case{0.02f, true}, Case{0.05f, false}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.offset);
        TimedEventLavaView::Apply(Lava(Kind::Shot, muzzle.x + c.offset, muzzle.z));
        auto* shot = engine::FindFirstObjectOfType<Projectile>();
        ASSERT_NE(shot, nullptr);
        const engine::Quaternion r = shot->GetObject().Rotation();
        if (c.identity) {
            EXPECT_EQ(r, engine::Quaternion{});
        } else {
            EXPECT_GT((r * engine::Vector3::Forward()).x, 0.999f);
        }
        // The shot goes back before the next case fires, so that the search by type finds the shot
        // of the current round.
        shot->ReturnToPool();
        eng.Step(0.0);
    }
}

TEST_F(LavaViewTest, PoolsLieTintedUntilClearedOrTheInstanceEnds) {
    // Without templates nothing shows.
    TimedEventLavaView::Apply(Lava(Kind::Pool, 1.0f, 2.0f, 3.0f));
    EXPECT_EQ(TimedEventLavaView::PoolCount(), 0u);

    UsePrefabs();
    UsePrefabs();  // handed over twice: still one subscription
    EnterInstance();
    TimedEventLavaView::Apply(Lava(Kind::Pool, 1.0f, 2.0f, 3.0f));
    TimedEventLavaView::Apply(Lava(Kind::Pool, -4.0f, 5.0f, 2.5f));
    ASSERT_EQ(TimedEventLavaView::PoolCount(), 2u);
    engine::Object* first = TimedEventLavaView::Pools()[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "LavaPool");
    // The pool lies 0.03 below the sea plane, at the x and z of the packet.
    EXPECT_LT((first->Position() - engine::Vector3{1.0f, -0.03f, 2.0f}).Magnitude(), 1e-4f);
    auto* view = first->GetComponent<SlowFieldZoneView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->Radius(), 3.0f);
    // The server decides when a pool ends, so the zone view gets a duration far longer than a
    // fight instead of a real lifetime.
    EXPECT_FLOAT_EQ(view->DurationSec(), 3600.0f);
    EXPECT_EQ(view->Colour(), TimedEventLavaView::LavaTint);
    EXPECT_FALSE(view->Heals());
    // The decal is flat: the radius scales its x and y, while z stays 1.
    EXPECT_EQ(view->backing->GetObject().LocalScale(), (engine::Vector3{3.0f, 3.0f, 1.0f}));
    // An hour's fade: a minute later still near full strength.
    eng.Step(60.0);
    // A linear fade over 3600 s leaves 1 - 60 / 3600 = 0.983 after a minute, just above this
    // bound.
    EXPECT_GT(view->backing->GetColor().a, 0.98f);

    // Kinds this client does not know change nothing; a point that is not a number neither.
    for (std::uint8_t kind : {3, 4, 255}) {
        auto lava = Lava(Kind::Clear, 0.0f, 0.0f);
        lava.Kind = kind;
        TimedEventLavaView::Apply(lava);
    }
    TimedEventLavaView::Apply(Lava(Kind::Pool, std::nanf(""), 0.0f, 2.0f));
    // One count covers the three unknown kinds and the NaN point: a packet taken for a clear would
    // lower it, one taken for a pool would raise it.
    EXPECT_EQ(TimedEventLavaView::PoolCount(), 2u);

    TimedEventLavaView::Apply(Lava(Kind::Clear, 0.0f, 0.0f));
    EXPECT_EQ(TimedEventLavaView::PoolCount(), 0u);
    EXPECT_TRUE(TimedEventLavaView::Pools().empty());
    TimedEventLavaView::Apply(Lava(Kind::Clear, 0.0f, 0.0f));  // none left: nothing happens
    EXPECT_EQ(TimedEventLavaView::PoolCount(), 0u);

    // Leaving the instance takes the pools, also one already destroyed by the scene.
    TimedEventLavaView::Apply(Lava(Kind::Pool, 1.0f, 2.0f, 3.0f));
    TimedEventLavaView::Apply(Lava(Kind::Pool, 2.0f, 2.0f, 3.0f));
    engine::Destroy(TimedEventLavaView::Pools()[0].Get());
    eng.Step(0.0);
    EnterInstance();  // another state inside: the pools stay
    // Two pools were added and one was destroyed behind the view's back. The count leaves out the
    // dead reference, and the repeated instance state has not cleared the living one.
    EXPECT_EQ(TimedEventLavaView::PoolCount(), 1u);
    TimedEventClientState::ApplyInstance(Packets::TimedEventInstanceState{});
    EXPECT_EQ(TimedEventLavaView::PoolCount(), 0u);
    eng.Step(0.0);
    // Looks at the scene and not at the view's own list, so it shows that the pool objects
    // themselves are gone and not merely forgotten.
    EXPECT_EQ(engine::FindFirstObjectOfType<SlowFieldZoneView>(), nullptr);
}

}  // namespace
