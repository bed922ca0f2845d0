#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

// Frames of 1/8 s: every time and age below is exact in binary.
namespace {

constexpr double kDt = 0.125;

ParticleSystem* MakeSystem(const char* name = "fx", Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    ParticleSystem* ps = AddParticleSystem(*o);
    ps->Main().playOnAwake = false;  // plays only when told
    ps->Main().startSpeed = 0.0f;
    ps->Shape().enabled = false;
    return ps;
}

}  // namespace

TEST(ParticleSystem, RateEmissionAndLifetimesOnTheFakeClock) {
    TestEngine eng;
    ParticleSystem* ps = MakeSystem();
    ps->Emission().rateOverTime = 8.0f;  // one a frame
    ps->Main().startLifetime = 0.5f;     // four frames
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsEmitting());

    std::vector<int> counts;
    for (int i = 0; i < 8; ++i) {
        eng.Step(kDt);
        counts.push_back(ps->ParticleCount());
    }
    EXPECT_EQ(std::vector<int>({1, 2, 3, 4, 4, 4, 4, 4}), counts);
    // Oldest first, ages advanced by the frame delta.
    std::vector<Particle> live(16);
    ASSERT_EQ(4, ps->GetParticles(live));
    EXPECT_FLOAT_EQ(0.375f, live[0].Age());
    EXPECT_FLOAT_EQ(0.125f, live[0].remainingLifetime);
    EXPECT_FLOAT_EQ(0.0f, live[3].Age());

    // Time scale 0 stops game-time systems; unscaled ones go on.
    Time::SetTimeScale(0.0f);
    eng.Step(kDt);
    EXPECT_FLOAT_EQ(0.375f, ps->Particles()[0].Age());
    EXPECT_EQ(4, ps->ParticleCount());
    ps->Main().useUnscaledTime = true;
    eng.Step(kDt);
    // The oldest died; the next one is now as old as it was, and one more came.
    EXPECT_FLOAT_EQ(0.375f, ps->Particles()[0].Age());
    EXPECT_FLOAT_EQ(0.0f, ps->Particles()[3].Age());
}

TEST(ParticleSystem, BurstsStartDelayAndLooping) {
    TestEngine eng;
    ParticleSystem* ps = MakeSystem();
    ps->Emission().rateOverTime = 0.0f;
    ps->Main().startLifetime = 100.0f;
    ps->Main().duration = 1.0f;
    ps->Main().startDelay = 0.25f;
    ParticleBurst repeat(0.5f, 3.0f);
    repeat.cycleCount = 2;
    repeat.repeatInterval = 0.25f;
    ps->Emission().bursts = {ParticleBurst(0.0f, 5.0f), repeat};
    ps->Play();

    std::vector<int> counts;
    for (int i = 0; i < 10; ++i) {
        eng.Step(kDt);
        counts.push_back(ps->ParticleCount());
    }
    // Delay 0.25 s (two frames); the cycle's 0 s burst, 3 at 0.5 s and 3 at 0.75 s;
    // the cycle ends with frame 10 and the next one's 0 s burst comes in frame 11.
    EXPECT_EQ(std::vector<int>({0, 0, 5, 5, 5, 5, 8, 8, 11, 11}), counts);
    eng.StepFrames(2, kDt);
    EXPECT_EQ(16, ps->ParticleCount());
    EXPECT_TRUE(ps->IsEmitting());
}

TEST(ParticleSystem, OneShotStopsEmittingThenDiesAndRunsItsStopAction) {
    TestEngine eng;
    ParticleSystem* ps = MakeSystem();
    ps->Main().loop = false;
    ps->Main().duration = 0.5f;
    ps->Main().startLifetime = 0.5f;
    ps->Emission().rateOverTime = 8.0f;
    ps->Main().stopAction = ParticleStopAction::Destroy;
    Ref<Object> obj(&ps->GetObject());
    ps->Play();
    eng.StepFrames(4, kDt);
    EXPECT_EQ(4, ps->ParticleCount());
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsAlive());  // its particles finish their lives
    EXPECT_TRUE(ps->IsPlaying());
    eng.StepFrames(3, kDt);
    EXPECT_EQ(1, ps->ParticleCount());
    eng.Step(kDt);
    EXPECT_FALSE(obj);  // last particle gone: destroyed
}

