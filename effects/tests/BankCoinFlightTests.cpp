// The bank's coin flight and vault dial on the fake clock, through the
// program's templates: coins per platform, launch spacing, the flight's end,
// one callback per coin, the arc and sizes of a coin, the deposit glow's cap
// and fade, and the dial's sequence-complete flash once per sequence.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/BankTemplates.h"
#include "content/StationTemplates.h"
#include "effects/BankDepositView.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/device/Device.h"
#include "input/settings/SettingsData.h"

namespace {

using QELT::Effects::BankDepositView;
using QELT::Effects::BankDialSpin;

// The step the tests give the fake clock. A loop that waits for a moment can pass it by up to one
// step, so the tolerances below allow for that.
constexpr double Frame = 1.0 / 60.0;

// Each test gets a ship and a vault target 20 units apart and the program's own flight template.
// Settings, device and templates are process-wide, so they are set before each test and reset
// after it, or one test's choices would leak into the next.
class CoinFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        QELT::Settings::SettingsData::ResetForTests();
        // Play returns null while extra effects are off, so every test here starts with them on.
        QELT::Settings::SettingsData::SetExtraVfxEnabled(true);
        engine::Device::SetMobile(false);
        // Registration has to come before LoadTemplate, which looks the flight up by its path.
        QELT::Content::RegisterStationTemplates();
        flightTemplate = engine::Resources::LoadTemplate(QELT::Content::BankCoinFlightPath);
        ASSERT_NE(flightTemplate, nullptr);
        ship = engine::Object::Create("Ship");
        target = engine::Object::Create("Vault");
        target->SetPosition({20.0f, 2.0f, 0.0f});
        // The clock has already moved when a test begins, so the tests measure from a reading of
        // it and not from zero.
        eng.Step(Frame);
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        engine::Device::SetMobile(false);
        QELT::Settings::SettingsData::ResetForTests();
    }
    // Plays the template from ship to target. The callback keeps the bare pointer, so the vector
    // must outlive the flight; with null the callbacks are accepted and ignored.
    BankDepositView* Play(std::vector<int>* calls = nullptr) {
        return BankDepositView::Play(flightTemplate, ship, target, [calls](std::int32_t total) {
            if (calls) calls->push_back(total);
        });
    }
    static bool Alive() { return engine::FindFirstObjectOfType<BankDepositView>() != nullptr; }

    engine::TestEngine eng;
    std::shared_ptr<const engine::Template> flightTemplate;
    engine::Object* ship = nullptr;
    engine::Object* target = nullptr;
};

