/*
 * Creates the shop window on demand, wires it once, and drives its opening, tabs, texts and frame
 * work. The static entries get the live instance and hand it to the navigator, which opens it
 * through ShowTab; that makes the window visible before it picks the page. InitOnce subscribes to
 * the stores and leaves the window hidden, so buy rows wait for the first opening. _active decides
 * which page is shown and whether Update polls the auction. Hiding keeps the subscriptions;
 * OnDestroy drops them.
 */
#include "economy/ShopMenuController.h"

#include "economy/CosmeticShopPageView.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/input/Keyboard.h"
#include "guidance/TutorialAnchor.h"
#include "profile/ProfileMenuController.h"
#include "state/AuctionClientState.h"
#include "state/BuyNowClientState.h"
#include "state/CosmeticShopClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/RuneClientState.h"
#include "state/WorkshopClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UiHeaderView.h"
#include "ui/WindowFrameView.h"

namespace QELT::UI::Shop {

using Network::CosmeticSlot;

// --- the statics ------------------------------------------------------------------------------

void ShopMenuController::Show() {
    if (ShopMenuController* w = EnsureInstance()) WindowNavigator::Go(w, static_cast<int>(Tab::BuyNow), true);
}

void ShopMenuController::ShowCosmetics() {
    if (ShopMenuController* w = EnsureInstance()) WindowNavigator::Go(w, static_cast<int>(Tab::Ships), true);
}

void ShopMenuController::Close() {
    if (ShopMenuController* w = Instance()) w->HideByUser();
}

void ShopMenuController::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Show();
    }
}

void ShopMenuController::Feedback(const std::string& text) {
    ResultDialog::Show(text);
}

void ShopMenuController::OnCosmeticBuyResult(const Network::Packets::CosmeticBuyResponse& response) {
    Feedback(CosmeticShopPageView::ResultMessage(response));
}

// Maps by case, not by number, so the two enums may be ordered differently. On false the slot
// argument is left untouched, so callers must check the result first.
bool ShopMenuController::TrySlotOf(Tab tab, CosmeticSlot& slot) {
    switch (tab) {
    case Tab::Emotes: slot = CosmeticSlot::Emote; return true;
    case Tab::Ships: slot = CosmeticSlot::Ship; return true;
    case Tab::Speed: slot = CosmeticSlot::Speed; return true;
    case Tab::Projectiles: slot = CosmeticSlot::Projectile; return true;
    case Tab::Teleports: slot = CosmeticSlot::Teleport; return true;
    default: return false;
    }
}

// --- set-up -----------------------------------------------------------------------------------

void ShopMenuController::InitOnce() {
    if (_inited) return;
    // Set before any wiring, so another call returns early. A second pass would subscribe the
    // handlers again and report one purchase in two dialogs.
    _inited = true;
    Wire();
    _buyToken = Network::BuyNowClientState::BuyResult.Subscribe(
        [this](const Network::Packets::BuyNowResponse& r) { OnBuyResult(r); });
    _bidToken = Network::AuctionClientState::BidResult.Subscribe(
        [this](const Network::Packets::AuctionBidResponse& r) { OnBidResult(r); });
    _cosmeticToken = Network::CosmeticShopClientState::BuyResult.Subscribe(&ShopMenuController::OnCosmeticBuyResult);
    _walletToken = State::LocalPlayerCache::OnUpdated.Subscribe([this] { OnWalletUpdated(); });
    _runesToken = State::RuneClientState::Changed.Subscribe([this] { OnRunesChanged(); });
    _workshopToken = State::WorkshopClientState::Changed.Subscribe([this] { OnWorkshopChanged(); });
    engine::Localisation& loc = engine::Localisation::Instance();
    if (_subscribed) loc.OnLocaleChanged.Unsubscribe(_localeToken);
    _localeToken = loc.OnLocaleChanged.Subscribe([this](const std::string&) { ApplyLocalization(); });
    _subscribed = true;
    WindowNavigator::Register(this);
    // Hidden last: the first EnsureVisible must find the root inactive, or it would skip building
    // the rows and filling in the texts.
    if (_root.Get()) _root->SetActive(false);
}

