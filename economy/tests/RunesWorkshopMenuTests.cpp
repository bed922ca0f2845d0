// The runes window at the stage boundaries, the workshop window's rows,
// prices, hint and purchase, and the tome texts, through their templates.
#include <gtest/gtest.h>

#include "content/EconomyTemplates.h"
#include "economy/RunesMenuController.h"
#include "economy/TomeText.h"
#include "economy/WorkshopMenuController.h"
#include "economy/tests/EconomyTestSupport.h"
#include "engine/input/Key.h"
#include "protocol/EconomyPackets.h"
#include "protocol/SkillPackets.h"
#include "protocol/TutorialPackets.h"
#include "state/LocalPlayerCache.h"
#include "state/RuneClientState.h"
#include "state/WorkshopClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ExclusiveWindows.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using namespace QELT::UI;
using QELT::Economy::Testing::Echo;
using QELT::Economy::Testing::SelectLocale;
using QELT::State::RuneClientState;
using QELT::State::WorkshopClientState;
using QELT::UI::Runes::RunesMenuController;
using QELT::UI::Workshop::TomeText;
using QELT::UI::Workshop::WorkshopLineRowView;
using QELT::UI::Workshop::WorkshopMenuController;
namespace Packets = QELT::Network::Packets;
using Packets::WorkshopLine;
using Packets::WorkshopResult;

// Runs the runes window, the workshop window and the tome texts on one set of static client
// states. Rune points, workshop steps and wallets are pushed in as snapshots, an open window
// re-renders at once, and the tests read its rows; purchases and action reports are caught by the
// recorder. Templates are registered before they are loaded and handed to the windows, and Show
// must come before Row(), which dereferences the instance. TearDown takes the prefabs and the
// recorder out of the static slots again, so nothing carries over into the next test.
class EconomyWindowTest : public Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        QELT::Economy::Testing::ClearTables();
        // Each number is the count of arguments the echoed text shows. An echoed text can itself
        // be an argument, which is why expectations nest, as in
        // "rune.bonus.loot.desc[rune.percent[+5]]".
        for (auto [key, n] : std::initializer_list<std::pair<const char*, int>>{
                 {"rune.percent", 1},
                 {"rune.bonus.loot.desc", 1},
                 {"rune.bonus.discount.desc", 1},
                 {"rune.bonus.crit.desc", 1},
                 {"rune.menu_hint", 4},
                 {"workshop.line.tome_damage.desc", 1},
                 {"workshop.line.tome_range.desc", 1},
                 {"workshop.line.tome_damage.tooltip", 5},
                 {"workshop.line.tome_range.tooltip", 5},
                 {"workshop.confirm", 4},
                 {"shop.desc_tome_damage", 2},
                 {"shop.desc_tome_range", 2},
                 {"shop.desc_speed", 3},
                 {"shop.desc_max_hp", 1},
             })
            Echo(key, n);
        SelectLocale("en");
        // The client state sends through a static pointer to this fixture's recorder; TearDown
        // clears it before the member goes away.
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        recorder.Capture<Packets::WorkshopUpgradeRequest>();
        recorder.Capture<Packets::MissionActionReport>();
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        QELT::Content::RegisterEconomyTemplates();
        RuneClientState::Reset();
        WorkshopClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
        ExclusiveWindows::ResetForTests();
        RunesMenuController::SetPrefab(engine::Resources::LoadTemplate(QELT::Content::RunesMenuPath));
        WorkshopMenuController::SetPrefab(engine::Resources::LoadTemplate(QELT::Content::WorkshopMenuPath));
    }
    void TearDown() override {
        RunesMenuController::SetPrefab(nullptr);
        WorkshopMenuController::SetPrefab(nullptr);
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        DialogFixture::TearDown();
        RuneClientState::Reset();
        WorkshopClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
        ExclusiveWindows::ResetForTests();
        QELT::Economy::Testing::ClearTables();
    }
    // Gives all four runes the same points, so one call moves every row and gauge to the same
    // stage.
    static void Runes(std::int32_t points) { RuneClientState::OnSnapshot({points, points, points, points}); }
    // Stands in for a server snapshot. With the default result it only changes the steps; any
    // other result is handled as the answer to a purchase, reported for the damage line.
    static void Steps(std::uint8_t damage, std::uint8_t range, WorkshopResult result = WorkshopResult::None) {
        WorkshopClientState::OnSnapshot({damage, range}, result, WorkshopLine::TomeDamage);
    }
    WorkshopLineRowView& Row(WorkshopLine line) {
        // Rows are stored in the order of the enum, so the line's value is its index; at() throws
        // if a row was not built.
        return *WorkshopMenuController::Instance()->Rows().at(static_cast<std::size_t>(line)).Get();
    }
    static bool Active(const engine::Object& o) { return o.ActiveSelf(); }

    statetest::SendRecorder recorder;
};

