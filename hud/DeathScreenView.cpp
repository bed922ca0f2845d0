/*
 * Runs one showing of the death overlay: Init connects the button, Show resets the state,
 * subscribes to locale, wallet and rune changes and starts the countdown routine. The events only
 * rewrite texts and the cost row. A click sends the respawn request and locks the button, which
 * Update unlocks after the timeout. Release undoes what Show started, and OnDestroy also drops the
 * click.
 */
#include "hud/DeathScreenView.h"

#include <cmath>
#include <string>

#include "engine/Localisation.h"
#include "engine/Time.h"
#include "maps/MapTileLoader.h"
#include "state/CombatClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/RuneCatalog.h"
#include "state/RuneClientState.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UiFormat.h"
#include "ui/UiShaderEffects.h"

namespace QELT::Hud {

namespace {

constexpr std::int32_t SafePortMapId = 1;

// Rounds up, so 14.2 shows as 15 and 0 appears only once no time is left; negative values give 0.
int Ceiling(float seconds) {
    return std::max(0, static_cast<int>(std::ceil(seconds)));
}

}  // namespace

// The division drops the remainder: 1239 silver gives 123 before the discount, and less than 10
// silver gives 0, which hides the cost row.
std::int64_t DeathScreenView::Fee() {
    if (Network::IslandBattleMatchClientState::InMatch()) return 0;
    const std::int64_t tenth = State::LocalPlayerCache::Silver() / 10;
    return State::RuneCatalog::ApplyDiscount(tenth, State::RuneClientState::DiscountLevel());
}

void DeathScreenView::Init() {
    // A second subscription would call OnSafePort twice per click and lose the first token.
    if (_initialized) return;
    _initialized = true;
    if (UI::RectButtonView* view = safePortButton.Get()) {
        if (engine::ui::Button* button = view->Button())
            _clickToken = button->Clicked.Subscribe([this] { OnSafePort(); });
    }
    ApplyLocalization();
}

// Runs again on every locale change. Each label's present text is handed in beside its key, and
// the battle state is read anew to pick between the two sets of keys.
void DeathScreenView::ApplyLocalization() {
    const bool inMatch = Network::IslandBattleMatchClientState::InMatch();
    if (engine::ui::Text* title = titleText.Get()) title->SetText(UI::Loc::LOr("death.title", title->GetText()));
    if (engine::ui::Text* info = infoText.Get()) {
        const std::string mapName = Maps::MapTileLoader::GetDisplayName(SafePortMapId);
        info->SetText(UI::Loc::LOr(inMatch ? "death.ib_respawn_info" : "death.respawn_info", info->GetText(), mapName));
    }
    if (UI::RectButtonView* view = safePortButton.Get()) {
        const engine::ui::Text* label = view->Label();
        const std::string current = label ? label->GetText() : std::string();
        view->SetLabel(UI::Loc::LOr(inMatch ? "death.ib_respawn_port" : "death.respawn_port", current));
    }
}

void DeathScreenView::Subscribe() {
    if (_subscribed) return;
    _subscribed = true;
    _localeToken =
        engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) { ApplyLocalization(); });
    _walletToken = State::LocalPlayerCache::OnUpdated.Subscribe([this] { UpdateCostRow(); });
    _runeToken = State::RuneClientState::Changed.Subscribe([this] { UpdateCostRow(); });
}

// May be called repeatedly: the flag keeps the tokens from being given back twice. The click
// subscription is left alone, since it belongs to Init and lasts until OnDestroy.
void DeathScreenView::Release() {
    if (_countdown) StopRoutine(_countdown);
    _countdown.Reset();
    if (_subscribed) {
        engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
        State::LocalPlayerCache::OnUpdated.Unsubscribe(_walletToken);
        State::RuneClientState::Changed.Unsubscribe(_runeToken);
    }
    _subscribed = false;
}

void DeathScreenView::OnDestroy() {
    // The handlers capture this object, so they must be gone before it is.
    Release();
    if (UI::RectButtonView* view = safePortButton.Get()) {
        if (engine::ui::Button* button = view->Button()) button->Clicked.Unsubscribe(_clickToken);
    }
}

void DeathScreenView::UpdateCostRow() {
    engine::Object* row = costRow.Get();
    if (!row) return;
    const std::int64_t fee = Fee();
    row->SetActive(fee > 0);
    if (fee > 0) {
        if (engine::ui::Text* amount = costAmountText.Get()) amount->SetText(UI::UiFormat::Thousands(fee));
    }
}

void DeathScreenView::Show(float countdownSec) {
    if (_countdown) return;
    _choiceSent = false;
    _sentAt = -1.0f;
    _countdownSec = std::isnan(countdownSec) ? 0.0f : std::max(0.0f, countdownSec);
    if (UI::RectButtonView* view = safePortButton.Get()) view->SetInteractable(true);
    Subscribe();
    ApplyLocalization();
    UpdateCostRow();
    // Ceiling never returns a negative number, so -1 forces the first write even when the new
    // showing starts with the number the last one ended on.
    _shownNumber = -1;
    WriteCountdown(Ceiling(_countdownSec));
    // The ring must begin before the routine starts, because the routine reads its remaining time
    // from the ring.
    if (UI::UiRadialCountdownFx* ring = countdownRing.Get()) ring->Begin(_countdownSec, false);
    _countdown = StartRoutine(Countdown());
}

void DeathScreenView::WriteCountdown(int number) {
    if (number == _shownNumber) return;
    _shownNumber = number;
    if (engine::ui::Text* text = countdownText.Get()) text->SetText(std::to_string(number));
}

engine::Routine DeathScreenView::Countdown() {
    float remaining = _countdownSec;
    WriteCountdown(Ceiling(remaining));
    while (remaining > 0.0f) {
        co_await engine::NextFrame{};
        const UI::UiRadialCountdownFx* ring = countdownRing.Get();
        // The ring's own clock leads when there is one, so number and ring can't drift apart;
        // without it the routine counts down in game time.
        remaining = ring ? ring->Remaining() : remaining - engine::Time::DeltaTime();
        WriteCountdown(Ceiling(remaining));
    }
    WriteCountdown(0);
    _countdown.Reset();
}

// The flag is set before sending, so further clicks are ignored until Update clears it: a request
// sent at 100.0 unlocks the button at 105.0. The countdown isn't touched and plays no part in when
// the button can be used.
void DeathScreenView::OnSafePort() {
    if (_choiceSent) return;
    _choiceSent = true;
    _sentAt = engine::Time::UnscaledTime();
    if (UI::RectButtonView* view = safePortButton.Get()) view->SetInteractable(false);
    State::RespawnClientState::SendRespawn();
}

void DeathScreenView::Update() {
    // A request without an answer gives the button back.
    if (!_choiceSent || engine::Time::UnscaledTime() - _sentAt < RequestTimeoutSec) return;
    _choiceSent = false;
    _sentAt = -1.0f;
    if (UI::RectButtonView* view = safePortButton.Get()) view->SetInteractable(true);
}

}  // namespace QELT::Hud
