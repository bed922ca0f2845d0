// The guild window's island-battle roster editor on the fake clock: the
// reserve size, the composition rules, the moves each edit mode offers, the
// order sent, the waits for the server's answers and the online dots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "guild/IbRowViews.h"
#include "guild/tests/GuildWindowTestSupport.h"
#include "protocol/IslandBattlePackets.h"

namespace guildtest {
namespace {

using QELT::Guild::IbRosterRowView;
using QELT::Network::IslandBattleMetaClientState;
using Packets::RosterEditMode;
using PoolAdd = GuildMenuController::PoolAdd;
using RosterView = GuildMenuController::RosterView;
using Wait = GuildMenuController::RosterWait;

constexpr std::int64_t EventId = 7;

struct M {
    std::int32_t id;
    bool own;
    std::int32_t lp = 0;
    bool online = true;
};

Packets::IbRosterMember Member(const M& m, std::int16_t priority) {
    Packets::IbRosterMember r;
    r.PlayerId = m.id;
    r.Name = "P" + std::to_string(m.id);
    r.Tag = m.own ? "OWN" : "GST";
    r.IsOwnGuild = m.own;
    r.Online = m.online;
    r.LevelPoints = m.lp;
    r.Priority = priority;
    return r;
}

// A roster reply of team size 5, share 3/5 with the rule on unless minOwn is 0.
Packets::IslandBattleRosterResponse Reply(const std::vector<M>& active, const std::vector<M>& reserve,
                                          const std::vector<M>& pool, RosterEditMode mode = RosterEditMode::Full,
                                          std::uint8_t minOwn = 1, std::uint8_t teamSize = 5) {
    Packets::IslandBattleRosterResponse r;
    r.Ok = true;
    r.EventId = EventId;
    r.Side = 0;
    r.TeamSize = teamSize;
    r.MinOwnGuild = minOwn;
    // The team needs an own share of at least two thirds: 3 own players of 4 pass, while 3 of 5
    // are 0.6 and fall short.
    r.OwnShareNum = 2;
    r.OwnShareDen = 3;
    r.EditMode = static_cast<std::uint8_t>(mode);
    std::int16_t p = 0;
    for (const M& m : active) r.Roster.push_back(Member(m, p++));
    // Reserve places start at the team size however many active players there are: two active of
    // five get 0 and 1, and the first reservist gets 5. An active list longer than teamSize would
    // run into the reserve's range.
    p = teamSize;
    for (const M& m : reserve) r.Roster.push_back(Member(m, p++));
    for (const M& m : pool) r.Pool.push_back(Member(m, -1));
    return r;
}

// Builds the controller's view of a reply without the network or the tab. The roster is one list,
// split by priority at the team size; the packet stays with it because the rule checks need its
// team size, share and edit mode.
RosterView View(const Packets::IslandBattleRosterResponse& reply) {
    RosterView v;
    v.Packet = reply;
    for (const auto& m : reply.Roster) (m.Priority < reply.TeamSize ? v.Active : v.Reserve).push_back(m);
    v.Pool = reply.Pool;
    return v;
}

// Which move buttons a player's row shows.
struct RowButtons {
    std::int32_t id;
    bool up, down, move;
};
bool operator==(const RowButtons& a, const RowButtons& b) {
    return a.id == b.id && a.up == b.up && a.down == b.down && a.move == b.move;
}
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// RowButtons. A failure then prints "1 down move" rather than raw bytes.
void PrintTo(const RowButtons& r, std::ostream* os) {
    *os << r.id << (r.up ? " up" : "") << (r.down ? " down" : "") << (r.move ? " move" : "");
}

class GuildIbRosterTest : public GuildWindowTest {
protected:
    void SetUp() override {
        GuildWindowTest::SetUp();
        recorder.Capture<Packets::IslandBattleRosterRequest>();
        recorder.Capture<Packets::IslandBattleRosterSetRequest>();
        Own(1, GuildId, GuildRole::Captain);
        Open();
    }
    // The state names the own guild the event's attacker; the roster tab is selected and its read sent.
    void OpenRoster() {
        // IsAttacker puts the own guild on side 0, the side that Reply fills in and that the sent
        // order names. A reply for side 1 is ignored, so the two have to agree.
        Packets::IslandBattleStateResponse state;
        Packets::IslandBattleEventEntry e;
        e.EventId = EventId;
        e.TeamSize = 5;
        e.IsAttacker = true;
        state.Events = {e};
        state.Rules = {1, 600000, 300000, 60, 40, 50};
        IslandBattleMetaClientState::HandleState(state);
        ClickTab(Tab::IbRoster);
        ui.Frame();
    }
    void Receive(const Packets::IslandBattleRosterResponse& reply) { IslandBattleMetaClientState::HandleRoster(reply); }