TEST_F(CoinFlightTest, CoinsPerPlatformAndTheirLaunches) {
    struct Case {
        bool mobile;
        int coinCount;  // the template's setting, 0: its default
        std::size_t coins;
        float lastLaunch;  // seconds after the first
    };
    // The launches span 0.68 s whatever the count: 14 gaps of about 0.049 s for 15 coins, 8 gaps
    // of 0.085 s for 9, one whole gap for 2. A single coin has no gap, so its span is 0.
    const Case cases[] = {{false, 0, 15, 0.68f}, {true, 0, 9, 0.68f}, {false, 2, 2, 0.68f}, {false, 1, 1, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        engine::Device::SetMobile(c.mobile);
        std::shared_ptr<const engine::Template> source = flightTemplate;
        if (c.coinCount) {
            // Wraps the program's builder and changes only coinCount, so everything else in the
            // flight stays as shipped. The count is captured by value and travels with the
            // builder.
            engine::Resources::RegisterTemplate("Test/Coins", [n = c.coinCount](engine::Object& o) {
                QELT::Content::BuildBankCoinFlight(o);
                o.GetComponent<BankDepositView>()->coinCount = n;
            });
            source = engine::Resources::LoadTemplate("Test/Coins");
        }
        BankDepositView* flight = BankDepositView::Play(source, ship, target, {});
        ASSERT_NE(flight, nullptr);
        EXPECT_EQ(flight->GetObject().Name(), source->name);
        // A reference into the flight, good only until the Destroy at the end of this case.
        const auto& coins = flight->Coins();
        ASSERT_EQ(coins.size(), c.coins);
        EXPECT_NEAR(coins.back().launch - coins.front().launch, c.lastLaunch, 1e-4f);
        EXPECT_EQ(flight->coins->ParticleCount(), static_cast<int>(c.coins));
        for (const auto& coin : coins) {
            // Flight times differ from coin to coin, so each is held to its range and not to one
            // value.
            EXPECT_GE(coin.flight, 1.05f);
            EXPECT_LE(coin.flight, 1.43f);
        }
        engine::Destroy(&flight->GetObject());
        eng.Step(Frame);
        // Frees the name for the next case that overrides the count. It also runs for the cases
        // that never registered it.
        engine::Resources::Unregister("Test/Coins");
    }
}

TEST_F(CoinFlightTest, TheFlightEndsAfterItsLongestPossibleCourseWithOneCallbackPerCoin) {
    std::vector<int> calls;
    const float start = engine::Time::ScaledTime();
    BankDepositView* flight = Play(&calls);
    ASSERT_NE(flight, nullptr);
    // EndTime is a moment on the game clock, not a length, hence the subtraction. First launch to
    // latest landing takes at most 0.68 + 1.43 = 2.11 s, so the end at 2.91 s does not depend on
    // how long these particular coins fly.
    EXPECT_NEAR(flight->EndTime() - start, 2.91f, 1e-4f);
    // 2.9 s is 174 steps, just short of the end at 2.91 s. The two steps after the loop reach
    // about 2.93 s, where the flight must be gone.
    while (engine::Time::ScaledTime() - start < 2.9f) {
        eng.Step(Frame);
        ASSERT_TRUE(Alive()) << engine::Time::ScaledTime() - start;
    }
    EXPECT_EQ(calls, std::vector<int>(15, 15));  // every coin landed once, told the flight's count
    eng.StepFrames(2, Frame);
    EXPECT_FALSE(Alive());
    // The end of the flight itself must not report any coin again.
    EXPECT_EQ(calls.size(), 15u);
}

TEST_F(CoinFlightTest, ACoinRisesOverTheLineAndShrinksIntoTheVault) {
    BankDepositView* flight = Play();
    ASSERT_NE(flight, nullptr);
    // Copies, used for their launch and flight times. Their arrived flags stay as they were at the
    // start, which is why the checks below ask Coins() again.
    const BankDepositView::Coin first = flight->Coins().front();
    const BankDepositView::Coin last = flight->Coins().back();
    // Reads the particle afresh on each call, as its size and position change with every step. The
    // index is the same as the coin's, so 14 is the last of the fifteen.
    const auto particle = [&](std::size_t i) { return flight->coins->Particles().at(i); };
    EXPECT_EQ(particle(14).StartSize(), 0.0f);  // not launched yet
    // Half way along its flight the first coin is well above both ends.
    const float start = engine::Time::ScaledTime();
    while (engine::Time::ScaledTime() < first.launch + 0.5f * first.flight) eng.Step(Frame);
    // 2.0 is the target's height, the higher of the two ends, so the coin must clear it by half a
    // unit.
    EXPECT_GT(particle(0).position.y, 2.0f + 0.5f);
    EXPECT_FLOAT_EQ(particle(0).StartSize(), flight->coinSize);
    // Entering the vault it has shrunk toward 35 %.
    while (engine::Time::ScaledTime() < first.launch + 0.97f * first.flight) eng.Step(Frame);
    // The loop can overshoot by one step, at most 1.6 % of the shortest flight of 1.05 s. The coin
    // is then at 98.6 % at the latest and has not landed, so its size is still above zero.
    EXPECT_LT(particle(0).StartSize(), 0.6f * flight->coinSize);
    EXPECT_GT(particle(0).StartSize(), 0.3f * flight->coinSize);
    while (engine::Time::ScaledTime() < first.launch + first.flight + 0.02f) eng.Step(Frame);
    // A landed coin is hidden by size 0, the same way as one not yet launched; its particle stays
    // in the list.
    EXPECT_EQ(particle(0).StartSize(), 0.0f);
    EXPECT_TRUE(flight->Coins().front().arrived);
    // A ship that goes away leaves the flight where it last saw the ship.
    engine::Destroy(ship);
    // The fixture's pointer would otherwise dangle for the rest of the test.
    ship = nullptr;
    while (engine::Time::ScaledTime() < last.launch + last.flight + 0.02f) eng.Step(Frame);
    EXPECT_TRUE(flight->Coins().back().arrived);
    EXPECT_LT(engine::Time::ScaledTime() - start, 2.91f);
}

TEST_F(CoinFlightTest, NothingFliesWithoutItsPartsOrWithExtraEffectsOff) {
    // Each call lacks one part, and the answer is null rather than a flight with a piece missing.
    EXPECT_EQ(BankDepositView::Play(nullptr, ship, target, {}), nullptr);
    EXPECT_EQ(BankDepositView::Play(flightTemplate, nullptr, target, {}), nullptr);
    EXPECT_EQ(BankDepositView::Play(flightTemplate, ship, nullptr, {}), nullptr);
    QELT::Settings::SettingsData::SetExtraVfxEnabled(false);
    EXPECT_EQ(Play(), nullptr);
    // None of the four refused calls may leave a half-made object in the scene.
    EXPECT_FALSE(Alive());
}

// The dial is built straight onto a bare object, without a template or a setting, so destroying
// the objects is all the cleanup it needs.
class VaultDialTest : public ::testing::Test {
protected:
    void SetUp() override {
        bank = engine::Object::Create("Bank");
        QELT::Content::AddBankVaultDial(*bank);
        dial = bank->GetComponentInChildren<BankDialSpin>(false);
        ASSERT_NE(dial, nullptr);
        eng.Step(Frame);
    }
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    engine::TestEngine eng;
    engine::Object* bank = nullptr;
    BankDialSpin* dial = nullptr;
};

TEST_F(VaultDialTest, TheDepositGlowIsFullAfterTenOfFifteenCoinsAndFadesInASecondAndAHalf) {
    EXPECT_EQ(dial->CurrentDepositGlow(engine::Time::ScaledTime()), 0.0f);
    // The clock stands still in this loop, so nothing fades between coins. If coins add equal
    // shares, a share is at least 1/10 and less than 1/9: nine stay below full and ten reach it.
    for (int i = 1; i <= 15; ++i) {
        dial->CoinArrived(15);
        const float glow = dial->CurrentDepositGlow(engine::Time::ScaledTime());
        EXPECT_LE(glow, 1.0f) << i;
        // Compares both ways: exactly 1 from the tenth coin on, and not 1 before it.
        EXPECT_EQ(glow == 1.0f, i >= 10) << i;
    }
    eng.Step(Frame);
    const engine::Vector3 swollen = dial->core->LocalScale();
    // One step has passed since the last coin, which costs 1/60 of 1.5 s, about 0.011, within the
    // tolerance.
    EXPECT_NEAR(dial->AppliedGlow(), 1.0f, 0.02f);
    // The moment of the last coin, one step back from now.
    const float last = engine::Time::ScaledTime() - static_cast<float>(Frame);
    eng.StepFrames(45, Frame);  // 0.75 s later: half faded
    // With the earlier step this is 46 steps, 0.767 s, which leaves a glow of about 0.489.
    EXPECT_NEAR(dial->CurrentDepositGlow(engine::Time::ScaledTime()), 0.5f, 0.03f);
    while (engine::Time::ScaledTime() < last + 1.5f) eng.Step(Frame);
    EXPECT_EQ(dial->CurrentDepositGlow(engine::Time::ScaledTime()), 0.0f);
    EXPECT_LT(dial->core->LocalScale().x, swollen.x);
    // A lone coin of a flight of none still counts as one of one (capped).
    dial->CoinArrived(0);
    // A total of zero must not divide by zero; the one coin fills the glow at once.
    EXPECT_FLOAT_EQ(dial->CurrentDepositGlow(engine::Time::ScaledTime()), 1.0f);
}

TEST_F(VaultDialTest, TheSequenceCompleteFlashFiresOncePerSequence) {
    // Three rings of four, three and three steps: a sequence of three short steps and a long last one.
    const float step = dial->stepSeconds + dial->ringStagger * 2.0f;
    // Three short steps each end in the normal pause, and the long last one in the open pause. A
    // step lasts until the third ring is done, two staggers after the first.
    const float sequence = 3.0f * (step + dial->pauseSeconds) + step + dial->openPauseSeconds;
    // The dial started with the step in SetUp, one frame before now.
    const float begun = engine::Time::ScaledTime() - static_cast<float>(Frame);
    std::vector<float> flashes;
    float seen = dial->OpenAt();
    // The second flash comes an open pause before two sequences are over, so this window holds two
    // flashes. The half second more takes the dial into its third round, back at step 0.
    while (engine::Time::ScaledTime() < begun + 2.0f * sequence + 0.5f) {
        eng.Step(Frame);
        // OpenAt holds the time of the latest flash, so a changed value means a new one. Starting
        // from the current value keeps the initial one from being counted.
        if (dial->OpenAt() != seen) flashes.push_back((seen = dial->OpenAt()) - begun);
    }
    ASSERT_EQ(flashes.size(), 2u);
    // When the last ring lands on the last step.
    const float landed = 3.0f * (step + dial->pauseSeconds) + step;
    EXPECT_NEAR(flashes[0], landed, 2.0f * static_cast<float>(Frame));
    // Flashes fall on whole steps, and the second has a longer run in which to drift, hence one
    // frame more.
    EXPECT_NEAR(flashes[1], sequence + landed, 3.0f * static_cast<float>(Frame));
    EXPECT_EQ(dial->CurrentStep(), 0);
}

}  // namespace
