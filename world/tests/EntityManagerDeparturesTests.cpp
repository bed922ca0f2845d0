// Remote ships leaving and entering the view through a cloak, a gate or a port
// teleport: what each animation switches off and puts back, when the ship
// reaches the pool or the live state again, and that a ship the pool handed to
// another entity meanwhile is left alone. All on the fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "hud/EntityNameplate.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "input/ShipTargetingSystem.h"
#include "maps/GateInteractionManager.h"
#include "net/NetworkTime.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDissolveVisual.h"
#include "world/ShipPortChannel.h"
#include "world/tests/EntityManagerFixture.h"

namespace {

using engine::LogLevel;
using QELT::Audio::SfxId;
using QELT::Maps::GateTeleportSettings;
using QELT::World::NetworkShipController;
using QELT::World::ShipAppearanceManager;
using QELT::World::ShipDissolveSettings;
using QELT::World::ShipPortChannel;
namespace Packets = QELT::Network::Packets;

// Records, when the ship object is switched off for the pool, whether its
// hitbox was already back on.
class PoolProbe : public engine::Component {
public:
    std::string_view TypeName() const override { return "PoolProbe"; }
    engine::Ref<engine::Collider> hitbox;
    // One entry for each time the ship object is switched off, so the length shows how often that
    // happened and the value shows the state of the hitbox at that moment.
    std::vector<bool> hitboxOnWhenPooled;
    // The reference can be empty, before it is set or once the collider is gone; nothing is
    // recorded then.
    void OnDisable() override {
        if (const engine::Collider* c = hitbox.Get()) hitboxOnWhenPooled.push_back(c->Enabled());
    }
};

// The remote ships here are built from one test template whose parts the checks can read: the
// hull's material shows a dissolve, the model's scale a shrink or growth, and the two colliders
// what a departure switched off. The cloak settings are read from the manager, the gate settings
// from each ship's port channel.
class EntityDepartureTest : public QELT::World::Testing::EntityManagerTest {
protected:
    // The hull normally wears the first material; the other two belong to the cloak settings.
    // Seeing which one the renderer holds is how the tests tell whether a dissolve is running.
    std::shared_ptr<engine::Material> lit, matte, pbr;
    std::shared_ptr<ShipDissolveSettings> cloak = std::make_shared<ShipDissolveSettings>();
    // Ships copy this pointer when they are built. Changing the object reaches ships that already
    // exist, but putting another pointer here only reaches those built afterwards.
    std::shared_ptr<GateTeleportSettings> gate = std::make_shared<GateTeleportSettings>();
    QELT::Testing::SoundRig sound;

