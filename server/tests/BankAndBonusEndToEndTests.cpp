// The bank window and the level-up bonus menu in the gameplay scene against
// the local server over loopback: a deposit closes the window and plays the
// coin flight on the haven's bank, a refusal keeps the window open, and a
// deposit the server leaves unanswered is told once, also while the window is
// closed; the progression comes at login and every claim is answered with it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/Scenes.h"
#include "economy/BankMenuController.h"
#include "effects/BankDepositView.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "guidance/LevelUpBonusMenu.h"
#include "guidance/LevelUpChoiceScreen.h"
#include "input/BankStation.h"
#include "input/settings/SettingsData.h"
#include "maps/MapTileLoader.h"
#include "server/LocalServer.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerEconomy.h"
#include "server/tests/LocalServerTestSupport.h"
#include "server/tests/LoopbackLogin.h"
#include "session/ClientSessionCoordinator.h"
#include "state/BankClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/SkillCatalog.h"
#include "testing/EndToEnd.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "world/NetworkShipController.h"

namespace {

using QELT::Economy::BankMenuController;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Server::LocalServer;
using QELT::Server::LocalServerConfig;
using QELT::Server::LocalServerEconomy;
using QELT::State::LocalPlayerCache;

constexpr double Limit = 5.0;  // seconds of real time for any one wait

// SetUp prepares settings and shared client state but builds no server. Each test calls Start()
// itself, so it can still change config first; a change made after Start() comes too late for the
// construction of the server and for the login.
class StationWindowsEndToEndTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Testing::TestSupport::EnglishTexts english;
    engine::ui::UiTestDriver ui{eng};
    LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    // Holds a raw pointer to the server. Declared after it, so it is destroyed before the server
    // when the fixture goes.
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        config.NpcCount = 0;
        // The dialog's current text and queue are static and outlive a test; a leftover message
        // would make Told() true before the test has done anything.
        QELT::UI::ResultDialog::Clear();
        QELT::Settings::SettingsData::SetExtraVfxEnabled(true);
    }
    void TearDown() override {
        // The client side goes before the server stops. The server is null if a test ended before
        // Start() built it, hence the check.
        env.reset();
        if (server) server->Stop();
        QELT::UI::ResultDialog::Clear();
        QELT::Network::BankClientState::Reset();
        BankMenuController::SetPrefab(nullptr);
        QELT::Guidance::LevelUpBonusMenu::ResetForTests();
        QELT::Guidance::LevelUpChoiceScreen::ResetForTests();
    }

    // The development account in the haven of map 1, its wallet known.
    void Start() {
        // The client environment must exist before the login drives it. The server starts on port
        // 0, and the login asks it for the port it really got.
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<LocalServer>(config);
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        ASSERT_TRUE(QELT::Testing::TestSupport::LogInOverLoopback(*stepper, server->Port(), log));
        // Login alone does not promise that the wallet has arrived. The tests work out their
        // amounts from the starting silver, so they may begin only once the client's cache holds
        // it.
        ASSERT_TRUE(Until([] { return LocalPlayerCache::Silver() == LocalServerEconomy::StartSilver; }));
        QELT::Maps::MapTileLoader* maps = QELT::Maps::MapTileLoader::Instance();
        ASSERT_NE(maps, nullptr);
        // Fills the fixture's bank pointer, from which the tests later read how many coin flights
        // were played.
        ASSERT_TRUE(maps->TryGetProp(bank)) << "the haven of map 1 has a bank";
    }
    bool Until(const std::function<bool()>& pred, double seconds = Limit) { return stepper->Until(pred, seconds); }
    // The own ship 3 units from the map's station T, within its range, so that
    // the station's manager keeps its window open.
    template <class T>
    void StandAt() {
        // The assertions here leave only this helper, not the test that called it.
        T* station = nullptr;
        ASSERT_TRUE(QELT::Maps::MapTileLoader::Instance()->TryGetProp(station));
        QELT::World::NetworkShipController* own = QELT::World::NetworkShipController::FindLocalInScene();
        ASSERT_NE(own, nullptr);
        const engine::Vector3 at = station->GetObject().Position();
        own->TeleportTo({at.x, 0.0f, at.z - 3.0f});
        // Lets some frames run at the new position before the caller opens a window that depends
        // on the station being in range.
        stepper->For(0.1);
    }
    // Dereferences the instance unchecked, so call it only once the window exists; the tests call
    // Show() first.
    BankMenuController& Window() { return *BankMenuController::Instance(); }
    void Deposit() { ui.Click(Window()._depositButton->GetObject()); }
    // Looks at the dialog on show and at those waiting behind it, since a message may be queued
    // after another one. The match is on the whole translated text.
    static bool Told(const std::string& text) {
        if (QELT::UI::ResultDialog::Current() == std::optional<std::string>(text)) return true;
        for (const auto& q : QELT::UI::ResultDialog::Queue())
            if (q == text) return true;
        return false;
    }

    QELT::Input::BankStation* bank = nullptr;
};

