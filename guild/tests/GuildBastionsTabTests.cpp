// The guild window's Bastions tab as the program makes it, on the fake clock:
// the island's rows for members and officers, the nearness to the guild's own
// bastions, prices, the owner bonus rows, contributors, abandoning and the
// results of the officers' actions.
#include <gtest/gtest.h>

#include "content/ShipTemplate.h"
#include "engine/ui/RichText.h"
#include "guild/BastionRowViews.h"
#include "guild/IbRowViews.h"
#include "guild/tests/GuildWindowTestSupport.h"
#include "maps/MapTileLoader.h"
#include "protocol/FactionPackets.h"
#include "protocol/WorldPackets.h"
#include "ui/UiFormat.h"
#include "ui/UiHoverFx.h"
#include "world/GameConstants.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace guildtest {
namespace {

using QELT::Guild::BastionRowView;
using QELT::Guild::IbRegisterRowView;
using QELT::Guild::TreasuryContributorRowView;
using QELT::State::IslandTreasuryClientState;
using QELT::UI::Loc;
using QELT::UI::UiFormat;
using Kind = Packets::IslandOwnerBonusKind;

// Adds a small sea of ships and bastions to the guild window, because the upgrade buttons depend
// on where the own ship lies as well as on the treasury state. Tests place entities with OwnShipAt
// and Bastion, bring in a state through OpenBastions and then read the finished rows back from the
// window.
class GuildBastionsTabTest : public GuildWindowTest {
protected:
    QELT::World::NetworkEntityManager* entities = nullptr;

    // The base SetUp runs first, since the recorder and the ui used below come from it. The ship
    // prefab is set before a test spawns anything from it, and the three captured packet types are
    // the ones the tests read back with LastSent.
    void SetUp() override {
        GuildWindowTest::SetUp();
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        recorder.Capture<Packets::BastionUpgradeRequest>();
        recorder.Capture<Packets::IslandAbandonRequest>();
        recorder.Capture<Packets::IslandOwnerBonusSelectRequest>();
        ui.Frame();
    }

    // The own ship at a point of the sea (x, z).
    void OwnShipAt(float x, float z) {
        // The first call spawns the ship and later calls just move it. A failing ASSERT_TRUE
        // returns from this helper, so the next line is not reached without a ship, but the
        // calling test itself goes on.
        if (!entities->LocalPlayer()) ASSERT_TRUE(entities->SpawnLocalPlayer(1, {x, 0.0f, z}));
        entities->LocalPlayer()->GetObject().SetPosition({x, 0.0f, z});
    }
    // Spawns a bastion by the same entry packet as a remote ship, told apart by its design id. The
    // destination equals the position, so it has nowhere to sail, and the tag is what later
    // decides whether it counts as the own guild's.
    void Bastion(std::int32_t id, float x, float z, const std::string& tag) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = {x, z};
        entry.Destination = entry.Position;
        entry.DesignId = QELT::World::GameConstants::DesignIds::BastionT1;
        entry.MaxHp = 1;
        entry.CurrentHp = 1;
        entry.GuildTag = tag;
        entry.Attackable = false;
        entities->SpawnRemotePlayer(entry);
    }
    // A state with a different situation in each row: bastion 1 has a price, bastion 2 is at the
    // top tier and bastion 3 can rise but has no price. The second contributor's two amounts would
    // overflow a 64-bit sum, and the first one's name carries markup.
    static Packets::IslandTreasuryState Island() {
        Packets::IslandTreasuryState st;
        st.Owns = true;
        st.MapId = 1;
        st.Balance = 1500;
        st.Cap = 10000;
        st.Tiers = {1, 5, 2};
        st.NextCosts = {1000};  // the others have no price
        st.OwnerBonus = Kind::Silver;
        st.BonusOptions = {{Kind::NpcDamage, 10}, {Kind::Silver, 15}, {Kind::BattlePoints, 5}};
        st.Contributors = {{-1, "<b>Me</b>", 1500, 250}, {9, "Bob", std::numeric_limits<std::int64_t>::max(), 10}};
        return st;
    }
    // Sets the guild and role before the state arrives, because a treasury state counts for the
    // guild the player is in at that moment. The state comes after the tab is already open, so the
    // rows appear through an update of a visible page.
    void OpenBastions(GuildRole role, const Packets::IslandTreasuryState& st) {
        Own(1, GuildId, role);
        Open();
        ClickTab(Tab::Bastions);
        IslandTreasuryClientState::HandleState(st);
        ui.Frame();
    }
    // Rows come back in the order of the object tree, which the tests take as the order on screen.
    // They ask again after each new state or step and so hold no pointers across an update.
    template <class T>
    std::vector<T*> RowsOf() {
        return Window()->_bastionsRoot->GetComponentsInChildren<T>();
    }
    std::string Hint() { return Window()->_bastionsHint->GetText(); }
    // Looks at the parent, as the hint and the abandon button are shown and hidden together with
    // the object around them.
    bool HintShown() { return Window()->_bastionsHint->GetObject().Parent()->ActiveSelf(); }
    bool AbandonShown() { return Window()->_abandonIslandButton->GetObject().Parent()->ActiveSelf(); }
};