TEST_F(EconomyWindowTest, RuneRowsAndGaugesAtTheStageBoundaries) {
    Runes(0);
    RunesMenuController::Show();
    RunesMenuController* w = RunesMenuController::Instance();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Rows().size(), 4u);
    EXPECT_EQ(w->Rows()[0]->GetObject().Name(), "RuneRow_loot");
    const engine::Color done = w->Rows()[0]->_pipDone;
    const engine::Color current = w->Rows()[0]->_pipCurrent;
    const engine::Color future = w->Rows()[0]->_pipFuture;

    struct Case {
        int points;
        float fills[4];
        int currentFill;  // the stage drawn in the current colour, -1 none
        bool tip;
        float tipAt;
        int fullPips;
        const char* lootValue;
        const char* gauge;
        float gaugeFill;
    };
    // The gauge is the share of 2500 points: 300 gives 0.12 and 1000 gives 0.4. At 1000 two stages
    // are complete and the third is half full, so the loot value is +2 with +3 next. The last
    // stage adds 2, which takes the final value to +5, and with no stage left the next value is
    // dropped.
    const Case cases[] = {
        {0,
         {0, 0, 0, 0},
         0,
         false,
         0,
         0,
         "rune.percent[0] <color=#EDD18C>\u203A rune.percent[+1]</color>",
         "rune.percent[0.00]",
         0.0f},
        {300,
         {1, 0, 0, 0},
         1,
         false,
         0,
         1,
         "rune.percent[+1] <color=#EDD18C>\u203A rune.percent[+2]</color>",
         "rune.percent[12.00]",
         0.12f},
        {1000,
         {1, 1, 0.5f, 0},
         2,
         true,
         0.5f,
         2,
         "rune.percent[+2] <color=#EDD18C>\u203A rune.percent[+3]</color>",
         "rune.percent[40.00]",
         0.4f},
        {2500, {1, 1, 1, 1}, -1, false, 0, 4, "rune.percent[+5]", "rune.percent[100.00]", 1.0f},
    };
    for (const Case& c : cases) {
        Runes(c.points);  // shown: re-renders at once
        const auto& row = *w->Rows()[0].Get();
        for (int s = 0; s < 4; ++s) {
            const auto& fill = *row._stageFills[static_cast<std::size_t>(s)].Get();
            EXPECT_FLOAT_EQ(fill.FillAmount(), c.fills[s]) << c.points << " stage " << s;
            // Stages not yet reached keep the done colour; their fill of 0 makes it invisible.
            // Only the stage in progress changes colour.
            EXPECT_EQ(fill.GetColor(), s == c.currentFill ? row._fillCurrent : row._fillDone) << c.points << " " << s;
            const auto& pip = *row._stagePips[static_cast<std::size_t>(s)].Get();
            EXPECT_EQ(pip.GetSprite(), s < c.fullPips ? row._pipFull : row._pipEmpty) << c.points << " pip " << s;
            // The pip at index fullPips belongs to the stage in progress: it has the empty sprite
            // but the current colour. At 1000 points pips 0 and 1 are full, 2 is current and 3 is
            // future.
            EXPECT_EQ(pip.GetColor(), s < c.fullPips ? done : s == c.fullPips ? current : future);
            EXPECT_EQ(row._stageLabels[static_cast<std::size_t>(s)]->GetText(),
                      s == 3 ? "rune.percent[+2]" : "rune.percent[+1]");
        }
        // The tip marks the edge of a partly filled stage. At 0 and 300 points the current stage
        // is still empty and at 2500 nothing is in progress, so it is hidden in those cases.
        EXPECT_EQ(row._tip->GetObject().ActiveSelf(), c.tip) << c.points;
        if (c.tip) {
            // The row has a single tip that is moved under the bar of the stage in progress; its
            // anchor is then the fill fraction within that bar, not within the whole row.
            EXPECT_EQ(row._tip->GetObject().Parent(), row._stageFills[2]->GetObject().Parent());
            EXPECT_FLOAT_EQ(row._tip->AnchorMin().x, c.tipAt);
        }
        EXPECT_EQ(row._valueLabel->GetText(), std::string("rune.bonus.loot.desc[") + c.lootValue + "]");
        EXPECT_EQ(w->_gauges[0]->_percentLabel->GetText(), c.gauge);
        EXPECT_FLOAT_EQ(w->_gauges[0]->_fill->FillAmount(), c.gaugeFill);
    }
    // Discount has no sign; crit is a multiplier.
    EXPECT_EQ(RunesMenuController::FormatValue(QELT::State::RuneBonus::Discount, 2), "rune.percent[2]");
    EXPECT_EQ(RunesMenuController::FormatValue(QELT::State::RuneBonus::Crit, 0), "\u00D71.15");
    EXPECT_EQ(RunesMenuController::FormatValue(QELT::State::RuneBonus::Crit, 4), "\u00D71.20");
    // Only the decimal separator differs between the locales, so the same level must now read with
    // a comma.
    SelectLocale("pl");
    EXPECT_EQ(RunesMenuController::FormatValue(QELT::State::RuneBonus::Crit, 4), "\u00D71,20");
    // The ticks mark the stage starts clockwise.
    auto* tick = w->_gauges[0]->_ticks[1].Get();
    // The second stage starts at 300 of 2500 points, which is 0.12 of a turn or 43.2 degrees.
    // Clockwise is a negative z rotation, and Euler angles come back between 0 and 360, hence
    // 316.8.
    EXPECT_NEAR(tick->GetObject().LocalRotation().EulerAngles().z, 360.0f - 43.2f, 1e-3f);
    driver.PressKey(engine::Key::Escape);
    EXPECT_FALSE(RunesMenuController::IsOpen());
}

