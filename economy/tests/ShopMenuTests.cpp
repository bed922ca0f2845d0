// The shop window through its template: opening and navigation, the auctions
// tab, the buy-now tab and the cosmetics pages, with the stores fed the way
// their handlers feed them and the requests caught before they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/EmoteTemplates.h"
#include "content/ShopTemplates.h"
#include "economy/AuctionLotRowView.h"
#include "economy/CosmeticShopPageView.h"
#include "economy/CosmeticShopRowView.h"
#include "economy/ShopBuyRowView.h"
#include "economy/ShopMenuController.h"
#include "economy/tests/EconomyTestSupport.h"
#include "guild/EmoteDatabase.h"
#include "engine/input/Key.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/EconomyPackets.h"
#include "state/AuctionClientState.h"
#include "state/BuyNowClientState.h"
#include "state/CosmeticShopClientState.h"
#include "state/EmoteClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/RuneClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ExclusiveWindows.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/WindowFrameView.h"
#include "ui/WindowNavigator.h"
#include "ui/tests/DialogTestSupport.h"
#include "world/SpeedDesignDatabase.h"

namespace {

using namespace QELT::UI;
using QELT::Economy::Testing::Echo;
using QELT::Network::AuctionClientState;
using QELT::Network::BuyNowClientState;
using QELT::Network::CosmeticShopClientState;
using QELT::Network::CosmeticSlot;
using QELT::Network::EmoteClientState;
using QELT::Network::PacketType;
using QELT::State::LocalPlayerCache;
using QELT::UI::Shop::AuctionLotRowView;
using QELT::UI::Shop::CosmeticShopPageView;
using QELT::UI::Shop::CosmeticShopRowView;
using QELT::UI::Shop::ShopBuyRowView;
using QELT::UI::Shop::ShopMenuController;
using Tab = ShopMenuController::Tab;
namespace Packets = QELT::Network::Packets;
using Packets::AuctionBidReason;
using Packets::AuctionLotState;
using Packets::BuyItemCatalog;
using Packets::BuyItemDef;
using Packets::BuyItemId;

// Times in the packets and in the shop's own helpers are milliseconds. The length of a day is
// taken from the controller, so the expiry tests count days exactly as the shop does.
constexpr std::int64_t HourMs = 3600000;
constexpr std::int64_t DayMs = ShopMenuController::DayMs;

// Every key the shop writes, echoed with its arguments.
constexpr std::pair<const char*, int> Keys[] = {
    {"shop.title", 0},
    {"shop.tab_auctions", 0},
    {"shop.tab_buynow", 0},
    {"shop.tab_emotes", 0},
    {"shop.buy", 0},
    {"shop.buy_note", 1},
    {"shop.buy_empty", 0},
    {"shop.to_profile_items", 0},
    {"shop.days_placeholder", 0},
    {"shop.discount_meta", 1},
    {"shop.confirm_buy", 4},
    {"shop.currency_gold", 0},
    {"shop.currency_silver", 0},
    {"shop.result_ok", 0},
    {"shop.result_insufficient", 0},
    {"shop.result_cap", 1},
    {"shop.result_tutorial_free", 0},
    {"shop.result_invalid", 0},
    {"shop.auction_secret_hint", 0},
    {"shop.auction_ends_in", 1},
    {"shop.auction_none", 0},
    {"shop.auction_bid", 0},
    {"shop.auction_amount_placeholder", 0},
    {"shop.auction_my_bid_row", 1},
    {"shop.auction_no_leader", 0},
    {"shop.auction_leader", 1},
    {"shop.auction_prev_no_winner", 0},
    {"shop.auction_prev_winner_row", 1},
    {"shop.auction_confirm", 3},
    {"shop.auction_result_leading", 0},
    {"shop.auction_result_no_auction", 0},
    {"shop.auction_result_no_gold", 0},
    {"shop.auction_result_too_low", 1},
    {"shop.auction_result_already_leading", 0},
    {"shop.auction_result_error", 0},
    {"shop.auction_result_invalid", 0},
    {"shop.auction_prize_name", 0},
    {"shop.auction_prize_desc", 2},
    {"shop.cosmetic_owned", 0},
    {"shop.cosmetic_confirm", 2},
    {"shop.cosmetic_bundle_sub", 1},
    {"shop.emote_bundle_have", 2},
    {"shop.cosmetic_result_ok", 0},
    {"shop.emote_result_ok", 0},
    {"shop.cosmetic_result_owned", 0},
    {"shop.cosmetic_result_insufficient", 0},
    {"common.no_response", 0},
    {"common.action_failed", 0},
    {"common.cancel", 0},
    {"loading_text", 0},
    {"profile.item_tutorial", 0},
};

// Builds a lot whose name and description keys are echoed by the fixture. The prize values 500 and
// 7 are the two arguments that reappear in the row as shop.auction_prize_desc[500|7]. An empty
// leader means nobody leads, and a bid of 0 means the player has not bid.
AuctionLotState Lot(std::uint8_t index, std::string leader = {}, std::int64_t myBid = 0) {
    AuctionLotState lot;
    lot.LotIndex = index;
    lot.NameLocKey = "shop.auction_prize_name";
    lot.DescLocKey = "shop.auction_prize_desc";
    lot.PrizeHp = 500;
    lot.PrizeDays = 7;
    lot.LeaderNick = std::move(leader);
    lot.MyBid = myBid;
    return lot;
}

// Fixture for the shop tests. It loads the real window template, replaces the server with a
// recorder and feeds the client stores directly. The stores, the navigator, the exclusive window
// list and the text tables are static, so they are reset both before and after a test; otherwise
// an open tab or a pending purchase would leak into the next one.
class ShopTest : public Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        QELT::Economy::Testing::ClearTables();
        // An echoed key resolves to itself, followed by its arguments in brackets, for example
        // shop.confirm_buy[a|b|c|d]. The tests can therefore compare both the chosen text and the
        // values put into it without depending on a translation. The number in the table is how
        // many arguments the key takes, so a new key with arguments must be listed with the right
        // count.
        for (auto [key, n] : Keys) Echo(key, n);
        QELT::Economy::Testing::SelectLocale("en");
        QELT::Network::NetworkTime::Reset();
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        // Capture is needed for the requests whose fields are read back later through Last. The
        // auction state request is only counted, which works without capturing it.
        recorder.Capture<Packets::AuctionBidRequest>();
        recorder.Capture<Packets::BuyNowRequest>();
        recorder.Capture<Packets::CosmeticBuyRequest>();
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        QELT::Guild::EmoteDatabase::ResetForTests();
        QELT::Content::RegisterEmoteTemplates();
        QELT::Content::RegisterShopTemplates();
        ResetStores();
        WindowNavigator::ResetForTests();
        ExclusiveWindows::ResetForTests();
        // The prefab comes last because it is loaded from the templates registered just above.
        ShopMenuController::SetPrefab(engine::Resources::LoadTemplate(QELT::Content::ShopMenuPath));
    }
    // The prefab and the recorder are detached first. The authority is held by address and the
    // recorder is a member of this fixture, so the static client must let go of it before the
    // fixture is destroyed. The stores are reset after the base teardown, in the same way as
    // before the test.
    void TearDown() override {
        ShopMenuController::SetPrefab(nullptr);
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        DialogFixture::TearDown();
        ResetStores();
        WindowNavigator::ResetForTests();
        ExclusiveWindows::ResetForTests();
        QELT::Guild::EmoteDatabase::ResetForTests();
        QELT::Economy::Testing::ClearTables();
    }
    static void ResetStores() {
        AuctionClientState::Reset();
        BuyNowClientState::Reset();
        CosmeticShopClientState::Reset();
        EmoteClientState::Reset();
        LocalPlayerCache::Reset();
        QELT::State::RuneClientState::Reset();
    }
    // Uses the server clock, as the shop's deadlines do. End times and expiries in the tests are
    // offsets from this value, never from the machine's own clock.
    static std::int64_t Now() { return QELT::Network::NetworkTime::ServerNowMs(); }
    static ShopMenuController& Shop() { return *ShopMenuController::Instance(); }
    // The result messages shown or waiting, oldest first.
    static std::vector<std::string> Messages() {
        std::vector<std::string> all;
        if (ResultDialog::Current()) all.push_back(*ResultDialog::Current());
        all.insert(all.end(), ResultDialog::Queue().begin(), ResultDialog::Queue().end());
        return all;
    }
    // Closes the result shown and forgets the waiting ones, so that clicks reach the window again.
    static void DismissResults() {
        ResultDialog::Clear();
        ConfirmDialog::Close();
    }
    // Counts the message shown together with those still queued, so a message reported twice is
    // found even while the second one waits behind the first.
    static int CountOf(const std::string& message) {
        const auto all = Messages();
        return static_cast<int>(std::count(all.begin(), all.end(), message));
    }
    // The buttons are stored in the order of the Tabs array, which is not the numeric value of the
    // enum, so the position is looked up first. Pass only tabs listed in Tabs: for any other value
    // the search ends at the array's size, which is not a button.
    void ClickTab(Tab tab) {
        const auto& tabs = ShopMenuController::Tabs;
        const auto i = static_cast<std::size_t>(std::find(tabs.begin(), tabs.end(), tab) - tabs.begin());
        driver.Click(Shop()._tabButtons[i]->GetObject());
    }
    // Feeds an auction into the store as if the server had just sent it. HasAuction stays true
    // whatever the end time, so passing 0 or a negative offset gives an auction that is known but
    // already over, which is how the tests reach the ended state.
    static void Live(std::vector<AuctionLotState> lots, std::int64_t endsInMs = 2 * HourMs) {
        Packets::AuctionStatePacket state;
        state.HasAuction = true;
        state.EndsAtMs = Now() + endsInMs;
        state.Lots = std::move(lots);
        AuctionClientState::OnState(state);
    }
    static std::string Meta(const AuctionLotRowView& row) { return row._metaText->GetText(); }
    // The title is the tab name, a long dash and then the status, which is loading, the time left
    // or the note that no auction runs.
    static std::string AuctionTitle() { return Shop()._auctionsHeader->_title->GetText(); }
    // Relies on the rows being created in catalog order, so the position of an item in the catalog
    // is also the position of its row. The checked access throws if there are fewer rows than
    // items, and an unknown id throws too, so a mismatch fails the test instead of reading a wrong
    // row.
    ShopBuyRowView& BuyRow(BuyItemId id) {
        const auto items = BuyItemCatalog::Ordered();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].Id == id) return *Shop().BuyRows().at(i).Get();
        throw std::out_of_range("no row");
    }
    static const BuyItemDef& Item(BuyItemId id) {
        for (const BuyItemDef& item : BuyItemCatalog::Ordered())
            if (item.Id == id) return item;
        throw std::out_of_range("no item");
    }
    // One page view serves the ship, speed, projectile, teleport and emote tabs. Its slot and its
    // rows change with the tab, so rows fetched on one tab should not be used after switching to
    // another.
    CosmeticShopPageView& Page() { return *Shop()._cosmeticsContent.Get(); }
    // Row object names carry the kind and the id, such as Ship_38 or Bundle_octopus_kindness, so
    // comparing names checks both the selection and the order.
    static std::vector<std::string> RowNames(const CosmeticShopPageView& page) {
        std::vector<std::string> names;
        for (const auto& row : page.Rows()) names.push_back(row->GetObject().Name());
        return names;
    }
    // Passes the owned emotes through the ship data answer, the path that also notifies the open
    // page. Its rows can be checked right after this call, without running a frame.
    static void OwnEmotes(std::vector<std::int32_t> ids) {
        Packets::PlayerShipDataResponse data;
        data.OwnedEmotes = std::move(ids);
        EmoteClientState::ApplyShipData(data);
    }

    // Stands in for the server: requests are recorded here and nothing answers them. A test that
    // needs an answer has to apply it to the store itself.
    statetest::SendRecorder recorder;
};

