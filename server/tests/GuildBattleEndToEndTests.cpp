// The guild window's island-battle tabs against the local server on loopback
// (ENet): the whole client as the captain of one guild, driven through the
// window with the test driver, and a scripted client as the captain of a
// second guild. The client registers and signs up, fills its roster, accepts
// the other guild's challenge and sends one of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiTestDriver.h"
#include "guild/GuildMenuController.h"
#include "guild/GuildRowViews.h"
#include "guild/IbChallengesTabView.h"
#include "guild/IbRowViews.h"
#include "maps/MapTileLoader.h"
#include "protocol/IslandBattlePackets.h"
#include "server/LocalServerGuildBattles.h"
#include "server/tests/GuildWindowEndToEnd.h"
#include "state/GuildClientState.h"
#include "state/IslandBattleMetaClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UiKeyValueRowView.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Guild::GuildMenuController;
using QELT::Network::PacketType;
using QELT::Server::LocalServerConfig;
using QELT::Server::LocalServerGuildBattles;
using QELT::State::GuildClientState;
using QELT::UI::Loc;

class GuildBattleEndToEndTest : public QELT::Testing::TestSupport::GuildWindowEndToEndTest {
protected:
    void Configure(LocalServerConfig& config) override {
        for (auto& account : config.Accounts) account.FactionId = 1;
        config.Guilds.push_back({"AAA", 1, {1}});
        config.Guilds.push_back({"BBB", 1, {2}});
    }
    void SetUp() override {
        GuildWindowEndToEndTest::SetUp();
        QELT::Network::IslandBattleMetaClientState::Reset();
    }
    void TearDown() override {
        GuildWindowEndToEndTest::TearDown();
        QELT::Network::IslandBattleMetaClientState::Reset();
    }

    LocalServerGuildBattles& Battles() { return server->GuildBattles(); }
};