TEST_F(EconomyWindowTest, WorkshopRowsPricesAndTheExchangeHint) {
    Steps(8, 0);
    // The arguments are silver, then gold: 30000 silver against 1000 gold, so that gold is the
    // currency that falls short.
    QELT::State::LocalPlayerCache::ApplyWallet(30000, 1000, 0);
    WorkshopMenuController::Show();
    WorkshopMenuController::Show();
    // Every Show reports the interface action.
    EXPECT_EQ(recorder.Count(QELT::Network::PacketType::MissionActionReport), 2u);
    EXPECT_EQ(recorder.Last<Packets::MissionActionReport>().ActionId, "ui.workshop.open");

    // The maxed line: maxed label, no price, no button, no next value.
    WorkshopLineRowView& damage = Row(WorkshopLine::TomeDamage);
    EXPECT_EQ(damage.GetObject().Name(), "WorkshopRow_tome_damage");
    EXPECT_TRUE(Active(damage._maxedLabel->GetObject()));
    EXPECT_FALSE(Active(*damage._priceRoot.Get()));
    EXPECT_FALSE(Active(damage._buyButton->GetObject()));
    // Eight steps of 0.25 take the starting 2.5 down to 0.5. The sign is the typographic minus
    // U+2212, so a plain hyphen in the expectation would not match.
    EXPECT_EQ(damage._valueLabel->GetText(), "workshop.line.tome_damage.desc[\u22120.5]");
    EXPECT_EQ(damage._stepsLabel->GetText(), "8/8");
    EXPECT_EQ(damage.Tooltip(), "workshop.line.tome_damage.tooltip[20|2.5|0.25|8|0.5]");

    // Range line at step 0: the price 1500; gold 1000 is short, silver covers it and the exchange.
    WorkshopLineRowView& range = Row(WorkshopLine::TomeRange);
    EXPECT_EQ(
        range._valueLabel->GetText(),
        "workshop.line.tome_range.desc[rune.percent[\u221210] <color=#EDD18C>\u203A rune.percent[\u22129]</color>]");
    EXPECT_EQ(range._goldAmount->GetText(), "1 500");
    // The price is due in gold and in silver, so one short balance is enough to disable the
    // button.
    EXPECT_FALSE(range._buyButton->Button()->Interactable());
    // The hint appears when exchanging silver would close the gap. At the bank's 10 : 1 the
    // missing 500 gold cost 5000 silver, and with the 1500 silver of the price itself that makes
    // 6500 of the 30000 held.
    EXPECT_EQ(range.Tooltip(), "workshop.line.tome_range.tooltip[2.5|10|1|8|2]\n\nworkshop.exchange_hint");
    EXPECT_EQ(range._stepSegments[0]->GetColor(), range._stepFuture);

    // Gold 1000, silver 30000, price 2000 at step 1: still the hint.
    Steps(8, 1);
    EXPECT_EQ(range._goldAmount->GetText(), "2 000");
    EXPECT_NE(range.Tooltip().find("workshop.exchange_hint"), std::string::npos);
    EXPECT_EQ(range._stepSegments[0]->GetColor(), range._stepDone);
    // Gold covers the price: no hint, the button works; silver short: only silver dims.
    QELT::State::LocalPlayerCache::ApplyWallet(1000, 5000, 0);
    EXPECT_EQ(range.Tooltip().find("workshop.exchange_hint"), std::string::npos);
    EXPECT_FALSE(range._buyButton->Button()->Interactable());
    // A short balance is shown by colour alone, so comparing the two amounts tells whether one is
    // dimmed; they match again once both balances cover the price.
    EXPECT_NE(range._silverAmount->GetColor(), range._goldAmount->GetColor());
    QELT::State::LocalPlayerCache::ApplyWallet(5000, 5000, 0);
    EXPECT_TRUE(range._buyButton->Button()->Interactable());
    EXPECT_EQ(range._silverAmount->GetColor(), range._goldAmount->GetColor());

    // A rune discount re-renders the open window with the new price (5 % at level 4).
    RuneClientState::OnSnapshot({0, 0, 2500, 0});
    EXPECT_EQ(range._goldAmount->GetText(), "1 900");
}