    void SetUp() override {
        // The base fixture goes first because the steps below already use its manager and its
        // design catalogue.
        EntityManagerTest::SetUp();
        // The clock offset is static state, so samples left by an earlier test have to go before
        // the new ones are fed in.
        QELT::Network::NetworkTime::Reset();
        for (int i = 0; i < 3; ++i) QELT::Network::NetworkTime::OnLatencySample(40, 0);  // ships sail on server time
        auto litShader = engine::Shader::Register(std::string(QELT::World::ShipDissolveVisual::LitShaderName),
                                                  {{"_Color", engine::ShaderPropertyType::Color}});
        auto dissolveShader = engine::Shader::Register(
            "QELT/FX/ShipDissolve",
            {{"_Color", engine::ShaderPropertyType::Color}, {"_Dissolve", engine::ShaderPropertyType::Range}});
        lit = std::make_shared<engine::Material>(litShader, "Planks");
        matte = std::make_shared<engine::Material>(dissolveShader, "Matte");
        pbr = std::make_shared<engine::Material>(dissolveShader, "Pbr");
        cloak->matteMaterial = matte;
        cloak->pbrMaterial = pbr;
        // Half a second is 30 frames at 60 a second; the frame counts in the cloak tests are built
        // on these two values.
        cloak->departSeconds = 0.5f;
        cloak->arriveSeconds = 0.5f;
        manager->cloakSettings = cloak;
        // The effect needs no content: the tests only count loaded objects by the name Blink.
        engine::Resources::RegisterTemplate("Test/Blink", [](engine::Object&) {});
        gate->blinkFx = engine::Resources::LoadTemplate("Test/Blink");

        // A hull with a solid renderer (to dissolve), the ship with a hitbox,
        // a port channel carrying the gate settings, and the probe.
        auto hullMaterial = lit;
        engine::Resources::RegisterTemplate("Test/Hull", [hullMaterial](engine::Object& root) {
            root.AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::MakeBoxMesh({2, 2, 6}));
            root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(hullMaterial);
        });
        // All rows get the same hull, so whichever design a ship spawns with, it has a renderer to
        // check.
        for (auto& entry : designs->designs) entry.modelPrefab = engine::Resources::LoadTemplate("Test/Hull");
        auto db = designs;
        // The function runs again for each ship that is built, not once here. It captures the
        // fixture itself, so it reads the gate settings as they are at that moment; the gate test
        // relies on this.
        QELT::Content::ShipTemplateWith("Test/Ship", [this, db](engine::Object& root) {
            root.GetComponent<ShipAppearanceManager>()->designDatabase = db;
            root.GetComponent<ShipPortChannel>()->teleportSettings = gate;
            auto* box = engine::Object::Create("Hitbox", &root)->AddComponent<engine::BoxCollider>();
            auto* spare = engine::Object::Create("Spare", &root)->AddComponent<engine::BoxCollider>();
            spare->SetEnabled(false);  // off before any departure: stays off
            root.AddComponent<PoolProbe>()->hitbox = box;
        });
        manager->shipBasePrefab = engine::Resources::LoadTemplate("Test/Ship");
        ASSERT_TRUE(manager->SpawnLocalPlayer(42, {}));
    }
    void TearDown() override {
        // The base fixture is torn down before the shader registry is reset, as its ships still
        // use materials made from those shaders. The registry and the clock are static and would
        // otherwise carry over into the next test.
        EntityManagerTest::TearDown();
        engine::Shader::ResetForTests();
        QELT::Network::NetworkTime::Reset();
    }

