// The row pool, the wallet badge over a logged-in connection, the grid that fits
// its columns and the round button's pointer filter.
#include <gtest/gtest.h>

#include "engine/ui/Layout.h"
#include "net/tests/NetTestSupport.h"
#include "protocol/EconomyPackets.h"
#include "state/LocalPlayerCache.h"
#include "ui/CircleRaycastFilter.h"
#include "ui/GridFitColumns.h"
#include "ui/UiRowPool.h"
#include "ui/UiTooltip.h"
#include "ui/WalletBadgeView.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using namespace QELT::UI;

struct RowView : engine::Component {
    int bound = -1;
};

class RowPoolTest : public QELT::UI::Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        engine::Resources::RegisterTemplate("UI/Row", [this](engine::Object& root) {
            ++made;
            root.AddComponent<engine::ui::RectTransform>();
            root.AddComponent<RowView>();
        });
        list = engine::ui::CreateUiObject("List", UIManager::Instance()->GetLayerRoot(UILayer::Modal));
    }
    void Refresh(UiRowPool<RowView>& pool, int rows) {
        pool.Begin();
        for (int i = 0; i < rows; ++i) pool.Next()->bound = i;
        pool.End();
    }
    static std::vector<bool> Active(const UiRowPool<RowView>& pool) {
        std::vector<bool> out;
        for (int i = 0; i < pool.PooledCount(); ++i) out.push_back(pool[i]->GetObject().ActiveSelf());
        return out;
    }
    engine::Object* list = nullptr;
    int made = 0;
};

TEST_F(RowPoolTest, RefreshesReuseRowsAndHideTheRest) {
    UiRowPool<RowView> pool(engine::Resources::LoadTemplate("UI/Row"), list);
    Refresh(pool, 5);
    Refresh(pool, 3);
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_EQ(Active(pool), (std::vector<bool>{true, true, true, false, false}));
    Refresh(pool, 6);
    EXPECT_EQ(made, 6);
    EXPECT_EQ(Active(pool), std::vector<bool>(6, true));
    EXPECT_EQ(pool[5]->bound, 5);
    EXPECT_EQ(pool[5]->GetObject().Parent(), list);
    EXPECT_EQ(pool[6], nullptr);
    EXPECT_EQ(pool[-1], nullptr);
    EXPECT_EQ(list->ChildCount(), 6u);
}

TEST_F(RowPoolTest, ARowDestroyedFromOutsideIsDroppedAndReplacedWhenNeeded) {
    UiRowPool<RowView> pool(engine::Resources::LoadTemplate("UI/Row"), list);
    Refresh(pool, 3);
    RowView* second = pool[1];
    engine::Destroy(&second->GetObject());
    Refresh(pool, 2);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.PooledCount(), 2);
    Refresh(pool, 3);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(pool.PooledCount(), 3);

    // Pools of any row type driven together.
    UiRowPool<RowView> other(engine::Resources::LoadTemplate("UI/Row"), list);
    std::vector<IUiRowPool*> pools{&pool, &other};
    for (IUiRowPool* p : pools) p->Begin();
    other.Next();
    for (IUiRowPool* p : pools) p->End();
    EXPECT_EQ(Active(pool), std::vector<bool>(3, false));
    EXPECT_EQ(other.Count(), 1);

    // A template without the row view gives nothing and leaves nothing behind.
    engine::Resources::RegisterTemplate("UI/Bare", [](engine::Object& root) { root.AddComponent<RowView>(); });
    UiRowPool<engine::ui::Text> wrong(engine::Resources::LoadTemplate("UI/Bare"), list);
    wrong.Begin();
    EXPECT_EQ(wrong.Next(), nullptr);
    eng.Step();
    EXPECT_EQ(list->ChildCount(), 4u);
}