// The second pass receives a full state while the player is in another guild and then changes
// guild. The old island must not show up for the new guild, so both passes expect the same empty
// page.
TEST_F(GuildBastionsTabTest, WithoutAnIslandOnlyThePlaceholderShows) {
    for (const bool stateOfAnotherGuild : {false, true}) {
        SCOPED_TRACE(stateOfAnotherGuild);
        if (stateOfAnotherGuild) {
            Own(1, GuildId + 1, GuildRole::Captain);
            IslandTreasuryClientState::HandleState(Island());  // received for the other guild
        }
        Own(1, GuildId, GuildRole::Captain);
        Open();
        ClickTab(Tab::Bastions);
        EXPECT_TRUE(Window()->_bastionsEmpty->GetObject().ActiveSelf());
        EXPECT_EQ(Window()->_bastionsEmpty->_text->GetText(), L("bastion.no_island"));
        EXPECT_FALSE(HintShown());
        EXPECT_FALSE(AbandonShown());
        EXPECT_TRUE(RowsOf<BastionRowView>().empty());
        // The header's side text holds the treasury amounts, so it is hidden too when there is no
        // island.
        EXPECT_FALSE(Window()->_pageHeaders[static_cast<std::size_t>(Tab::Bastions)]->_meta->GetObject().ActiveSelf());
    }
}