    // A remote ship sailing east at 4 units a second, past its first frame.
    NetworkShipController* Arrive(std::int32_t id, bool viaCloak = false, bool viaGate = false) {
        auto e = Entry(id);
        // The spawn and the segment below share this one server time, so the ship starts at the
        // beginning of its course instead of partway along it.
        e.Timestamp = static_cast<std::uint64_t>(QELT::Network::NetworkTime::ServerNowMs());
        e.ViaCloak = viaCloak;
        e.ViaGate = viaGate;
        manager->SpawnRemotePlayer(e);
        Packets::TrajectoryUpdate segment;
        segment.PlayerId = id;
        segment.CurrentPos = e.Position;
        segment.EndPos = e.Destination;
        segment.NewSpeed = e.Speed;
        segment.Timestamp = e.Timestamp;
        manager->UpdateEntityTrajectory(segment);
        // Looked up in the manager's map, so the result is null if the spawn did not register the
        // ship.
        return Ship(id);
    }
    // With both flags false this is an ordinary leave, which pools the ship at once unless a port
    // departure is still shrinking it.
    void Depart(std::int32_t id, bool viaCloak, bool viaGate) {
        auto l = Leave(id);
        l.ViaCloak = viaCloak;
        l.ViaGate = viaGate;
        manager->DespawnRemotePlayer(l);
    }
    // The scale as it stands in this frame, with any animation applied. Only x is read.
    static float ModelScale(NetworkShipController* ship) {
        return ship->GetComponent<ShipAppearanceManager>()->ModelContainer()->LocalScale().x;
    }
    // The scale the model has at rest. Tests compare the current scale with it: above it is the
    // swell, below it the shrink, equal means the look is back.
    static float BaseScale(NetworkShipController* ship) {
        return ship->GetComponent<ShipAppearanceManager>()->CurrentModelScale();
    }
    static engine::MeshRenderer* Hull(NetworkShipController* ship) {
        return ship->GetComponent<ShipAppearanceManager>()->CurrentModel()->GetComponent<engine::MeshRenderer>();
    }
    static engine::Collider* Hitbox(NetworkShipController* ship) {
        return ship->GetObject().FindChild("Hitbox")->GetComponent<engine::Collider>();
    }
    // The control for the hitbox: it is off from the start, so an animation that simply switched
    // all colliders on at its end would show up here.
    static engine::Collider* Spare(NetworkShipController* ship) {
        return ship->GetObject().FindChild("Spare")->GetComponent<engine::Collider>();
    }
    static bool Suppressed(NetworkShipController* ship) {
        return ship->GetComponent<QELT::Hud::EntityNameplate>()->Suppressed();
    }
    // Counts the blinks that are still loaded, not those ever started. One that has run out drops
    // from the count, which is why tests wait 100 frames before relying on it.
    static int Blinks() {
        int count = 0;
        engine::ForEachLoadedObject([&count](engine::Object& o) {
            if (o.Name() == "Blink") ++count;
            return false;
        });
        return count;
    }
    int Played(SfxId id) const { return sound.Count(id); }
    // Steps until done() answers true; the frames it took, -1 past the limit.
    template <typename Done>
    int StepUntil(Done done, int limit = 120) {
        // A frame is stepped before the question is asked, so the smallest answer is 1 even if the
        // condition already held. The -1 of a timeout also fails the lower bounds the callers
        // check.
        for (int frames = 1; frames <= limit; ++frames) {
            eng.Step();
            if (done()) return frames;
        }
        return -1;
    }
};

// --- port ----------------------------------------------------------------------------------------

