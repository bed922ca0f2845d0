// The death screen as the program makes it (the controller with the program's
// overlay template on the System layer) on the fake clock, with a logged-in
// client whose sends a recorder takes.
#include <gtest/gtest.h>

#include "content/CombatHudTemplates.h"
#include "hud/DeathScreenController.h"
#include "hud/DeathScreenView.h"
#include "hud/tests/HudTestSupport.h"
#include "input/audio/SfxId.h"
#include "testing/SoundRig.h"
#include "ui/RectButtonView.h"

namespace {

using namespace hudtest;
using QELT::Hud::DeathScreenController;
using QELT::Hud::DeathScreenView;

// Puts a controller with its template into the HUD test rig, along with the three texts the
// overlay needs and a wallet of 12345 silver. Respawn requests are captured by the recorder, so
// the tests count sends instead of needing a server.
class DeathScreenTest : public HudTest {
protected:
    DeathScreenController* death = nullptr;
    QELT::Testing::SoundRig sound;

    void SetUp() override {
        HudTest::SetUp();
        recorder.Capture<Packets::RespawnRequest>();
        loc.AddEntry("en", "UI", "death.title", "Sunk");
        loc.AddEntry("en", "UI", "death.respawn_info", "Sail again from {0}.");
        loc.AddEntry("en", "UI", "death.respawn_port", "Respawn in port");
        loc.SetSelectedLocale("en");
        death = engine::Object::Create("DeathScreen")->AddComponent<DeathScreenController>();
        death->deathScreenTemplate = QELT::Content::DeathScreenTemplate();
        QELT::State::LocalPlayerCache::ApplyWallet(12345, 0, 0);
    }
    // The helpers below go through this pointer unchecked, so use them only while an overlay
    // exists.
    DeathScreenView* View() const { return death->Overlay(); }
    std::string Countdown() const { return View()->countdownText->GetText(); }
    bool ButtonUsable() const { return View()->safePortButton->Button()->Interactable(); }
    bool CostShown() const { return View()->costRow->ActiveSelf(); }
    std::string Cost() const { return View()->costAmountText->GetText(); }
};

TEST_F(DeathScreenTest, ShowsCountsDownAndStaysAtZero) {
    death->ShowDeathScreen(12.3f);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->GetObject().Name(), "DeathScreen");
    EXPECT_EQ(View()->GetObject().Parent(), QELT::UI::UIManager::Instance()->GetLayerRoot(QELT::UI::UILayer::System));
    EXPECT_EQ(sound.Played(), (std::vector<QELT::Audio::SfxId>{QELT::Audio::SfxId::DeathSting}));
    // Seconds are rounded up: 12.3 shows as 13, and after 0.31 s the remaining 11.99 shows as 12.
    EXPECT_EQ(Countdown(), "13");
    EXPECT_EQ(View()->titleText->GetText(), "Sunk");
    EXPECT_EQ(View()->safePortButton->Label()->GetText(), "Respawn in port");
    eng.Step(0.31);
    EXPECT_EQ(Countdown(), "12");
    // A second kill does not restart it.
    death->ShowDeathScreen(15.0f);
    EXPECT_EQ(Countdown(), "12");
    // Fifteen seconds pass with 11.99 left, so the countdown has to stop at zero and not go
    // negative. Running out neither closes the screen nor sends anyone to port; the button stays
    // usable.
    for (int i = 0; i < 30; ++i) eng.Step(0.5);
    EXPECT_EQ(Countdown(), "0");
    EXPECT_FALSE(View()->CountdownRunning());
    EXPECT_TRUE(ButtonUsable());
    EXPECT_TRUE(death->IsShown());

    death->HideDeathScreen();
    ui.Frame();
    EXPECT_FALSE(death->IsShown());
    // Every showing is a new overlay.
    death->ShowDeathScreen(0.0f);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Countdown(), "0");
}

// The fee is silver divided by ten, rounded down, with the thousands set apart by a space: 12345
// gives "1 234".
TEST_F(DeathScreenTest, TheFeeIsATenthOfTheSilverAndFollowsTheWallet) {
    death->ShowDeathScreen(15.0f);
    EXPECT_TRUE(CostShown());
    EXPECT_EQ(Cost(), "1 234");
    // The row is hidden when the fee rounds to nothing: 9 silver gives 0, 10 silver gives 1.
    const struct {
        std::int64_t silver;
        bool shown;
        const char* text;
    } cases[] = {{9, false, nullptr}, {10, true, "1"}, {0, false, nullptr}, {1000000, true, "100 000"}};
    for (const auto& c : cases) {
        // The screen stays open from case to case, so the cost must follow the wallet change
        // itself, without another showing or a clock step.
        QELT::State::LocalPlayerCache::ApplyWallet(c.silver, 0, 0);
        EXPECT_EQ(CostShown(), c.shown) << c.silver;
        if (c.shown) EXPECT_EQ(Cost(), c.text) << c.silver;
    }
}

TEST_F(DeathScreenTest, OneRequestPerShowingAndTheButtonReturnsWhenNoAnswerCame) {
    death->ShowDeathScreen(15.0f);
    ui.Click(View()->safePortButton->Button()->GetObject());
    // The first click locks the button, so this one sends nothing.
    ui.Click(View()->safePortButton->Button()->GetObject());
    EXPECT_EQ(Sent(PacketType::RespawnRequest), 1u);
    EXPECT_FALSE(ButtonUsable());
    EXPECT_TRUE(View()->ChoiceSent());
    // Still inside the 5 s wait for an answer; the next step brings it to 5.1 s.
    eng.Step(4.0);
    EXPECT_FALSE(ButtonUsable());
    // No respawn event within 5 s: the button can ask again.
    eng.Step(1.1);
    EXPECT_TRUE(ButtonUsable());
    // This works with about 10 s still on the countdown, so the button does not wait for zero.
    ui.Click(View()->safePortButton->Button()->GetObject());
    EXPECT_EQ(Sent(PacketType::RespawnRequest), 2u);
}

TEST_F(DeathScreenTest, WithoutATemplateTheStingPlaysAndTheErrorIsLogged) {
    death->deathScreenTemplate = nullptr;
    death->ShowDeathScreen(15.0f);
    EXPECT_FALSE(death->IsShown());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[DeathScreenController]"));
    // The sting plays before the template is looked at, so a missing template costs the overlay
    // but not the sound.
    EXPECT_EQ(sound.Played(), (std::vector<QELT::Audio::SfxId>{QELT::Audio::SfxId::DeathSting}));
}

}  // namespace
