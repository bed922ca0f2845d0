// The Account tab of the settings window against the local server over real
// loopback UDP: a free nickname change, then a paid one with its question and
// the gold it costs, the password answers with the rate limit, results shown
// once, and the price turning free on the server's clock. Also the panel's
// texts of times and codes that need no server.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "AssetsDir.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiTestDriver.h"
#include "input/settings/AccountSettingsPanel.h"
#include "input/settings/SettingsMenuController.h"
#include "net/NetworkClient.h"
#include "server/LocalServer.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerEconomy.h"
#include "server/LocalServerStandings.h"
#include "state/AccountClientState.h"
#include "state/LocalPlayerCache.h"
#include "testing/EndToEnd.h"
#include "ui/ConfirmDialog.h"
#include "ui/ExclusiveWindows.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UIManager.h"
#include "ui/UiHeaderView.h"
#include "ui/WindowNavigator.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Network::NetworkClient;
using QELT::Settings::AccountSettingsPanel;
using QELT::State::AccountClientState;
using QELT::UI::ConfirmDialog;
using QELT::UI::Loc;
using QELT::UI::ResultDialog;
using QELT::UI::SettingsMenuController;
using Tab = SettingsMenuController::Tab;

// The account state, the player cache, the dialogs and the window registries are static and
// outlive a test. SetUp clears them so that no earlier test leaks in, and TearDown so that none of
// this one leaks out.
void ResetStatics() {
    AccountClientState::Reset();
    QELT::State::LocalPlayerCache::Reset();
    ConfirmDialog::ResetForTests();
    ResultDialog::Clear();
    QELT::UI::WindowNavigator::ResetForTests();
    QELT::UI::ExclusiveWindows::ResetForTests();
}

// Each test starts logged in over a real socket, with the settings window on its Account tab and
// the account info already received. The server runs in this process, so a test can read or change
// its state directly and compare it with what the client shows. The client, window and panel
// pointers belong to scene objects and are invalid once TearDown destroys these.
class AccountTabLoopbackTest : public ::testing::Test {
protected:
    // Member order matters: the engine is built first and destroyed last, because the driver and
    // the stepper refer to it. The stepper also holds the server's raw pointer, so it is declared
    // after the server and goes before it.
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    QELT::Testing::ClientEnvironment environment;
    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;
    NetworkClient* client = nullptr;
    SettingsMenuController* window = nullptr;
    AccountSettingsPanel* panel = nullptr;

    void SetUp() override {
        ResetStatics();
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        QELT::Server::LocalServerConfig config;
        config.ListenAddress = "127.0.0.1";
        config.NpcCount = 0;
        QELT::Server::LocalAccountSeed seed;
        seed.Email = "dev@localhost";
        seed.Password = "dev-password-1";
        seed.Nickname = "Developer";
        // The id by which the tests later look up the account and its wallet on the server.
        seed.PlayerId = 1;
        seed.Level = 14;
        config.Accounts.push_back(seed);
        server = std::make_unique<QELT::Server::LocalServer>(config);
        // Port 0 lets the system pick a free port, which the client then reads from Port(), so the
        // test does not depend on a fixed port being free.
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        client = engine::Object::Create("NetworkRoot")->AddComponent<NetworkClient>();
        client->ConnectToServer("127.0.0.1", server->Port());
        // The login is sent only once the channel is ready. Each wait steps the client and the
        // server together; without stepping neither would make progress.
        ASSERT_TRUE(Until([&] { return client->Signals().ChannelReady; })) << log.AllText();
        client->SendLogin("dev@localhost", "dev-password-1", false, std::nullopt);
        ASSERT_TRUE(Until([&] { return client->IsAuthenticated(); })) << log.AllText();

        // Installed before the window is built, so that the window finds the player in the world
        // when it decides about the Account tab. The source is static, hence the reset in
        // TearDown.
        SettingsMenuController::SetInWorldSource([] { return true; });
        // ShowPrefab below goes through UIManager::Instance(), so the manager has to exist first,
        // just as the templates must be registered before one is loaded.
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        QELT::Content::RegisterAllTemplates();
        auto t = engine::Resources::LoadTemplate(SettingsMenuController::TemplatePath);
        window = QELT::UI::UIManager::Instance()->ShowPrefab<SettingsMenuController>(t.get(), QELT::UI::UILayer::Modal);
        ASSERT_NE(window, nullptr);
        window->Init();
        ui.Events();
        OpenAccount();
        panel = window->tabContents[static_cast<int>(Tab::Account)]->GetComponent<AccountSettingsPanel>();
        ASSERT_NE(panel, nullptr);
        // The info comes from the server, so it has to be waited for; the step after it gives the
        // panel a frame to show what arrived. The tests can then check the header and price at
        // once.
        ASSERT_TRUE(Until([] { return AccountClientState::HasInfo(); })) << log.AllText();
        stepper->Step();
    }
    void TearDown() override {
        // The scene goes first, while the server, the in-world test and the texts that its objects
        // may use during destruction are still there.
        engine::Engine::DestroyAllObjects();
        server->Stop();
        SettingsMenuController::SetInWorldSource(nullptr);
        ResetStatics();
        engine::Localisation::Instance().Clear();
        QELT::UI::Loc::ResetWarnings();
    }