void ShopMenuController::Wire() {
    if (_wired) return;
    _wired = true;
    if (WindowFrameView* frame = _frame.Get()) frame->SetHelpTopic(NavId);
    // The frame's own close button wins; _closeButton serves when there is no frame or the frame
    // has none.
    engine::ui::Button* close = _frame.Get() && _frame->CloseButton() ? _frame->CloseButton() : _closeButton.Get();
    if (close) close->Clicked.Subscribe([this] { HideByUser(); });
    for (std::size_t i = 0; i < TabCount; ++i) {
        RectButtonView* view = _tabButtons[i].Get();
        engine::ui::Button* button = view ? view->Button() : nullptr;
        if (!button) continue;
        // The loop counts positions in Tabs, not tab numbers. Position 2 holds Emotes, whose
        // number is 3, so the navigator must get the enum value and not i.
        const int tab = static_cast<int>(Tabs[i]);
        button->Clicked.Subscribe([this, tab] { WindowNavigator::Go(this, tab, true); });
        if (Tabs[i] == Tab::BuyNow) {
            Guidance::TutorialAnchor* anchor = Guidance::TutorialAnchor::Ensure(&button->GetObject(), "shop.tab.buy_now", true);
            // Reports pending while another tab is active, and is asked again at each call because
            // it reads _active through the captured window.
            if (anchor) anchor->PendingProvider = [this] { return _active != Tab::BuyNow; };
        }
    }
    if (engine::ui::Button* profile = _buyNowProfileButton.Get()) {
        profile->Clicked.Subscribe([] {
            if (ProfileMenuController* window = ProfileMenuController::Active()) window->ShowLocalItems();
        });
        Guidance::TutorialAnchor::Ensure(&profile->GetObject(), "shop.to_profile", true);
    }
}