// --- the frame ------------------------------------------------------------------------------

TEST_F(ShopTest, ShowLandsOnBuyNowAndTabClicksAreRecorded) {
    ShopMenuController::Show();
    ASSERT_TRUE(ShopMenuController::IsOpen());
    EXPECT_EQ(Shop().GetObject().Name(), engine::Resources::LoadTemplate(QELT::Content::ShopMenuPath)->name);
    EXPECT_EQ(Shop().ActiveTab(), Tab::BuyNow);
    EXPECT_TRUE(Shop()._buyNowContent->ActiveSelf());
    EXPECT_FALSE(Shop()._auctionsContent->ActiveSelf());
    EXPECT_FALSE(Page().GetObject().ActiveSelf());
    EXPECT_EQ(Shop()._frame->Title()->GetText(), "shop.title");
    // The 30 is the limit in days for buying ahead, the same number that the cap message carries
    // and that an item never bought may be extended by.
    EXPECT_EQ(Shop()._buyNowNoteText->GetText(), "shop.buy_note[30]");

    ClickTab(Tab::Auctions);
    EXPECT_EQ(Shop().ActiveTab(), Tab::Auctions);
    // Opening the tab asks for the auction at once instead of waiting for the first polling
    // interval.
    EXPECT_EQ(recorder.Count(PacketType::AuctionStateRequest), 1u);
    ClickTab(Tab::Speed);
    EXPECT_TRUE(Page().GetObject().ActiveSelf());
    EXPECT_EQ(Page().Slot(), CosmeticSlot::Speed);
    EXPECT_FALSE(Shop()._auctionsContent->ActiveSelf());
    for (std::size_t i = 0; i < ShopMenuController::TabCount; ++i)
        EXPECT_EQ(Shop()._tabButtons[i]->selectedBg->ActiveSelf(), ShopMenuController::Tabs[i] == Tab::Speed);

    // Show on the open window switches it back to buy-now and records that too.
    ShopMenuController::Show();
    // Each entry is the window id with the numeric value of the tab: buy-now is 1, auctions 0 and
    // speed 5. The second Show adds its own entry at the end although the shop was already open.
    // Changing the enum values changes these numbers.
    const std::vector<WindowNavigator::NavKey> expected{{"shop", 1}, {"shop", 0}, {"shop", 5}, {"shop", 1}};
    EXPECT_EQ(WindowNavigator::History(), expected);
    EXPECT_EQ(Shop().ActiveTab(), Tab::BuyNow);

    ShopMenuController::ShowCosmetics();
    EXPECT_EQ(Page().Slot(), CosmeticSlot::Ship);
    EXPECT_EQ(WindowNavigator::History().back(), (WindowNavigator::NavKey{"shop", 4}));
}