    // Returns false when the limit runs out, so callers assert on it and print the log instead of
    // hanging.
    bool Until(const std::function<bool()>& pred) { return stepper->Until(pred, 8.0); }
    void OpenAccount() {
        window->Show();
        // Show opens the window on Graphics, so reaching the Account tab takes a second
        // navigation.
        QELT::UI::WindowNavigator::Go(window, static_cast<int>(Tab::Account), true);
        stepper->Step();
    }
    // Goes through the UI driver and not the panel's handler, so the button's own wiring is tested
    // too.
    void Click(const engine::Ref<QELT::UI::RectButtonView>& button) { ui.Click(button->GetObject()); }
    static std::string Nick(const std::string& name) {
        // The bold tags are the window's own markup, while the name is escaped so that tags inside
        // it stay plain text.
        return Loc::L("settings.account.current_nick", "<b>" + engine::ui::RichText::Escape(name) + "</b>");
    }
    std::string Price() const { return panel->nicknamePriceLabel->GetText(); }
    std::string Meta() const { return window->tabHeaders[static_cast<int>(Tab::Account)]->_meta->GetText(); }
    // The result on screen or the last one waiting.
    static std::string Result() {
        // A waiting result is newer than the one on screen, so the end of the queue wins. With
        // neither there is an empty string, which the Await helpers read as no answer shown yet.
        if (!ResultDialog::Queue().empty()) return ResultDialog::Queue().back();
        return ResultDialog::Current().value_or("");
    }
    // Has to run between two requests: a message left over from the first would satisfy the Await
    // helpers' check for a result before the second one's message is up.
    static void Dismiss() {
        ResultDialog::Clear();
        ConfirmDialog::Close();
    }
    // Waits for the answer to the request just sent.
    bool AwaitNickname(std::int32_t before) {
        // Take the version before the click, or a quick answer could be missed. The changed
        // version tells that the answer arrived; the non-empty result tells that the panel has
        // turned it into a message, which may take another frame.
        return Until([&] { return AccountClientState::NicknameResultVersion() != before && !Result().empty(); });
    }
    bool AwaitPassword(std::int32_t before) {
        // Passwords have a version counter of their own, so a late nickname answer cannot end this
        // wait.
        return Until([&] { return AccountClientState::PasswordResultVersion() != before && !Result().empty(); });
    }
    std::string Paid() const {
        // Built from the free time that the client received and the culture now selected, so the
        // expected text follows the server's clock and not a fixed date.
        return Loc::L("settings.account.nick_paid",
                      AccountSettingsPanel::UtcText(AccountClientState::FreeNicknameChangeAtUnixMs(),
                                                    engine::Localisation::Instance().SelectedCulture()),
                      QELT::Server::LocalServerStandings::NicknameChangeGoldCost);
    }
};