TEST_F(EconomyWindowTest, WorkshopPurchaseConfirmResultAndTimeOut) {
    Steps(0, 0);
    QELT::State::LocalPlayerCache::ApplyWallet(5000, 5000, 0);
    WorkshopMenuController::Show();
    WorkshopLineRowView& damage = Row(WorkshopLine::TomeDamage);
    driver.Click(damage._buyButton->GetObject());
    ASSERT_TRUE(ConfirmDialog::IsOpen());
    // The question names the step being bought, 1 of 8, not the current step 0, followed by the
    // price.
    EXPECT_EQ(TextOf("Message"), "workshop.confirm[workshop.line.tome_damage|1|8|1 500]");
    // Escape with the confirmation open keeps the window.
    driver.PressKey(engine::Key::Escape);
    EXPECT_TRUE(WorkshopMenuController::IsOpen());
    ClickPart("Confirm");
    ASSERT_EQ(recorder.Count(QELT::Network::PacketType::WorkshopUpgradeRequest), 1u);
    const auto& sent = recorder.Last<Packets::WorkshopUpgradeRequest>();
    // The request carries the step and the price the player agreed to, taken from the same render
    // as the question.
    EXPECT_EQ(sent.ExpectedStep, 1);
    EXPECT_EQ(sent.AcceptedPrice, 1500u);
    EXPECT_FALSE(damage._buyButton->Button()->Interactable());  // busy
    // No answer within 5 s: one "no response", the buttons come back.
    eng.Step(5.1);
    eng.Step();
    EXPECT_TRUE(damage._buyButton->Button()->Interactable());
    bool sawNoResponse = ResultDialog::Current() == std::optional<std::string>("common.no_response");
    // The message may be on screen or queued behind another dialog, so both places are searched.
    for (const auto& q : ResultDialog::Queue()) sawNoResponse |= q == "common.no_response";
    EXPECT_TRUE(sawNoResponse);
    // A refusal shows its result even with the window hidden.
    WorkshopMenuController::Close();
    // Removes the time-out message first, so that the refusal is looked for among fresh dialogs.
    ResultDialog::Clear();
    // The steps are unchanged and only the result differs, so the message must come from the
    // result and not from a change in the rows.
    Steps(0, 0, WorkshopResult::NotEnoughSilver);
    bool sawRefusal = ResultDialog::Current() == std::optional<std::string>("workshop.result.not_enough_silver");
    for (const auto& q : ResultDialog::Queue()) sawRefusal |= q == "workshop.result.not_enough_silver";
    EXPECT_TRUE(sawRefusal);

    // Closing the window closes a pending confirmation it owns.
    WorkshopMenuController::Show();
    // The row from the first opening is still valid, because Close hides the window and keeps its
    // instance.
    driver.Click(damage._buyButton->GetObject());
    ASSERT_TRUE(ConfirmDialog::IsOpen());
    WorkshopMenuController::Close();
    EXPECT_FALSE(ConfirmDialog::IsOpen());
}