TEST_F(EntityDepartureTest, APortDepartureEndsInThePoolAtTheCollapseOrReappearsAfterTheHold) {
    // The moment the leave message arrives, measured against the two phases of the departure: a
    // shrink of 0.6 s (36 frames), then a hold of 5 s at scale zero.
    enum class LeaveAt { DuringShrink, DuringHold, Never };
    struct Case {
        const char* name;
        LeaveAt leave;
    };
    const Case cases[] = {
        {"leave during the shrink: pooled right at the collapse", LeaveAt::DuringShrink},
        {"leave during the hold: pooled at once", LeaveAt::DuringHold},
        {"no leave: back in place 5 s after the collapse", LeaveAt::Never},
    };
    std::int32_t id = -10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        --id;
        eng.StepFrames(100);  // the blinks of the case before are gone
        NetworkShipController* ship = Arrive(id);
        eng.Step();
        const float base = BaseScale(ship);
        // The arrival and earlier cases may have left entries behind; from here on the list and
        // the log hold only what this departure causes.
        despawned.clear();
        log.Clear();
        manager->StartRemotePortDepart(*ship);
        ASSERT_TRUE(manager->IsPortDeparting(*ship));
        EXPECT_TRUE(Suppressed(ship));
        // A second animation started here would show up as a second blink at the collapse.
        manager->StartRemotePortDepart(*ship);  // already departing: nothing new

        const float x0 = ship->GetObject().Position().x;
        eng.StepFrames(10);
        EXPECT_EQ(Ship(id), ship);                      // it stays in the map
        EXPECT_GT(ship->GetObject().Position().x, x0);  // and keeps sailing while it shrinks
        EXPECT_GT(ModelScale(ship), base);              // first the swell
        if (c.leave == LeaveAt::DuringShrink) {
            Depart(id, false, false);
            // The leave takes the ship out of the map at once, but the object lives on until its
            // shrink has ended. The map and the pool are therefore checked separately.
            EXPECT_EQ(Ship(id), nullptr);
            EXPECT_FALSE(ship->IsPooled());  // the shrink goes on
        }
        if (c.leave == LeaveAt::DuringShrink) {
            // 0.6 s at 60 frames a second: the pool takes it in the frame the shrink ends.
            const int pooled = StepUntil([ship] { return ship->IsPooled(); });
            EXPECT_GE(pooled, 25);
            EXPECT_LE(pooled, 28);                    // 36 frames in all, 10 of them before
            EXPECT_FLOAT_EQ(ModelScale(ship), base);  // its look put back first
            EXPECT_FALSE(Suppressed(ship));
            EXPECT_FALSE(manager->IsPortDeparting(*ship));
            EXPECT_EQ(despawned, (std::vector<std::int32_t>{id}));
            continue;
        }
        // The comparison with zero is exact because the collapse sets the scale to zero and holds
        // it there. In the case handled above the look is restored in that same frame, so it waits
        // for the pool instead.
        const int collapse = StepUntil([ship] { return ModelScale(ship) == 0.0f; });
        // 36 frames less the 10 already stepped leaves 26, with a little slack for the frame in
        // which the end is noticed. These are assertions because the counts below start from this
        // frame.
        ASSERT_GE(collapse, 25);
        ASSERT_LE(collapse, 28);
        EXPECT_EQ(Blinks(), 1);
        EXPECT_FALSE(ship->IsPooled());
        EXPECT_EQ(Ship(id), ship);
        if (c.leave == LeaveAt::DuringHold) {
            // Two seconds into the hold of five. No frame is stepped after the leave, so the ship
            // has to be pooled within the call itself.
            eng.StepFrames(120);
            Depart(id, false, false);
            EXPECT_TRUE(ship->IsPooled());
            EXPECT_FLOAT_EQ(ModelScale(ship), base);
            EXPECT_FALSE(manager->IsPortDeparting(*ship));
            EXPECT_EQ(despawned, (std::vector<std::int32_t>{id}));
            continue;
        }
        eng.StepFrames(290);  // 4.83 s
        EXPECT_FLOAT_EQ(ModelScale(ship), 0.0f);
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "port teleport"));
        // 290 + 20 frames make 5.17 s, so the hold must end between the two checks: silent at 4.83
        // s, warned and restored now.
        eng.StepFrames(20);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "[NetworkEntityManager] Entity " + std::to_string(id) +
                                                        " did not leave the area of interest after its port teleport"));
        EXPECT_FALSE(manager->IsPortDeparting(*ship));
        EXPECT_FLOAT_EQ(ModelScale(ship), base);
        EXPECT_FALSE(Suppressed(ship));
        EXPECT_FALSE(ship->IsPooled());
        EXPECT_EQ(Ship(id), ship);
        // The ship came back without leaving, so no despawn may have been reported.
        EXPECT_TRUE(despawned.empty());
    }
}

TEST_F(EntityDepartureTest, APortDepartureNeedsGateSettingsAndARemoteShip) {
    NetworkShipController* ship = Arrive(-1);
    // Only this ship's own pointer is dropped. The local player keeps its settings, so the refusal
    // further down can only come from it being the own ship.
    ship->GetComponent<ShipPortChannel>()->teleportSettings.reset();
    manager->StartRemotePortDepart(*ship);
    EXPECT_FALSE(manager->IsPortDeparting(*ship));
    manager->StartRemotePortDepart(*manager->LocalPlayer());
    EXPECT_FALSE(manager->IsPortDeparting(*manager->LocalPlayer()));
    // Without a departure running a leave is an ordinary one.
    Depart(-1, false, false);
    EXPECT_TRUE(ship->IsPooled());
}

// --- cloak ---------------------------------------------------------------------------------------