TEST_F(RowPoolTest, GridFitsSquareCellsAndTheCircleFilterRefusesTheCorners) {
    engine::ui::RectTransform* rect = QELT::UI::Testing::Place(list, "Grid", {0.5f, 0.5f}, {0, 0}, {400, 300});
    auto* grid = rect->GetObject().AddComponent<engine::ui::GridLayoutGroup>();
    grid->SetPadding({10, 10, 5, 5});
    grid->SetSpacing({10, 10});
    auto* fit = rect->GetObject().AddComponent<GridFitColumns>();
    EXPECT_EQ(grid->CellSize(), (engine::Vector2{87, 87}));
    EXPECT_EQ(grid->GetConstraint(), engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->ConstraintCount(), 4);
    fit->columns = 3;
    rect->SetSizeDelta({500, 300});
    EXPECT_EQ(grid->CellSize(), (engine::Vector2{153, 153}));  // (500 - 20 - 20) / 3 = 153.33
    rect->SetSizeDelta({20, 300});                             // nothing fits: the cells stay
    EXPECT_EQ(grid->CellSize(), (engine::Vector2{153, 153}));

    engine::ui::Button* round = QELT::UI::Testing::MakeButton(list, "Round", {0.5f, 0.5f}, {0, 0}, {100, 60});
    round->GetObject().AddComponent<CircleRaycastFilter>();
    const engine::Vector2 centre = engine::ui::UiTestDriver::CenterOf(round->GetObject());
    EXPECT_EQ(driver.HitAt(centre + engine::Vector2{29, 0}), &round->GetObject());
    EXPECT_NE(driver.HitAt(centre + engine::Vector2{31, 0}), &round->GetObject());
    EXPECT_NE(driver.HitAt(centre + engine::Vector2{-45, 25}), &round->GetObject());  // inside the rect's corner
}

class WalletBadgeTest : public nettest::NetClientTest {
protected:
    void SetUp() override {
        NetClientTest::SetUp();
        QELT::State::LocalPlayerCache::Reset();
        engine::Object::Create("UI")->AddComponent<UIManager>();
        engine::Object* layer = UIManager::Instance()->GetLayerRoot(UILayer::Hud);
        engine::Object* root = engine::ui::CreateUiObject("Wallet", layer);
        root->SetActive(false);
        engine::Object* content = engine::ui::CreateUiObject("Content", root);
        engine::ui::Text* texts[3];
        for (int i = 0; i < 3; ++i) {
            engine::ui::RectTransform* badge =
                QELT::UI::Testing::Place(content, "Badge", {0.5f, 0.5f}, {i * 200.0f, 0}, {180, 40});
            badge->GetObject().AddComponent<engine::ui::Image>()->SetRaycastTarget(false);
            texts[i] = QELT::UI::Testing::Label(&badge->GetObject());
        }
        wallet = root->AddComponent<WalletBadgeView>();
        wallet->content = content;
        wallet->goldText = texts[0];
        wallet->silverText = texts[1];
        wallet->shardsText = texts[2];
        root->SetActive(true);
        silver = texts[1];
    }
    void TearDown() override {
        QELT::State::LocalPlayerCache::Reset();
        NetClientTest::TearDown();
    }
    void SendWallet(std::int64_t silverAmount, std::int64_t gold, std::int64_t shards) {
        QELT::Network::Packets::WalletUpdate w;
        w.Silver = silverAmount;
        w.Gold = gold;
        w.Shards = shards;
        server->SendRecord(QELT::Network::PacketType::WalletUpdate, w);
        ASSERT_TRUE(RunUntil([&] { return QELT::State::LocalPlayerCache::Silver() == silverAmount; }));
    }
    WalletBadgeView* wallet = nullptr;
    engine::ui::Text* silver = nullptr;
};

TEST_F(WalletBadgeTest, ShowsCompactAmountsWithFullTooltipsOnlyWhileLoggedIn) {
    EXPECT_FALSE(wallet->content->ActiveSelf());  // logged out: hidden
    LoginReady();
    SendWallet(950, 12, 1000000000000);
    EXPECT_TRUE(wallet->content->ActiveSelf());
    EXPECT_EQ(silver->GetText(), "950");
    EXPECT_FALSE(wallet->FullText(WalletBadgeView::SilverBadge));
    EXPECT_EQ(wallet->goldText->GetText(), "12");
    EXPECT_EQ(wallet->shardsText->GetText(), "1000B");
    EXPECT_EQ(wallet->FullText(WalletBadgeView::ShardsBadge), "1 000 000 000 000");

    SendWallet(1234567, 12, 0);
    EXPECT_EQ(silver->GetText(), "1.23M");
    EXPECT_EQ(wallet->FullText(WalletBadgeView::SilverBadge), "1 234 567");
    // The badge became a pointer target; hovering it asks for the full amount.
    engine::Object* badge = silver->GetObject().Parent();
    EXPECT_TRUE(badge->GetComponent<engine::ui::Image>()->RaycastTarget());
    engine::ui::UiTestDriver driver(eng);
    driver.MoveMouse(engine::ui::UiTestDriver::CenterOf(*badge));
    ASSERT_NE(UiTooltip::Instance(), nullptr);
    EXPECT_EQ(UiTooltip::Instance()->Owner(), badge->GetComponent<UiPointerTrigger>());
    EXPECT_EQ(UiTooltip::Instance()->PendingText(), "1 234 567");
}

}  // namespace
