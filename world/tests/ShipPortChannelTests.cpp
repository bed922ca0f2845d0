// The port channel: stage joins on the fake clock, late joins prewarmed, the
// ramp of rate, size and spin, the fade after End, design swaps, and the base
// values a second channel starts from. Also the shared effect base: placement,
// teleports, template swaps and detaching.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipPortChannel.h"

namespace {

using QELT::World::PortChannelStage;
using QELT::World::ShipAttachedVfx;
using QELT::World::ShipPortChannel;

engine::ParticleSystem* System(engine::Object& parent, const char* name, int phase, float spinFrom = 1.0f,
                               bool ramp = true) {
    auto* o = engine::Object::Create(name, &parent);
    if (phase > 0) {
        auto* stage = o->AddComponent<PortChannelStage>();
        stage->phase = phase;
        stage->spinFrom = spinFrom;
        stage->ramp = ramp;
    }
    auto* ps = engine::AddParticleSystem(*engine::Object::Create("Fx", o));
    ps->Emission().rateOverTime.multiplier = 2.0f;
    ps->Main().startSize.multiplier = 1.5f;
    ps->RotationOverLifetime().enabled = true;
    ps->RotationOverLifetime().z.multiplier = 3.0f;
    return ps;
}

void ChannelTemplate(engine::Object& root) {
    engine::AddParticleSystem(root)->Emission().enabled = false;
    System(root, "Free", 0);
    System(root, "Flash", 1, 1.0f, false);
    System(root, "Quarter", 2);
    System(root, "Half", 3);
    System(root, "Last", 7, 0.5f);  // a phase of 7 is the last phase
}

class ShipPortChannelTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Object* ship = nullptr;
    ShipPortChannel* channel = nullptr;