// Another full window that takes part in the navigator.
class OtherWindow : public engine::Component, public IExclusiveWindow, public INavWindow {
public:
    std::string_view TypeName() const override { return "OtherWindow"; }
    std::string WindowId() const override { return "journal"; }
    // Announcing the opening is what makes the exclusive window list close the shop. In the other
    // direction the list calls CloseExclusive here, and the flag lets the test see it. The tab
    // number is ignored because this window has no tabs.
    void ShowTab(int) override {
        open = true;
        ExclusiveWindows::NotifyOpening(this);
    }
    void CloseExclusive() override { open = false; }
    bool open = false;
};

// The history grows to buy-now, teleports and the journal. The shop is then closed by the other
// window and not by the player, so its entries stay, and going back has to reopen it on teleports,
// not on the buy-now tab it normally lands on.
TEST_F(ShopTest, BackReturnsToTheShopTabAfterAnotherFullWindowOpened) {
    auto* other = engine::Object::Create("Other")->AddComponent<OtherWindow>();
    WindowNavigator::Register(other);
    ShopMenuController::Show();
    ClickTab(Tab::Teleports);
    WindowNavigator::Go(other, 0, true);
    EXPECT_TRUE(other->open);
    EXPECT_FALSE(ShopMenuController::IsOpen());
    EXPECT_EQ(WindowNavigator::History().size(), 3u);  // closing without the user kept the history

    WindowNavigator::Back();
    EXPECT_TRUE(ShopMenuController::IsOpen());
    EXPECT_FALSE(other->open);
    EXPECT_EQ(Shop().ActiveTab(), Tab::Teleports);
    EXPECT_EQ(Page().Slot(), CosmeticSlot::Teleport);
    // The navigator was given a plain pointer, so the window is withdrawn before the teardown
    // destroys the object behind it.
    WindowNavigator::Unregister(other);
}

// An open confirmation takes precedence over the shop: Escape must not close the window underneath
// it. The test closes the dialog itself before pressing the key again, so it makes no claim about
// what Escape does to the dialog. When the player closes the shop this way the history is emptied,
// unlike when another window replaces it.
TEST_F(ShopTest, EscapeClosesTheShopOnlyWithoutAConfirmDialog) {
    ShopMenuController::Show();
    ConfirmDialog::Show("question", [] {});
    driver.PressKey(engine::Key::Escape);
    EXPECT_TRUE(ShopMenuController::IsOpen());

    ConfirmDialog::Close();
    ASSERT_FALSE(ConfirmDialog::IsOpen());
    driver.PressKey(engine::Key::Escape);
    EXPECT_FALSE(ShopMenuController::IsOpen());
    EXPECT_TRUE(WindowNavigator::History().empty());
    EXPECT_FALSE(ExclusiveWindows::AnyOpen());
}

TEST_F(ShopTest, WithoutATemplateNothingOpens) {
    // Undoes the prefab that the fixture has set. Both ways of opening must then leave no instance
    // behind and log the problem instead of failing.
    ShopMenuController::SetPrefab(nullptr);
    ShopMenuController::Show();
    ShopMenuController::ShowCosmetics();
    EXPECT_EQ(ShopMenuController::Instance(), nullptr);
    EXPECT_FALSE(ShopMenuController::IsOpen());
    EXPECT_TRUE(log.Contains("[ShopMenu] Brak prefabu — przypisz shopMenuPrefab w HudMenuBar."));
}

// A slot of -1 in the table means that the tab has no cosmetic slot and the lookup must return
// false. The value 2, cast to a tab, checks that such a number is refused and not mapped to a
// neighbouring slot. The slot numbers themselves matter, because they are what the purchase
// request and its answer carry.
TEST_F(ShopTest, TabsMapToTheirCosmeticSlots) {
    const std::pair<Tab, int> cases[] = {{Tab::Auctions, -1}, {Tab::BuyNow, -1},     {Tab::Emotes, 4},
                                         {Tab::Ships, 0},     {Tab::Speed, 1},       {Tab::Projectiles, 2},
                                         {Tab::Teleports, 3}, {static_cast<Tab>(2), -1}};
    for (auto [tab, slot] : cases) {
        CosmeticSlot got{};
        const bool ok = ShopMenuController::TrySlotOf(tab, got);
        EXPECT_EQ(ok, slot >= 0) << static_cast<int>(tab);
        if (ok) {
            EXPECT_EQ(static_cast<int>(got), slot) << static_cast<int>(tab);
        }
    }
}