TEST_F(StationWindowsEndToEndTest, ADepositClosesTheWindowAndTheCoinsFlyIntoTheBank) {
    Start();
    // A failed ASSERT inside Start() returns from Start() alone. Without this check the test would
    // go on with a null bank or no login.
    ASSERT_FALSE(HasFatalFailure());
    const std::int64_t gold = LocalPlayerCache::Gold();
    StandAt<QELT::Input::BankStation>();
    BankMenuController::Show();
    ASSERT_TRUE(BankMenuController::IsOpen());
    ui.Click(Window()._quickButtons[1]->GetObject());  // half of 5 000
    Deposit();
    ASSERT_TRUE(Until([] { return !BankMenuController::IsOpen(); })) << log.AllText();
    ASSERT_TRUE(Until([&] { return bank->DepositsPlayed() == 1; })) << log.AllText();
    EXPECT_NE(engine::FindFirstObjectOfType<QELT::Effects::BankDepositView>(), nullptr);
    // Half of 5000 silver leaves 2500, and the 2500 deposited bring 250 gold, one for ten. Gold is
    // compared with the amount read before the deposit, so the account's starting gold does not
    // matter.
    ASSERT_TRUE(Until([&] { return LocalPlayerCache::Silver() == 2500 && LocalPlayerCache::Gold() == gold + 250; }));
    EXPECT_EQ(server->Economy().WalletOf(1).Banked, 2500);
}

TEST_F(StationWindowsEndToEndTest, ARefusalKeepsTheWindowOpen) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // The client believes in more silver than the server holds.
    LocalPlayerCache::ApplyWallet(9000, LocalPlayerCache::Gold(), LocalPlayerCache::Shards());
    StandAt<QELT::Input::BankStation>();
    BankMenuController::Show();
    // The slider stands at all the silver the client believes in, so Deposit() asks for 9000 while
    // the server's wallet holds 5000.
    ASSERT_EQ(Window()._slider->Value(), 9000);
    Deposit();
    const std::string refusal = QELT::UI::Loc::L(LocalServerEconomy::DepositInvalidKey);
    ASSERT_TRUE(Until([&] { return Told(refusal); })) << log.AllText();
    EXPECT_TRUE(BankMenuController::IsOpen());
    // The refusal must also end the pending request, not just show its text.
    EXPECT_FALSE(QELT::Network::BankClientState::InFlight());
    EXPECT_EQ(bank->DepositsPlayed(), 0);
}

TEST_F(StationWindowsEndToEndTest, AnUnansweredDepositIsToldOnceAlsoWhileClosed) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    server->Economy().AnswerDeposits = false;
    StandAt<QELT::Input::BankStation>();
    BankMenuController::Show();
    Deposit();
    // True straight after the click, with no stepping in between: the client marks the request
    // itself when it sends it.
    ASSERT_TRUE(QELT::Network::BankClientState::InFlight());
    BankMenuController::Close();
    const std::string silence = QELT::UI::Loc::L("common.no_response");
    // Steps the engine directly in whole seconds instead of waiting in real time. The loop ends at
    // the first sight of the message and gives up after six steps.
    for (int i = 0; i < 6 && !Told(silence); ++i) eng.Step(1.0);
    EXPECT_TRUE(Told(silence));
    // Clearing the dialog makes a second telling visible: if the message came again within the
    // next 0.3 seconds, Told() would find it.
    QELT::UI::ResultDialog::Clear();
    stepper->For(0.3);
    EXPECT_FALSE(Told(silence));
    // The client takes no silver off ahead of an answer, so silence leaves the wallet as it was.
    EXPECT_EQ(LocalPlayerCache::Silver(), LocalServerEconomy::StartSilver);
}