TEST(ParticleSystem, StopClearAndChildren) {
    TestEngine eng;
    ParticleSystem* root = MakeSystem("root");
    ParticleSystem* child = MakeSystem("child", &root->GetObject());
    ParticleSystem* grandchild = MakeSystem("grandchild", &child->GetObject());
    grandchild->GetObject().SetActive(false);
    for (ParticleSystem* ps : {root, child, grandchild}) {
        ps->Emission().rateOverTime = 8.0f;
        ps->Main().startLifetime = 1.0f;
    }
    EXPECT_EQ(3u, root->WithChildren().size());  // inactive ones included

    root->Play(false);
    EXPECT_FALSE(child->IsPlaying());
    root->Play();
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(grandchild->IsPlaying());
    eng.StepFrames(2, kDt);
    EXPECT_EQ(2, root->ParticleCount());
    EXPECT_EQ(2, child->ParticleCount());
    EXPECT_EQ(0, grandchild->ParticleCount());  // inactive: no simulation

    // Stop without clearing: emission ends, particles live on.
    root->Stop(false);
    EXPECT_FALSE(root->IsEmitting());
    EXPECT_TRUE(child->IsEmitting());
    eng.Step(kDt);
    EXPECT_EQ(2, root->ParticleCount());
    EXPECT_EQ(3, child->ParticleCount());

    // Stop and clear with children.
    root->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(0, root->ParticleCount());
    EXPECT_EQ(0, child->ParticleCount());
    EXPECT_TRUE(child->IsStopped());
    EXPECT_FALSE(root->IsAlive());

    root->Play();
    eng.Step(kDt);
    child->Stop(false);
    EXPECT_TRUE(root->IsAlive(true));
    root->Clear(false);
    root->Stop(false);
    EXPECT_FALSE(root->IsAlive(false));
    EXPECT_TRUE(root->IsAlive(true));  // the child still has a particle
    root->Stop();
    root->Clear();
    EXPECT_FALSE(root->IsAlive(true));
}

TEST(ParticleSystem, ExplicitEmissionAndParticleReadWrite) {
    TestEngine eng;
    ParticleSystem* ps = MakeSystem();
    ps->Emission().enabled = false;
    ps->Main().simulationSpace = ParticleSimulationSpace::World;
    ps->Play();

    EmitParams e;
    e.position = Vector3{1, 0, 2};
    e.velocity = Vector3{0, 0, 4};
    e.startSize3D = Vector3{0.5f, 2.0f, 1.0f};
    e.startLifetime = 3.0f;
    e.rotation = 30.0f;
    e.startColor = Color32{255, 255, 255, 128};
    ps->Emit(e, 1);
    e.position = Vector3{-1, 0, 0};
    ps->Emit(e, 1);
    ASSERT_EQ(2, ps->ParticleCount());
    const Particle& p = ps->Particles()[0];
    EXPECT_FLOAT_EQ(2.0f, p.startSize3D.y);
    EXPECT_FLOAT_EQ(30.0f, p.Rotation());
    EXPECT_EQ(128, p.startColor.a);
    EXPECT_FLOAT_EQ(3.0f, p.remainingLifetime);

    eng.Step(kDt);
    EXPECT_FLOAT_EQ(2.5f, ps->Particles()[0].position.z);  // 2 + 4 x 1/8
    EXPECT_FLOAT_EQ(2.875f, ps->Particles()[0].remainingLifetime);

    // Read, fade, write back: the shape of the port channel's fade.
    std::vector<Particle> buffer(1);  // smaller than the system: only the first
    ASSERT_EQ(1, ps->GetParticles(buffer));
    buffer.resize(2);
    ASSERT_EQ(2, ps->GetParticles(buffer));
    for (auto& q : buffer) q.startColor.a = static_cast<std::uint8_t>(q.startColor.a * 0.5f);
    buffer[1].remainingLifetime = 0.0f;  // killed by hand: gone at the next step
    ps->SetParticles(buffer);
    EXPECT_EQ(64, ps->Particles()[0].startColor.a);
    eng.Step(kDt);
    EXPECT_EQ(1, ps->ParticleCount());

    // The cap holds for explicit emission too.
    ps->Main().maxParticles = 3;
    ps->Emit(e, 10);
    EXPECT_EQ(3, ps->ParticleCount());
}

TEST(ParticleSystem, SimulateAheadLeavesItPausedAndPlayResumes) {
    TestEngine eng;
    ParticleSystem* ps = MakeSystem();
    ps->Emission().rateOverTime = 8.0f;
    ps->Main().startLifetime = 10.0f;
    ps->Simulate(2.0f, false, true);
    EXPECT_EQ(16, ps->ParticleCount());
    EXPECT_TRUE(ps->IsPaused());
    eng.Step(kDt);
    EXPECT_EQ(16, ps->ParticleCount());
    ps->Play(false);
    eng.Step(kDt);
    EXPECT_EQ(17, ps->ParticleCount());
    // A restart begins from nothing again.
    ps->Simulate(0.5f, false, true);
    EXPECT_EQ(4, ps->ParticleCount());
}