TEST_F(GuildBattleEndToEndTest, RegisterSignUpFillTheRosterAndAnswerChallengesThroughTheWindow) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    // The second captain in the world too.
    Packets::PlayerReadyRequest ready;
    ready.SessionToken = secondToken;
    second.Send(PacketType::PlayerReady, ready);  // ordered before everything it sends later
    ASSERT_TRUE(Until([] { return GuildClientState::IsCaptain(); })) << log.AllText();
    GuildMenuController::Show();
    ASSERT_TRUE(Until([&] { return Window() && GuildMenuController::IsOpen(); }));
    const std::int64_t eventId = Battles().Events().front().Id;

    // Registration: the client's guild registers through its row, the second guild by message.
    ClickTab(Tab::IbRegister);
    ASSERT_TRUE(Until([&] { return Rows<QELT::Guild::IbRegisterRowView>(Window()->_ibSlotsRoot.Get()).size() == 1; }))
        << log.AllText();
    Click(Rows<QELT::Guild::IbRegisterRowView>(Window()->_ibSlotsRoot.Get())[0]->_registerButton->Button());
    Answer(Loc::L("ib.guild_registered"));
    EXPECT_EQ(Battles().Events().front().Registered.count(GuildClientState::OwnGuildId()), 1u);
    const auto registered = SecondAsks<Packets::IslandBattleRegisterResult>(
        PacketType::IslandBattleRegisterRequest, Packets::IslandBattleRegisterRequest{eventId, true},
        PacketType::IslandBattleRegisterResult);
    ASSERT_TRUE(registered.Success);

    // The sides are chosen: the stale notice brings the new state, and the row shows the guild attacking.
    ASSERT_TRUE(Battles().ChooseSides(eventId));
    ASSERT_TRUE(Until([&] {
        const auto rows = Rows<QELT::Guild::IbRegisterRowView>(Window()->_ibSlotsRoot.Get());
        return rows.size() == 1 && rows[0]->_label->GetText().find(Loc::L("ib.status_attacker")) != std::string::npos;
    })) << log.AllText();

    // Sign-up for the attack through the sign-up tab.
    ClickTab(Tab::IbSignup);
    ASSERT_TRUE(Until([&] { return Rows<QELT::Guild::IbSignupRowView>(Window()->_ibSignupRoot.Get()).size() == 1; }));
    auto* signupRow = Rows<QELT::Guild::IbSignupRowView>(Window()->_ibSignupRoot.Get())[0];
    EXPECT_EQ(signupRow->_attackTag->GetText(), engine::ui::RichText::Escape("AAA"));
    EXPECT_EQ(signupRow->_defendTag->GetText(), engine::ui::RichText::Escape("BBB"));
    Click(signupRow->_attackButton->Button());
    Answer(Loc::L("ib.signup_done"));
    EXPECT_EQ(Battles().Events().front().Sides[0].Signups.count(1), 1u);

    // The roster: the client adds itself from the pool to the active team.
    ClickTab(Tab::IbRoster);
    ASSERT_TRUE(Until([&] {
        return Rows<QELT::Guild::IbRosterRowView>(Window()->_ibPoolRoot.Get()).size() == 1 && !Window()->RosterPending();
    })) << log.AllText();
    Click(Rows<QELT::Guild::IbRosterRowView>(Window()->_ibPoolRoot.Get())[0]->_moveButton.Get());
    ASSERT_TRUE(Until([&] {
        return Rows<QELT::Guild::IbRosterRowView>(Window()->_ibRosterRoot.Get()).size() == 1 &&
               !Window()->RosterPending();
    })) << log.AllText();
    EXPECT_EQ(Battles().Events().front().Sides[0].Roster, std::vector<std::int32_t>{1});
    EXPECT_TRUE(Rows<QELT::Guild::IbRosterRowView>(Window()->_ibPoolRoot.Get()).empty());

    // Challenges: the second guild challenges the client's, which accepts from its incoming list.
    const std::int64_t step = LocalServerGuildBattles::SlotStepMinutes * LocalServerGuildBattles::MinuteMs;
    const std::int64_t slot = (server->NowMs() / step + 40) * step;  // twenty hours ahead
    const auto challenged = SecondAsks<Packets::IbChallengeResult>(
        PacketType::IbChallengeCreateRequest,
        Packets::IbChallengeCreateRequest{"AAA", server->Config().IslandBattleMapId, slot},
        PacketType::IbChallengeResult);
    ASSERT_EQ(challenged.ReasonCode, 0);
    ClickTab(Tab::IbChallenges);
    QELT::Guild::IbChallengesTabView* view = Window()->_ibChallengesView.Get();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Until([&] { return Rows<QELT::Guild::GuildPlayerActionRowView>(view->_incomingRoot.Get()).size() == 1; }))
        << log.AllText();
    Click(Rows<QELT::Guild::GuildPlayerActionRowView>(view->_incomingRoot.Get())[0]->_acceptButton.Get());
    Answer(Loc::L("ib.challenge.accept_confirm", engine::ui::RichText::Escape("BBB"), QELT::Maps::MapTileLoader::GetDisplayName(server->Config().IslandBattleMapId),
                  QELT::Guild::IbChallengesTabView::When(slot)));
    Answer(Loc::L("ib.challenge.done_accepted"));
    ASSERT_TRUE(Until([&] { return Rows<QELT::Guild::GuildPlayerActionRowView>(view->_scheduledRoot.Get()).size() == 1; }))
        << log.AllText();
    EXPECT_TRUE(Until([&] { return second.HasReceived(PacketType::IbChallengeNotify); }));

    // And challenges back from the form, with the tag as typed.
    view->_tagRow->Input()->SetText("  bbb ");
    Click(view->_tagRow->Button());
    ASSERT_TRUE(Until([] { return QELT::UI::ConfirmDialog::IsOpen(); }));
    const std::string confirm = QELT::UI::ConfirmDialog::Live()->messageText->GetText();
    EXPECT_NE(confirm.find("[" + engine::ui::RichText::Escape("bbb") + "]"), std::string::npos) << confirm;
    Click(QELT::UI::ConfirmDialog::Live()->confirmButton.Get());
    Answer(Loc::L("ib.challenge.done_sent"));
    ASSERT_EQ(Battles().Challenges().size(), 1u);
    EXPECT_EQ(Battles().Challenges()[0].ToGuildId, 2);
    EXPECT_EQ(view->_tagRow->Text(), "") << "a sent challenge empties the tag";
    ASSERT_TRUE(Until([&] { return Rows<QELT::Guild::GuildPlayerActionRowView>(view->_outgoingRoot.Get()).size() == 1; }));
}

}  // namespace
