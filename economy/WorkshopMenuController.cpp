/*
 * Shows one row per workshop line with its value, the next value and the price, and sells the next
 * step. A click runs ConfirmBuy and, once confirmed, Buy, which sends the request; the result
 * returns through WorkshopClientState::Changed to OnWorkshopChanged, while Update reports a
 * request that timed out. Render reads step, discount, gold and silver afresh from the shared
 * client states, whose change events call it while the window is open. InitOnce makes the rows and
 * the subscriptions, and OnDestroy must release the latter because the handlers capture this.
 */
#include "economy/WorkshopMenuController.h"

#include "economy/TomeText.h"

#include <algorithm>
#include <cmath>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/input/Keyboard.h"
#include "state/LocalPlayerCache.h"
#include "state/RuneClientState.h"
#include "state/TutorialHintClientState.h"
#include "state/WorkshopClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/LocFormat.h"
#include "ui/ResultDialog.h"
#include "ui/UIManager.h"
#include "ui/UiFormat.h"
#include "ui/UiTextStyle.h"
#include "ui/UiTooltip.h"

namespace QELT::UI::Workshop {
namespace {

using State::WorkshopCatalog;
using State::WorkshopClientState;
using State::WorkshopLine;
using State::WorkshopResult;

std::string LineKey(WorkshopLine line) {
    const auto i = static_cast<std::size_t>(line);
    // A value outside the table gives an empty key instead of a read past its end; a negative one
    // turns into a huge index and is caught too.
    return i < WorkshopCatalog::LineKeys.size() ? std::string(WorkshopCatalog::LineKeys[i]) : std::string();
}

std::string Decimal2(double v) {
    return TomeText::Decimal2(v);
}

}  // namespace

// --- the row ---------------------------------------------------------------------------------------------

void WorkshopLineRowView::Awake() {
    if (RectButtonView* b = _buyButton.Get(); b && b->Button())
        b->Button()->Clicked.Subscribe([this] {
            // Read at click time, so Bind can replace the action on every redraw without
            // subscribing again.
            if (_onBuy) _onBuy();
        });
}

void WorkshopLineRowView::SetIcon(const engine::ui::SpriteRef& sprite) {
    // Without a sprite the row keeps the icon it already has.
    if (_icon.Get() && sprite) _icon->SetSprite(sprite);
}

// Called again for the same row on every Render, so it sets each part both ways: whatever a
// finished line hides must come back if the row is bound to an unfinished one.
void WorkshopLineRowView::Bind(const std::string& name, const std::string& value, const std::string& tooltip,
                               std::int32_t step, std::int32_t maxSteps, std::int64_t price, bool goldOk, bool silverOk,
                               bool busy, const std::string& buyLabel, const std::string& maxedLabel,
                               std::function<void()> onBuy) {
    _onBuy = std::move(onBuy);
    // Only stored here; OnPointerEnter hands it over at the next hover.
    _tooltip = tooltip;
    if (_nameLabel.Get()) _nameLabel->SetText(name);
    if (_valueLabel.Get()) _valueLabel->SetText(value);
    if (_stepsLabel.Get()) _stepsLabel->SetText(std::to_string(step) + "/" + std::to_string(maxSteps));
    for (std::size_t i = 0; i < _stepSegments.size(); ++i) {
        engine::ui::Image* pip = _stepSegments[i].Get();
        if (!pip) continue;
        const auto index = static_cast<std::int32_t>(i);
        // With eight segments, maxSteps 5 and step 2, segments 0 and 1 are coloured done, 2 to 4
        // future, and 5 to 7 are hidden. If there are fewer segments than steps, only the text
        // above tells the full count.
        pip->GetObject().SetActive(index < maxSteps);
        if (index < maxSteps) pip->SetColor(index < step ? _stepDone : _stepFuture);
    }
    // Decides between the two looks of the row: price and button while a step is left, the maxed
    // label once step reaches maxSteps.
    const bool buyable = step < maxSteps;
    if (_priceRoot.Get()) _priceRoot->SetActive(buyable);
    if (_maxedLabel.Get()) {
        _maxedLabel->GetObject().SetActive(!buyable);
        _maxedLabel->SetText(maxedLabel);
    }
    if (RectButtonView* b = _buyButton.Get()) {
        b->GetObject().SetActive(buyable);
        b->SetLabel(buyLabel);
        // The same price is due in gold and in silver, so both must cover it: at a price of 100,
        // with 150 gold and 80 silver, the button stays grey.
        b->SetInteractable(buyable && goldOk && silverOk && !busy);
    }
    // A finished line keeps its old amounts, as their root is hidden above.
    if (buyable) {
        if (_goldAmount.Get()) {
            _goldAmount->SetText(UiFormat::Thousands(price));
            // Each amount is dimmed on its own, which shows the player the currency that falls
            // short.
            UiTextStyle::SetDimmed(_goldAmount.Get(), !goldOk, _goldBase);
        }
        if (_silverAmount.Get()) {
            _silverAmount->SetText(UiFormat::Thousands(price));
            UiTextStyle::SetDimmed(_silverAmount.Get(), !silverOk, _silverBase);
        }
    }
}

void WorkshopLineRowView::OnPointerEnter(engine::ui::PointerEventData& e) {
    if (!_tooltip.empty()) UiTooltip::Request(this, _tooltip, &e);
}
void WorkshopLineRowView::OnPointerExit(engine::ui::PointerEventData&) {
    UiTooltip::Cancel(this);
}
// Covers a row switched off under the pointer, when an exit event may not come.
void WorkshopLineRowView::OnDisable() {
    UiTooltip::Cancel(this);
}

// --- the window ------------------------------------------------------------------------------------------

void WorkshopMenuController::Show() {
    WorkshopMenuController* w = EnsureInstance();
    if (!w) return;
    w->EnsureVisible();
    // Reported on every Show that gets a window, even one that was already open.
    Network::TutorialHintClientState::ReportAction(Network::TutorialActions::WorkshopOpened);
}
void WorkshopMenuController::Close() {
    if (IsOpen()) Instance()->HideInternal();
}

void WorkshopMenuController::InitOnce() {
    // A second pass would add a second set of rows and lose the tokens of the first subscriptions.
    if (_inited) return;
    _inited = true;
    if (WindowFrameView* frame = _frame.Get())
        if (engine::ui::Button* close = frame->CloseButton()) close->Clicked.Subscribe([this] { HideInternal(); });
    // Not tied to an open window, unlike the next two, because a result must reach the player even
    // after the window was closed.
    _workshopToken = WorkshopClientState::Changed.Subscribe([this] { OnWorkshopChanged(); });
    // The rune state supplies the discount level, and the player cache below supplies gold and
    // silver; a change in either can alter prices or what is affordable.
    _runeToken = State::RuneClientState::Changed.Subscribe([this] {
        if (IsOpen()) Render();
    });
    _playerToken = State::LocalPlayerCache::OnUpdated.Subscribe([this] {
        if (IsOpen()) Render();
    });
    engine::Localisation& loc = engine::Localisation::Instance();
    if (_subscribed) loc.OnLocaleChanged.Unsubscribe(_localeToken);
    _localeToken = loc.OnLocaleChanged.Subscribe([this](const std::string&) { ApplyLocalization(); });
    _subscribed = true;
    BuildRows();
    // Starts hidden, so the first EnsureVisible fills in the texts.
    if (_root.Get()) _root->SetActive(false);
}

void WorkshopMenuController::BuildRows() {
    if (!_rowsRoot.Get() || !_rowPrefab) return;
    // The order matters: Render turns a row's index in _rows back into its line.
    for (std::int32_t line = 0; line < WorkshopCatalog::LineCount; ++line) {
        engine::Object* o = engine::Instantiate(*_rowPrefab, &_rowsRoot->GetObject());
        if (!o) continue;
        o->SetName("WorkshopRow_" + LineKey(static_cast<WorkshopLine>(line)));
        auto* row = o->GetComponent<WorkshopLineRowView>();
        if (!row) row = o->AddComponent<WorkshopLineRowView>();
        // There may be fewer icons than lines; the rest keep the icon of the template.
        if (static_cast<std::size_t>(line) < _lineIcons.size())
            row->SetIcon(_lineIcons[static_cast<std::size_t>(line)]);
        _rows.push_back(row);
    }
}

void WorkshopMenuController::EnsureVisible() {
    // Must be read before the root is activated. A missing root counts as hidden, so the texts are
    // then set on every call.
    const bool wasHidden = !_root.Get() || !_root->ActiveSelf();
    GetObject().SetAsLastSibling();
    if (_root.Get()) _root->SetActive(true);
    ExclusiveWindows::NotifyOpening(this);
    if (wasHidden) ApplyLocalization();
}

void WorkshopMenuController::HideInternal() {
    ExclusiveWindows::NotifyClosed(this);
    // Takes the question asked by ConfirmBuy away with the window; the owner must be the same one
    // that is passed there.
    ConfirmDialog::Close(DialogOwner(this));
    if (_root.Get()) _root->SetActive(false);
}

void WorkshopMenuController::CloseExclusive() {
    HideInternal();
}

void WorkshopMenuController::ApplyLocalization() {
    if (WindowFrameView* frame = _frame.Get())
        if (engine::ui::Text* title = frame->Title()) title->SetText(Loc::L("workshop.menu_title"));
    if (_hintText.Get()) _hintText->SetText(Loc::L("workshop.menu_hint"));
    if (_loadingText.Get()) _loadingText->SetText(Loc::L("workshop.loading"));
    // The rows carry localised texts as well, so a locale change has to rebuild them too.
    Render();
}

std::string WorkshopMenuController::FormatValue(WorkshopLine line, std::int32_t step) {
    switch (line) {
    case WorkshopLine::TomeDamage:
        // The three parts of the format serve positive, negative and zero values, the negative one
        // with a real minus sign instead of a hyphen: 1 gives "+1.0", -2.5 gives "−2.5" and 0
        // gives "0" in the invariant culture.
        return LocFormat::Number(static_cast<double>(WorkshopCatalog::TomeDamageRangeDelta(step)), "+0.0#;\u22120.0#;0",
                                 TomeText::Culture());
    case WorkshopLine::TomeRange:
        return Loc::L("rune.percent",
                      LocFormat::Number(static_cast<std::int64_t>(WorkshopCatalog::TomeRangeDamagePct(step)),
                                        "+0;\u22120;0", TomeText::Culture()));
    default:
        return {};
    }
}

std::string WorkshopMenuController::FormatValueWithNext(WorkshopLine line, std::int32_t step, std::int32_t maxSteps) {
    std::string value = FormatValue(line, step);
    // At step 2 of 5 the value of step 2 is followed by that of step 3 in its own colour; at 5 of
    // 5 the value stands alone, so no step past the last is looked up.
    if (step < maxSteps)
        value += " <color=#" + std::string(NextValueHex) + ">\u203A " + FormatValue(line, step + 1) + "</color>";
    return value;
}

std::string WorkshopMenuController::Tooltip(WorkshopLine line) {
    const std::string key = LineTextKey(line) + ".tooltip";
    const std::int32_t max = WorkshopCatalog::MaxSteps(line);
    switch (line) {
    case WorkshopLine::TomeDamage: {
        const float d0 = WorkshopCatalog::TomeDamageRangeDelta(0);
        // The second number is the penalty before any upgrade, the third what the first step takes
        // off it, the last what remains at the end. Were the deltas -3 at step 0 and -2.5 at step
        // 1, the text would get 3.0 and 0.5.
        return Loc::L(key, 20, Decimal2(std::fabs(d0)), Decimal2(WorkshopCatalog::TomeDamageRangeDelta(1) - d0), max,
                      Decimal2(std::fabs(WorkshopCatalog::TomeDamageRangeDelta(max))));
    }
    case WorkshopLine::TomeRange: {
        // All three are cut to whole numbers before the subtraction, so the gain agrees with the
        // figures shown: -20 and -17.5 become -20 and -17, which gives 20 and 3.
        const auto p0 = static_cast<std::int32_t>(WorkshopCatalog::TomeRangeDamagePct(0));
        const auto p1 = static_cast<std::int32_t>(WorkshopCatalog::TomeRangeDamagePct(1));
        const auto pm = static_cast<std::int32_t>(WorkshopCatalog::TomeRangeDamagePct(max));
        return Loc::L(key, Decimal2(2.5), std::abs(p0), p1 - p0, max, std::abs(pm));
    }
    // An empty text means no tooltip, unless Render puts the exchange hint in its place.
    default:
        return {};
    }
}

std::string WorkshopMenuController::ResultTextKey(WorkshopResult result) {
    return "workshop.result." + ResultKey(result);
}

std::string WorkshopMenuController::LineTextKey(WorkshopLine line) {
    return "workshop.line." + LineKey(line);
}

std::string WorkshopMenuController::ResultKey(WorkshopResult result) {
    switch (result) {
    case WorkshopResult::NotInSafeHaven:
        return "not_in_safe_haven";
    case WorkshopResult::Maxed:
        return "maxed";
    case WorkshopResult::StepChanged:
        return "step_changed";
    case WorkshopResult::PriceChanged:
        return "price_changed";
    case WorkshopResult::NotEnoughGold:
        return "not_enough_gold";
    case WorkshopResult::NotEnoughSilver:
        return "not_enough_silver";
    // Results without a key of their own, including numbers the enum does not know, share the
    // general failure text.
    default:
        return "failed";
    }
}

void WorkshopMenuController::Render() {
    const bool has = WorkshopClientState::HasData();
    if (_loadingText.Get()) _loadingText->GetObject().SetActive(!has);
    if (_rowsRoot.Get()) _rowsRoot->GetObject().SetActive(has);
    // Until the workshop data has arrived only the loading text shows, and the rows keep whatever
    // they held.
    if (!has) return;
    const std::int32_t discount = State::RuneClientState::DiscountLevel();
    const std::int64_t gold = State::LocalPlayerCache::Gold();
    const std::int64_t silver = State::LocalPlayerCache::Silver();
    const bool busy = WorkshopClientState::InFlight();
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        WorkshopLineRowView* row = _rows[i].Get();
        if (!row) continue;
        const auto line = static_cast<WorkshopLine>(i);
        const std::int32_t s = WorkshopClientState::StepOf(line);
        const std::int32_t max = WorkshopCatalog::MaxSteps(line);
        // The price is that of the next step, s + 1. On a finished line this lies past the last
        // step, and Bind does not show it.
        const std::int64_t price = WorkshopCatalog::PriceFor(line, s + 1, discount);
        std::string tooltip = Tooltip(line);
        // The hint needs three things: too little gold, a step still to buy, and a shortfall that
        // an exchange can cover. Too little silver alone does not bring it.
        if (gold < price && s < max && WorkshopClientState::AffordableWithExchange(price, price, gold, silver)) {
            const std::string hint = Loc::L("workshop.exchange_hint");
            tooltip = tooltip.empty() ? hint : tooltip + "\n\n" + hint;
        }
        const std::string lineKey = LineTextKey(line);
        // The buy action captures the step and price drawn in this row, so the question and the
        // request carry what the player saw, even if the discount changes while the dialog is
        // open.
        row->Bind(Loc::L(lineKey), Loc::L(lineKey + ".desc", FormatValueWithNext(line, s, max)), tooltip, s, max, price,
                  gold >= price, silver >= price, busy, Loc::L("workshop.buy"), Loc::L("workshop.maxed"),
                  [this, line, s, max, price] { ConfirmBuy(line, s, max, price); });
    }
}