TEST_F(AccountTabLoopbackTest, AFreeChangeThenAPaidOneAfterTheYesThatSpendsTheGold) {
    constexpr int Cost = QELT::Server::LocalServerStandings::NicknameChangeGoldCost;
    EXPECT_EQ(Meta(), Nick("Developer"));
    EXPECT_EQ(Price(), Loc::L("settings.account.nick_free"));

    // Free: no question; the blanks around the name are dropped.
    panel->nicknameInput->SetText("  Corsair ");
    std::int32_t before = AccountClientState::NicknameResultVersion();
    Click(panel->nicknameButton);
    // Checked right after the click, without a step, because the question opens within the click
    // itself, as the paid change below shows.
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    ASSERT_TRUE(AwaitNickname(before)) << log.AllText();
    EXPECT_EQ(Result(), Loc::L("settings.account.nick_changed", "Corsair"));
    EXPECT_EQ(panel->nicknameInput->GetText(), "");
    // The header and price follow the new account state on a later frame than the result message,
    // so one step is needed before reading them.
    stepper->Step();
    EXPECT_EQ(Meta(), Nick("Corsair"));
    // The free change started the waiting interval; a time above zero marks the next change as
    // paid until then.
    EXPECT_GT(AccountClientState::FreeNicknameChangeAtUnixMs(), 0);
    EXPECT_EQ(Price(), Paid());
    Dismiss();

    // Paid: the question names the name and the price; cancelling sends nothing.
    panel->nicknameInput->SetText("Buccaneer");
    before = AccountClientState::NicknameResultVersion();
    Click(panel->nicknameButton);
    ASSERT_TRUE(ConfirmDialog::IsOpen());
    EXPECT_EQ(ConfirmDialog::Live()->messageText->GetText(),
              Loc::L("settings.account.nick_confirm_paid", "Buccaneer", Cost));
    ui.Click(ConfirmDialog::Live()->cancelButton->GetObject());
    // A request sent by mistake gets time to be answered here. The unchanged version and the name
    // still stored on the server then show that cancelling sent nothing.
    stepper->For(0.5);
    EXPECT_EQ(AccountClientState::NicknameResultVersion(), before);
    EXPECT_EQ(server->Accounts().FindById(1)->Nickname, "Corsair");

    // The input still holds "Buccaneer" after the cancel, so nothing is typed again, and the
    // earlier version is still valid because no answer came in between.
    Click(panel->nicknameButton);
    ASSERT_TRUE(ConfirmDialog::IsOpen());
    ui.Click(ConfirmDialog::Live()->confirmButton->GetObject());
    ASSERT_TRUE(AwaitNickname(before)) << log.AllText();
    EXPECT_EQ(Result(), Loc::L("settings.account.nick_changed_paid", "Buccaneer", Cost));
    // The server's wallet is already charged when its answer arrives. The client's cached gold is
    // updated separately, so the next check waits for it instead of reading it at once.
    EXPECT_EQ(server->Economy().WalletOf(1).Gold, QELT::Server::LocalServerEconomy::StartGold - Cost);
    EXPECT_TRUE(Until([] { return QELT::State::LocalPlayerCache::Gold() ==
                                  QELT::Server::LocalServerEconomy::StartGold - Cost; }));
    Dismiss();

    // Leaving the tab and coming back shows no earlier result again.
    QELT::UI::WindowNavigator::Go(window, static_cast<int>(Tab::Graphics), true);
    stepper->Step();
    QELT::UI::WindowNavigator::Go(window, static_cast<int>(Tab::Account), true);
    stepper->For(0.3);
    // The dialogs were emptied before leaving the tab, so any text here would be the old result
    // raised again by the reopened panel.
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(Meta(), Nick("Buccaneer"));
}