TEST(ParticleSystem, PrewarmAndPlayOnAwake) {
    TestEngine eng;
    Object* o = Object::Create("prewarmed");
    o->SetActive(false);
    ParticleSystem* ps = AddParticleSystem(*o);
    ps->Shape().enabled = false;
    ps->Emission().rateOverTime = 8.0f;
    ps->Main().startLifetime = 10.0f;
    ps->Main().duration = 1.0f;
    ps->Main().prewarm = true;
    EXPECT_FALSE(ps->IsPlaying());
    o->SetActive(true);
    // Play on awake waits for the frame's step, so code that makes the object can
    // still turn it off; then a whole cycle is behind it, plus this frame's one.
    EXPECT_FALSE(ps->IsPlaying());
    eng.Step(kDt);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(9, ps->ParticleCount());

    // Switched off before its first frame: it never starts.
    ParticleSystem* quiet = AddParticleSystem(*Object::Create("quiet"));
    quiet->Main().playOnAwake = false;
    eng.Step(kDt);
    EXPECT_TRUE(quiet->IsStopped());
}

TEST(ParticleSystem, RotationAndVelocityOverLifetime) {
    TestEngine eng;
    ParticleSystem* ps = MakeSystem();
    ps->Emission().enabled = false;
    ps->RotationOverLifetime().enabled = true;
    ps->RotationOverLifetime().z = 90.0f;
    ps->RotationOverLifetime().z.multiplier = 2.0f;
    ps->VelocityOverLifetime().enabled = true;
    ps->VelocityOverLifetime().orbitalY = Mathf::PI / 2.0f;  // a quarter turn a second
    ps->Play();
    EmitParams e;
    e.position = Vector3{1, 0, 0};
    e.velocity = Vector3::Zero();
    e.startLifetime = 5.0f;
    ps->Emit(e, 1);
    eng.StepFrames(8, kDt);
    const Particle& p = ps->Particles()[0];
    EXPECT_NEAR(180.0f, p.Rotation(), 1e-3f);
    // +x turned a quarter about up is -z (left-handed).
    EXPECT_NEAR(0.0f, p.position.x, 1e-4f);
    EXPECT_NEAR(-1.0f, p.position.z, 1e-4f);

    ps->VelocityOverLifetime().orbitalY = 0.0f;
    ps->VelocityOverLifetime().x = 2.0f;
    eng.Step(kDt);
    EXPECT_NEAR(0.25f, ps->Particles()[0].position.x, 1e-4f);
}

// Particles set by hand come back as they were set, every field to the bit,
// and after steps as a step makes them: a step moves each by its velocity and
// turns it by its angular velocity, and adding a zero turn still makes a
// negative zero positive, whether or not any particle of the system turns.
TEST(ParticleSystem, ParticlesReadBackAsSetAndAsStepsMakeThem) {
    TestEngine eng;
    auto bits = [](const Particle& a, const Particle& b) {
        auto same = [](const void* x, const void* y, std::size_t n) { return std::memcmp(x, y, n) == 0; };
        return same(&a.position, &b.position, sizeof(Vector3)) && same(&a.velocity, &b.velocity, sizeof(Vector3)) &&
               same(&a.startSize3D, &b.startSize3D, sizeof(Vector3)) &&
               same(&a.rotation3D, &b.rotation3D, sizeof(Vector3)) &&
               same(&a.angularVelocity3D, &b.angularVelocity3D, sizeof(Vector3)) && a.startColor == b.startColor &&
               same(&a.startLifetime, &b.startLifetime, sizeof(float)) &&
               same(&a.remainingLifetime, &b.remainingLifetime, sizeof(float)) && a.randomSeed == b.randomSeed;
    };
    auto particle = [](float x, Vector3 rotation, Vector3 spin, std::uint32_t seed) {
        Particle p;
        p.position = {x, 0.5f, -2.0f};
        p.velocity = {0.25f, -1.0f, 3.0f};
        p.startSize3D = {0.5f, 0.75f, 1.5f};
        p.rotation3D = rotation;
        p.angularVelocity3D = spin;
        p.startColor = Color32{10, 20, 30, 40};
        p.startLifetime = 4.0f;
        p.remainingLifetime = 3.0f;
        p.randomSeed = seed;
        return p;
    };
    const Vector3 negativeZeros{-0.0f, -0.0f, -0.0f};
    struct Case {
        const char* name;
        std::vector<Particle> set;
    };
    const Case cases[] = {
        {"none turns", {particle(1, {10, 20, 30}, {}, 7), particle(2, {1, 2, 3}, {}, 8)}},
        {"one turns", {particle(1, {10, 20, 30}, {}, 7), particle(2, {1, 2, 3}, {0, 0, 90}, 8)}},
        {"a negative zero rotation", {particle(1, {10, 20, 30}, {}, 7), particle(2, negativeZeros, {}, 8)}},
        {"negative zeros turned by negative zeros", {particle(1, negativeZeros, negativeZeros, 7)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = MakeSystem();
        ps->Emission().enabled = false;
        ps->Play();
        ps->SetParticles(c.set);
        std::vector<Particle> expected = c.set;
        std::vector<Particle> got(expected.size() + 1);
        ASSERT_EQ(static_cast<int>(expected.size()), ps->GetParticles(got));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(bits(got[i], expected[i])) << i;
            EXPECT_TRUE(bits(ps->Particles()[i], expected[i])) << i;
            EXPECT_TRUE(bits(ps->ParticleAt(static_cast<int>(i)), expected[i])) << i;
        }
        for (int step = 0; step < 3; ++step) {
            const float dt = 0.125f;
            ps->Step(dt);
            for (Particle& p : expected) {
                p.remainingLifetime -= dt;
                p.position += p.velocity * dt;
                p.rotation3D += p.angularVelocity3D * dt;
            }
            ASSERT_EQ(static_cast<int>(expected.size()), ps->GetParticles(got));
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_TRUE(bits(got[i], expected[i])) << step << " " << i;
                EXPECT_TRUE(bits(ps->Particles()[i], expected[i])) << step << " " << i;
            }
        }
    }
}

