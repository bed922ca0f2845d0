/*
 * Keeps small HUD controls in step with client state. The network line and the frame rate are
 * pulled in Update, which first compares values or counts down so that the text is not rebuilt
 * each frame. The cheat button is pushed instead: a change event runs Refresh, while a click only
 * sends a packet. Handlers that capture a component are tracked by token and flag, so a teardown
 * without a setup does nothing.
 */
#include "hud/StatusWidgets.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Time.h"
#include "net/NetworkClient.h"
#include "state/AdminCheatClientState.h"
#include "ui/Loc.h"
#include "ui/UiHoverFx.h"

namespace QELT::Hud {

// --- NetworkInfoUI --------------------------------------------------------------------

std::string NetworkInfoUI::FormatLoss(std::int32_t percent) {
    // Negative input prints as dashes; otherwise 0 stays plain, 1 to 4 take the warning colour,
    // and 5 or more the bad one.
    if (percent < 0) return "--";
    if (percent < LossWarnPercent) return engine::Format("{0}%", percent);
    const std::string_view color = percent < LossBadPercent ? LossWarnColor : LossBadColor;
    return engine::Format("<color={0}>{1}%</color>", color, percent);
}

std::string NetworkInfoUI::Compose(std::string_view pingLabel, std::string_view lossLabel, std::int32_t ping,
                                   std::int32_t loss) {
    std::string line = ping < 0 ? std::string(pingLabel) + ": --" : engine::Format("{0}: {1}ms", pingLabel, ping);
    return line + "  " + std::string(lossLabel) + ": " + FormatLoss(loss);
}

void NetworkInfoUI::OnEnable() {
    // Empty labels make Update look the words up again, and the Unshown ping makes its comparison
    // fail even if neither number moved. Resetting one of the two shown values is enough, since
    // both must match for Update to return early.
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        _pingLabel.clear();
        _lossLabel.clear();
        _shownPing = Unshown;
    });
    _localeSubscribed = true;
}

void NetworkInfoUI::OnDisable() {
    if (_localeSubscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _localeSubscribed = false;
}

void NetworkInfoUI::Update() {
    engine::ui::Text* text = pingText.Get();
    if (!text) return;
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    const bool connected = client && client->IsConnected();
    if (text->GetObject().ActiveSelf() != connected) text->GetObject().SetActive(connected);
    if (!connected) return;
    const std::int32_t ping = client->CurrentPing();
    const std::int32_t loss = client->CurrentPacketLoss();
    if (ping == _shownPing && loss == _shownLoss) return;
    _shownPing = ping;
    _shownLoss = loss;
    if (_pingLabel.empty()) _pingLabel = UI::Loc::L("hud.net_ping");
    if (_lossLabel.empty()) _lossLabel = UI::Loc::L("hud.net_loss");
    text->SetText(Compose(_pingLabel, _lossLabel, ping, loss));
}

// --- FPSDisplay -----------------------------------------------------------------------

std::int32_t FPSDisplay::RateOf(float dt) {
    // Written as a negation so that NaN, for which the comparison is false, also returns 0 instead
    // of reaching the division.
    if (!(dt > 0.0f)) return 0;
    return static_cast<std::int32_t>(std::nearbyint(1.0 / static_cast<double>(dt)));
}

void FPSDisplay::Start() {
    _fpsAvgTimeLeft = AverageWindowSec;
    _fpsDisplayTimeLeft = fpsUpdateInterval;
}

void FPSDisplay::Update() {
    engine::ui::Text* text = fpsText.Get();
    if (!text) return;
    if (!text->GetObject().ActiveSelf()) text->GetObject().SetActive(true);
    const float dt = engine::Time::DeltaTime();
    _currentFps = RateOf(dt);
    _fpsAccumulator += _currentFps;
    ++_fpsFrames;
    // The window restarts instead of sliding: once its time is used up, sum and count go back to
    // zero and the average builds up again from the next frame.
    _fpsAvgTimeLeft -= dt;
    if (_fpsAvgTimeLeft <= 0.0f) {
        _fpsAccumulator = 0.0;
        _fpsFrames = 0;
        _fpsAvgTimeLeft = AverageWindowSec;
    }
    _fpsDisplayTimeLeft -= dt;
    if (_fpsDisplayTimeLeft > 0.0f) return;
    // The count is 0 when the window ended in this same frame, so the current rate stands in and
    // nothing is divided by zero. The average is of per-frame rates, not of frames over time:
    // frames of 20 ms and 10 ms give (50 + 100) / 2 = 75.
    _avgFps = _fpsFrames > 0 ? static_cast<std::int32_t>(std::nearbyint(_fpsAccumulator / _fpsFrames)) : _currentFps;
    text->SetText(engine::Format("FPS: {0} ({1} avg)", _currentFps, _avgFps));
    _fpsDisplayTimeLeft = fpsUpdateInterval;
}

// --- AdminCheatToggleButton -----------------------------------------------------------

void AdminCheatToggleButton::Awake() {
    engine::ui::Button* b = button.Get();
    if (!b) return;
    if (auto* glyph = b->GetComponent<UI::UiGlyphButton>()) {
        glyph->ActiveProvider = [this] { return State::AdminCheatClientState::IsOn(cheat); };
    } else {
        engine::Object* iconObject = b->GetObject().FindChild("VisualRoot/CenterIcon");
        if (!iconObject) iconObject = b->GetObject().FindChild("Icon");
        _icon = iconObject ? iconObject->GetComponent<engine::ui::Image>() : nullptr;
    }
    _clickToken = b->Clicked.Subscribe([this] { OnClick(); });
    _changedToken = State::AdminCheatClientState::Changed.Subscribe([this] { Refresh(); });
    // Set only after both subscriptions exist, so when Awake returns early for want of a button,
    // OnDestroy has nothing to undo.
    _wired = true;
    Refresh();
}

void AdminCheatToggleButton::OnDestroy() {
    if (!_wired) return;
    // The button may already be gone here, but the handler on the shared Changed event captures
    // this component and has to be removed in any case.
    if (engine::ui::Button* b = button.Get()) b->Clicked.Unsubscribe(_clickToken);
    State::AdminCheatClientState::Changed.Unsubscribe(_changedToken);
    _wired = false;
}

void AdminCheatToggleButton::Refresh() {
    engine::ui::Button* b = button.Get();
    if (!b) return;
    const bool admin = State::AdminCheatClientState::IsAdmin();
    if (b->GetObject().ActiveSelf() != admin) b->GetObject().SetActive(admin);
    if (engine::ui::Image* icon = _icon.Get()) {
        icon->SetColor(State::AdminCheatClientState::IsOn(cheat) ? onColor : offColor);
    }
}

void AdminCheatToggleButton::OnClick() {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    if (!client) return;
    Network::Packets::AdminCheatToggle toggle;
    toggle.Cheat = cheat;
    // Asks for the opposite of the last state known here. Nothing local is flipped, so two clicks
    // before that state updates send the same request twice.
    toggle.Enable = State::AdminCheatClientState::IsOn(cheat) ? 0 : 1;
    client->Send(Network::PacketType::AdminCheatToggle, toggle);
}

}  // namespace QELT::Hud