TEST_F(EntityDepartureTest, ACloakDepartureSwitchesCollidersOffAndClearsTheOwnTargetUntilJustBeforeThePool) {
    NetworkShipController* ship = Arrive(-1);
    // A second ship, which is not the target, to show that its cloak leaves the target selection
    // alone.
    NetworkShipController* other = Arrive(-2);
    eng.Step();
    auto* targeting = manager->LocalPlayer()->GetComponent<QELT::Input::ShipTargetingSystem>();
    targeting->SetTargetById(-1);
    const engine::Vector3 at = ship->GetObject().Position();
    ship->GetComponent<PoolProbe>()->hitboxOnWhenPooled.clear();  // the spawn's own switch-off
    // Heard from a camera whose focus lies 8 units west and 12 south of the ship:
    // the pan gives the ship's x, the fall-off its distance.
    sound.PlaceListener(at - engine::Vector3{8.0f, 0.0f, 12.0f});

    Depart(-1, true, false);
    EXPECT_EQ(Ship(-1), nullptr);
    // The despawn is reported when the fade starts, not when the ship reaches the pool half a
    // second later.
    EXPECT_EQ(despawned, (std::vector<std::int32_t>{-1}));
    EXPECT_TRUE(manager->IsCloaking(*ship));
    EXPECT_FALSE(Hitbox(ship)->Enabled());
    // Zero means that nothing is targeted; the target is dropped as the cloak begins.
    EXPECT_EQ(targeting->TargetId(), 0);
    EXPECT_EQ(Hull(ship)->SharedMaterial(), matte);
    ASSERT_EQ(Played(SfxId::CloakIn), 1);
    const QELT::Testing::SoundRig::Heard cloakIn = sound.Sounds().back();
    EXPECT_FLOAT_EQ(cloakIn.pan, 8.0f / QELT::Audio::Sfx::PanRange);
    // The volume falls in a straight line from 1 at the full radius to 0 at the silent radius. The
    // distance here is the root of 64 + 144, about 14.4 units.
    const float fallOff = 1.0f - (std::sqrt(8.0f * 8.0f + 12.0f * 12.0f) - QELT::Audio::Sfx::FullRadius) /
                                     (QELT::Audio::Sfx::SilentRadius - QELT::Audio::Sfx::FullRadius);
    EXPECT_NEAR(cloakIn.volume, QELT::Testing::SoundRig::RemoteVolume * fallOff, 1e-5f);  // not the own player's

    // A cloak of a ship that is not the target leaves the target alone.
    targeting->SetTargetById(-5);
    Depart(-2, true, false);
    EXPECT_EQ(targeting->TargetId(), -5);

    // Out of the map it keeps sailing while it fades.
    const float x0 = ship->GetObject().Position().x;
    eng.StepFrames(10);
    EXPECT_GT(ship->GetObject().Position().x, x0);
    // Both ships are out of the map and still fading. This list is where they are found until the
    // pool takes them.
    EXPECT_EQ(manager->PhantomShips().size(), 2u);

    // A map change does not cut the departure short.
    manager->ClearRemoteEntities();
    // The departing ship is no longer in the map the call empties, so it keeps its animation and
    // its switched-off hitbox.
    EXPECT_FALSE(ship->IsPooled());
    EXPECT_TRUE(manager->IsCloaking(*ship));
    EXPECT_FALSE(Hitbox(ship)->Enabled());

    eng.StepFrames(12);  // 22 of 30 frames
    EXPECT_FALSE(ship->IsPooled());
    // 34 frames in all, past the 30 of the fade. Both departures began in the same frame, so both
    // ships are due.
    eng.StepFrames(12);
    EXPECT_TRUE(ship->IsPooled());
    EXPECT_TRUE(other->IsPooled());
    EXPECT_FALSE(manager->IsCloaking(*ship));
    // Exactly one switch-off, with the hitbox already on. If the ship were pooled before its
    // colliders were put back, the probe would have recorded false.
    EXPECT_EQ(ship->GetComponent<PoolProbe>()->hitboxOnWhenPooled, (std::vector<bool>{true}));
    EXPECT_TRUE(Hitbox(ship)->Enabled());
    EXPECT_FALSE(Spare(ship)->Enabled());  // it was off before the departure
    EXPECT_EQ(Hull(ship)->SharedMaterial(), lit);
}