void ShopMenuController::OnDestroy() {
    // The handlers capture this, and the stores outlive the window, so a subscription left behind
    // would call into a destroyed object.
    Network::BuyNowClientState::BuyResult.Unsubscribe(_buyToken);
    Network::AuctionClientState::BidResult.Unsubscribe(_bidToken);
    Network::CosmeticShopClientState::BuyResult.Unsubscribe(_cosmeticToken);
    State::LocalPlayerCache::OnUpdated.Unsubscribe(_walletToken);
    State::RuneClientState::Changed.Unsubscribe(_runesToken);
    State::WorkshopClientState::Changed.Unsubscribe(_workshopToken);
    if (_subscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _subscribed = false;
    WindowNavigator::Unregister(this);
    ForgetInstance(this);
}

// --- showing, tabs and hiding -----------------------------------------------------------------

void ShopMenuController::ShowTab(int tab) {
    EnsureVisible();
    SelectTab(static_cast<Tab>(tab));
}

void ShopMenuController::EnsureVisible() {
    // Read before the root is switched on; afterwards the window would look open and the
    // first-time set-up below would be skipped. A window already open is just raised and announced
    // again.
    const bool wasHidden = !RootShown();
    GetObject().SetAsLastSibling();
    if (_root.Get()) _root->SetActive(true);
    ExclusiveWindows::NotifyOpening(this);
    if (!wasHidden) return;
    BuildRowsOnce();
    ApplyLocalization();
}

void ShopMenuController::SelectTab(Tab tab) {
    // The number arrives unchecked from ShowTab. A value without a tab, such as 2, marks no button
    // and leaves the three content areas hidden.
    _active = tab;
    for (std::size_t i = 0; i < TabCount; ++i)
        if (RectButtonView* button = _tabButtons[i].Get()) button->SetSelected(Tabs[i] == tab);
    SetActiveIfChanged(_auctionsContent.Get(), tab == Tab::Auctions);
    SetActiveIfChanged(_buyNowContent.Get(), tab == Tab::BuyNow);
    if (CosmeticShopPageView* page = _cosmeticsContent.Get()) {
        CosmeticSlot slot{};
        if (TrySlotOf(tab, slot)) {
            // The slot is chosen before the page is activated, so the page does not appear with
            // the slot shown earlier.
            page->ShowSlot(slot);
            SetActiveIfChanged(&page->GetObject(), true);
        } else {
            SetActiveIfChanged(&page->GetObject(), false);
        }
    }
    if (tab != Tab::Auctions) return;
    // The lots are requested at once on entering the tab, without waiting for the poll that Update
    // runs.
    Network::AuctionClientState::Request();
    RestartAuctionPoll();
}

// Also the path for CloseExclusive, so the navigator is left alone here; HideByUser adds the
// navigator reset.
void ShopMenuController::HideInternal() {
    ExclusiveWindows::NotifyClosed(this);
    if (_root.Get()) _root->SetActive(false);
}

void ShopMenuController::HideByUser() {
    HideInternal();
    WindowNavigator::Reset();
}

// --- texts ------------------------------------------------------------------------------------

void ShopMenuController::ApplyLocalization() {
    const std::string title = Loc::L("shop.title");
    if (_frame.Get() && _frame->Title()) {
        _frame->Title()->SetText(title);
    } else if (_titleText.Get()) {
        _titleText->SetText(title);
    }
    for (std::size_t i = 0; i < TabCount; ++i) {
        RectButtonView* button = _tabButtons[i].Get();
        if (!button) continue;
        CosmeticSlot slot{};
        switch (Tabs[i]) {
        case Tab::Auctions: button->SetLabel(Loc::L("shop.tab_auctions")); break;
        case Tab::BuyNow: button->SetLabel(Loc::L("shop.tab_buynow")); break;
        case Tab::Emotes: button->SetLabel(Loc::L("shop.tab_emotes")); break;
        // Ships, Speed, Projectiles and Teleports land here and take their label key from the
        // cosmetics page. Emotes also has a slot, but is caught above with a key of its own.
        default:
            if (TrySlotOf(Tabs[i], slot)) button->SetLabel(Loc::L(CosmeticShopPageView::TabKey(slot)));
            break;
        }
    }
    if (_buyNowHeader.Get()) _buyNowHeader->SetTitle(Loc::L("shop.tab_buynow"));
    if (_buyNowNoteText.Get()) _buyNowNoteText->SetText(Loc::L("shop.buy_note", MaxDays));
    if (engine::ui::Button* profile = _buyNowProfileButton.Get())
        if (auto* label = profile->GetObject().GetComponentInChildren<engine::ui::Text>(true))
            label->SetText(Loc::L("shop.to_profile_items"));
    if (_auctionNoteText.Get()) _auctionNoteText->SetText(Loc::L("shop.auction_secret_hint"));

    const auto& lots = Network::AuctionClientState::Lots();
    // Rows and lots are paired by position up to the shorter list, since the state may already
    // hold a different number of lots than there are rows.
    for (std::size_t i = 0; i < _auctionRows.size() && i < lots.size(); ++i)
        if (AuctionLotRowView* row = _auctionRows[i].Get()) BindAuctionRow(*row, lots[i]);
    RenderAuction();
    // Bind gives a row its name, description and button label as finished strings, so a change of
    // language needs a new bind and not just a price refresh.
    RebindBuyRows();
    RenderBuyNowPage();
}

// --- every frame ------------------------------------------------------------------------------

void ShopMenuController::Update() {
    const std::string noResponse = "common.no_response";
    // Asked before the visibility check below; after it, a lost answer would stay unreported until
    // the shop is opened again.
    if (Network::CosmeticShopClientState::TakeTimedOut()) Feedback(Loc::L(noResponse));
    if (Network::BuyNowClientState::TakeTimedOut()) Feedback(Loc::L(noResponse));
    // A bid whose answer was lost is reported like the purchases.
    if (Network::AuctionClientState::TakeTimedOut()) Feedback(Loc::L(noResponse));
    if (!RootShown()) return;
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // While a confirm dialog is open Escape is left to it; otherwise one key press could close the
    // dialog and the shop together.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !ConfirmDialog::IsOpen()) {
        HideByUser();
        return;
    }
    // Remembers the busy state last drawn, so the rows are refreshed when a purchase starts or
    // ends and not on each frame.
    if (Network::BuyNowClientState::InFlight() != _buyNowDrawnBusy) {
        _buyNowDrawnBusy = Network::BuyNowClientState::InFlight();
        RefreshBuyRows();
    }
    if (_active == Tab::Auctions) PollAuction();
}

}  // namespace QELT::UI::Shop
