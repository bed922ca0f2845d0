#pragma once
// The shop: one full window with the running auction, the timed buy-now items
// and five pages of cosmetics. The HUD's menu bar hands over the template and
// opens and closes it through the statics; the first Show makes the one live
// window on the Modal layer, which is then only hidden and shown. Every opening
// goes through the window navigator (window id "shop", tab = Tab value).
//
// The window keeps its store subscriptions from creation on, so an answer or a
// lost answer (the stores' 5 s guards, unscaled time) that comes while it is
// hidden is still reported through ResultDialog. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/StationWindow.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/EconomyPackets.h"
#include "ui/ExclusiveWindows.h"
#include "ui/ViewRefreshTicker.h"
#include "ui/WindowNavigator.h"

namespace QELT::UI {
class RectButtonView;
class UiEmptyStateView;
class UiHeaderView;
class WindowFrameView;
}  // namespace QELT::UI

namespace QELT::UI::Shop {

class AuctionLotRowView;
class CosmeticShopPageView;
class ShopBuyRowView;

class ShopMenuController : public engine::Component,
                           public IExclusiveWindow,
                           public INavWindow,
                           public StationWindow<ShopMenuController> {
public:
    // Navigator tab numbers; 2 is not assigned.
    enum class Tab : std::int32_t {
        Auctions = 0,
        BuyNow = 1,
        Emotes = 3,
        Ships = 4,
        Speed = 5,
        Projectiles = 6,
        Teleports = 7,
    };
    static constexpr std::int64_t DayMs = 86400000;
    // The most days an item may run ahead of now.
    static constexpr std::int32_t MaxDays = 30;
    static constexpr std::string_view NavId = "shop";
    static constexpr std::string_view MissingPrefabWarning =
        "[ShopMenu] Brak prefabu — przypisz shopMenuPrefab w HudMenuBar.";
    static constexpr std::size_t TabCount = 7;
    // The tabs in the order of the tab buttons.
    static constexpr std::array<Tab, TabCount> Tabs{Tab::Auctions, Tab::BuyNow,      Tab::Emotes,   Tab::Ships,
                                                   Tab::Speed,    Tab::Projectiles, Tab::Teleports};

    std::string_view TypeName() const override { return "ShopMenuController"; }

    // --- template parts (each may be missing) ---
    engine::Ref<engine::Object> _root;
    engine::Ref<WindowFrameView> _frame;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<engine::ui::Text> _titleText;
    // By position in Tabs.
    std::array<engine::Ref<RectButtonView>, TabCount> _tabButtons;
    engine::Ref<engine::Object> _auctionsContent;
    engine::Ref<engine::Object> _buyNowContent;
    engine::Ref<CosmeticShopPageView> _cosmeticsContent;
    // buy-now page
    engine::Ref<UiHeaderView> _buyNowHeader;
    engine::Ref<engine::ui::Text> _buyNowNoteText;
    engine::Ref<engine::ui::Button> _buyNowProfileButton;
    engine::Ref<engine::Object> _itemsRoot;
    std::shared_ptr<const engine::Template> _buyRowPrefab;
    engine::Ref<UiEmptyStateView> _buyNowEmpty;
    std::vector<engine::ui::SpriteRef> _itemIcons = std::vector<engine::ui::SpriteRef>(9);  // by item id
    // auctions page
    engine::Ref<UiHeaderView> _auctionsHeader;
    engine::Ref<engine::ui::Text> _auctionNoteText;
    engine::Ref<engine::Object> _auctionRoot;
    std::shared_ptr<const engine::Template> _auctionLotRowPrefab;
    std::vector<engine::ui::SpriteRef> _auctionIcons = std::vector<engine::ui::SpriteRef>(1);  // by lot index

    // --- the statics the HUD and the bank call ---
    static void Show();
    static void ShowCosmetics();
    static void Close();
    static void Toggle();
    // Every message of the shop: a result dialog.
    static void Feedback(const std::string& text);
    static void OnCosmeticBuyResult(const Network::Packets::CosmeticBuyResponse& response);
    // The cosmetic slot of tabs 3 to 7; false for every other tab.
    static bool TrySlotOf(Tab tab, Network::CosmeticSlot& slot);

    // --- INavWindow and IExclusiveWindow ---
    std::string WindowId() const override { return std::string(NavId); }
    void ShowTab(int tab) override;
    void CloseExclusive() override { HideInternal(); }

    Tab ActiveTab() const { return _active; }
    void SelectTab(Tab tab);

    // --- auctions ---
    void RebuildAuctionRowsIfNeeded();
    void RenderAuction();
    void OnBidRequested(std::uint8_t lotIndex, std::int64_t amount);
    void OnBidResult(const Network::Packets::AuctionBidResponse& response);
    AuctionLotRowView* RowFor(std::uint8_t lotIndex) const;
    // ms left as "{0:00}:{1:00}:{2:00}", hours not wrapped; negative counts as 0.
    static std::string Hms(std::int64_t ms);
    // Own bid, leader and previous result, joined with " · "; nicknames shown literally.
    static std::string MetaLine(const Network::Packets::AuctionLotState& lot);
    static std::string LotName(std::uint8_t lotIndex);
    // "0,1,2," for lots 0, 1 and 2; empty for none.
    static std::string RowSignature(const std::vector<Network::Packets::AuctionLotState>& lots);
    static std::string BidResultMessage(const Network::Packets::AuctionBidResponse& response);
    const std::vector<engine::Ref<AuctionLotRowView>>& AuctionRows() const { return _auctionRows; }

    // --- buy-now ---
    void BuildRowsOnce();
    void RenderBuyNowPage();
    void OnBuyRequested(const Network::Packets::BuyItemDef& item, std::int32_t days);
    void OnBuyResult(const Network::Packets::BuyNowResponse& response);
    // The price of days of an item with the player's gold discount (silver items pay in full).
    static std::int64_t CostFor(const Network::Packets::BuyItemDef& item, std::int32_t days);
    // Days that may still be bought for an item expiring at expiryMs (0: never bought).
    static std::int32_t MaxPurchasableDays(std::int64_t expiryMs, std::int64_t nowMs);
    static std::string BuyResultMessage(const Network::Packets::BuyNowResponse& response);
    static std::string TutorialBuyAnchor(const Network::Packets::BuyItemDef& item);
    const std::vector<engine::Ref<ShopBuyRowView>>& BuyRows() const { return _spawnedRows; }

    void Update() override;
    void OnDestroy() override;

private:
    friend class StationWindow<ShopMenuController>;
    void InitOnce();
    void Wire();
    void EnsureVisible();
    void HideInternal();
    void HideByUser();
    void ApplyLocalization();
    bool RootShown() const { return _root.Get() && _root->ActiveSelf(); }

    void BindAuctionRow(AuctionLotRowView& row, const Network::Packets::AuctionLotState& lot);
    engine::ui::SpriteRef AuctionIconFor(std::uint8_t lotIndex) const;
    void PollAuction();
    void RestartAuctionPoll();

    void BindBuyRow(ShopBuyRowView& row, const Network::Packets::BuyItemDef& item);
    engine::ui::SpriteRef IconFor(Network::Packets::BuyItemId id) const;
    void RefreshBuyRows();
    void RebindBuyRows();
    void OnWalletUpdated();
    void OnRunesChanged();
    void OnWorkshopChanged();

    std::vector<engine::Ref<ShopBuyRowView>> _spawnedRows;
    std::vector<engine::Ref<AuctionLotRowView>> _auctionRows;
    std::string _auctionRowsSignature;
    std::int32_t _auctionDrawnVersion = -1;
    std::int64_t _auctionDrawnSec = -1;
    bool _buyNowDrawnBusy = false;
    ViewRefreshTicker _auctionRefresh;
    bool _wired = false;
    bool _inited = false;
    bool _rowsBuilt = false;
    Tab _active = Tab::BuyNow;

    engine::EventToken _buyToken{}, _bidToken{}, _cosmeticToken{}, _walletToken{}, _runesToken{}, _workshopToken{},
        _localeToken{};
    bool _subscribed = false;
};

}  // namespace QELT::UI::Shop
