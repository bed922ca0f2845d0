// The bank window through its template and the interface test driver: the
// balances and the picker for a few wallets, the quick picks, silver changing
// while the window is open, the count-up, a sale with its answers and its
// time-out, and the window without a template.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "content/BankTemplates.h"
#include "economy/BankMenuController.h"
#include "economy/tests/EconomyTestSupport.h"
#include "engine/input/Key.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "protocol/EconomyPackets.h"
#include "state/BankClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ExclusiveWindows.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using namespace QELT::UI;
using QELT::Economy::BankMenuController;
using QELT::Economy::Testing::Echo;
using QELT::Network::BankClientState;
using QELT::Network::PacketType;
using QELT::State::LocalPlayerCache;
namespace Packets = QELT::Network::Packets;

// Drives the bank window from both ends: balances go in through LocalPlayerCache, server answers
// through BankClientState, and outgoing requests land in the recorder instead of on a network.
// Texts are read back from the window's own labels, where the echoing string table shows the
// chosen key with its arguments. A test sets up the haven and the wallet first and then calls
// Show, since W() and the helpers built on it dereference the instance that Show makes. The caches
// and the window's template are static, so they are reset on both sides of each test.
class BankMenuTest : public Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        QELT::Economy::Testing::ClearTables();
        // The count decides how many arguments become visible: with 2, a preview reads
        // "bank.preview[123|4]". Keys without an entry here, such as "bank.carried", are expected
        // to show as the bare key.
        Echo("bank.preview", 2);
        Echo("bank.empty", 1);
        Echo("bank.risk", 1);
        Echo("rune.percent", 1);
        QELT::Economy::Testing::SelectLocale("en");
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        recorder.Capture<Packets::SellItemRequest>();
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        QELT::Content::RegisterBankTemplates();
        BankClientState::Reset();
        LocalPlayerCache::Reset();
        ExclusiveWindows::ResetForTests();
        BankMenuController::SetPrefab(nullptr);  // the code-built template
    }
    void TearDown() override {
        BankMenuController::SetPrefab(nullptr);
        // The static pointer refers to a member of this fixture, so it has to be dropped before
        // the fixture is destroyed.
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        DialogFixture::TearDown();
        BankClientState::Reset();
        LocalPlayerCache::Reset();
        ExclusiveWindows::ResetForTests();
        QELT::Economy::Testing::ClearTables();
    }
    // The bank accepts a deposit only with a map loader in the scene; a test that leaves this call
    // out plays outside a haven.
    static void Haven() { engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>(); }
    static void Wallet(std::int64_t silver, std::int64_t gold = 0, std::int64_t shards = 0) {
        LocalPlayerCache::ApplyWallet(silver, gold, shards);
    }
    static BankMenuController& W() { return *BankMenuController::Instance(); }
    static AmountSliderView& Picker() { return *W()._slider.Get(); }
    static std::string Preview() { return W()._previewText->GetText(); }
    static std::string Carried() { return W()._carriedCard->_title->GetText(); }
    static std::string Vault() { return W()._vaultCard->_title->GetText(); }
    // A number as the cards write it ("1 234").
    static std::int64_t Number(std::string text) {
        // Without this, stoll would stop at the first space and read "1 234" as 1. Text without
        // digits makes stoll throw.
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return std::stoll(text);
    }
    static bool Shown(const engine::Ref<engine::Object>& o) { return o->ActiveSelf(); }
    static bool Usable(const engine::Ref<RectButtonView>& b) { return b->Button()->Interactable(); }
    void Click(const engine::Ref<RectButtonView>& b) { driver.Click(b->GetObject()); }
    // Looks at the dialog on screen and at those waiting behind it, because a message may be
    // queued while another is still shown.
    std::optional<std::string> Shown(std::string_view text) const {
        if (ResultDialog::Current() == std::optional<std::string>(text)) return std::string(text);
        for (const auto& q : ResultDialog::Queue())
            if (q == text) return q;
        return std::nullopt;
    }

    statetest::SendRecorder recorder;
};

