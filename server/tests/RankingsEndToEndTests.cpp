// The rank and bandera tabs, the rankings window and the journal over
// loopback (ENet) against a local server seeded with a few hundred accounts:
// the whole client as the development account, which holds the top bandera,
// opens each page with clicks and reads what it renders.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AssetsDir.h"
#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "hud/HudMenuBarController.h"
#include "profile/JournalMenuController.h"
#include "profile/ProfileBanderaPageView.h"
#include "profile/ProfileMenuController.h"
#include "profile/ProfileRankPageView.h"
#include "profile/RankingMenuController.h"
#include "profile/RankingRowViews.h"
#include "server/LocalServer.h"
#include "server/tests/RankingsTestSupport.h"
#include "session/ClientSessionCoordinator.h"
#include "state/BanderaPvpSkillClientState.h"
#include "state/GuildClientState.h"
#include "state/JournalClientState.h"
#include "state/RankingClientState.h"
#include "state/LeaderboardClientState.h"
#include "testing/EndToEnd.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/WindowFrameView.h"

namespace {

using namespace QELT::Server;
using namespace QELT::Testing;
using namespace QELT::Testing::TestSupport;
using QELT::UI::ProfileMenuController;
using QELT::UI::Journal::JournalMenuController;
using QELT::UI::Ranking::RankingMenuController;

// Each test gets its own engine, seeded server and client, and SetUp returns only once the login
// has reached GameplayReady, so test bodies can use the HUD at once. From there a test clicks a
// button, lets Until step client and server together until the answer has arrived, and then reads
// the rendered text or the client state. The engine is declared first because the UI driver and
// the stepper refer to it. The stepper also holds a plain pointer to the server, so it is created
// after the server and, being declared last, destroyed before it.
class RankingsEndToEndTest : public ::testing::Test {
protected:
    static constexpr double Limit = 5.0;

    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    std::unique_ptr<ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<RealTimeStepper> stepper;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        // Guild state is static and outlives a fixture, so it is cleared here and again in
        // TearDown to keep one test from seeing another's.
        QELT::State::GuildClientState::Reset();
        env = std::make_unique<ClientEnvironment>();
        LocalServerConfig config = ManyAccountsConfig();
        config.NpcCount = 0;
        // Index 0 has to be the account that logs in below; ManyAccountsConfig appends its sailors
        // behind the base accounts, so the index holds for any number of them.
        config.Accounts[0].BanderaDayDeaths = 12;
        config.Accounts[0].BanderaDaySinksMilli = 60'000;  // KDA 5.0: the top bandera and its skill
        server = std::make_unique<LocalServer>(config);
        // No fixed port is requested; the login below asks the server for the port it actually
        // got.
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<RealTimeStepper>(eng, server.get());
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        stepper->Step();
        // The language is fixed to English because the tests also compare literal texts such as
        // "302 players ranked", not only localised keys.
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        QELT::Network::ClientSessionCoordinator::Instance()->StartLogin("dev@localhost", "dev-password", "127.0.0.1",
                                                                        server->Port(), false);
        ASSERT_TRUE(Until([] {
            return QELT::Network::ClientSessionCoordinator::Instance()->State() ==
                   QELT::Network::ClientSessionState::GameplayReady;
        })) << log.AllText();
    }
    void TearDown() override {
        // The client goes before the server stops. The server is tested for null because TearDown
        // also runs when SetUp ended early.
        env.reset();
        if (server) server->Stop();
        QELT::State::GuildClientState::Reset();
        engine::Localisation::Instance().Clear();
        QELT::UI::Loc::ResetWarnings();
        // Checked last, so that whatever the client and the server log while shutting down is
        // covered too.
        EXPECT_EQ(log.AllText().find("dev-password"), std::string::npos);
    }
    bool Until(const std::function<bool()>& pred, double seconds = Limit) { return stepper->Until(pred, seconds); }
    // A failed ASSERT leaves only this helper, not the calling test. The active check reports the
    // path of a hidden button instead of clicking it.
    void Click(engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->GetObject().ActiveInHierarchy()) << engine::ui::UiTestDriver::PathOf(button->GetObject());
        ui.Click(button->GetObject());
    }
    // Matches a fragment anywhere in any visible text, so a short one such as "5.00" would also be
    // found inside "15.00".
    bool Shows(std::string_view fragment) {
        for (const std::string& text : ui.VisibleTexts())
            if (text.find(fragment) != std::string::npos) return true;
        return false;
    }
    QELT::Hud::HudMenuBarController& Menu() { return *engine::FindFirstObjectOfType<QELT::Hud::HudMenuBarController>(); }
    static std::string L(std::string_view key) { return QELT::UI::Loc::L(key); }
};

