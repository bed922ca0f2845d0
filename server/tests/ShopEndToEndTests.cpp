// The shop over loopback (ENet) through the local server: the whole client,
// logged in as the development account, opens the shop from the menu bar and
// buys a timed item, bids in the configured auction and buys a ship design;
// each answer comes back through the window's result messages, the wallet and
// the own ship data.
#include <gtest/gtest.h>
#include "AssetsDir.h"

#include <memory>
#include <string>

#include "content/Scenes.h"
#include "economy/AuctionLotRowView.h"
#include "economy/CosmeticShopPageView.h"
#include "economy/CosmeticShopRowView.h"
#include "economy/ShopBuyRowView.h"
#include "economy/ShopMenuController.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "hud/HudMenuBarController.h"
#include "net/NetworkTime.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/tests/LocalServerTestSupport.h"
#include "server/tests/LoopbackLogin.h"
#include "session/ClientSessionCoordinator.h"
#include "state/AuctionClientState.h"
#include "state/LocalPlayerCache.h"
#include "testing/EndToEnd.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"

namespace {

using QELT::Network::AuctionClientState;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::State::LocalPlayerCache;
using QELT::UI::ConfirmDialog;
using QELT::UI::Loc;
using QELT::UI::ResultDialog;
using QELT::UI::Shop::ShopMenuController;
using Tab = ShopMenuController::Tab;

constexpr double Limit = 5.0;  // seconds of real time for any one wait

class ShopEndToEndTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    QELT::Server::LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        config.NpcCount = 0;
        config.AuctionLots = {{500, 7, true, "Kapitan"}, {1000, 14, false, ""}};
        ResultDialog::Clear();
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<QELT::Server::LocalServer>(config);
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        ASSERT_TRUE(QELT::Testing::TestSupport::LogInOverLoopback(*stepper, server->Port(), log,
                                                                  QELT::Testing::TestSupport::LoginWait::GameplayReady));
    }
    void TearDown() override {
        env.reset();
        if (server) server->Stop();
        ResultDialog::Clear();
        for (const char* secret : {"dev-password", "second-password"})
            EXPECT_EQ(log.AllText().find(secret), std::string::npos) << secret;
    }
    bool Until(const std::function<bool()>& pred, double seconds = Limit) { return stepper->Until(pred, seconds); }
    static ShopMenuController& Shop() { return *ShopMenuController::Instance(); }
    void Click(engine::Object& target) { ui.Click(target); }
    // Confirms the open question.
    void Confirm() {
        ASSERT_TRUE(ConfirmDialog::IsOpen());
        Click(ConfirmDialog::Live()->confirmButton->GetObject());
    }
    // The message was shown or waits; the dialogs are then closed so that clicks reach the shop.
    bool Reported(const std::string& text) {
        const bool shown = Until([&] {
            if (ResultDialog::Current() == text) return true;
            for (const auto& queued : ResultDialog::Queue())
                if (queued == text) return true;
            return false;
        });
        ResultDialog::Clear();
        ConfirmDialog::Close();
        return shown;
    }
    void ClickTab(Tab tab) {
        const auto& tabs = ShopMenuController::Tabs;
        const auto i = static_cast<std::size_t>(std::find(tabs.begin(), tabs.end(), tab) - tabs.begin());
        Click(Shop()._tabButtons[i]->GetObject());
    }
};

TEST_F(ShopEndToEndTest, ABuyABidAndACosmeticPurchaseGoThroughTheServer) {
    ASSERT_TRUE(Until([] { return LocalPlayerCache::Shards() == 500; })) << "the wallet comes with the login";
    auto* menu = engine::FindFirstObjectOfType<QELT::Hud::HudMenuBarController>();
    ASSERT_NE(menu, nullptr);
    Click(menu->shopButton->GetObject());
    ASSERT_TRUE(ShopMenuController::IsOpen()) << log.AllText();
    EXPECT_EQ(Shop().ActiveTab(), Tab::BuyNow);

    // Buy-now: two days of the damage tome, 400 gold after the discount.
    QELT::UI::Shop::ShopBuyRowView& tome = *Shop().BuyRows().at(0).Get();
    tome._daysInput->SetText("2");
    EXPECT_EQ(tome._costAmount->GetText(), "400");
    Click(tome._buyButton->GetObject());
    Confirm();
    ASSERT_TRUE(Reported(Loc::L("shop.result_ok"))) << log.AllText();
    ASSERT_TRUE(Until([] { return LocalPlayerCache::Gold() == 600; }));
    EXPECT_GT(LocalPlayerCache::GetEntitlementExpiry(0), QELT::Network::NetworkTime::ServerNowMs());
    EXPECT_EQ(tome._daysInput->GetText(), "");

    // The auction: the configured lots with the previous winner; a bid leads.
    ClickTab(Tab::Auctions);
    ASSERT_TRUE(Until([] { return Shop().AuctionRows().size() == 2; })) << log.AllText();
    engine::Ref<QELT::UI::Shop::AuctionLotRowView> row = Shop().AuctionRows()[0].Get();
    EXPECT_NE(row->_metaText->GetText().find("Kapitan"), std::string::npos) << row->_metaText->GetText();
    row->_amountInput->SetText("120");
    Click(row->_bidButton->GetObject());
    Confirm();
    ASSERT_TRUE(Reported(Loc::L("shop.auction_result_leading"))) << log.AllText();
    // The leading answer asks for the state again: the same rows take it.
    const std::int32_t version = AuctionClientState::DataVersion();
    ASSERT_TRUE(Until([&] { return AuctionClientState::DataVersion() > version; }));
    ASSERT_TRUE(Until([&] { return row->_metaText->GetText().find("Developer") != std::string::npos; }))
        << row->_metaText->GetText();
    EXPECT_EQ(Shop().AuctionRows()[0].Get(), row.Get());
    ASSERT_TRUE(Until([] { return LocalPlayerCache::Gold() == 480; }));

    // A ship design for 150 shards: the server's ship data brings the ownership.
    ShopMenuController::ShowCosmetics();
    QELT::UI::Shop::CosmeticShopPageView& page = *Shop()._cosmeticsContent.Get();
    QELT::UI::Shop::CosmeticShopRowView* ship = nullptr;
    for (const auto& r : page.Rows())
        if (r->GetObject().Name() == "Ship_34") ship = r.Get();
    ASSERT_NE(ship, nullptr);
    Click(ship->_buyButton->GetObject());
    Confirm();
    ASSERT_TRUE(Reported(Loc::L("shop.cosmetic_result_ok"))) << log.AllText();
    ASSERT_TRUE(Until([] { return LocalPlayerCache::OwnedDesigns().contains(34); })) << log.AllText();
    ASSERT_TRUE(Until([] { return LocalPlayerCache::Shards() == 350; }));
    EXPECT_EQ(ship->_buyButton->Label()->GetText(), Loc::L("shop.cosmetic_owned"));
    EXPECT_FALSE(ship->_buyButton->Button()->Interactable());
}

}  // namespace