    static bool On(const engine::Ref<engine::ui::Button>& b) { return b && b->GetObject().ActiveSelf(); }
    std::vector<RowButtons> Buttons(engine::Object* root) const {
        std::vector<RowButtons> out;
        for (IbRosterRowView* row : root->GetComponentsInChildren<IbRosterRowView>()) {
            std::int32_t id = 0;
            // The row is matched by pointer against the window's map from players to rows. A row
            // missing from the map keeps id 0, which no player in these tests has, so the
            // comparison fails.
            for (const auto& [player, rows] : Window()->RosterRowsByPlayer())
                for (const auto& r : rows)
                    if (r.Get() == row) id = player;
            out.push_back({id, On(row->_upButton), On(row->_downButton), On(row->_moveButton)});
        }
        return out;
    }
    std::vector<RowButtons> RosterButtons() const { return Buttons(Window()->_ibRosterRoot.Get()); }
    std::vector<RowButtons> PoolButtons() const { return Buttons(Window()->_ibPoolRoot.Get()); }
    // The index follows the order shown, not the order in the reply. A missing row makes at throw,
    // which fails the test instead of reading past the end.
    IbRosterRowView* PoolRow(std::size_t i) const {
        return Window()->_ibPoolRoot->GetComponentsInChildren<IbRosterRowView>().at(i);
    }
};

TEST_F(GuildIbRosterTest, TheReserveHoldsTwoFifthsOfTheTeamRoundedDown) {
    // The fraction is dropped: a team of 3 gives 6/5, so 1, and a team of 1 gives 2/5, so 0.
    for (const auto& [team, reserve] : std::vector<std::pair<int, int>>{{3, 1}, {5, 2}, {10, 4}, {1, 0}, {0, 0}})
        EXPECT_EQ(GuildMenuController::ReserveMax(View(Reply({}, {}, {}, RosterEditMode::Full, 1,
                                                             static_cast<std::uint8_t>(team)))),
                  reserve)
            << team;
}

TEST_F(GuildIbRosterTest, APoolMemberGoesToTheActiveTeamThenTheReserveAsTheShareAllows) {
    const M own{1, true}, own2{2, true}, own3{3, true}, own4{4, true}, own5{5, true};
    const M guest{10, false}, guest2{11, false};
    // The team is tried first. A second guest would make 3 own players of 5, below two thirds, so
    // the reserve comes next, where at least half must be own: alone the guest fails, beside own4
    // it is 1 of 2 and passes. With minOwn 0 the share is not checked, and one own player among
    // three goes through.
    struct Case {
        const char* what;
        std::vector<M> active, reserve;
        M candidate;
        RosterEditMode mode;
        std::uint8_t minOwn;
        PoolAdd target;
    } cases[] = {
        {"3 own + 1 guest: a second guest breaks 2/3 and the reserve would be all guests", {own, own2, own3, guest}, {}, guest2,
         RosterEditMode::Full, 1, PoolAdd::None},
        {"the same with an own reservist: the guest joins the reserve", {own, own2, own3, guest}, {own4}, guest2,
         RosterEditMode::Full, 1, PoolAdd::Reserve},
        {"an own player joins the team", {own, own2, own3, guest}, {}, own4, RosterEditMode::Full, 1, PoolAdd::Active},
        {"no rule without a minimum, whatever the share says", {own, guest}, {}, guest2, RosterEditMode::Full, 0,
         PoolAdd::Active},
        {"a full team and reserve take nobody", {own, own2, own3, own4, own5}, {guest, guest2}, M{12, true},
         RosterEditMode::Full, 0, PoolAdd::None},
        {"swaps only: no pool moves", {own}, {}, own2, RosterEditMode::SwapOnly, 1, PoolAdd::None},
        {"frozen: no pool moves", {}, {}, own2, RosterEditMode::Frozen, 1, PoolAdd::None},
    };
    for (const Case& c : cases) {
        const RosterView v = View(Reply(c.active, c.reserve, {c.candidate}, c.mode, c.minOwn));
        EXPECT_EQ(Window()->PoolTarget(v, 0), c.target) << c.what;
        EXPECT_EQ(Window()->PoolTarget(v, 1), PoolAdd::None) << "out of range";
        EXPECT_EQ(Window()->PoolTarget(v, -1), PoolAdd::None) << "out of range";
    }

    // Promotion and demotion need room on the other side; removing the last active player always passes.
    const RosterView full = View(Reply({own, own2, own3, own4, own5}, {own, guest}, {}));
    // The team of 5 and its reserve of 2 are both at their limit, so neither direction has a free
    // place.
    EXPECT_FALSE(Window()->CanPromote(full, 0));
    EXPECT_FALSE(Window()->CanDemote(full, 0));
    const RosterView alone = View(Reply({guest}, {}, {}));
    // The team would be left empty, and an empty team has no share to break.
    EXPECT_TRUE(Window()->CanRemoveActive(alone, 0));
    // Swap-only mode ignores the reserve's half rule.
    const RosterView swap = View(Reply({own, own2, own3}, {own4, guest}, {}, RosterEditMode::SwapOnly));
    // Promoting own4 leaves the guest alone in the reserve. Swap-only mode lets that pass and full
    // mode below refuses it. Promoting the guest instead gives 3 own of 4 in the team and keeps an
    // own reservist, so it is allowed.
    EXPECT_TRUE(Window()->CanPromote(swap, 0));
    EXPECT_FALSE(Window()->CanRemoveReserve(swap, 0));
    const RosterView half = View(Reply({own, own2, own3}, {own4, guest}, {}));
    EXPECT_FALSE(Window()->CanPromote(half, 0)) << "the reserve would be all guests";
    EXPECT_TRUE(Window()->CanPromote(half, 1));
}

TEST_F(GuildIbRosterTest, EachEditModeOffersItsMovesAndItsStatusLine) {
    const std::vector<M> active{{1, true, 50}, {2, true, 40}};
    const std::vector<M> reserve{{3, true, 30}};
    const std::vector<M> pool{{4, true, 20}};
    // "explain" is a marker that the loop replaces with the text IbExplain builds. Up is offered
    // to the reservist and down to the active players: the buttons move a player between team and
    // reserve, not within one. Player 2, second in the team, therefore has no up button.
    struct Case {
        RosterEditMode mode;
        std::string pick;
        std::vector<RowButtons> roster, pool;
    } cases[] = {
        {RosterEditMode::Full, "explain",
         {{1, false, true, true}, {2, false, true, true}, {3, true, false, true}},
         {{4, false, false, true}}},
        {RosterEditMode::SwapOnly, L("ib.roster_live"),
         {{1, false, true, false}, {2, false, true, false}, {3, true, false, false}},
         {{4, false, false, false}}},
        {RosterEditMode::Frozen, L("ib.reason.roster_frozen"),
         {{1, false, false, false}, {2, false, false, false}, {3, false, false, false}},
         {{4, false, false, false}}},
        {RosterEditMode::Closed, L("ib.roster_closed"),
         {{1, false, false, false}, {2, false, false, false}, {3, false, false, false}},
         {{4, false, false, false}}},
    };
    OpenRoster();
    EXPECT_EQ(Window()->_ibRosterPickLabel->GetText(), L("ib.roster_loading"));
    for (const Case& c : cases) {
        Receive(Reply(active, reserve, pool, c.mode));
        EXPECT_EQ(Window()->_ibRosterPickLabel->GetText(),
                  c.pick == "explain" ? GuildMenuController::IbExplain("ib.roster_explain") : c.pick);
        EXPECT_TRUE(Window()->_ibRosterColumns->ActiveSelf());
        EXPECT_EQ(RosterButtons(), c.roster) << static_cast<int>(c.mode);
        EXPECT_EQ(PoolButtons(), c.pool) << static_cast<int>(c.mode);
    }
    // The numbers are two active of 5 and one reservist of at most 2, then the minimum of own
    // players.
    EXPECT_EQ(Window()->_ibRosterCountLabel->GetText(),
              QELT::UI::Loc::L("ib.roster_header", 2, 5, 1, 2) + "   " + QELT::UI::Loc::L("ib.roster_min_own", 1));

    // A refused roster shows only its reason.
    auto refused = Reply({}, {}, {});
    refused.Ok = false;
    refused.ReasonCode = 2;
    Receive(refused);
    EXPECT_EQ(Window()->_ibRosterPickLabel->GetText(), L("ib.reason.no_permission"));
    EXPECT_FALSE(Window()->_ibRosterColumns->ActiveSelf());
}

TEST_F(GuildIbRosterTest, AMoveSendsTheNewOrderByLevelPointsAndWaitsForTheReplyAfterItsResult) {
    OpenRoster();
    ASSERT_EQ(Sent(PacketType::IslandBattleRosterRequest), 1u);
    EXPECT_EQ(Window()->RosterWaitState(), Wait::Read);
    // Both lists arrive out of order, so the sorting shows: the pool puts player 3 with 90 points
    // before player 9 with 20, and the new team goes out as 3 (90), 2 (30), 5 (10).
    const std::vector<M> active{{5, true, 10}, {2, true, 30}};
    const std::vector<M> pool{{9, true, 20}, {3, true, 90}};
    Receive(Reply(active, {}, pool));
    EXPECT_EQ(Window()->RosterWaitState(), Wait::None);

    // The pool is listed by level points: player 3 first; added to the team, the team goes out in that order.
    PoolRow(0)->_moveButton->Clicked.Raise();
    const auto& set = LastSent<Packets::IslandBattleRosterSetRequest>(PacketType::IslandBattleRosterSetRequest);
    EXPECT_EQ(set.EventId, EventId);
    EXPECT_EQ(set.Side, 0);
    EXPECT_EQ(set.ActiveCount, 3);
    EXPECT_EQ(set.OrderedPlayerIds, (std::vector<std::int32_t>{3, 2, 5}));
    EXPECT_EQ(Window()->RosterWaitState(), Wait::Write);
    for (const RowButtons& b : RosterButtons()) EXPECT_FALSE(b.up || b.down || b.move) << "no moves while writing";

    // A reply before the result keeps the wait; the first reply after it ends the wait.
    Receive(Reply(active, {}, pool));
    // A reply that comes before the result may have been read before the change was handled, so it
    // cannot stand for the outcome. The result brings no roster, so the wait lasts until the next
    // reply does.
    EXPECT_EQ(Window()->RosterWaitState(), Wait::Write);
    IslandBattleMetaClientState::HandleRosterResult(false, 15);
    EXPECT_EQ(Results(), std::vector<std::string>{L("ib.reason.composition_violation")});
    EXPECT_EQ(Window()->RosterWaitState(), Wait::Write);
    Receive(Reply(active, {}, pool));
    EXPECT_EQ(Window()->RosterWaitState(), Wait::None);
    EXPECT_TRUE(PoolButtons()[0].move);

    // A reply for another event or side changes nothing.
    auto other = Reply({}, {}, {});
    other.Side = 1;
    Receive(other);
    // Had the empty roster of side 1 been taken, no rows would be left.
    EXPECT_EQ(RosterButtons().size(), 2u);
}

TEST_F(GuildIbRosterTest, TheThirdTimeOutInARowGivesUpWithTheFailedText) {
    OpenRoster();
    EXPECT_EQ(Sent(PacketType::IslandBattleRosterRequest), 1u);
    // Both of these time-outs send the read again and start a new wait: 2 requests have gone out
    // after the first and 3 after the second. The player sees no message until the third.
    for (int retry = 1; retry <= 2; ++retry) {
        Step(5.1);
        EXPECT_EQ(Window()->RosterRetries(), retry);
        EXPECT_EQ(Sent(PacketType::IslandBattleRosterRequest), static_cast<std::size_t>(1 + retry)) << "read again";
        EXPECT_EQ(Window()->RosterWaitState(), Wait::Read);
    }
    EXPECT_TRUE(Results().empty());
    Step(5.1);
    // Giving up ends the wait and puts the reason in the status line as well as the dialog, so it
    // can still be read once the dialog is closed.
    EXPECT_TRUE(Window()->RosterLoadFailed());
    EXPECT_EQ(Window()->RosterWaitState(), Wait::None);
    EXPECT_EQ(Results(), std::vector<std::string>{L("ib.reason.failed")});
    EXPECT_EQ(Window()->_ibRosterPickLabel->GetText(), L("ib.reason.failed"));

    // The time-out runs while the window is hidden too; selecting the tab again starts afresh.
    DismissDialogs();
    ClickTab(Tab::IbRoster);
    EXPECT_EQ(Window()->RosterRetries(), 0);
    EXPECT_EQ(Window()->RosterWaitState(), Wait::Read);
    // Close hides the window but keeps the object, which is why it can still be asked for its
    // retry count afterwards.
    GuildMenuController::Close();
    ui.Frame();
    Step(5.1);
    EXPECT_EQ(Window()->RosterRetries(), 1);
}

TEST_F(GuildIbRosterTest, AReplyChangingOnlyOnlineFlagsRecoloursTheDotsWithoutRebuilding) {
    OpenRoster();
    const std::vector<M> active{{1, true, 50, true}, {2, true, 40, false}};
    Receive(Reply(active, {}, {{3, true, 5, true}}));
    // The pointers are kept for a later comparison: the same pointers in the same order mean that
    // no row was built anew.
    const auto rows = Window()->_ibRosterRoot->GetComponentsInChildren<IbRosterRowView>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->_statusIcon->GetColor(), IbRosterRowView::DefaultOffline);