TEST_F(GuildBastionsTabTest, MembersAndOfficersSeeTheirRowsPricesAndTierPips) {
    // No bastion is spawned in this test, so the upgrade buttons that are shown must all stay
    // disabled.
    OwnShipAt(500, 500);  // far from everything
    struct Case {
        GuildRole role;
        bool buttons;
    } cases[] = {{GuildRole::Sailor, false}, {GuildRole::Lieutenant, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.role));
        OpenBastions(c.role, Island());
        EXPECT_EQ(Window()->_pageHeaders[static_cast<std::size_t>(Tab::Bastions)]->_meta->GetText(),
                  Loc::L("bastion.treasury", "1 500", "10 000"));
        // Officers get a second line telling them to come nearer; a sailor has no upgrade button
        // and so is not told.
        EXPECT_EQ(Hint(), c.buttons ? L("bastion.hint") + "\n" + L("bastion.upgrade_need_near") : L("bastion.hint"));
        EXPECT_TRUE(HintShown());
        EXPECT_EQ(AbandonShown(), c.buttons);
        const auto rows = RowsOf<BastionRowView>();
        ASSERT_EQ(rows.size(), 3u);
        // Titles count from 1 while the state's arrays count from 0. Tier 5 changes the tier text
        // and removes both price and button; a missing price alone leaves the officer's button in
        // place.
        struct Row {
            std::string title, tier, cost;
            bool button;
            int fullPips;
        } expected[] = {
            {Loc::L("bastion.name", 1), Loc::L("bastion.tier", 1), "1 000", c.buttons, 1},
            {Loc::L("bastion.name", 2), Loc::L("bastion.tier_max", 5), "", false, 5},
            {Loc::L("bastion.name", 3), Loc::L("bastion.tier", 2), "", c.buttons, 2},  // no price: none shown
        };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i]->_label->GetText(), expected[i].title);
            EXPECT_EQ(rows[i]->_tierText->GetText(), expected[i].tier);
            EXPECT_EQ(rows[i]->_upgradeCostText->GetText(), expected[i].cost);
            EXPECT_EQ(rows[i]->_upgradeButton->GetObject().ActiveSelf(), expected[i].button);
            EXPECT_FALSE(rows[i]->_upgradeButton->IsInteractable());  // not near
            int full = 0;
            // Adds 1 for each pip in the "done" colour, so the sum should equal the tier: 1, 5 and
            // 2.
            for (const auto& pip : rows[i]->_tierPips) full += pip->GetColor() == rows[i]->_pipDone;
            EXPECT_EQ(full, expected[i].fullPips);
        }
        // Bonus rows: the one in force highlighted and green, officers choose among the others.
        const auto bonus = RowsOf<IbRegisterRowView>();
        ASSERT_EQ(bonus.size(), 3u);
        // Silver is the bonus in force in Island(), so its row carries the coloured suffix and the
        // highlight, and has no choose button even for officers.
        EXPECT_EQ(bonus[1]->_label->GetText(),
                  Loc::L("guild.bastions.bonus.row", L("guild.bastions.bonus.silver"), "15") + "  <color=#70CF7A>" +
                      L("guild.bastions.bonus.active") + "</color>");
        EXPECT_EQ(bonus[2]->_label->GetText(),
                  Loc::L("guild.bastions.bonus.row", L("guild.bastions.bonus.bp"), "5"));
        EXPECT_TRUE(bonus[1]->_highlight->GetObject().ActiveSelf());
        EXPECT_FALSE(bonus[0]->_highlight->GetObject().ActiveSelf());
        EXPECT_EQ(bonus[0]->_registerButton->GetObject().ActiveSelf(), c.buttons);
        EXPECT_FALSE(bonus[1]->_registerButton->GetObject().ActiveSelf());
        // Contributors: a header row, then the list; the totals saturate and names are escaped.
        const auto contributors = RowsOf<TreasuryContributorRowView>();
        // Two contributors and a header row built from the same view type make three.
        ASSERT_EQ(contributors.size(), 3u);
        EXPECT_EQ(contributors[0]->_totalLabel->GetText(), L("bastion.contrib_total"));
        EXPECT_EQ(contributors[1]->_rankLabel->GetText(), "1.");
        EXPECT_EQ(contributors[1]->_nameLabel->GetText(), engine::ui::RichText::Escape("<b>Me</b>"));
        // The two amounts are added: 1500 + 250 = 1750. For the next row the maximum plus 10 stays
        // at the maximum instead of wrapping to a negative number.
        EXPECT_EQ(contributors[1]->_totalLabel->GetText(), "1 750");
        EXPECT_EQ(contributors[2]->_totalLabel->GetText(), UiFormat::Thousands(std::numeric_limits<std::int64_t>::max()));
        // The own row (-1 while the client has no login) is the highlighted one.
        EXPECT_TRUE(contributors[1]->_hoverFx->IsSelected());
        EXPECT_FALSE(contributors[2]->_hoverFx->IsSelected());
        DismissDialogs();
    }
}