TEST_F(RankingsEndToEndTest, TheRankAndBanderaTabsRenderTheServersDetails) {
    ASSERT_NE(ProfileMenuController::Active(), nullptr);
    ProfileMenuController::InspectPlayer(0);  // the own profile
    ProfileMenuController& profile = *ProfileMenuController::Active();
    ASSERT_TRUE(profile.IsOpen());
    Click(profile._tabs[static_cast<std::size_t>(ProfileMenuController::Tab::Rank)]->Button());
    // The tab button is found through the enum but the page by a fixed position, so 8 here and 9
    // below must keep matching Rank and Bandera when tabs are added or moved.
    auto* rank = profile._contents[8]->GetComponent<QELT::UI::Rank::ProfileRankPageView>();
    // The ladder rows serve as the sign that the details have arrived; the texts are read only
    // after that.
    ASSERT_TRUE(Until([&] { return rank->LadderRows().size() == 16; })) << log.AllText();
    EXPECT_TRUE(Shows(L("rank.section_ladder")));
    // 300 seeded sailors plus the two base accounts.
    EXPECT_TRUE(Shows("302 players ranked"));
    EXPECT_TRUE(Shows(L("rank.section_points")));
    EXPECT_TRUE(Shows("10 × 10 = 100"));

    Click(profile._tabs[static_cast<std::size_t>(ProfileMenuController::Tab::Bandera)]->Button());
    auto* bandera = profile._contents[9]->GetComponent<QELT::UI::Bandera::ProfileBanderaPageView>();
    ASSERT_TRUE(Until([&] { return bandera->LadderRows().size() == 5; })) << log.AllText();
    EXPECT_EQ(bandera->_hero->_title->GetText(), L("bandera.tier_5"));
    // 60,000 milli sinks are 60 sinks, and 60 / 12 deaths = 5.00.
    EXPECT_TRUE(Shows("5.00"));  // the day's KDA
    // The holder's skill: pushed at login, activated after the question, answered with the window.
    auto* section = profile._contents[9]->FindInDescendants("PvpSection")->GetComponent<
        QELT::UI::Bandera::BanderaPvpSkillSectionView>();
    ASSERT_TRUE(section->_content->ActiveInHierarchy());
    Click(section->_activateButton->Button());
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen());
    Click(QELT::UI::ConfirmDialog::Live()->confirmButton.Get());
    ASSERT_TRUE(Until([] {
        return QELT::State::BanderaPvpSkillClientState::Status() == QELT::Network::Packets::BanderaPvpSkillStatus::Active;
    })) << log.AllText();
    // A wait of its own, since the client state can turn Active before the section has drawn the
    // new text.
    EXPECT_TRUE(Until([&] { return Shows("Active: "); }));
}

TEST_F(RankingsEndToEndTest, TheRankingsWindowPinsTheOwnRowAndSearchesAndTheJournalOpens) {
    ui.Click(*Menu().GetObject().FindInDescendants(QELT::Hud::HudMenuBarController::TrophyButtonName));
    ASSERT_TRUE(RankingMenuController::IsOpen()) << log.AllText();
    RankingMenuController& window = *RankingMenuController::Instance();
    auto& page = *window._pages[RankingMenuController::PlayersSeasonLp];
    // The own row is pinned only once the board's data is in, so this wait covers the checks that
    // follow.
    ASSERT_TRUE(Until([&] { return page._pinnedRoot->ActiveSelf(); })) << log.AllText();
    EXPECT_EQ(page._pinned->_nameLabel->VisibleText(), "Developer");
    EXPECT_TRUE(Shows("Sailor"));
    // rfind with position 0 is a prefix test: the label must start with these words, while the
    // place itself is left open.
    EXPECT_TRUE(page._header->_meta->GetText().rfind("Your place: ", 0) == 0) << page._header->_meta->GetText();

    // The search finds the seeded sailors by name.
    Click(window._playersSearchTab->Button());
    // The typed text is lower case and partial: it fits Sailor29 and Sailor290 to Sailor299.
    // Waiting for "Sailor299" cannot be satisfied by the input field's own text.
    window._searchRow->Input()->SetText("sailor29");
    Click(window._searchRow->Button());
    ASSERT_TRUE(Until([&] { return Shows("Sailor299"); })) << log.AllText();
    // Player ids start at 100, so sailor 299 has id 100 + 299 = 399.
    EXPECT_TRUE(Shows("#399"));

    // No island battle has finished: the first season-day tab holds nothing.
    Click(window._ibTabs[0]->Button());
    // An empty answer counts as data, so the empty text is checked after the reply and not while
    // the request is still under way.
    ASSERT_TRUE(Until([] { return QELT::State::RankingClientState::HasData(); }));
    EXPECT_TRUE(Shows(L("ranking.empty")));

    // Closed by its frame; the menu bar's journal button opens the journal, which the rankings then replace.
    Click(window._frame->CloseButton());
    EXPECT_FALSE(RankingMenuController::IsOpen());
    Click(Menu().journalButton.Get());
    ASSERT_TRUE(JournalMenuController::IsOpen());
    JournalMenuController& journal = *JournalMenuController::Instance();
    Click(journal._tabs[2]->Button());
    ASSERT_TRUE(Until([] {
        // Tab 2 has to be the Economy category, or this wait runs out. Being fetched is what tells
        // an empty journal from one still loading.
        return QELT::State::JournalClientState::IsFetched(QELT::Network::Packets::JournalCategory::Economy);
    }));
    EXPECT_TRUE(Shows(L("journal.empty")));
    RankingMenuController::Show();
    EXPECT_FALSE(JournalMenuController::IsOpen());  // one full window at a time
}

}  // namespace