// A name from the server shows as it is written, never as markup.
TEST_F(AccountTabLoopbackTest, TheOwnNicknameShowsLiterallyInTheHeader) {
    // Fed straight into the client state, so the name does not have to pass the server's nickname
    // rules.
    AccountClientState::OnInfo(Packets::AccountInfoResponse{"<color=red>Kid</color>", 0, 50});
    stepper->Step();
    const std::vector<std::string> texts = ui.VisibleTexts();
    // The visible texts have their markup resolved: the header's bold tags are gone while the
    // name's colour tags remain. An unescaped name would lose them too and read just "Kid".
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Current nickname: <color=red>Kid</color>"), texts.end())
        << ::testing::PrintToString(texts);
}

TEST_F(AccountTabLoopbackTest, ThePaidChangeIsRefusedWhenThePriceIsNotAcceptedOrTheGoldIsShort) {
    // One hour in milliseconds, far longer than the test runs, so after the first change the next
    // ones stay paid throughout.
    server->Standings().SetNicknameFreeIntervalMs(60 * 60 * 1000);
    panel->nicknameInput->SetText("Corsair");
    std::int32_t before = AccountClientState::NicknameResultVersion();
    Click(panel->nicknameButton);
    ASSERT_TRUE(AwaitNickname(before));
    Dismiss();
    // A request that still takes the change for free is told that the price changed.
    before = AccountClientState::NicknameResultVersion();
    // Skips the panel, which would ask first, and sends false for the accepted price. This stands
    // for a client whose view of the price is out of date.
    ASSERT_TRUE(AccountClientState::SendNicknameChange("Buccaneer", false));
    // Waits for the version alone, since the error code is checked first; the step further down
    // lets the panel show its message.
    ASSERT_TRUE(Until([&] { return AccountClientState::NicknameResultVersion() != before; }));
    EXPECT_EQ(AccountClientState::LastNicknameResult().ErrorCode, Packets::NicknameChangeErrorCode::PriceChanged);
    stepper->Step();
    EXPECT_EQ(Result(), Loc::L("settings.account.nick_price_changed"));
    Dismiss();
    // Written directly into the server's wallet, below the cost, so the refusal has to come from
    // the server's own check after the player has said yes.
    server->Economy().MutableWallet(1).Gold = 10;
    panel->nicknameInput->SetText("Buccaneer");
    before = AccountClientState::NicknameResultVersion();
    Click(panel->nicknameButton);
    ui.Click(ConfirmDialog::Live()->confirmButton->GetObject());
    ASSERT_TRUE(AwaitNickname(before));
    EXPECT_EQ(AccountClientState::LastNicknameResult().ErrorCode, Packets::NicknameChangeErrorCode::NotEnoughGold);
    EXPECT_EQ(Result(), Loc::L("settings.account.nick_no_gold", QELT::Server::LocalServerStandings::NicknameChangeGoldCost));
    // A refusal must leave both sides of the trade alone: the gold is not taken and the name from
    // the free change stays.
    EXPECT_EQ(server->Economy().WalletOf(1).Gold, 10);
    EXPECT_EQ(server->Accounts().FindById(1)->Nickname, "Corsair");
}