TEST_F(StationWindowsEndToEndTest, TheProgressionComesAtLoginAndEveryClaimIsAnsweredWithIt) {
    using QELT::Guidance::LevelUpBonusMenu;
    using QELT::Guidance::LevelUpChoiceScreen;
    using QELT::State::SkillCatalog;
    // Entry i counts the picks waiting for tier i + 1: one for tier 1, two for tier 3. It must be
    // set before Start() builds the server from config.
    config.Accounts[0].PendingBonusTiers = {1, 0, 2, 0};
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Until([] { return LocalPlayerCache::PendingTier(1) == 1 && LocalPlayerCache::PendingTier(3) == 2; }));
    StandAt<QELT::Interaction::UpgradePlatform>();
    LevelUpBonusMenu::Show(nullptr);
    ASSERT_TRUE(LevelUpBonusMenu::IsOpen());
    LevelUpBonusMenu& menu = *LevelUpBonusMenu::Instance();
    EXPECT_TRUE(menu._claimButtons[2]->GetObject().ActiveSelf());
    EXPECT_EQ(menu.Rows().size(), 1u);  // no bonus owned yet

    // A claim while the menu is open: the answer reshapes it.
    int answers = 0;
    // Counts each update of the cache, including those that change no value, which the refused
    // claims below rely on.
    engine::EventSubscription counted(LocalPlayerCache::OnUpdated, [&] { ++answers; });
    LocalPlayerCache::SendClaimBonus(3, 4);  // range
    ASSERT_TRUE(Until([] { return LocalPlayerCache::PendingTier(3) == 1; })) << log.AllText();
    EXPECT_EQ(menu._claimButtons[2]->Label()->GetText(), QELT::UI::Loc::L("bonus.claim", 3, 1));
    // Still one row, as before the claim, so the count alone proves nothing; the row's text shows
    // that it is now the range bonus.
    ASSERT_EQ(menu.Rows().size(), 1u);
    EXPECT_EQ(menu.Rows()[0]->_label->GetText(),
              QELT::UI::Loc::L("bonus.row.range", LevelUpBonusMenu::FormatDelta(QELT::State::SkillSlotKind::Range, 1.0f)));

    // Claims the server refuses are answered with the progression as it stands.
    const std::int32_t mask = LocalPlayerCache::OwnedSkillsMask();
    const int before = answers;
    LocalPlayerCache::SendClaimBonus(3, 4);  // owned already
    LocalPlayerCache::SendClaimBonus(2, 0);  // no pick of tier 2 waits
    // Tier 5 lies past the four tiers of the account's list. The next claim names tier 1, which
    // does have a pick waiting, so there it is the slot, 6, that is refused.
    LocalPlayerCache::SendClaimBonus(5, 0);
    LocalPlayerCache::SendClaimBonus(1, 6);
    // Refusals change no value that could be waited for, so the four further updates are the sign
    // that all four claims were answered.
    ASSERT_TRUE(Until([&] { return answers >= before + 4; })) << log.AllText();
    EXPECT_EQ(LocalPlayerCache::OwnedSkillsMask(), mask);
    EXPECT_EQ(LocalPlayerCache::PendingTier(1), 1);
    EXPECT_EQ(LocalPlayerCache::PendingTier(3), 1);

    // Through the menu: the claim button, the stat chosen, the menu closed, the answer.
    ui.Click(menu._claimButtons[0]->GetObject());
    ASSERT_TRUE(LevelUpChoiceScreen::IsOpen());
    ui.Click(LevelUpChoiceScreen::Instance()->_options[0]->GetObject());
    // Checked without stepping: the menu closes on the choice itself and does not wait for the
    // server's answer.
    EXPECT_FALSE(LevelUpBonusMenu::IsOpen());
    ASSERT_TRUE(Until([] { return LocalPlayerCache::PendingTier(1) == 0; })) << log.AllText();
    EXPECT_TRUE(SkillCatalog::Owns(LocalPlayerCache::OwnedSkillsMask(), 1, 0));
    // From {1, 0, 2, 0}, one pick of tier 3 went to the direct claim and the one of tier 1 to the
    // menu; the four refused claims used up none.
    EXPECT_EQ(server->Accounts().FindById(1)->PendingBonusTiers, (std::vector<std::uint8_t>{0, 0, 1, 0}));
}

}  // namespace