TEST_F(EntityDepartureTest, HowLongACloakDepartureLastsAndWhatItHides) {
    struct Case {
        const char* name;
        bool withSettings;
        float departSeconds;
        float expectedSeconds;
        bool hullDissolves;
    };
    // The expected times come to 30, 3 and 36 frames. A setting of zero is raised to 0.05 s, and
    // the 2 s of the last case go unread because the manager has no settings there.
    const Case cases[] = {
        {"the settings' time", true, 0.5f, 0.5f, true},
        {"at least 0.05 s", true, 0.0f, 0.05f, true},
        {"without settings the extras hide for 0.6 s", false, 2.0f, 0.6f, false},
    };
    std::int32_t id = -20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        --id;
        // The manager holds this same object, so the new time applies without assigning the
        // settings again.
        cloak->departSeconds = c.departSeconds;
        manager->cloakSettings = c.withSettings ? cloak : nullptr;
        NetworkShipController* ship = Arrive(id);
        eng.Step();
        Depart(id, true, false);
        // Without settings there is no material to dissolve with, so the hull keeps its own; the
        // nameplate and the hitbox still go, as the next checks show.
        EXPECT_EQ(Hull(ship)->SharedMaterial(), c.hullDissolves ? matte : lit);
        EXPECT_TRUE(Suppressed(ship));
        EXPECT_FALSE(Hitbox(ship)->Enabled());
        // The half rounds to the nearest frame, since the cast alone would cut a product such as
        // 2.9999 down to 2.
        const int frames = static_cast<int>(c.expectedSeconds * 60.0f + 0.5f);
        // The end must fall in a window of two frames either side: for 30 frames the ship is still
        // out at 28 and pooled by 32.
        eng.StepFrames(frames - 2);
        EXPECT_FALSE(ship->IsPooled());
        eng.StepFrames(4);
        EXPECT_TRUE(ship->IsPooled());
        EXPECT_EQ(Hull(ship)->SharedMaterial(), lit);
        EXPECT_FALSE(Suppressed(ship));
        EXPECT_TRUE(Hitbox(ship)->Enabled());
    }
}

TEST_F(EntityDepartureTest, ACloakArrivalDissolvesInOrIsShownAtOnceWithoutSettings) {
    NetworkShipController* ship = Arrive(-1, true, false);
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(manager->IsCloaking(*ship));
    EXPECT_EQ(Hull(ship)->SharedMaterial(), matte);
    EXPECT_EQ(Played(SfxId::CloakOut), 1);
    EXPECT_TRUE(Hitbox(ship)->Enabled());  // only a departure switches them off
    eng.Step();
    EXPECT_TRUE(manager->PhantomShips().empty());  // in the map, it sails with the others
    // 34 frames with the one before, enough for the 30 of the arrival.
    eng.StepFrames(33);
    EXPECT_FALSE(manager->IsCloaking(*ship));
    EXPECT_EQ(Hull(ship)->SharedMaterial(), lit);
    EXPECT_EQ(Ship(-1), ship);
    EXPECT_FALSE(ship->IsPooled());

    manager->cloakSettings = nullptr;
    NetworkShipController* plain = Arrive(-2, true, false);
    EXPECT_FALSE(manager->IsCloaking(*plain));
    EXPECT_EQ(Hull(plain)->SharedMaterial(), lit);
    // Still the one sound of the first ship: an arrival that is shown at once plays none.
    EXPECT_EQ(Played(SfxId::CloakOut), 1);
}

// --- gate ----------------------------------------------------------------------------------------