TEST_F(GuildBastionsTabTest, NearnessOverXAndZEnablesTheUpgradeWithinHalfASecond) {
    Bastion(-2001, 100, 100, "ORK");
    Bastion(-2002, 0, 0, "ork");  // another guild's tag, compared exactly
    // The ship starts 23.5 units from the first bastion, just outside the range, before the tab
    // opens.
    OwnShipAt(100 + 23.5f, 100);
    auto st = Island();
    // Bastion 3 now has a price within the balance, so nearness alone decides whether its button
    // works.
    st.NextCosts = {1000, 0, 200};
    OpenBastions(GuildRole::Captain, st);
    EXPECT_FALSE(Window()->NearOwnBastions());
    EXPECT_FALSE(RowsOf<BastionRowView>()[0]->_upgradeButton->IsInteractable());

    // 23 units away over x and z (a height apart counts for nothing).
    struct Case {
        // Distances to the "ORK" bastion are 23, then about 22.99 on the diagonal (16.26 times the
        // root of 2), then 24. The last point lies beside the "ork" bastion, whose tag differs in
        // case, and so is not near.
        float x, y, z;
        bool near;
    } cases[] = {{123, 0, 100}, {100 + 16.26f, 40, 100 + 16.26f}, {100, 0, 124}, {1, 0, 1}};
    cases[0].near = true;
    cases[1].near = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        entities->LocalPlayer()->GetObject().SetPosition({c.x, c.y, c.z});
        // Three steps make 0.6 seconds, enough for the tab to notice a move that no packet
        // announces.
        Step(0.2);
        Step(0.2);
        Step(0.2);
        EXPECT_EQ(Window()->NearOwnBastions(), c.near);
        const auto rows = RowsOf<BastionRowView>();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0]->_upgradeButton->IsInteractable(), c.near);   // 1 000 of 1 500
        EXPECT_FALSE(rows[1]->_upgradeButton->GetObject().ActiveSelf());  // tier 5
        EXPECT_EQ(rows[2]->_upgradeButton->IsInteractable(), c.near);   // 200
        EXPECT_EQ(Hint().find(L("bastion.upgrade_need_near")) == std::string::npos, c.near);
    }
    // A price above the balance stays off even near.
    entities->LocalPlayer()->GetObject().SetPosition({100, 0, 100});
    // One more than the balance of 1500. The new state and one frame refresh the buttons with the
    // new position, without the steps used above.
    st.NextCosts = {1501, 0, 200};
    IslandTreasuryClientState::HandleState(st);
    ui.Frame();
    EXPECT_TRUE(Window()->NearOwnBastions());
    EXPECT_FALSE(RowsOf<BastionRowView>()[0]->_upgradeButton->IsInteractable());
    EXPECT_TRUE(RowsOf<BastionRowView>()[2]->_upgradeButton->IsInteractable());

    // Upgrading asks with the price and sends the index.
    ui.Click(RowsOf<BastionRowView>()[2]->_upgradeButton->GetObject());
    ui.Frame();
    // The first 3 is the bastion's number (index 2 plus 1) and the second is the tier it would
    // reach (2 plus 1). The packet below carries the plain index 2.
    EXPECT_EQ(DialogText(), Loc::L("bastion.upgrade_prompt", 3, 3, "200"));
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    ui.Frame();
    EXPECT_EQ(LastSent<Packets::BastionUpgradeRequest>(PacketType::BastionUpgradeRequest).BastionIndex, 2);

    // Choosing a bonus sends its kind.
    ui.Click(RowsOf<IbRegisterRowView>()[0]->_registerButton->GetObject());
    ui.Frame();
    EXPECT_EQ(LastSent<Packets::IslandOwnerBonusSelectRequest>(PacketType::IslandOwnerBonusSelectRequest).Kind,
              Kind::NpcDamage);
}

TEST_F(GuildBastionsTabTest, AbandoningAsksOrExplainsTheLockAndResultsShowByAction) {
    auto st = Island();
    st.AbandonLocked = true;
    OpenBastions(GuildRole::Captain, st);
    EXPECT_NE(Hint().find(L("chat.sys.island_abandon_locked")), std::string::npos);
    EXPECT_FALSE(Window()->_abandonIslandButton->Button()->IsInteractable());
    // Called directly because the button is disabled while the lock holds; the handler then
    // explains the lock instead of asking for a confirmation.
    Window()->OnAbandonIslandClicked();
    ui.Frame();
    EXPECT_EQ(DialogText(), L("chat.sys.island_abandon_locked"));
    DismissDialogs();

    st.AbandonLocked = false;
    IslandTreasuryClientState::HandleState(st);
    ui.Frame();
    ASSERT_TRUE(Window()->_abandonIslandButton->Button()->IsInteractable());
    ui.Click(Window()->_abandonIslandButton->GetObject());
    ui.Frame();
    // The prompt names the island and the balance of 1500, and the request repeats the MapId from
    // the state.
    EXPECT_EQ(DialogText(), Loc::L("bastion.abandon_prompt", QELT::Maps::MapTileLoader::GetDisplayName(1), "1 500"));
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    ui.Frame();
    EXPECT_EQ(LastSent<Packets::IslandAbandonRequest>(PacketType::IslandAbandonRequest).MapId, 1);
    DismissDialogs();

    using Action = Packets::IslandTreasuryAction;
    // The same message is sent for each action, so the action alone decides whether a result
    // dialog appears. Deposit and FactionUpgrade must leave this list empty.
    struct Case {
        Action action;
        bool shown;
    } cases[] = {{Action::Deposit, false}, {Action::Upgrade, true}, {Action::Abandon, true},
                 {Action::SelectBonus, true}, {Action::FactionUpgrade, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        QELT::UI::ResultDialog::Clear();
        IslandTreasuryClientState::HandleResult({c.action, "bastion.upgraded", {"2", "3"}});
        EXPECT_EQ(Results(), c.shown ? std::vector<std::string>{Loc::L("bastion.upgraded", "2", "3")}
                                     : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace guildtest