TEST_F(ShopTest, TextsFollowTheLocale) {
    Live({Lot(0)});
    ShopMenuController::Show();
    ClickTab(Tab::Auctions);
    driver.Frame();
    engine::Localisation::Instance().AddEntry("pl", "UI", "shop.title", "Sklep");
    engine::Localisation::Instance().AddEntry("pl", "UI", "shop.auction_bid", "Licytuj");
    engine::Localisation::Instance().AddEntry("pl", "UI", "shop.tab_auctions", "Aukcje");
    // No frame runs between the change of language and the checks, so the window, its rows and the
    // composed auction title have to redraw from the language change itself.
    QELT::Economy::Testing::SelectLocale("pl");
    EXPECT_EQ(Shop()._frame->Title()->GetText(), "Sklep");
    EXPECT_EQ(Shop().AuctionRows()[0]->_bidButton->Label()->GetText(), "Licytuj");
    // Only the beginning is compared. The rest is the status text, which has no Polish entry here
    // and contains a running countdown.
    EXPECT_EQ(AuctionTitle().rfind("Aukcje \u2014 ", 0), 0u) << AuctionTitle();
}

// --- auctions -------------------------------------------------------------------------------

TEST_F(ShopTest, HmsDoesNotWrapHours) {
    // The first case is 176707 seconds, which must read 49:05:07 and not 01:05:07 as a clock would
    // show. Fractions of a second are dropped, so 59999 ms is still 00:00:59, and a time already
    // past is shown as zero instead of a negative value.
    const std::pair<std::int64_t, const char*> cases[] = {
        {(49 * 3600 + 5 * 60 + 7) * 1000LL, "49:05:07"},
        {(25 * 3600 + 60 + 1) * 1000LL + 999, "25:01:01"},
        {0, "00:00:00"},
        {-5000, "00:00:00"},
        {59999, "00:00:59"},
    };
    for (auto [ms, text] : cases) EXPECT_EQ(ShopMenuController::Hms(ms), text) << ms;
}

// The parts come in a fixed order: own bid, leader, previous result. The own bid is left out at 0
// and the previous result is left out without HasPrevResult, but the leader part is there in each
// case, if need be as the text for no leader. An empty previous winner means that the last auction
// ended without one. Nicknames are wrapped in noparse tags because the line is rendered as rich
// text.
TEST_F(ShopTest, MetaLineJoinsBidLeaderAndPreviousResult) {
    struct Case {
        std::int64_t myBid;
        const char* leader;
        bool hasPrev;
        const char* prev;
        std::string expected;
    };
    const std::string np = "<noparse>";
    const std::string npEnd = "</noparse>";
    const Case cases[] = {
        {0, "", false, "", "shop.auction_no_leader"},
        {120, "Ann", false, "", "shop.auction_my_bid_row[120] \u00B7 shop.auction_leader[" + np + "Ann" + npEnd + "]"},
        {0, "", true, "", "shop.auction_no_leader \u00B7 shop.auction_prev_no_winner"},
        {0, "Bo", true, "Cy",
         "shop.auction_leader[" + np + "Bo" + npEnd + "] \u00B7 shop.auction_prev_winner_row[" + np + "Cy" + npEnd + "]"},
        // A nickname cannot colour the line.
        {0, "<color=red>X</color>", false, "", "shop.auction_leader[" + np + "<color=red>X</color>" + npEnd + "]"},
    };
    for (const Case& c : cases) {
        AuctionLotState lot = Lot(0, c.leader, c.myBid);
        lot.HasPrevResult = c.hasPrev;
        lot.PrevWinnerNick = c.prev;
        EXPECT_EQ(ShopMenuController::MetaLine(lot), c.expected);
    }
}

// Reasons that have no text of their own, here 0, 2, 7, 8 and 200, fall back to the general
// invalid message, so an unknown code from the server still tells the player something. For reason
// 4 the Refunded field supplies the number in the message, hence the 35.
TEST_F(ShopTest, BidResultsByReason) {
    const std::pair<int, const char*> cases[] = {
        {1, "shop.auction_result_no_auction"},      {3, "shop.auction_result_no_gold"},
        {4, "shop.auction_result_too_low[35]"},     {5, "shop.auction_result_already_leading"},
        {6, "shop.auction_result_error"},           {0, "shop.auction_result_invalid"},
        {2, "shop.auction_result_invalid"},         {7, "shop.auction_result_invalid"},
        {8, "shop.auction_result_invalid"},         {200, "shop.auction_result_invalid"},
    };
    for (auto [reason, text] : cases) {
        Packets::AuctionBidResponse response;
        response.Reason = static_cast<std::uint8_t>(reason);
        response.Refunded = 35;
        EXPECT_EQ(ShopMenuController::BidResultMessage(response), text) << reason;
    }
    Packets::AuctionBidResponse ok;
    ok.Ok = true;
    EXPECT_EQ(ShopMenuController::BidResultMessage(ok), "shop.auction_result_leading");
}

TEST_F(ShopTest, AuctionRowsAreKeptForTheSameLotsAndRemadeForOthers) {
    ShopMenuController::Show();
    ClickTab(Tab::Auctions);
    // Until the first state arrives the status says loading. That differs from no auction, which
    // is known only once a state has been received.
    EXPECT_EQ(AuctionTitle(), "shop.tab_auctions \u2014 loading_text");
    EXPECT_TRUE(Shop().AuctionRows().empty());

    // The offset is 25 hours, 61 seconds and half a second. The countdown drops fractions, so the
    // extra 500 ms keep the title at 25:01:01 even though a little time passes before it is read.
    Live({Lot(0), Lot(1), Lot(2, "Ann")}, (25 * 3600 + 61) * 1000LL + 500);
    driver.Frame();
    ASSERT_EQ(Shop().AuctionRows().size(), 3u);
    // The name uses the lot index and not the position in the list, as the later row at position 1
    // named AuctionLotRow_3 shows.
    EXPECT_EQ(Shop().AuctionRows()[2]->GetObject().Name(), "AuctionLotRow_2");
    EXPECT_EQ(Shop().AuctionRows()[0]->_descText->GetText(), "shop.auction_prize_desc[500|7]");
    EXPECT_EQ(AuctionTitle(), "shop.tab_auctions \u2014 shop.auction_ends_in[25:01:01]");
    // The reference follows the object's lifetime and reads as null once the row is destroyed.
    // That is how the test later tells a remade row from one that was merely updated, so a plain
    // C++ reference would not do here.
    engine::Ref<AuctionLotRowView> first = Shop().AuctionRows()[0].Get();
    first->_amountInput->SetText("250");

    // The same lots again: the same rows, only the meta lines change.
    Live({Lot(0, "Bo"), Lot(1), Lot(2, "Ann")});
    driver.Frame();
    EXPECT_EQ(Shop().AuctionRows()[0].Get(), first.Get());
    EXPECT_EQ(first->_amountInput->GetText(), "250");
    EXPECT_EQ(Meta(*first), "shop.auction_leader[<noparse>Bo</noparse>]");

    // Other lots: every row is made again and typed amounts are gone.
    Live({Lot(0), Lot(3)});
    driver.Frame();
    ASSERT_EQ(Shop().AuctionRows().size(), 2u);
    EXPECT_EQ(Shop().AuctionRows()[1]->GetObject().Name(), "AuctionLotRow_3");
    EXPECT_EQ(first.Get(), nullptr);
    // Lot 0 is in both sets, yet its row is new as well and its input is empty. Rows are not
    // matched one by one: a change in the set of lots replaces them all.
    EXPECT_EQ(Shop().AuctionRows()[0]->_amountInput->GetText(), "");

    // At the end the status says no auction runs.
    Live({Lot(0), Lot(3)}, 0);
    driver.Frame();
    // The state still says that there is an auction with two lots. The passed end time alone is
    // enough for the title to switch.
    EXPECT_EQ(AuctionTitle(), "shop.tab_auctions \u2014 shop.auction_none");
}