// step is the one already reached, and the question names the one after it: at 2 of 5 the player
// is asked about step 3 of 5.
void WorkshopMenuController::ConfirmBuy(WorkshopLine line, std::int32_t step, std::int32_t maxSteps,
                                        std::int64_t price) {
    // Tested here as well as in Bind, because a row shows only what was true at the last Render.
    if (WorkshopClientState::InFlight()) return;
    // The answer comes later, when the window may be gone, so the handler keeps a Ref and tests it
    // before buying.
    engine::Ref<WorkshopMenuController> self(this);
    // A confirmation that cannot be shown counts as declined (the dialog runs no confirm then).
    ConfirmDialog::Show(
        Loc::L("workshop.confirm", Loc::L(LineTextKey(line)), step + 1, maxSteps, UiFormat::Thousands(price)),
        [self, line, step, price] {
            if (WorkshopMenuController* w = self.Get()) w->Buy(line, step, price);
        },
        Loc::L("workshop.buy"), {}, DialogOwner(this));
}

void WorkshopMenuController::Buy(WorkshopLine line, std::int32_t step, std::int64_t price) {
    // A request that was not sent changes nothing on screen; after one that was, the rows are
    // redrawn so that they pick up InFlight().
    if (WorkshopClientState::SendUpgrade(line, step + 1, price)) Render();
}

