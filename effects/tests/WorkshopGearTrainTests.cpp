// The workshop gear train on the fake clock: the wheel's eased swing, the gear
// against it at the ratio, the spark rate, one cycle per late frame, restart
// on enable, and parts that are missing.
#include <gtest/gtest.h>

#include <cmath>

#include "content/EconomyTemplates.h"
#include "effects/WorkshopGearTrain.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace {

using QELT::Effects::WorkshopGearTrain;

// The signed angle about Z of a rotation that turns only about Z.
float ZAngle(const engine::Quaternion& q) {
    return 2.0f * std::atan2(q.z, q.w) * 180.0f / 3.14159265f;
}
float Wrap(float degrees) {
    return std::remainder(degrees, 360.0f);
}

class GearTrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        QELT::Content::RegisterEconomyTemplates();
        auto source = engine::Resources::LoadTemplate(QELT::Content::WorkshopGearTrainPath);
        ASSERT_NE(source, nullptr);
        train = engine::Instantiate(*source)->GetComponent<WorkshopGearTrain>();
        ASSERT_NE(train, nullptr);
        eng.Step(0.0);
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    float Wheel() const { return ZAngle(train->wheel->LocalRotation()); }
    float Gear() const { return ZAngle(train->gear->LocalRotation()); }

    engine::TestEngine eng;
    WorkshopGearTrain* train = nullptr;
};

TEST_F(GearTrainTest, SwingPauseAndSwingBack) {
    struct Sample {
        double at;  // seconds since enabling
        float wheel;
        float rate;
    };
    // u = t / 1.6, eased = u^2 (3 - 2u), rate = 18 * 6u(1 - u) / 1.5.
    const Sample samples[] = {
        {0.4, 120.0f * 0.15625f, 18.0f * 6 * 0.25f * 0.75f / 1.5f},
        {0.8, 60.0f, 18.0f},
        {1.6, 120.0f, 0.0f},
        {2.6, 120.0f, 0.0f},
        {2.7 + 0.8, 60.0f, 18.0f},  // the swing back
        {5.4, 0.0f, 0.0f},
    };
    double now = 0.0;
    for (const Sample& s : samples) {
        eng.Step(s.at - now);
        now = s.at;
        EXPECT_NEAR(Wrap(Wheel()), Wrap(s.wheel), 0.05f) << s.at;
        EXPECT_NEAR(train->SparkRate(), s.rate, 1e-3f) << s.at;
        EXPECT_NEAR(train->meshSparks->Emission().rateOverTime.constantMax, s.rate, 1e-3f) << s.at;
        // The gear turns against the wheel at 8/3.
        EXPECT_NEAR(Wrap(Gear()), Wrap(-train->Angle() * 8.0f / 3.0f), 0.05f) << s.at;
    }
}

TEST_F(GearTrainTest, ALateFrameCompletesOneCycleAndEnableRestartsTheSwing) {
    eng.Step(12.0);  // more than two periods late: one cycle only
    EXPECT_EQ(train->From(), 120.0f);
    EXPECT_EQ(train->Direction(), -1.0f);
    eng.Step(0.0);
    EXPECT_EQ(train->From(), 0.0f);  // the next frame completes the next one
    EXPECT_EQ(train->Direction(), 1.0f);

    train->GetObject().SetActive(false);
    eng.Step(1.0);
    train->GetObject().SetActive(true);
    eng.Step(0.0);
    EXPECT_NEAR(train->Angle(), train->From(), 1e-4f);  // from the start of the swing
    EXPECT_NEAR(train->SparkRate(), 0.0f, 1e-4f);
}

TEST(GearTrainParts, WithoutGearOrSparksTheWheelStillTurns) {
    engine::TestEngine eng;
    engine::Object* o = engine::Object::Create("Bare");
    engine::Object* wheel = engine::Object::Create("Wheel", o);
    o->SetActive(false);
    auto* train = o->AddComponent<WorkshopGearTrain>();
    train->wheel = wheel;
    o->SetActive(true);
    eng.Step(0.0);
    eng.Step(0.8);
    EXPECT_NEAR(Wrap(ZAngle(wheel->LocalRotation())), 60.0f, 0.05f);
    EXPECT_NEAR(train->SparkRate(), 18.0f, 1e-3f);
    engine::Engine::DestroyAllObjects();
}

}  // namespace