TEST_F(ShopTest, TheAuctionIsPolledEveryFiveSecondsWhileItsTabShows) {
    ShopMenuController::Show();
    ClickTab(Tab::Auctions);
    EXPECT_EQ(recorder.Count(PacketType::AuctionStateRequest), 1u);
    Live({Lot(0)});
    // Stops just short of the five seconds, and the next step of 0.2 s brings the total to 5.1 s
    // and so past them. Together the two steps pin the interval without depending on the exact
    // frame.
    eng.Step(4.9);
    EXPECT_EQ(recorder.Count(PacketType::AuctionStateRequest), 1u);
    eng.Step(0.2);
    EXPECT_EQ(recorder.Count(PacketType::AuctionStateRequest), 2u);
    Live({Lot(0)});
    ClickTab(Tab::BuyNow);
    // Six seconds are longer than the interval, so an unchanged count means that polling stops
    // when another tab is shown and not that it was simply not due yet.
    eng.Step(6.0);
    EXPECT_EQ(recorder.Count(PacketType::AuctionStateRequest), 2u);
}

TEST_F(ShopTest, AmountInputTakesSevenDigitsWithoutALeadingZero) {
    Live({Lot(0)});
    ShopMenuController::Show();
    ClickTab(Tab::Auctions);
    driver.Frame();
    engine::ui::InputField& field = *Shop().AuctionRows()[0]->_amountInput.Get();
    driver.Click(field.GetObject());
    // The zero is refused because it would come first, the letter because it is not a digit, and
    // the 8 because seven digits are already there. The refused characters are skipped and do not
    // end the input, so 1234567 remains. The field is clicked first so that it receives the
    // typing.
    driver.TypeText("0a12345678");
    EXPECT_EQ(field.GetText(), "1234567");
}

TEST_F(ShopTest, BidsAreCheckedConfirmedAndSentOneAtATime) {
    // The second argument is the gold used for bids and buy-now items. The cosmetics tests set the
    // third one instead, which holds the shards.
    LocalPlayerCache::ApplyWallet(0, 5000, 0);
    Live({Lot(0), Lot(1)});
    ShopMenuController::Show();
    ClickTab(Tab::Auctions);
    driver.Frame();
    // The reference stays valid through the whole test because each later state names the same
    // lots 0 and 1, so the row is updated and not replaced. Adding or removing a lot further down
    // would leave it dangling.
    AuctionLotRowView& row = *Shop().AuctionRows()[1].Get();

    // Empty input: refused before any dialog.
    driver.Click(row._bidButton->GetObject());
    EXPECT_EQ(CountOf("shop.auction_result_invalid"), 1);
    EXPECT_NE(TextOf("Message").rfind("shop.auction_confirm", 0), 0u);
    DismissResults();

    row._amountInput->SetText("301");
    driver.Click(row._bidButton->GetObject());
    ASSERT_TRUE(ConfirmDialog::IsOpen());
    // The last argument is half the bid, rounded down: 301 gives 150. An odd amount is used so
    // that the rounding shows.
    EXPECT_EQ(TextOf("Message"), "shop.auction_confirm[301|shop.auction_prize_name|150]");
    ClickPart("Confirm");
    ASSERT_EQ(recorder.Count(PacketType::AuctionBidRequest), 1u);
    EXPECT_EQ(recorder.Last<Packets::AuctionBidRequest>().LotIndex, 1);
    EXPECT_EQ(recorder.Last<Packets::AuctionBidRequest>().Amount, 301);
    EXPECT_TRUE(AuctionClientState::BidInFlight());

    // A second confirmed bid while the first has no answer is refused by the store.
    driver.Click(row._bidButton->GetObject());
    ClickPart("Confirm");
    EXPECT_EQ(recorder.Count(PacketType::AuctionBidRequest), 1u);

    Packets::AuctionBidResponse ok;
    ok.LotIndex = 1;
    ok.Ok = true;
    ok.MyBid = 301;
    ok.IsLeading = true;
    AuctionClientState::OnBidResult(ok);
    EXPECT_EQ(CountOf("shop.auction_result_leading"), 1);
    // A successful answer clears the typed amount, which is why the test types a new one before
    // its last bid.
    EXPECT_EQ(row._amountInput->GetText(), "");
    driver.Frame();
    // The own bid of 301 comes from the answer, with no new auction state received. The leader's
    // nickname is not part of that answer, so the line still says that there is no leader until
    // the next state brings one.
    EXPECT_EQ(Meta(row), "shop.auction_my_bid_row[301] \u00B7 shop.auction_no_leader");

    // After the end time a bid is refused locally.
    DismissResults();
    Live({Lot(0), Lot(1)}, -1000);
    row._amountInput->SetText("400");
    driver.Click(row._bidButton->GetObject());
    EXPECT_EQ(CountOf("shop.auction_result_no_auction"), 1);
    EXPECT_NE(TextOf("Message").rfind("shop.auction_confirm", 0), 0u);
    EXPECT_EQ(recorder.Count(PacketType::AuctionBidRequest), 1u);
}

TEST_F(ShopTest, ALostBidAnswerIsReportedOnceAndALeadWithoutItsRowStillShows) {
    Live({Lot(0)});
    ShopMenuController::Show();
    ClickTab(Tab::Auctions);
    driver.Frame();
    // Calls the handler directly with lot 0 and an amount of 50, bypassing the input field. No
    // wallet was set in this test, and the request is still sent after the confirmation.
    Shop().OnBidRequested(0, 50);
    ClickPart("Confirm");
    ASSERT_EQ(recorder.Count(PacketType::AuctionBidRequest), 1u);
    // 320 frames are about 5.3 seconds, enough for the waiting bid to time out. The further 60
    // frames add one second and must not report the same loss again.
    eng.StepFrames(320, 1.0 / 60.0);
    EXPECT_EQ(CountOf("common.no_response"), 1);
    eng.StepFrames(60, 1.0 / 60.0);
    EXPECT_EQ(CountOf("common.no_response"), 1);

    Packets::AuctionBidResponse ok;
    ok.LotIndex = 9;  // no such row
    ok.Ok = true;
    AuctionClientState::OnBidResult(ok);
    EXPECT_EQ(CountOf("shop.auction_result_leading"), 1);
}