TEST(ParticleSystem, SteadyStateReusesTheParticleList) {
    TestEngine eng;
    ParticleSystem* ps = MakeSystem();
    ps->Emission().rateOverTime = 64.0f;
    ps->Main().startLifetime = 1.0f;
    ps->Play();
    eng.StepFrames(16, kDt);
    const Particle* data = ps->Particles().data();
    size_t capacity = ps->Particles().capacity();
    eng.StepFrames(64, kDt);
    EXPECT_EQ(64, ps->ParticleCount());
    EXPECT_EQ(data, ps->Particles().data());
    EXPECT_EQ(capacity, ps->Particles().capacity());
}

TEST(ParticleSystem, RendererBoundsFollowTheParticles) {
    TestEngine eng;
    ParticleSystem* ps = MakeSystem();
    ps->GetObject().SetPosition({10, 0, 0});
    ps->Emission().enabled = false;
    ps->Play();
    EmitParams e;
    e.velocity = Vector3::Zero();
    e.startSize = 1.0f;
    e.position = Vector3{0, 0, 0};
    ps->Emit(e, 1);
    e.position = Vector3{4, 0, 0};
    ps->Emit(e, 1);
    ParticleSystemRenderer* r = ps->Renderer();
    ASSERT_NE(nullptr, r);
    // Local space: the particles sit around the object.
    EXPECT_FLOAT_EQ(9.5f, r->WorldBounds().Min().x);
    EXPECT_FLOAT_EQ(14.5f, r->WorldBounds().Max().x);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    TestEngine eng;
    auto run = [&](std::uint32_t seed) {
        ParticleSystem* ps = MakeSystem();
        ps->Shape().enabled = true;
        ps->Main().startSpeed = MinMaxCurve::Between(1.0f, 3.0f);
        ps->SetRandomSeed(seed);
        ps->Emit(5);
        std::vector<Particle> out(5);
        ps->GetParticles(out);
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position.x, b[i].position.x);
        EXPECT_EQ(a[i].velocity.z, b[i].velocity.z);
        float speed = a[i].velocity.Magnitude();
        EXPECT_GE(speed, 1.0f - 1e-5f);
        EXPECT_LE(speed, 3.0f + 1e-5f);
    }
    EXPECT_NE(a[0].position.x, c[0].position.x);
}