void WorkshopMenuController::OnWorkshopChanged() {
    const WorkshopResult r = WorkshopClientState::LastResult();
    // Results 0 and 1 pass without a dialog and those from 2 up show their text, so the numeric
    // order of the enum matters here.
    if (static_cast<std::uint8_t>(r) >= 2) ResultDialog::Show(Loc::L(ResultTextKey(r)));
    if (IsOpen()) Render();
}

void WorkshopMenuController::Update() {
    // Comes before the IsOpen test, so a request left unanswered is reported even if the window
    // has been closed since.
    if (WorkshopClientState::TakeTimedOut()) {
        ResultDialog::Show(Loc::L("common.no_response"));
        if (IsOpen()) Render();
    }
    if (!IsOpen()) return;
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // An open confirmation takes Escape first; the window closes only on a press made without one.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !ConfirmDialog::IsOpen()) HideInternal();
}

void WorkshopMenuController::OnDestroy() {
    // The events are static and go on after this window, so a handler left behind would run on a
    // destroyed object.
    WorkshopClientState::Changed.Unsubscribe(_workshopToken);
    State::RuneClientState::Changed.Unsubscribe(_runeToken);
    State::LocalPlayerCache::OnUpdated.Unsubscribe(_playerToken);
    if (_subscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _subscribed = false;
    ForgetInstance(this);
}

}  // namespace QELT::UI::Workshop