    void SetUp() override {
        engine::SceneManager::RegisterScene("PortTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("PortTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Fx/Port1", ChannelTemplate);
        engine::Resources::RegisterTemplate("Fx/Port2", ChannelTemplate);
        ship = engine::Object::Create("Ship");
        channel = ship->AddComponent<ShipPortChannel>();
        channel->effectPrefab = engine::Resources::LoadTemplate("Fx/Port1");
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }

    engine::ParticleSystem* Stage(const char* name) const {
        return channel->Instance()->FindChild(name)->FindChild("Fx")->GetComponent<engine::ParticleSystem>();
    }
    bool Playing(const char* name) const { return Stage(name)->IsPlaying(); }
};

TEST_F(ShipPortChannelTest, StagesJoinAtTheirQuarterOfTheChannel) {
    channel->Begin(30000, 30000);
    EXPECT_TRUE(channel->IsChanneling());
    EXPECT_NEAR(channel->Progress(), 0.0f, 1e-6f);
    ASSERT_EQ(channel->Layers().size(), 5u);
    EXPECT_TRUE(Playing("Free"));
    EXPECT_TRUE(Playing("Flash"));
    EXPECT_FALSE(Playing("Quarter"));
    // The free layer ramps from 0.25 of its rate and 0.6 of its size.
    EXPECT_NEAR(Stage("Free")->Emission().rateOverTime.multiplier, 0.5f, 1e-5f);
    EXPECT_NEAR(Stage("Free")->Main().startSize.multiplier, 0.9f, 1e-5f);
    // A stage without ramp shows at full strength from its start.
    EXPECT_NEAR(Stage("Flash")->Emission().rateOverTime.multiplier, 2.0f, 1e-5f);

    eng.Step(7.4);
    EXPECT_FALSE(Playing("Quarter"));
    eng.Step(0.2);
    EXPECT_TRUE(Playing("Quarter"));
    EXPECT_EQ(Stage("Quarter")->ParticleCount() > 20, false);  // joined in time: not prewarmed
    EXPECT_NEAR(Stage("Quarter")->Emission().rateOverTime.multiplier, 2.0f * (0.25f + 0.75f * (0.02f / 3)), 0.02f);
    EXPECT_FALSE(Playing("Last"));
    eng.Step(15.0);
    EXPECT_TRUE(Playing("Last"));
    // The last stage ramps its spin from half: at 75 % + a bit, k is about 0.5.
    EXPECT_NEAR(Stage("Last")->RotationOverLifetime().z.multiplier, 3.0f * 0.5f, 0.1f);
    EXPECT_NEAR(PortChannelStage::PhaseStart(7), 0.75f, 1e-6f);
    EXPECT_NEAR(PortChannelStage::PhaseStart(0), 0.0f, 1e-6f);
    // Stages with spinFrom 1 keep their authored spin.
    EXPECT_NEAR(Stage("Half")->RotationOverLifetime().z.multiplier, 3.0f, 1e-6f);
}

TEST_F(ShipPortChannelTest, LateJoinStartsAtTheRightProgressWithPrewarmedStages) {
    channel->Begin(12000, 30000);
    EXPECT_NEAR(channel->Progress(), 0.6f, 1e-4f);
    for (const char* name : {"Free", "Flash", "Quarter", "Half"}) {
        EXPECT_TRUE(Playing(name)) << name;
        EXPECT_GT(Stage(name)->ParticleCount(), 0) << name;  // simulated 2 s ahead
    }
    EXPECT_FALSE(Playing("Last"));
    eng.Step(4.4);
    EXPECT_FALSE(Playing("Last"));
    eng.Step(0.2);
    EXPECT_TRUE(Playing("Last"));
}

TEST_F(ShipPortChannelTest, RepeatedBeginOnlyMovesTheTimes) {
    channel->Begin(30000, 30000);
    eng.StepFrames(60);
    const int particles = Stage("Free")->ParticleCount();
    ASSERT_GT(particles, 0);
    channel->Begin(20000, 30000);
    EXPECT_NEAR(channel->Progress(), 1.0f / 3.0f, 1e-4f);
    EXPECT_GE(Stage("Free")->ParticleCount(), particles);  // no restart, nothing cleared
    EXPECT_TRUE(Playing("Quarter"));
}

TEST_F(ShipPortChannelTest, EndFadesThenClearsAndIdleEndDoesNothing) {
    channel->End();
    EXPECT_FALSE(channel->IsFading());
    channel->Begin(30000, 30000);
    eng.StepFrames(60);
    const auto before = Stage("Free")->Particles().front().startColor.a;
    channel->End();
    EXPECT_FALSE(channel->IsChanneling());
    EXPECT_TRUE(channel->IsFading());
    eng.Step(0.1);
    ASSERT_GT(Stage("Free")->ParticleCount(), 0);
    EXPECT_LT(Stage("Free")->Particles().front().startColor.a, before);
    eng.Step(0.5);
    eng.Step(0.01);
    EXPECT_FALSE(channel->IsFading());
    EXPECT_EQ(Stage("Free")->ParticleCount(), 0);
}

TEST_F(ShipPortChannelTest, AChannelEndedEarlyDoesNotWeakenTheNext) {
    channel->Begin(30000, 30000);
    eng.Step(3.0);  // the free layer is at about a third of its ramp
    channel->End();
    eng.Step(0.6);
    eng.Step(0.1);
    channel->Begin(0, 30000);  // joins at the very end: full strength
    EXPECT_NEAR(Stage("Free")->Emission().rateOverTime.multiplier, 2.0f, 1e-5f);
    EXPECT_NEAR(Stage("Free")->Main().startSize.multiplier, 1.5f, 1e-5f);
    EXPECT_NEAR(Stage("Last")->RotationOverLifetime().z.multiplier, 3.0f, 1e-5f);
    for (const auto& layer : channel->Layers())
        for (const auto& base : layer.Systems) EXPECT_FLOAT_EQ(base.rate, 2.0f);
}

TEST_F(ShipPortChannelTest, ExpiryEndsAChannelWhoseEndNeverCame) {
    channel->Begin(1000, 30000);
    eng.Step(1.0);
    eng.Step(4.9);
    EXPECT_TRUE(channel->IsChanneling());
    eng.Step(0.2);
    EXPECT_FALSE(channel->IsChanneling());
    EXPECT_TRUE(channel->IsFading());
    channel->ResetForPool();
    EXPECT_FALSE(channel->IsFading());
}

TEST_F(ShipPortChannelTest, DesignSwapDuringAChannelResumesAtItsProgress) {
    channel->ApplyDesign(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[ShipPortChannel] Brak TeleportDesignDatabase na Ship — zostaje wygląd z prefabu"));
    auto teleports = std::make_shared<QELT::World::TeleportDesignDatabase>();
    teleports->designs = {{1, "Port", engine::Resources::LoadTemplate("Fx/Port1"), nullptr},
                          {2, "Port II", engine::Resources::LoadTemplate("Fx/Port2"), nullptr}};
    channel->teleportDesignDatabase = teleports;
    channel->Begin(15000, 30000);
    engine::Object* first = channel->Instance();
    channel->ApplyDesign(2);
    ASSERT_NE(channel->Instance(), nullptr);
    EXPECT_NE(channel->Instance(), first);
    EXPECT_EQ(channel->Instance()->Name(), "Port2");
    EXPECT_TRUE(Playing("Half"));
    EXPECT_FALSE(Playing("Last"));
    EXPECT_TRUE(channel->IsChanneling());
}

TEST_F(ShipPortChannelTest, EffectBasePlacementTeleportAndDetach) {
    auto* appearance = ship->AddComponent<QELT::World::ShipAppearanceManager>();
    auto* box = ship->AddComponent<engine::BoxCollider>();
    box->SetCenter({0.5f, 2.0f, -1.0f});
    auto* other = ship->AddComponent<ShipPortChannel>();  // woken with the box and the appearance
    other->effectPrefab = engine::Resources::LoadTemplate("Fx/Port1");
    // Designs of model scale 2 and 3; the click box scales with the model.
    engine::Resources::RegisterTemplate("Test/PortHull", [](engine::Object&) {});
    auto designs = std::make_shared<QELT::World::ShipDesignDatabase>();
    for (int id : {1, 2}) {
        designs->designs.emplace_back();
        designs->designs.back().designId = id;
        designs->designs.back().modelPrefab = engine::Resources::LoadTemplate("Test/PortHull");
        designs->designs.back().sizeUnits = 5.0f * static_cast<float>(id + 1);
    }
    appearance->designDatabase = designs;
    appearance->ApplyDesign(1);
    other->Play();
    engine::Object* instance = other->Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->LocalPosition() == engine::Vector3(0.5f, 0.0f, -1.0f));  // on the water
    EXPECT_TRUE(instance->LocalScale() == engine::Vector3(2, 2, 2));
    appearance->ApplyDesign(2);
    EXPECT_TRUE(instance->LocalScale() == engine::Vector3(3, 3, 3));
    EXPECT_FALSE(other->Particles()->Main().playOnAwake);

    other->Stop();
    other->OnTeleported();  // stopped: cleared, not started
    EXPECT_FALSE(other->Particles()->IsEmitting());
    EXPECT_EQ(other->DetachInstance(), nullptr);
    other->Play();
    engine::Object* detached = other->DetachInstance();
    EXPECT_EQ(detached, instance);
    EXPECT_EQ(detached->Parent(), nullptr);
    EXPECT_EQ(other->Instance(), nullptr);

    // Same template: nothing; a missing template logs at each Play.
    other->SetEffectPrefab(other->effectPrefab);
    other->SetEffectPrefab(nullptr);
    other->Play();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ShipPortChannel] Brak przypisanego effectPrefab na Ship"));
}