TEST_F(EconomyWindowTest, AConfirmationThatCannotShowBuysNothing) {
    Steps(0, 0);
    QELT::State::LocalPlayerCache::ApplyWallet(5000, 5000, 0);
    WorkshopMenuController::Show();
    // Comes after Show, so the workshop window is already up and only the confirmation fails to
    // appear. The click must then count as a no and send nothing, not skip the question.
    WithoutTemplate();
    driver.Click(Row(WorkshopLine::TomeDamage)._buyButton->GetObject());
    EXPECT_EQ(recorder.Count(QELT::Network::PacketType::WorkshopUpgradeRequest), 0u);
}

TEST_F(EconomyWindowTest, TomeTextsTakeTheCurrentWorkshopSteps) {
    using Packets::BuyItemCatalog;
    using Packets::BuyItemDef;
    using Packets::BuyItemId;
    // Uses EXPECT_TRUE because ASSERT_TRUE returns without a value and would not compile in a
    // lambda that returns a string.
    auto desc = [](BuyItemId id) {
        BuyItemDef def;
        EXPECT_TRUE(BuyItemCatalog::TryGet(id, def));
        return TomeText::Description(def);
    };
    Steps(0, 0);
    EXPECT_EQ(desc(BuyItemId::TomeDamage), "shop.desc_tome_damage[20|2.5]");
    EXPECT_EQ(desc(BuyItemId::TomeRange), "shop.desc_tome_range[2.5|10]");
    // Three damage steps give 2.5 - 3 x 0.25 = 1.75, and eight range steps give 10 - 8 = 2. The
    // first argument of both texts does not depend on the steps.
    Steps(3, 8);
    EXPECT_EQ(desc(BuyItemId::TomeDamage), "shop.desc_tome_damage[20|1.75]");
    EXPECT_EQ(desc(BuyItemId::TomeRange), "shop.desc_tome_range[2.5|2]");
    // The texts are built anew on each call, so the locale change shows at once without any window
    // being open.
    SelectLocale("pl");
    EXPECT_EQ(desc(BuyItemId::TomeDamage), "shop.desc_tome_damage[20|1,75]");
    EXPECT_EQ(desc(BuyItemId::Speed), "shop.desc_speed[1,5|5|20]");
    EXPECT_EQ(desc(BuyItemId::MaxHp), "shop.desc_max_hp[2500]");
}

}  // namespace