TEST_F(BankMenuTest, BalancesPickerAndPreviewOnOpening) {
    Haven();
    struct Case {
        std::int64_t silver;
        bool exchange;
        std::int64_t max;  // the picker's maximum and starting value
        const char* preview;
        const char* carried;
    };
    // The three wallets lie below, on and above the smallest exchange of 10. With 1234 the pick is
    // rounded down to 1230, which gives 123 gold and leaves 4 silver.
    const Case cases[] = {
        {9, false, 0, "", "9"},
        {10, true, 10, "bank.preview[1|0]", "10"},
        {1234, true, 1230, "bank.preview[123|4]", "1 234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.silver);
        Wallet(c.silver, 77, 5);
        BankMenuController::Show();
        ASSERT_TRUE(BankMenuController::IsOpen());
        EXPECT_EQ(Carried(), c.carried);  // at once, no count-up on opening
        EXPECT_EQ(W()._carriedCard->_subtitle->GetText(), "bank.carried");
        EXPECT_EQ(Vault(), "77");
        EXPECT_EQ(W()._shardsCard->_title->GetText(), "5");
        EXPECT_EQ(Shown(W()._exchangeRoot), c.exchange);
        EXPECT_EQ(Shown(W()._emptyNote), !c.exchange);
        EXPECT_EQ(W().SliderReady(), c.exchange);
        EXPECT_EQ(Usable(W()._depositButton), c.exchange);
        if (c.exchange) {
            EXPECT_EQ(Picker().Min(), 10);
            EXPECT_EQ(Picker().Max(), c.max);
            EXPECT_EQ(Picker().Value(), c.max);
            EXPECT_EQ(Preview(), c.preview);
        } else {
            EXPECT_EQ(W()._emptyText->GetText(), "bank.empty[10]");
        }
        // Closing between the cases makes the next Show a real opening, which sets the picker to
        // the new maximum; a Show on an open window would leave the pick alone.
        BankMenuController::Close();
        EXPECT_FALSE(BankMenuController::IsOpen());
    }
    // The window is closed here, but its instance and labels outlive Close and can still be read.
    EXPECT_EQ(W()._rateText->GetText(), "10 : 1");
    EXPECT_EQ(W()._riskText->GetText(), "bank.risk[10]");
    EXPECT_EQ(W()._quickButtons[0]->Label()->GetText(), "rune.percent[25]");
    EXPECT_EQ(W()._quickButtons[3]->Label()->GetText(), "bank.all");
}

TEST_F(BankMenuTest, QuickPicksNeverGiveLessThanTen) {
    Haven();
    Wallet(30);
    BankMenuController::Show();
    // A quarter of 30 is 7.5 and is raised to 10; half is 15 and drops to the grid at 10. The last
    // button takes the whole 30.
    const std::int64_t expected[] = {10, 10, 20, 30};
    for (std::size_t i = 0; i < 4; ++i) {
        // Starts each pick from 30, so that the 10 expected from the second button cannot be left
        // over from the first.
        Picker().SetValue(30);
        Click(W()._quickButtons[i]);
        EXPECT_EQ(Picker().Value(), expected[i]) << "quick pick " << i;
    }
    EXPECT_EQ(Preview(), "bank.preview[3|0]");
    Click(W()._quickButtons[0]);
    EXPECT_EQ(Preview(), "bank.preview[1|20]");
}

TEST_F(BankMenuTest, SilverChangingWhileOpenKeepsOrClampsThePick) {
    Haven();
    Wallet(1234);
    BankMenuController::Show();
    Picker().SetValue(500);
    Wallet(2000);  // rises: the pick stays, the maximum grows
    EXPECT_EQ(Picker().Value(), 500);
    EXPECT_EQ(Picker().Max(), 2000);
    BankMenuController::Show();  // already open: brought to the front only
    EXPECT_EQ(Picker().Value(), 500);
    Wallet(305);  // falls below the pick: clamped onto the grid
    EXPECT_EQ(Picker().Value(), 300);
    EXPECT_EQ(Picker().Max(), 300);
    Wallet(5);  // below 10: the note instead of the picker
    EXPECT_FALSE(Shown(W()._exchangeRoot));
    EXPECT_TRUE(Shown(W()._emptyNote));
    EXPECT_FALSE(W().SliderReady());
    // With less than 10 silver there is no amount to pick, so the quick picks go off together with
    // the picker.
    EXPECT_FALSE(Usable(W()._quickButtons[0]));
    Wallet(120);  // back: the picker starts again at the whole amount
    EXPECT_TRUE(Shown(W()._exchangeRoot));
    EXPECT_EQ(Picker().Value(), 120);
    EXPECT_EQ(Picker().Max(), 120);
}

TEST_F(BankMenuTest, AWalletChangeCountsUpOverFourTenthsOfASecond) {
    Haven();
    Wallet(1000, 100);
    BankMenuController::Show();
    eng.Step();
    Wallet(3000, 300);
    EXPECT_TRUE(W().CountingUp());
    EXPECT_EQ(W().ShownSilver(), 1000);  // settled values move only when the count-up ends
    // Checked only between the two balances, so the test does not depend on the shape of the
    // count-up curve.
    eng.StepFrames(6, 1.0 / 60.0);     // 0.1 s in
    const std::int64_t mid = Number(Carried());
    EXPECT_GT(mid, 1000);
    EXPECT_LT(mid, 3000);
    // These frames add 0.5 s to the 0.1 s already run, which passes the end of the count-up.
    eng.StepFrames(30, 1.0 / 60.0);  // past 0.4 s
    EXPECT_FALSE(W().CountingUp());
    EXPECT_EQ(Carried(), "3 000");
    EXPECT_EQ(Vault(), "300");
    EXPECT_EQ(W().ShownSilver(), 3000);
    EXPECT_EQ(W().ShownGold(), 300);

    // Interrupted: a new count-up starts from the settled balances.
    Wallet(4000, 400);
    // Only 0.05 s pass, so the count towards 4000 is still running when the next wallet arrives.
    // The settled silver therefore stays 3000, neither 4000 nor a value from the middle of the
    // count.
    eng.StepFrames(3, 1.0 / 60.0);
    Wallet(5000, 500);
    EXPECT_EQ(W().ShownSilver(), 3000);
    eng.StepFrames(30, 1.0 / 60.0);
    EXPECT_EQ(Carried(), "5 000");
}

TEST_F(BankMenuTest, ASaleLocksTheButtonsAndItsAnswerClosesOrKeepsTheWindow) {
    Haven();
    Wallet(1234);
    BankMenuController::Show();
    Click(W()._quickButtons[1]);  // 50 %: 610
    Click(W()._depositButton);
    ASSERT_EQ(recorder.Count(PacketType::SellItemRequest), 1u);
    EXPECT_EQ(recorder.Last<Packets::SellItemRequest>().Amount, 610);
    EXPECT_EQ(recorder.Last<Packets::SellItemRequest>().ItemId, 0);
    EXPECT_FALSE(Usable(W()._depositButton));
    EXPECT_FALSE(Usable(W()._quickButtons[0]));
    EXPECT_FALSE(Picker().plusButton->Interactable());
    // Called directly because the button is off by now; this shows that the second request is
    // stopped even without the button's lock.
    W().Deposit();  // refused by the store while one is in flight
    EXPECT_EQ(recorder.Count(PacketType::SellItemRequest), 1u);

    // A failed answer ends the lock and keeps the window open for another try, while a successful
    // one closes it.
    BankClientState::ApplyResult({PacketType::SellItemRequest, false, "bank.deposit_invalid"});
    EXPECT_TRUE(BankMenuController::IsOpen());
    EXPECT_TRUE(Shown("bank.deposit_invalid"));
    EXPECT_TRUE(Usable(W()._depositButton));

    W().Deposit();  // (the result dialog lies over the window now)
    BankClientState::ApplyResult({PacketType::SellItemRequest, true, "bank.deposit_done"});
    EXPECT_FALSE(BankMenuController::IsOpen());
    EXPECT_EQ(recorder.Count(PacketType::SellItemRequest), 2u);
}

// Haven() is left out on purpose. A quarter of 1234 is 308.5, so the pick is 300, worth 30 gold
// with 934 silver left.
TEST_F(BankMenuTest, OutsideAHavenOnlyTheDepositIsOff) {
    Wallet(1234);
    BankMenuController::Show();
    EXPECT_FALSE(Usable(W()._depositButton));
    EXPECT_TRUE(Usable(W()._quickButtons[0]));
    Click(W()._quickButtons[0]);
    EXPECT_EQ(Picker().Value(), 300);
    EXPECT_EQ(Preview(), "bank.preview[30|934]");
    // Goes round the disabled button to show that Deposit itself also refuses to send outside a
    // haven.
    W().Deposit();
    EXPECT_EQ(recorder.Count(PacketType::SellItemRequest), 0u);
}

TEST_F(BankMenuTest, ATimeOutIsToldOnceAlsoWhileClosed) {
    Haven();
    Wallet(100);
    BankMenuController::Show();
    Click(W()._depositButton);
    ASSERT_EQ(recorder.Count(PacketType::SellItemRequest), 1u);
    // The request is still unanswered when the window closes, so the time-out has to run without
    // an open window.
    driver.PressKey(engine::Key::Escape);
    EXPECT_FALSE(BankMenuController::IsOpen());
    for (int i = 0; i < 6; ++i) eng.Step(1.0);
    EXPECT_TRUE(Shown("common.no_response"));
    // Empties the dialogs, so that a message found after the next frames could only be a second
    // report of the same time-out.
    ResultDialog::Clear();
    eng.StepFrames(5);
    EXPECT_FALSE(Shown("common.no_response"));
    BankMenuController::Show();
    EXPECT_TRUE(Usable(W()._depositButton));  // the lock ended with the time-out
}

TEST_F(BankMenuTest, WithoutATemplateNothingOpens) {
    // SetUp left the prefab null, so the window depends on the registered template; with that
    // removed there is nothing to build from. W() must not be used here, as no instance exists.
    engine::Resources::Unregister(BankMenuController::ResourcePath);
    BankMenuController::Show();
    EXPECT_FALSE(BankMenuController::IsOpen());
    EXPECT_EQ(BankMenuController::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, BankMenuController::MissingPrefabWarning));
}

}  // namespace