TEST_F(EntityDepartureTest, GateDeparturesAndArrivalsWithAndWithoutGateSettings) {
    struct Case {
        const char* name;
        bool arriving;
        bool withSettings;
    };
    const Case cases[] = {
        {"leave through a gate shrinks, blinks once and then pools", false, true},
        {"leave through a gate without settings pools at once", false, false},
        {"arrival through a gate grows from nothing after a blink", true, true},
        {"arrival through a gate without settings is shown at once", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->ClearAllEntities();  // fresh objects, built with the case's settings
        ASSERT_TRUE(manager->SpawnLocalPlayer(42, {}));
        // The pool was emptied above, so the remote ship is built from the template after this
        // line and takes the new pointer. A reused ship would still carry the settings of the case
        // before.
        gate = c.withSettings ? std::make_shared<GateTeleportSettings>() : nullptr;
        if (gate) gate->blinkFx = engine::Resources::LoadTemplate("Test/Blink");
        eng.StepFrames(100);  // earlier blinks are gone
        ASSERT_EQ(Blinks(), 0);
        log.Clear();
        NetworkShipController* ship = Arrive(-1, false, c.arriving);
        const float base = BaseScale(ship);
        if (c.arriving) {
            if (!c.withSettings) {
                EXPECT_FLOAT_EQ(ModelScale(ship), base);
                EXPECT_EQ(Blinks(), 0);
                continue;
            }
            // No frame has been stepped since the spawn, so the ship has no chance to be seen at
            // full size before it grows.
            EXPECT_FLOAT_EQ(ModelScale(ship), 0.0f);
            EXPECT_EQ(Blinks(), 1);
            EXPECT_TRUE(Suppressed(ship));
            eng.StepFrames(30);  // 0.5 of 0.6 s: past the overshoot
            EXPECT_GT(ModelScale(ship), base);
            // 38 frames, past the 36 of the growth, so the overshoot has settled.
            eng.StepFrames(8);
            EXPECT_FLOAT_EQ(ModelScale(ship), base);
            EXPECT_FALSE(Suppressed(ship));
            EXPECT_EQ(Ship(-1), ship);
            continue;
        }
        eng.Step();
        Depart(-1, false, true);
        EXPECT_EQ(Ship(-1), nullptr);
        if (!c.withSettings) {
            EXPECT_TRUE(ship->IsPooled());
            EXPECT_TRUE(log.Contains("[NetworkEntityManager] Remote player despawned to pool - ID: -1"));
            continue;
        }
        EXPECT_FALSE(ship->IsPooled());
        // The despawn line belongs to the moment of pooling, so it must be missing while the ship
        // still shrinks.
        EXPECT_FALSE(log.Contains("despawned to pool"));
        // The times are fractions of the 36-frame shrink: 6 / 36 = 0.17 and 12 / 36 = 0.33. The
        // blink starts between the two, while the ship is not yet gone.
        eng.StepFrames(6);  // t = 0.17: swelling, no blink yet
        EXPECT_GT(ModelScale(ship), base);
        EXPECT_EQ(Blinks(), 0);
        eng.StepFrames(6);  // t = 0.33
        EXPECT_EQ(Blinks(), 1);
        // 32 of 36 frames: smaller than at rest, but not yet in the pool. The 6 after that bring
        // it to 38.
        eng.StepFrames(20);
        EXPECT_LT(ModelScale(ship), base);
        EXPECT_EQ(Blinks(), 1);  // once
        EXPECT_FALSE(ship->IsPooled());
        eng.StepFrames(6);
        EXPECT_TRUE(ship->IsPooled());
        EXPECT_FLOAT_EQ(ModelScale(ship), base);
    }
}

// --- the generation guard -----------------------------------------------------------------------

TEST_F(EntityDepartureTest, AShipPooledAndReusedMidAnimationIsNotTouchedByTheOldAnimation) {
    // The five animations that can still be running when their ship is given away. Each would
    // restore or pool the ship at its end, which must not happen once the ship has a new life.
    enum class Anim { GateDeparture, GateArrival, CloakDeparture, CloakArrival, PortDeparture };
    struct Case {
        const char* name;
        Anim anim;
    };
    const Case cases[] = {
        {"gate departure", Anim::GateDeparture},   {"gate arrival", Anim::GateArrival},
        {"cloak departure", Anim::CloakDeparture}, {"cloak arrival", Anim::CloakArrival},
        {"port departure", Anim::PortDeparture},
    };
    std::int32_t id = -100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->ClearAllEntities();  // an empty pool: the next entry reuses this very ship
        ASSERT_TRUE(manager->SpawnLocalPlayer(42, {}));
        const std::int32_t first = --id;
        NetworkShipController* ship = Arrive(first, c.anim == Anim::CloakArrival, c.anim == Anim::GateArrival);
        eng.Step();
        switch (c.anim) {
        case Anim::GateDeparture:
            Depart(first, false, true);
            break;
        case Anim::CloakDeparture:
            Depart(first, true, false);
            break;
        case Anim::PortDeparture:
            manager->StartRemotePortDepart(*ship);
            break;
        // The two arrivals need no trigger here, as the spawn itself started them.
        default:
            break;
        }
        // Ten frames are inside each of the animations, the shortest of which lasts 30.
        eng.StepFrames(10);
        // Pooled by a map change (the departures out of the map by hand), then
        // handed to a new entity in the same frame.
        manager->ClearRemoteEntities();
        // A cloak or gate departure has already left the map, so the clear above passes it by and
        // this call pools it. The other three are pooled by the clear, so here the call meets a
        // ship that is in the pool already.
        manager->ReturnToPool(ship);
        ASSERT_TRUE(ship->IsPooled());
        const std::int32_t second = --id;
        // The whole case rests on getting the same object back; with another ship the checks below
        // would prove nothing.
        ASSERT_EQ(Arrive(second), ship);
        // From the next frame on the new life looks as it should, and stays so.
        for (int frames : {2, 400}) {  // then past every end and hold of the old animation
            // 402 frames are 6.7 s, longer than the 5.6 s of the port departure's shrink and hold,
            // the longest of the five.
            eng.StepFrames(frames);
            EXPECT_FLOAT_EQ(ModelScale(ship), BaseScale(ship));
            EXPECT_FALSE(Suppressed(ship));
        }
        EXPECT_EQ(Ship(second), ship);
        EXPECT_FALSE(ship->IsPooled());
        EXPECT_TRUE(Hitbox(ship)->Enabled());
        EXPECT_EQ(Hull(ship)->SharedMaterial(), lit);
        EXPECT_FALSE(manager->IsCloaking(*ship));
        EXPECT_FALSE(manager->IsPortDeparting(*ship));
    }
}

TEST_F(EntityDepartureTest, ClearingEverythingDuringADepartureLeavesNoShipBehind) {
    const struct {
        const char* name;
        bool byCloak;
        bool byGate;
    } cases[] = {{"cloak", true, false}, {"gate", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkShipController* ship = Arrive(-1);
        eng.Step();
        Depart(-1, c.byCloak, c.byGate);
        ASSERT_FALSE(ship->IsPooled());
        // The raw pointer dangles once the ship is destroyed; this reference turns false instead,
        // so the check can be made without touching the object.
        engine::Ref<NetworkShipController> ref(ship);
        manager->ClearAllEntities();
        EXPECT_FALSE(ref);
        // Past the 30 frames of the cloak and the 36 of the gate, so an animation that outlived
        // its ship would have tried to pool it by now.
        eng.StepFrames(40);
        EXPECT_EQ(manager->PooledShipCount(), 0u);
        EXPECT_TRUE(manager->PhantomShips().empty());
    }
}

}  // namespace
