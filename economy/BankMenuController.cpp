/*
 * Runs the window that exchanges carried silver for gold at a fixed Rate. Show creates the
 * instance when needed and EnsureVisible draws it; while it is open, wallet and locale events
 * redraw it. The slider, the quick buttons and the deposit button share the limits from MaxDeposit
 * and CanDeposit, which are worked out anew from LocalPlayerCache on each call. Deposit only sends
 * a request: the outcome comes back through OnDepositResult or through the timeout polled in
 * Update.
 */
#include "economy/BankMenuController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "economy/ShopMenuController.h"
#include "engine/Localisation.h"
#include "engine/Time.h"
#include "engine/input/Keyboard.h"
#include "guidance/TutorialAnchor.h"
#include "hud/ChatController.h"
#include "maps/ClusterConfig.h"
#include "maps/MapTileLoader.h"
#include "protocol/EconomyPackets.h"
#include "state/ActionResultHub.h"
#include "state/BankClientState.h"
#include "state/LocalPlayerCache.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "ui/UiFormat.h"

namespace QELT::Economy {
namespace {

using State::LocalPlayerCache;
using UI::Loc;
using UI::UiFormat;

void Interactable(UI::RectButtonView* view, bool on) {
    if (view) view->SetInteractable(on);
}

void HideTiles(UI::UiHeroCardView* card) {
    if (!card) return;
    for (int i = 0; i < card->TileCount(); ++i) card->SetTile(i, std::nullopt, {});
}

}  // namespace

void BankMenuController::Show() {
    if (!HasPrefab()) SetPrefab(engine::Resources::LoadTemplate(ResourcePath));
    if (BankMenuController* w = EnsureInstance()) w->EnsureVisible();
}

void BankMenuController::Close() {
    if (IsOpen()) Instance()->HideInternal();
}

// Integer division drops the part of the silver that buys no whole gold. If Rate were 100, 1,234
// silver would give 1,200 and 99 would give 0.
std::int64_t BankMenuController::MaxDeposit() {
    return LocalPlayerCache::Silver() / Rate * Rate;
}

bool BankMenuController::CanDeposit() {
    return MaxDeposit() >= Rate;
}

// With no map loader the answer is no, which disables the deposit button and makes Deposit return
// early.
bool BankMenuController::InSafeHaven() {
    const Maps::MapTileLoader* maps = Maps::MapTileLoader::Instance();
    return maps && Maps::ClusterConfig::IsSafeHaven(maps->GetCurrentMapId());
}

void BankMenuController::InitOnce() {
    if (_inited) return;
    _inited = true;
    // The handlers on child widgets capture this Ref and test it on each call. The wallet, result
    // and locale handlers further down capture the bare pointer instead, so they depend on
    // OnDestroy to unsubscribe them.
    engine::Ref<BankMenuController> self(this);
    if (UI::WindowFrameView* frame = _frame.Get())
        if (engine::ui::Button* close = frame->CloseButton()) close->Clicked.Subscribe([self] {
                if (BankMenuController* w = self.Get()) w->HideInternal();
            });
    if (UI::UiHeroCardView* card = _carriedCard.Get()) {
        card->SetAccent(_carriedAccent);
        card->SetIcon(_silverIcon);
    }
    if (UI::UiHeroCardView* card = _vaultCard.Get()) {
        card->SetAccent(_vaultAccent);
        card->SetIcon(_goldIcon);
    }
    if (UI::UiHeroCardView* card = _shardsCard.Get()) {
        card->SetAccent(_shardsAccent);
        card->SetIcon(_shardsIcon);
    }
    if (UI::RectButtonView* shop = _shopButton.Get())
        if (engine::ui::Button* b = shop->Button()) b->Clicked.Subscribe([] { UI::Shop::ShopMenuController::ShowCosmetics(); });
    if (UI::AmountSliderView* picker = _slider.Get())
        _pickerToken = picker->OnChanged.Subscribe([self](std::int64_t) {
            if (BankMenuController* w = self.Get()) w->RenderPreview();
        });
    // The shorter of the two lists sets the end, so a surplus button stays without a handler and a
    // surplus percentage without a button.
    for (std::size_t i = 0; i < _quickButtons.size() && i < QuickPercents.size(); ++i) {
        UI::RectButtonView* quick = _quickButtons[i].Get();
        engine::ui::Button* b = quick ? quick->Button() : nullptr;
        if (!b) continue;
        const std::int32_t percent = QuickPercents[i];
        b->Clicked.Subscribe([self, percent] {
            if (BankMenuController* w = self.Get()) w->PickPercent(percent);
        });
    }
    if (UI::RectButtonView* deposit = _depositButton.Get()) {
        if (engine::ui::Button* b = deposit->Button()) b->Clicked.Subscribe([self] {
                if (BankMenuController* w = self.Get()) w->Deposit();
            });
        Guidance::TutorialAnchor::Ensure(&deposit->GetObject(), "bank.deposit", true);
    }
    LocalPlayerCache::OnUpdated.Unsubscribe(_walletToken);
    _walletToken = LocalPlayerCache::OnUpdated.Subscribe([this] { OnWalletChanged(); });
    Network::BankClientState::DepositResult.Unsubscribe(_resultToken);
    _resultToken = Network::BankClientState::DepositResult.Subscribe(
        [this](const Network::Packets::ActionResult& result) { OnDepositResult(result); });
    engine::Localisation& loc = engine::Localisation::Instance();
    if (_subscribed) loc.OnLocaleChanged.Unsubscribe(_localeToken);
    _localeToken = loc.OnLocaleChanged.Subscribe([this](const std::string&) { OnLocaleChanged(); });
    _subscribed = true;
    if (_root.Get()) _root->SetActive(false);
}

void BankMenuController::EnsureVisible() {
    // Must be read before the root is activated. A window that was already showing is only raised
    // to the front and keeps the amount the player picked.
    const bool wasHidden = !_root.Get() || !_root->ActiveSelf();
    GetObject().SetAsLastSibling();
    if (_root.Get()) _root->SetActive(true);
    UI::ExclusiveWindows::NotifyOpening(this);
    if (!wasHidden) return;
    // A negative balance means nothing has been shown yet, so AnimateBalances writes the numbers
    // at once instead of counting up from those of the last visit.
    _shownSilver = -1;
    _shownGold = -1;
    // The order matters: Render uses the card labels stored by ApplyLocalization, and its preview
    // reads the slider value set by ResetSlider.
    ApplyLocalization();
    ResetSlider();
    Render();
}

// Only the root is switched off. The subscriptions stay, so a failed deposit is still reported
// after the window has closed.
void BankMenuController::HideInternal() {
    UI::ExclusiveWindows::NotifyClosed(this);
    if (_root.Get()) _root->SetActive(false);
}

void BankMenuController::CloseExclusive() {
    HideInternal();
}

void BankMenuController::ApplyLocalization() {
    if (UI::WindowFrameView* frame = _frame.Get())
        if (engine::ui::Text* title = frame->Title()) title->SetText(Loc::L("bank.title"));
    // The three card labels are stored, not shown, because a card takes its number and label
    // together in SetTexts. A Render has to follow before a new language appears there.
    _carriedLabel = Loc::L("bank.carried");
    _vaultLabel = Loc::L("bank.vault");
    _shardsLabel = Loc::L("bank.shards_sub");
    if (UI::RectButtonView* shop = _shopButton.Get()) shop->SetLabel(Loc::L("bank.shards_shop"));
    if (_safeText.Get()) _safeText->SetText(Loc::L("bank.safe"));
    if (_amountLabel.Get()) _amountLabel->SetText(Loc::L("bank.amount"));
    if (_emptyText.Get()) _emptyText->SetText(Loc::L("bank.empty", UiFormat::Thousands(Rate)));
    if (UI::RectButtonView* deposit = _depositButton.Get()) deposit->SetLabel(Loc::L("bank.deposit"));
    for (std::size_t i = 0; i < _quickButtons.size() && i < QuickPercents.size(); ++i) {
        UI::RectButtonView* quick = _quickButtons[i].Get();
        if (!quick) continue;
        const std::int32_t percent = QuickPercents[i];
        quick->SetLabel(percent >= 100 ? Loc::L("bank.all") : Loc::L("rune.percent", percent));
    }
    if (_riskText.Get()) _riskText->SetText(Loc::L("bank.risk", Rate));
    if (_rateText.Get()) _rateText->SetText(UiFormat::Thousands(Rate) + " : 1");
}

// --- the amount picker ---

void BankMenuController::ResetSlider() {
    // Stays false while the silver is below one Rate, where the range from Rate to the maximum
    // would be upside down. Otherwise the slider starts at the full amount.
    _sliderReady = false;
    UI::AmountSliderView* picker = _slider.Get();
    if (!picker || !CanDeposit()) return;
    const std::int64_t max = MaxDeposit();
    picker->Configure(Rate, max, Rate, max);
    _sliderReady = true;
}

// Adapts the range to a changed balance but keeps the player's amount. If the slider was not
// ready, because the silver had been too low, it starts again at the maximum.
void BankMenuController::KeepSlider() {
    UI::AmountSliderView* picker = _slider.Get();
    if (!picker || !CanDeposit()) {
        _sliderReady = false;
        return;
    }
    if (!_sliderReady) {
        ResetSlider();
        return;
    }
    picker->Configure(Rate, MaxDeposit(), Rate, picker->Value());
}

void BankMenuController::PickPercent(std::int32_t percent) {
    UI::AmountSliderView* picker = _slider.Get();
    if (!picker || !CanDeposit()) return;
    const std::int64_t m = MaxDeposit();
    // Rounds down to whole gold, with one Rate as the least. If Rate were 100 and m 1,200, 30
    // percent would be 360, so a is 3 and 300 is set; 5 percent would be 60, so a is 0 and 100 is
    // set.
    const std::int64_t a = (percent >= 100 ? m : m * percent / 100) / Rate;
    picker->SetValue(a > 0 ? a * Rate : Rate);
    RenderPreview();
}

void BankMenuController::RenderPreview() {
    UI::AmountSliderView* picker = _slider.Get();
    if (picker && CanDeposit() && _previewText.Get()) {
        const std::int64_t gold = picker->Value() / Rate;
        // The remainder counts from all carried silver, including what is too little to exchange.
        // At a Rate of 100, 1,234 silver with 1,200 picked previews 12 gold and 34 silver left.
        _previewText->SetText(Loc::L("bank.preview", UiFormat::Thousands(gold),
                                     UiFormat::Thousands(LocalPlayerCache::Silver() - gold * Rate)));
    }
    RenderDepositState();
}

void BankMenuController::RenderDepositState() {
    const bool can = CanDeposit();
    const bool free = !Network::BankClientState::InFlight();
    // Only the deposit itself needs a safe haven. The amount can be tried out anywhere, as long as
    // there is enough silver and no request is under way.
    Interactable(_depositButton.Get(), InSafeHaven() && can && free);
    for (const auto& quick : _quickButtons) Interactable(quick.Get(), can && free);
    if (UI::AmountSliderView* picker = _slider.Get()) picker->SetStepButtonsInteractable(can && free);
}

// --- rendering ---

void BankMenuController::Render() {
    AnimateBalances(LocalPlayerCache::Silver(), LocalPlayerCache::Gold());
    HideTiles(_carriedCard.Get());
    HideTiles(_vaultCard.Get());
    HideTiles(_shardsCard.Get());
    if (UI::UiHeroCardView* card = _shardsCard.Get())
        card->SetTexts(UiFormat::Thousands(LocalPlayerCache::Shards()), _shardsLabel);
    const bool can = CanDeposit();
    // The exchange controls and the note about too little silver replace each other, so one of the
    // two is active at a time.
    if (_exchangeRoot.Get()) _exchangeRoot->SetActive(can);
    if (_emptyNote.Get()) _emptyNote->SetActive(!can);
    RenderPreview();
}

void BankMenuController::SetBalanceTexts(std::int64_t silver, std::int64_t gold) {
    if (UI::UiHeroCardView* card = _carriedCard.Get()) card->SetTexts(UiFormat::Thousands(silver), _carriedLabel);
    if (UI::UiHeroCardView* card = _vaultCard.Get()) card->SetTexts(UiFormat::Thousands(gold), _vaultLabel);
}

void BankMenuController::AnimateBalances(std::int64_t silver, std::int64_t gold) {
    if (_countUp) StopRoutine(_countUp);
    _countUp.Reset();
    // Writes the balances directly when there is no earlier pair to count from, or when this
    // component is not active to run a routine.
    if (_shownSilver < 0 || _shownGold < 0 || !IsActiveAndEnabled()) {
        _shownSilver = silver;
        _shownGold = gold;
        SetBalanceTexts(silver, gold);
        return;
    }
    _countUp = StartRoutine(CountUp(_shownSilver, _shownGold, silver, gold));
}

engine::Routine BankMenuController::CountUp(std::int64_t fromSilver, std::int64_t fromGold, std::int64_t toSilver,
                                            std::int64_t toGold) {
    float t = 0.0f;
    while (t < 1.0f) {
        // Unscaled time keeps the count running at its normal pace when game time is slowed or
        // paused.
        t = std::min(1.0f, t + engine::Time::UnscaledDeltaTime() / CountUpSec);
        // Eases out, fast at first and slow at the end: at t 0.5 e is 0.75, so a count from 1,000
        // to 2,000 already shows 1,750.
        const float e = std::clamp(1.0f - (1.0f - t) * (1.0f - t), 0.0f, 1.0f);
        const auto at = [e](std::int64_t from, std::int64_t to) {
            return static_cast<std::int64_t>(static_cast<float>(from) +
                                             e * (static_cast<float>(to) - static_cast<float>(from)));
        };
        SetBalanceTexts(at(fromSilver, toSilver), at(fromGold, toGold));
        co_await engine::NextFrame{};
    }
    // Ends on the exact integers, since the float steps above cannot hold every large balance
    // precisely.
    _shownSilver = toSilver;
    _shownGold = toGold;
    SetBalanceTexts(toSilver, toGold);
    _countUp.Reset();
}

// --- the sale ---

void BankMenuController::Deposit() {
    UI::AmountSliderView* picker = _slider.Get();
    // Checks again at the click, because the button reflects the silver and the map as they were
    // when it was last rendered.
    if (!picker || !CanDeposit() || !InSafeHaven()) return;
    if (Network::BankClientState::SendDeposit(Network::Packets::SellItemId::Silver, picker->Value()))
        RenderDepositState();
}

void BankMenuController::OnDepositResult(const Network::Packets::ActionResult& result) {
    // Success closes the window without a message. A failure shows its reason and leaves an open
    // window as it is, with the buttons updated for another try.
    if (result.Ok) {
        if (IsOpen()) HideInternal();
        return;
    }
    UI::ResultDialog::Show(State::ActionResultHub::Text(result));
    if (IsOpen()) RenderDepositState();
}

void BankMenuController::OnWalletChanged() {
    // A closed window can skip this, as EnsureVisible reads the current balances when it opens.
    if (!IsOpen()) return;
    // Comes before Render, whose preview divides the slider's value.
    KeepSlider();
    Render();
}

void BankMenuController::OnLocaleChanged() {
    if (!IsOpen()) return;
    ApplyLocalization();
    Render();
}

void BankMenuController::Update() {
    // Polled ahead of the open check, so that a request left unanswered is reported even if the
    // window was closed meanwhile.
    if (Network::BankClientState::TakeTimedOut()) {
        UI::ResultDialog::Show(Loc::L("common.no_response"));
        if (IsOpen()) RenderDepositState();
    }
    if (!IsOpen()) return;
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // Escape is left alone while a confirm dialog is open or the player is typing in chat, so one
    // press does not close this window as well.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !UI::ConfirmDialog::IsOpen() &&
        !Hud::ChatController::IsTyping())
        HideInternal();
}

void BankMenuController::OnDestroy() {
    // These events outlive the window, and a handler left behind would call into a destroyed
    // controller at the next balance update or deposit result.
    LocalPlayerCache::OnUpdated.Unsubscribe(_walletToken);
    Network::BankClientState::DepositResult.Unsubscribe(_resultToken);
    if (UI::AmountSliderView* picker = _slider.Get()) picker->OnChanged.Unsubscribe(_pickerToken);
    if (_subscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _subscribed = false;
    ForgetInstance(this);
}

}  // namespace QELT::Economy