    // The 5-second poll asks again without a wait; its reply only recolours.
    Step(5.1);
    // The second request is the poll's. It sets no wait, so moves are not held back while its
    // answer is out.
    EXPECT_EQ(Sent(PacketType::IslandBattleRosterRequest), 2u);
    EXPECT_EQ(Window()->RosterWaitState(), Wait::None);
    Receive(Reply({{1, true, 50, false}, {2, true, 40, true}}, {}, {{3, true, 5, false}}));
    const auto after = Window()->_ibRosterRoot->GetComponentsInChildren<IbRosterRowView>();
    EXPECT_EQ(after, rows) << "the same rows";
    EXPECT_EQ(rows[0]->_statusIcon->GetColor(), IbRosterRowView::DefaultOffline);
    EXPECT_EQ(rows[1]->_statusIcon->GetColor(), IbRosterRowView::DefaultOnline);
    EXPECT_EQ(PoolRow(0)->_statusIcon->GetColor(), IbRosterRowView::DefaultOffline);

    // A structural change draws the rows anew.
    Receive(Reply({{1, true, 50}}, {}, {{3, true, 5}, {2, true, 40}}));
    // Player 2 has gone from the team to the pool, a change that recolouring cannot express, so
    // one roster row is left.
    EXPECT_EQ(Window()->_ibRosterRoot->GetComponentsInChildren<IbRosterRowView>().size(), 1u);
}

TEST_F(GuildIbRosterTest, RowLabelsEscapeNamesAndTagsAndCarryTheTenureNote) {
    // Names and tags may contain markup characters. Plain turns the label back into what is read
    // on screen, so the angle brackets must come back as ordinary text rather than act as tags.
    const std::string label = IbRosterRowView::Label("<b>T", "Ann<color=red>", 42, std::string("new member"));
    EXPECT_NE(label.find(engine::ui::RichText::Escape("<b>T")), std::string::npos);
    EXPECT_NE(label.find(engine::ui::RichText::Escape("Ann<color=red>")), std::string::npos);
    EXPECT_EQ(engine::ui::RichText::Plain(label), "[<b>T] Ann<color=red> (42) · new member");
    // An empty tag drops its brackets and a missing note its separator, so no stray characters
    // remain.
    EXPECT_EQ(engine::ui::RichText::Plain(IbRosterRowView::Label("", "Bo", 7, std::nullopt)), "Bo (7)");
}

}  // namespace
}  // namespace guildtest