// --- buy-now --------------------------------------------------------------------------------

TEST_F(ShopTest, MaxPurchasableDaysCountsFromTheLaterOfNowAndTheExpiry) {
    // A fixed time keeps the cases independent of the clock. The result is 30 days minus the time
    // already paid ahead, rounded up to whole days. With 29 days and one hour ahead, 23 hours are
    // left and count as 1; with 10.5 days ahead, 19.5 are left and count as 20; a single
    // millisecond left still allows one day.
    const std::int64_t now = 1'800'000'000'000;
    const std::pair<std::int64_t, int> cases[] = {
        {0, 30},                                 // never bought
        {now - 5 * DayMs, 30},                   // expired: counts as now
        {now + 30 * DayMs, 0},                   // exactly at the limit
        {now + 31 * DayMs, 0},                   // past the limit
        {now + 29 * DayMs + HourMs, 1},          // rounded up
        {now + 10 * DayMs + DayMs / 2, 20},      // 10.5 days ahead
        {now + 30 * DayMs - 1, 1},
    };
    for (auto [expiry, days] : cases)
        EXPECT_EQ(ShopMenuController::MaxPurchasableDays(expiry, now), days) << (expiry - now);
}

// The list price of the tome is 250 a day, so three days are 750, and 20 % off gives 600. At 25 %
// the exact result is 562.5, shown as 563. The rounding is applied to the total: rounding each day
// to 188 first would give 564.
TEST_F(ShopTest, GoldPricesGetTheDiscountAndSilverPricesDoNot) {
    const BuyItemDef& tome = Item(BuyItemId::TomeDamage);
    EXPECT_EQ(ShopMenuController::CostFor(tome, 3), 600);  // 20 % at rune level 0
    QELT::State::RuneClientState::OnSnapshot({0, 0, 2500, 0});
    EXPECT_EQ(ShopMenuController::CostFor(tome, 3), 563);  // 25 % at level 4
    // A copy is changed because the item itself belongs to the shared catalog.
    BuyItemDef silver = tome;
    silver.IsGold = false;
    EXPECT_EQ(ShopMenuController::CostFor(silver, 3), 750);
    EXPECT_EQ(ShopMenuController::CostFor(tome, 0), 0);
}