// The cases run in order against one server and build on each other: a successful change sets the
// password that the next case must give as current, and requests add up towards the limit. Moving,
// adding or removing a case shifts the ones after it.
TEST_F(AccountTabLoopbackTest, PasswordAnswersAndTheRateLimit) {
    struct Case {
        const char* name;
        const char* current;
        const char* next;
        const char* confirm;
        std::string message;
        // False means that the panel refuses by itself: its message appears but no request leaves,
        // so the result version must not move.
        bool reachesServer;
        // What the current and new password boxes hold afterwards. After a wrong current password,
        // for example, the new one stays so that it need not be typed again.
        std::string currentAfter, nextAfter;
    };
    const std::string secret = "a-much-longer-secret-9";
    // Six cases reach the server. The first five, three refusals and two successes, are answered
    // on their merits, so refused attempts count towards the limit too; the sixth is turned away
    // although its current password is right.
    const std::vector<Case> cases = {
        {"an empty confirmation", "dev-password-1", "abcdefgh1", "", Loc::L("login.register.fill_all"), false,
         "dev-password-1", "abcdefgh1"},
        {"a trailing blank", "dev-password-1", "abcdefgh1", "abcdefgh1 ", Loc::L("login.register.password_mismatch"),
         false, "dev-password-1", "abcdefgh1"},
        {"a wrong current password", "not-my-password", secret.c_str(), secret.c_str(),
         Loc::L("settings.account.password_wrong"), true, "", secret},
        {"too short", "dev-password-1", "short", "short", Loc::L("login.register.error.password_too_short", 8), true,
         "dev-password-1", "short"},
        {"the same", "dev-password-1", "dev-password-1", "dev-password-1", Loc::L("settings.account.password_same"), true,
         "dev-password-1", "dev-password-1"},
        {"a good one", "dev-password-1", secret.c_str(), secret.c_str(), Loc::L("settings.account.password_changed"),
         true, "", ""},
        {"a fifth request", secret.c_str(), "another-secret-42", "another-secret-42",
         Loc::L("settings.account.password_changed"), true, "", ""},
        {"one too many", "another-secret-42", "third-secret-777", "third-secret-777",
         Loc::L("settings.account.password_rate_limited", 15), true, "another-secret-42", "third-secret-777"},
    };
    for (const Case& c : cases) {
        Dismiss();
        panel->currentPasswordInput->SetText(c.current);
        panel->newPasswordInput->SetText(c.next);
        panel->confirmPasswordInput->SetText(c.confirm);
        const std::int32_t before = AccountClientState::PasswordResultVersion();
        Click(panel->passwordButton);
        if (c.reachesServer) {
            ASSERT_TRUE(AwaitPassword(before)) << c.name << "\n" << log.AllText();
        } else {
            // There is no answer to wait for, so time simply passes, giving a request sent by
            // mistake the chance to show up as a new version.
            stepper->For(0.2);
            EXPECT_EQ(AccountClientState::PasswordResultVersion(), before) << c.name;
        }
        EXPECT_EQ(Result(), c.message) << c.name;
        EXPECT_EQ(panel->currentPasswordInput->GetText(), c.currentAfter) << c.name;
        EXPECT_EQ(panel->newPasswordInput->GetText(), c.nextAfter) << c.name;
    }
    // Checks the code left by the last case, so that the refusal is known to be the server's limit
    // and not just a matching text.
    EXPECT_EQ(AccountClientState::LastPasswordResult().ErrorCode, Packets::PasswordChangeErrorCode::RateLimited);
    // Both strings were typed and accepted as passwords, so finding either in the captured log
    // would mean that a password was written there in plain text.
    EXPECT_EQ(log.AllText().find(secret), std::string::npos);
    EXPECT_EQ(log.AllText().find("another-secret-42"), std::string::npos);

    // Leaving the tab empties what was typed.
    QELT::UI::WindowNavigator::Go(window, static_cast<int>(Tab::Audio), true);
    // The rate-limited case left its text in the boxes, so there is something to clear, and it has
    // to be gone as soon as the navigation returns, without a step.
    EXPECT_EQ(panel->currentPasswordInput->GetText(), "");
    EXPECT_EQ(panel->newPasswordInput->GetText(), "");
    EXPECT_EQ(panel->confirmPasswordInput->GetText(), "");
}

TEST_F(AccountTabLoopbackTest, ThePriceTurnsFreeWhenTheServerClockReachesTheFreeTime) {
    // 1500 ms is long enough to see the paid price once and short enough to run out within the
    // limit of the wait below.
    server->Standings().SetNicknameFreeIntervalMs(1500);
    panel->nicknameInput->SetText("Corsair");
    const std::int32_t before = AccountClientState::NicknameResultVersion();
    Click(panel->nicknameButton);
    ASSERT_TRUE(AwaitNickname(before));
    stepper->Step();
    EXPECT_EQ(Price(), Paid());
    // Nothing is clicked or sent here: the panel must change the price by itself as the clock
    // passes the free time.
    EXPECT_TRUE(Until([&] { return Price() == Loc::L("settings.account.nick_free"); })) << Price();
}