TEST(Gradient, KeysBlendLinearlyAndHoldOutsideTheirRange) {
    // Keys given out of order are sorted; the colour and alpha keys run apart.
    const Gradient g({{Color{0, 0, 1}, 0.75f}, {Color{1, 0, 0}, 0.25f}}, {{0.0f, 0.0f}, {1.0f, 0.2f}, {0.0f, 1.0f}});
    struct Case {
        float t;
        Color expected;
    };
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 0}},            // before every key: the first keys' values
        {0.0f, {1, 0, 0, 0}},             // at the first alpha key
        {0.1f, {1, 0, 0, 0.5f}},          // half way to the alpha peak
        {0.2f, {1, 0, 0, 1}},             // at the alpha peak
        {0.25f, {1, 0, 0, 0.9375f}},      // at the first colour key
        {0.5f, {0.5f, 0, 0.5f, 0.625f}},  // half way between the colour keys
        {0.75f, {0, 0, 1, 0.3125f}},      // at the last colour key
        {0.9f, {0, 0, 1, 0.125f}},        // after it the colour holds
        {1.0f, {0, 0, 1, 0}},
        {2.0f, {0, 0, 1, 0}},  // after every key: the last keys' values
    };
    for (const Case& c : cases) {
        const Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.t;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.t;
    }
    EXPECT_FLOAT_EQ(g.ColorKeys()[0].time, 0.25f);
    ASSERT_EQ(g.AlphaKeys().size(), 3u);

    // No keys: opaque white; one key holds everywhere; times outside 0..1 are
    // clamped; keys beyond the fixed storage are dropped.
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
    const Gradient one({{Color{0.2f, 0.4f, 0.6f}, 0.5f}}, {{0.25f, 3.0f}});
    EXPECT_EQ(one.Evaluate(0.0f), (Color{0.2f, 0.4f, 0.6f, 0.25f}));
    EXPECT_EQ(one.Evaluate(1.0f), (Color{0.2f, 0.4f, 0.6f, 0.25f}));
    EXPECT_FLOAT_EQ(one.AlphaKeys()[0].time, 1.0f);
    std::vector<GradientAlphaKey> many(Gradient::MaxKeys + 3, GradientAlphaKey{0.5f, 0.5f});
    Gradient full;
    full.SetKeys({}, many);
    EXPECT_EQ(full.AlphaKeys().size(), static_cast<std::size_t>(Gradient::MaxKeys));
}

TEST(ParticleSystem, ColourOverLifetimeFadesEachParticleByItsAge) {
    TestEngine eng;
    ParticleSystem* ps = MakeSystem();
    ps->Emission().rateOverTime = 0.0f;
    ps->Main().startLifetime = 1.0f;  // eight frames
    ps->Main().startColor = Color{1.0f, 0.5f, 0.25f, 0.8f};
    ps->Play();
    ps->Emit(1);
    // Off by default: the start colour as it was stored.
    EXPECT_FALSE(ps->ColorOverLifetime().enabled);
    EXPECT_EQ(ps->CurrentColor(ps->Particles()[0]), ps->Particles()[0].startColor.ToColor());

    // A fade in to full over the first fifth and out to nothing at the end,
    // towards a darker tint, multiplied into the start colour.
    ps->ColorOverLifetime().enabled = true;
    ps->ColorOverLifetime().color =
        Gradient({{Color::White(), 0.0f}, {Color{0.5f, 0.5f, 0.5f}, 1.0f}}, {{0.0f, 0.0f}, {1.0f, 0.2f}, {0.0f, 1.0f}});
    const Color start = ps->Particles()[0].startColor.ToColor();
    struct Case {
        int frames;  // frames stepped since the last case
        float colour, alpha;
    };
    const Case cases[] = {
        {0, 1.0f, 0.0f},     // birth: invisible
        {4, 0.75f, 0.625f},  // half its life: on the way out
        {3, 0.5625f, 0.15625f},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.frames; ++i) eng.Step(kDt);
        ASSERT_EQ(ps->ParticleCount(), 1);
        const Color got = ps->CurrentColor(ps->Particles()[0]);
        EXPECT_NEAR(got.r, start.r * c.colour, 1e-5f) << c.frames;
        EXPECT_NEAR(got.g, start.g * c.colour, 1e-5f) << c.frames;
        EXPECT_NEAR(got.b, start.b * c.colour, 1e-5f) << c.frames;
        EXPECT_NEAR(got.a, start.a * c.alpha, 1e-5f) << c.frames;
    }
    // At the end of its life (a particle set by hand with nothing left) it is gone.
    Particle last = ps->Particles()[0];
    last.remainingLifetime = 0.0f;
    EXPECT_NEAR(ps->CurrentColor(last).a, 0.0f, 1e-6f);
    EXPECT_NEAR(ps->CurrentColor(last).r, start.r * 0.5f, 1e-5f);
    // The stored start colour itself is never changed by the module.
    EXPECT_EQ(ps->Particles()[0].startColor, Color32::FromColor(Color{1.0f, 0.5f, 0.25f, 0.8f}));
}