TEST_F(ShopTest, BuyRowsFollowTheCatalogAndRedrawPricesOnARuneChange) {
    // 1000 gold is chosen to lie on the boundary: five days at 200 cost exactly that and can be
    // bought, while six days cost 1200 and cannot.
    LocalPlayerCache::ApplyWallet(0, 1000, 0);
    ShopMenuController::Show();
    const char* names[] = {"ShopBuyRow_tome_damage", "ShopBuyRow_tome_range", "ShopBuyRow_speed",
                           "ShopBuyRow_max_hp",      "ShopBuyRow_self_heal",  "ShopBuyRow_slow_field",
                           "ShopBuyRow_invisibility"};
    ASSERT_EQ(Shop().BuyRows().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(Shop().BuyRows()[i]->GetObject().Name(), names[i]);
    EXPECT_FALSE(Shop()._buyNowEmpty->GetObject().ActiveSelf());
    EXPECT_EQ(Shop()._buyNowHeader->_meta->GetText(), "shop.discount_meta[20]");

    ShopBuyRowView& tome = BuyRow(BuyItemId::TomeDamage);
    EXPECT_EQ(tome._costAmount->GetText(), "200");  // an empty input prices one day
    tome._daysInput->SetText("5");
    EXPECT_EQ(tome._costAmount->GetText(), "1 000");
    EXPECT_TRUE(tome.CanBuy());
    tome._daysInput->SetText("6");
    EXPECT_EQ(tome._costAmount->GetText(), "1 200");
    EXPECT_FALSE(tome.CanBuy());
    EXPECT_FALSE(tome._buyButton->Button()->Interactable());

    // The prices and the header are read without running a frame, so the redraw must come from the
    // change of the runes. Six days at 250 are 1500, and 25 % off makes 1125.
    QELT::State::RuneClientState::OnSnapshot({0, 0, 2500, 0});
    EXPECT_EQ(tome._costAmount->GetText(), "1 125");
    EXPECT_EQ(Shop()._buyNowHeader->_meta->GetText(), "shop.discount_meta[25]");
    EXPECT_EQ(tome._daysInput->GetText(), "6");  // a redraw keeps the typed days
}

// The order of the checks is tutorial, then a valid number of days, then the limit. The wallet is
// large enough for the price never to interfere. The cap message names the overall limit of 30
// even when fewer days are left, as in the case where one day could still be bought and two are
// asked for.
TEST_F(ShopTest, BuyChecksRunInOrderBeforeTheConfirmation) {
    LocalPlayerCache::ApplyWallet(0, 100000, 0);
    ShopMenuController::Show();
    const auto speed = static_cast<std::uint8_t>(BuyItemId::Speed);
    struct Case {
        bool tutorial;
        std::int64_t expiryAhead;  // -1: never bought
        int days;
        const char* message;  // nullptr: the confirmation opens
    };
    // The last case must be one that opens the confirmation, because the dialog it leaves open is
    // confirmed after the loop and the 30 days in the request come from it.
    const Case cases[] = {
        {true, -1, 0, "shop.result_tutorial_free"},  // tutorial first, even before the days
        {false, -1, 0, "shop.result_invalid"},
        {false, -1, 31, "shop.result_cap[30]"},
        {false, 30 * DayMs, 1, "shop.result_cap[30]"},
        {false, 29 * DayMs + HourMs, 2, "shop.result_cap[30]"},
        {false, 29 * DayMs + HourMs, 1, nullptr},
        {false, -1, 30, nullptr},
    };
    for (const Case& c : cases) {
        // Closes what the previous case left open. Without this an old confirmation would make the
        // check for a closed dialog fail, and old messages would add to the list being compared.
        DismissResults();
        std::vector<std::uint8_t> ids;
        std::vector<std::int64_t> expiries;
        // An item that was never bought is simply absent from the snapshot and is not sent with an
        // expiry of 0. The two lists are parallel: each id belongs to the expiry at the same
        // position.
        if (c.expiryAhead >= 0) {
            ids.push_back(speed);
            expiries.push_back(Now() + c.expiryAhead);
        }
        LocalPlayerCache::ApplyEntitlementSnapshot(ids, expiries, c.tutorial);
        // The handler is called directly because a refused purchase could not always be reached by
        // a click: the button of a locked row is disabled.
        Shop().OnBuyRequested(Item(BuyItemId::Speed), c.days);
        if (c.message) {
            EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.days;
            EXPECT_FALSE(ConfirmDialog::IsOpen());
        } else {
            EXPECT_TRUE(ConfirmDialog::IsOpen()) << c.days;
            // The speed boost costs 40 gold a day after the 20 % discount. Its name key is not
            // among the echoed ones and therefore appears as the bare key.
            EXPECT_EQ(TextOf("Message"),
                      "shop.confirm_buy[kb_speed_boost|" + std::to_string(c.days) + "|" +
                          std::to_string(40 * c.days) + "|shop.currency_gold]");
        }
    }
    // Opening and dismissing confirmations must not have sent anything. The single request below
    // comes from the confirm button alone.
    EXPECT_EQ(recorder.Count(PacketType::BuyNowRequest), 0u);
    ClickPart("Confirm");
    ASSERT_EQ(recorder.Count(PacketType::BuyNowRequest), 1u);
    EXPECT_EQ(recorder.Last<Packets::BuyNowRequest>().Days, 30);
}

// While a purchase waits for its answer all rows are locked, not just the one that was clicked.
// The answer unlocks them and clears the days typed for the bought item. The empty input then
// prices one day, and with two days now paid ahead the item is still below the limit, so it can be
// bought again.
TEST_F(ShopTest, APurchaseLocksEveryRowUntilItsAnswer) {
    LocalPlayerCache::ApplyWallet(0, 100000, 0);
    ShopMenuController::Show();
    ShopBuyRowView& tome = BuyRow(BuyItemId::TomeRange);
    tome._daysInput->SetText("2");
    driver.Click(tome._buyButton->GetObject());
    ClickPart("Confirm");
    ASSERT_EQ(recorder.Count(PacketType::BuyNowRequest), 1u);
    driver.Frame();
    for (const auto& row : Shop().BuyRows()) EXPECT_FALSE(row->CanBuy()) << row->GetObject().Name();

    Packets::BuyNowResponse ok;
    ok.Success = true;
    ok.ItemId = static_cast<std::uint8_t>(BuyItemId::TomeRange);
    ok.NewExpiryMs = Now() + 2 * DayMs;
    BuyNowClientState::ApplyBuyResult(ok);
    driver.Frame();
    EXPECT_EQ(CountOf("shop.result_ok"), 1);
    EXPECT_EQ(tome._daysInput->GetText(), "");
    EXPECT_TRUE(tome.CanBuy());
}

// An unknown reason, and reason 0 without success, fall back to the invalid message. The cap
// message gets its 30 from the client, as the answer here carries nothing but the reason.
TEST_F(ShopTest, BuyResultsByReason) {
    const std::pair<int, const char*> cases[] = {{6, "shop.result_tutorial_free"}, {2, "shop.result_cap[30]"},
                                                 {1, "shop.result_insufficient"},  {3, "shop.result_invalid"},
                                                 {0, "shop.result_invalid"},       {99, "shop.result_invalid"}};
    for (auto [reason, text] : cases) {
        Packets::BuyNowResponse response;
        response.Reason = static_cast<std::uint8_t>(reason);
        EXPECT_EQ(ShopMenuController::BuyResultMessage(response), text) << reason;
    }
}

// The rows are locked although the wallet could pay for them, and the header shows the tutorial
// note in place of the discount. The final list must hold exactly one message, the one from the
// direct call, so it also shows that the click on the disabled button did nothing.
TEST_F(ShopTest, TutorialPerksLockEveryRow) {
    LocalPlayerCache::ApplyWallet(0, 100000, 0);
    LocalPlayerCache::ApplyEntitlementSnapshot({}, {}, true);
    ShopMenuController::Show();
    for (const auto& row : Shop().BuyRows()) EXPECT_FALSE(row->CanBuy()) << row->GetObject().Name();
    EXPECT_EQ(Shop()._buyNowHeader->_meta->GetText(), "profile.item_tutorial");
    driver.Click(BuyRow(BuyItemId::MaxHp)._buyButton->GetObject());  // disabled: no click
    Shop().OnBuyRequested(Item(BuyItemId::MaxHp), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"shop.result_tutorial_free"});
}

// --- cosmetics ------------------------------------------------------------------------------

TEST_F(ShopTest, ShipsAreListedByTierThenPrice) {
    ShopMenuController::ShowCosmetics();
    const std::vector<std::string> expected{"Ship_38", "Ship_39", "Ship_53", "Ship_41",
                                            "Ship_42", "Ship_34", "Ship_56"};
    EXPECT_EQ(RowNames(Page()), expected);
    const CosmeticShopRowView& legendary = *Page().Rows()[0].Get();
    EXPECT_EQ(legendary._costAmount->GetText(), "250");
    EXPECT_EQ(legendary._subText->GetText(), "<b><color=#FFC53D>shop.tier.legendary</color></b>");
    EXPECT_EQ(Page().Rows()[6]->_costAmount->GetText(), "150");
}