// Needs neither server nor engine, since UtcText depends only on the time and the culture passed
// in.
TEST(AccountPanelTexts, TimesFormatInTheCultureAndFarOnesAtTheCalendarsEnds) {
    struct Case {
        std::int64_t unixMs;
        const char* locale;
        const char* expected;
    };
    // 1700000000000 ms is 22:13:20 UTC on 14 November 2023; the seconds are dropped, and the
    // culture decides the date order and the 12 or 24 hour clock. The 64-bit extremes lie some 292
    // million years away, beyond a calendar of years 1 to 9999, so they stop at its first and last
    // minute.
    const Case cases[] = {
        {0, "", "01/01/1970 00:00 UTC"},
        {1700000000000, "en", "11/14/2023 10:13 PM UTC"},
        {1700000000000, "pl", "14.11.2023 22:13 UTC"},
        {std::numeric_limits<std::int64_t>::max(), "en", "12/31/9999 11:59 PM UTC"},
        {std::numeric_limits<std::int64_t>::min(), "pl", "01.01.0001 00:00 UTC"},
    };
    for (const Case& c : cases) {
        // A locale without characters selects the invariant culture; the others go through
        // ForLocale.
        const engine::Culture culture = *c.locale ? engine::Culture::ForLocale(c.locale) : engine::Culture::Invariant();
        EXPECT_EQ(AccountSettingsPanel::UtcText(c.unixMs, culture), c.expected) << c.unixMs << " " << c.locale;
    }
}

TEST(AccountPanelTexts, EveryRefusalHasItsMessage) {
    engine::TestEngine eng;
    QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
    using N = Packets::NicknameChangeErrorCode;
    // Unknown and None share the general server error, so a refusal without a specific reason
    // still shows a message. NotEnoughGold is not in this table; its text, with the cost, is
    // checked in the loopback test above.
    const std::pair<N, std::string> nick[] = {
        {N::Invalid, Loc::L("login.register.error.nickname_invalid", 3, 14)},
        {N::Unchanged, Loc::L("settings.account.nick_unchanged")},
        {N::Taken, Loc::L("settings.account.nick_taken")},
        {N::PriceChanged, Loc::L("settings.account.nick_price_changed")},
        {N::Busy, Loc::L("settings.account.busy")},
        {N::Reserved, Loc::L("login.register.error.nickname_reserved")},
        {N::ServerError, Loc::L("settings.account.server_error")},
        {N::Unknown, Loc::L("settings.account.server_error")},
        {N::None, Loc::L("settings.account.server_error")},
    };
    for (const auto& [code, text] : nick) EXPECT_EQ(AccountSettingsPanel::NicknameErrorText(code), text) << int(code);
    using P = Packets::PasswordChangeErrorCode;
    // The retry time is raised to at least one minute: both 0 and -4 read as 1, so the player is
    // never told to wait zero or fewer minutes.
    const std::tuple<P, std::int32_t, std::string> pass[] = {
        {P::TooLong, 0, Loc::L("login.register.error.password_too_long", 64)},
        {P::TooCommon, 0, Loc::L("login.register.error.password_too_common")},
        {P::RateLimited, 0, Loc::L("settings.account.password_rate_limited", 1)},
        {P::RateLimited, -4, Loc::L("settings.account.password_rate_limited", 1)},
        {P::ServerError, 0, Loc::L("settings.account.server_error")},
    };
    for (const auto& [code, minutes, text] : pass) {
        Packets::PasswordChangeResponse r;
        r.ErrorCode = code;
        r.RetryMinutes = minutes;
        EXPECT_EQ(AccountSettingsPanel::PasswordErrorText(r), text) << int(code);
    }
    // Guards the comparisons above: if the texts failed to load and keys came back instead, both
    // sides would hold the same key and every check would pass for nothing.
    EXPECT_NE(Loc::L("settings.account.nick_unchanged"), "settings.account.nick_unchanged");
    // This test has no fixture to clean up after it, and the localisation is a shared instance
    // that would keep the loaded texts for later tests.
    engine::Localisation::Instance().Clear();
}

}  // namespace