// A channel that neither channels nor fades sleeps out of the update pass;
// Begin and End wake it. Beside a twin woken before every frame, through a
// channel ended by the server, one left to expire, a design swap while
// channelling and a channel cut short by the pool, both agree in every frame.
TEST_F(ShipPortChannelTest, IdleChannelSleepsAndDoesWhatAnAwakeOneDoes) {
    ShipPortChannel* twin = engine::Object::Create("Twin")->AddComponent<ShipPortChannel>();
    twin->effectPrefab = channel->effectPrefab;
    auto designs = std::make_shared<QELT::World::TeleportDesignDatabase>();
    designs->designs = {{1, "Port", engine::Resources::LoadTemplate("Fx/Port1"), nullptr},
                        {2, "Port II", engine::Resources::LoadTemplate("Fx/Port2"), nullptr}};
    channel->teleportDesignDatabase = twin->teleportDesignDatabase = designs;
    struct Event {
        int frame;
        std::function<void(ShipPortChannel&)> act;
    };
    const std::vector<Event> events{
        {5, [](ShipPortChannel& c) { c.Begin(2000, 3000); }},
        {60, [](ShipPortChannel& c) { c.End(); }},
        {150, [](ShipPortChannel& c) { c.Begin(1000, 1000); }},  // expires 5 s after its end
        {600, [](ShipPortChannel& c) { c.Begin(3000, 4000); }},
        {640, [](ShipPortChannel& c) { c.ApplyDesign(2); }},
        {700, [](ShipPortChannel& c) { c.ResetForPool(); }},
        {720, [](ShipPortChannel& c) { c.End(); }},  // nothing to end
    };
    // What an Update changes: the channel's state, each layer's start and its systems' strength.
    auto state = [](const ShipPortChannel& c) {
        std::vector<float> s{c.IsChanneling() ? 1.0f : 0.0f, c.IsFading() ? 1.0f : 0.0f, c.Progress(),
                             c.IsPlaying() ? 1.0f : 0.0f};
        for (const ShipPortChannel::Layer& layer : c.Layers()) {
            s.push_back(layer.Started ? 1.0f : 0.0f);
            for (const ShipPortChannel::SystemBase& b : layer.Systems) {
                const engine::ParticleSystem* ps = b.system.Get();
                s.push_back(ps ? ps->Emission().rateOverTime.multiplier : -1.0f);
                s.push_back(ps ? ps->Main().startSize.multiplier : -1.0f);
                s.push_back(ps ? ps->RotationOverLifetime().z.multiplier : -1.0f);
                s.push_back(ps && ps->IsPlaying() ? 1.0f : 0.0f);
            }
        }
        return s;
    };
    size_t next = 0;
    int asleepFrames = 0;
    for (int frame = 1; frame <= 800; ++frame) {
        SCOPED_TRACE(frame);
        while (next < events.size() && events[next].frame == frame) {
            events[next].act(*channel);
            events[next].act(*twin);
            ++next;
        }
        twin->WakeUpdates();
        eng.Step(1.0f / 60);
        ASSERT_EQ(state(*channel), state(*twin));
        EXPECT_EQ(channel->UpdatesAsleep(), !channel->IsChanneling() && !channel->IsFading());
        asleepFrames += channel->UpdatesAsleep() ? 1 : 0;
    }
    EXPECT_EQ(next, events.size());
    EXPECT_GT(asleepFrames, 100);
}

}  // namespace