TEST_F(ShopTest, EmoteBundlesArePricedByWhatIsMissing) {
    // 25 shards lie between the two bundle prices that matter here: enough for the rest of the
    // kindness bundle at 20, not enough for the whole battle bundle at 40.
    LocalPlayerCache::ApplyWallet(0, 0, 25);
    // Kindness bundle: 102, 103, 106, 107, 108.
    OwnEmotes({102, 103, 106});
    ShopMenuController::Show();
    ClickTab(Tab::Emotes);
    const auto names = RowNames(Page());
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(names[0], "Bundle_octopus_kindness");
    // The starter emotes are owned from the beginning and must not be offered, neither first nor
    // anywhere else in the list.
    for (const std::string& name : names) {
        for (const char* starter : {"Emote_101", "Emote_104", "Emote_105", "Emote_109"}) EXPECT_NE(name, starter);
    }
    const CosmeticShopRowView& kindness = *Page().Rows()[0].Get();
    EXPECT_EQ(kindness._costAmount->GetText(), "20");
    EXPECT_EQ(kindness._subText->GetText().rfind("shop.emote_bundle_have[3|5] \u00B7 ", 0), 0u)
        << kindness._subText->GetText();
    EXPECT_TRUE(kindness._buyButton->Button()->Interactable());
    // Icons and marks follow the order of the emotes in the bundle. Position 0 is emote 102, which
    // is owned, and position 3 is emote 107, which is missing.
    EXPECT_EQ(kindness._icons[0]->GetColor(), CosmeticShopRowView::OwnedTint);
    EXPECT_TRUE(kindness._ownedMarks[0]->ActiveSelf());
    EXPECT_FALSE(kindness._ownedMarks[3]->ActiveSelf());
    // The battle bundle: nothing owned costs the bundle price, not five singles; 25 shards are short.
    const CosmeticShopRowView& battle = *Page().Rows()[1].Get();
    EXPECT_EQ(battle._costAmount->GetText(), "40");
    EXPECT_FALSE(battle._buyButton->Button()->Interactable());

    // Everything owned: price 0, shown as owned.
    OwnEmotes({102, 103, 106, 107, 108});
    // The same row reference is read again after the ownership changed, so the row has to be
    // updated in place and at once. With nothing left to buy, the price and its icon are hidden
    // instead of showing 0.
    EXPECT_EQ(kindness._buyButton->Label()->GetText(), "shop.cosmetic_owned");
    EXPECT_FALSE(kindness._costAmount->GetObject().ActiveSelf());
    EXPECT_FALSE(kindness._costIcon->GetObject().ActiveSelf());
    EXPECT_FALSE(kindness._buyButton->Button()->Interactable());
}

// Which ids are left out depends on the slot: 1, 2 and 3 get no row among the speed designs, while
// id 2 is sold as a projectile and as a teleport. A single rule for all slots would therefore
// break one of these lists.
TEST_F(ShopTest, UnsoldAndPermanentDesignsGetNoRow) {
    auto speeds = std::make_shared<QELT::World::SpeedDesignDatabase>();
    for (int id : {1, 2, 7, 3, 8}) speeds->designs.push_back({id, "Trail " + std::to_string(id), nullptr, nullptr});
    ShopMenuController::Show();
    // The database has to be set before the speed tab is opened, since the click builds the rows
    // from it.
    Page()._speedDb = speeds;
    ClickTab(Tab::Speed);
    EXPECT_EQ(RowNames(Page()), (std::vector<std::string>{"Speed_7", "Speed_8"}));
    ClickTab(Tab::Projectiles);  // the program's designs are 1 and 2: only 2 is sold
    EXPECT_EQ(RowNames(Page()), (std::vector<std::string>{"Projectile_2"}));
    ClickTab(Tab::Teleports);
    EXPECT_EQ(RowNames(Page()), (std::vector<std::string>{"Teleport_2"}));
    // No ownership data has been received in this test, so the first two answers come from designs
    // that everyone has. Teleport 2 is for sale and not owned, which checks that the answer is not
    // simply true for everything.
    EXPECT_TRUE(CosmeticShopPageView::Owns(CosmeticSlot::Ship, 1));
    EXPECT_TRUE(CosmeticShopPageView::Owns(CosmeticSlot::Emote, 104));
    EXPECT_FALSE(CosmeticShopPageView::Owns(CosmeticSlot::Teleport, 2));
}

// The first half follows a purchase from the click to its answer, and the second checks the text
// for each result. While the request is open all rows of the page are locked, not just the one
// that was bought.
TEST_F(ShopTest, OneCosmeticPurchaseAtATimeAndItsAnswerByResult) {
    LocalPlayerCache::ApplyWallet(0, 0, 1000);
    ShopMenuController::ShowCosmetics();
    CosmeticShopRowView& row = *Page().Rows()[0].Get();
    driver.Click(row._buyButton->GetObject());
    EXPECT_EQ(TextOf("Message"), "shop.cosmetic_confirm[Design 38|250]");
    ClickPart("Confirm");
    ASSERT_EQ(recorder.Count(PacketType::CosmeticBuyRequest), 1u);
    const auto& sent = recorder.Last<Packets::CosmeticBuyRequest>();
    EXPECT_EQ(sent.Slot, 0);
    EXPECT_EQ(sent.Kind, 0);
    EXPECT_EQ(sent.Id, 38);
    driver.Frame();
    for (const auto& r : Page().Rows()) EXPECT_FALSE(r->_buyButton->Button()->Interactable());

    Packets::CosmeticBuyResponse answer{0, 0};
    CosmeticShopClientState::ApplyBuyResult(answer);
    driver.Frame();
    EXPECT_EQ(CountOf("shop.cosmetic_result_ok"), 1);
    // The answer only ends the waiting and does not itself mark the ship as owned, so the same
    // button can be pressed again.
    EXPECT_TRUE(row._buyButton->Button()->Interactable());

    // Each case is slot, result and expected text. Slot 4, the emotes, has its own text for
    // success but shares the one for an item already owned. Results without a text, here 3 and 77,
    // give the general failure message.
    const std::tuple<int, int, const char*> cases[] = {
        {4, 0, "shop.emote_result_ok"},          {0, 0, "shop.cosmetic_result_ok"},
        {0, 1, "shop.cosmetic_result_insufficient"}, {4, 2, "shop.cosmetic_result_owned"},
        {0, 3, "common.action_failed"},          {1, 77, "common.action_failed"}};
    for (auto [slot, result, text] : cases) {
        const Packets::CosmeticBuyResponse response{static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(result)};
        EXPECT_EQ(CosmeticShopPageView::ResultMessage(response), text) << slot << " " << result;
    }
}

// The request is sent and the window is closed before any answer arrives. The waiting must go on
// while the shop is hidden, or the player would never learn that the purchase got no reply.
TEST_F(ShopTest, APurchaseTimeOutWhileTheShopIsHiddenStillShows) {
    LocalPlayerCache::ApplyWallet(0, 0, 1000);
    ShopMenuController::ShowCosmetics();
    driver.Click(Page().Rows()[0]->_buyButton->GetObject());
    ClickPart("Confirm");
    ShopMenuController::Close();
    ASSERT_FALSE(ShopMenuController::IsOpen());
    // 290 frames are about 4.8 seconds and still within the wait. The next 30 bring it to about
    // 5.3 seconds, so the message has to appear between the two checks.
    eng.StepFrames(290, 1.0 / 60.0);
    EXPECT_EQ(CountOf("common.no_response"), 0);
    eng.StepFrames(30, 1.0 / 60.0);
    EXPECT_EQ(CountOf("common.no_response"), 1);
}

}  // namespace
