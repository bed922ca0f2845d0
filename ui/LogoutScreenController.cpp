/*
 * Runs the logout overlay from server events and unscaled time. Show subscribes to the client's
 * logout events, sends the request and starts the clock; Update counts down, switches to a waiting
 * text at zero and gives up after the grace period. Completion by the server disconnects and loads
 * the login scene, while a cancellation, a button click or the time-out ends in Hide. Flags guard
 * the network and locale subscriptions, so unsubscribing without one does nothing.
 */
#include "ui/LogoutScreenController.h"

#include <cmath>
#include <string>

#include "engine/Localisation.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "ui/ButtonLabel.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "ui/UiParts.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::UI {

using Network::NetworkClient;

void LogoutScreenController::RegisterDefaultTemplate() {
    // A template already available under this path is kept, so repeated calls register nothing
    // new.
    if (engine::Resources::LoadTemplate(TemplatePath)) return;
    engine::Resources::RegisterTemplate(std::string(TemplatePath), [](engine::Object& root) {
        Parts::FillParent(root);
        auto* c = root.AddComponent<LogoutScreenController>();
        engine::Object* overlay = Parts::Panel(&root, "Overlay", {0, 0, 0, 0.6f});
        c->overlayRoot = overlay;
        c->countdownText = Parts::Label(overlay, "Countdown", {0, 40}, {300, 80});
        c->subLabel = Parts::Label(overlay, "SubLabel", {0, -20}, {600, 40});
        c->cancelButton = Parts::Button(overlay, "CancelButton", {0, -90}, {220, 56}, "Cancel");
        c->closeButton = Parts::Button(overlay, "CloseButton", {320, 200}, {48, 48}, "X");
        Looks::LogoutScreen(*overlay);
    });
}

void LogoutScreenController::Init() {
    // A repeated Init must not subscribe the buttons again, or one click would run the cancel path
    // twice; the texts and the hiding are simply applied anew.
    if (!_wired) {
        _wired = true;
        if (engine::ui::Button* b = closeButton.Get())
            _closeClick = b->Clicked.Subscribe([this] { OnCancelClicked(); });
        if (engine::ui::Button* b = cancelButton.Get())
            _cancelClick = b->Clicked.Subscribe([this] { OnCancelClicked(); });
    }
    ApplyTexts();
    if (engine::Object* root = overlayRoot.Get()) root->SetActive(false);
}

void LogoutScreenController::ApplyTexts() {
    if (engine::ui::Text* label = subLabel.Get()) {
        // The label's current text is passed as the fallback for a key without a translation.
        label->SetText(_inProgressShown ? Loc::LOr("logout_in_progress", label->GetText())
                                        : Loc::LOr("logout_countdown", label->GetText()));
    }
    if (engine::ui::Button* b = cancelButton.Get()) SetButtonLabel(b, Loc::LOr("common.cancel", ButtonLabelText(b)));
}

bool LogoutScreenController::IsVisible() const {
    engine::Object* root = overlayRoot.Get();
    return root && root->ActiveSelf();
}

void LogoutScreenController::Toggle() {
    if (IsVisible()) {
        Hide();
    } else {
        Show();
    }
}

void LogoutScreenController::Show() {
    if (_running) return;
    if (engine::Object* root = overlayRoot.Get()) root->SetActive(true);
    // Cleared before ApplyTexts, which chooses between the countdown and in-progress texts by this
    // flag.
    _inProgressShown = false;
    SubscribeLocale();
    ApplyTexts();
    _remaining = CountdownSec;
    if (engine::ui::Text* text = countdownText.Get()) text->SetText(std::to_string(CountdownSec));
    // Subscribing comes before sending, so the handlers are in place when the server answers.
    SubscribeNetwork();
    const std::int64_t stamp = Network::NetworkTime::StampNowMs();
    NetworkClient* client = NetworkClient::Instance();
    if (client && client->SendLogoutRequest(stamp)) {
        // The own ship stops where it is, stamped with the request's time.
        World::NetworkEntityManager* entities = client->EntityManager();
        if (World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr) {
            own->PredictLocalStop(stamp);
        }
    }
    // The countdown starts even when no request could be sent; with no server answer to come, it
    // then runs into the time-out.
    _running = true;
    _startedAt = engine::Time::UnscaledTimeAsDouble();
}

void LogoutScreenController::Update() {
    if (!_running) return;
    const double elapsed = engine::Time::UnscaledTimeAsDouble() - _startedAt;
    // Flooring the elapsed time rounds the time left up: 0.4 s elapsed shows 10, 9.2 s shows 1,
    // and from 10.0 s on the value is 0 or less.
    const int remaining = CountdownSec - static_cast<int>(std::floor(elapsed));
    if (remaining > 0) {
        if (remaining != _remaining) {
            _remaining = remaining;
            if (engine::ui::Text* text = countdownText.Get()) text->SetText(std::to_string(remaining));
        }
        return;
    }
    // Entered once per logout, on the first frame after the countdown ran out. Setting the flag
    // also makes a later locale change pick the in-progress text.
    if (!_inProgressShown) {
        _remaining = 0;
        _inProgressShown = true;
        if (engine::ui::Text* text = countdownText.Get()) text->SetText("");
        if (engine::ui::Text* label = subLabel.Get()) label->SetText(Loc::LOr("logout_in_progress", label->GetText()));
    }
    // The limit is 10 + 5 = 15 s after Show; until then the overlay stays up and can still be
    // cancelled.
    if (elapsed >= static_cast<double>(CountdownSec + CompleteGraceSec)) {
        _running = false;
        FailLogout();
    }
}

void LogoutScreenController::FailLogout() {
    if (NetworkClient* client = NetworkClient::Instance()) client->SendLogoutCancelRequest();
    // Hide also unsubscribes, so the server's answer to the cancel request just sent does not lead
    // to a second dismissal.
    Hide();
    OnDismissed.Raise();
    ResultDialog::Show(Loc::LOr("logout_failed", "logout_failed"));
}

void LogoutScreenController::OnCancelClicked() {
    if (NetworkClient* client = NetworkClient::Instance()) client->SendLogoutCancelRequest();
    OnDismissed.Raise();
    Hide();
}

void LogoutScreenController::OnServerCancelled(std::uint8_t reason) {
    Hide();
    // Only the dead-ship refusal raises OnDismissed and a dialog; any other reason just closes the
    // overlay.
    if (reason != ReasonRejectedDead) return;
    OnDismissed.Raise();
    ResultDialog::Show(Loc::LOr("logout_failed", "logout_failed"));
}

void LogoutScreenController::OnServerCompleted() {
    // Unsubscribing comes first, so logout events raised during Disconnect would no longer reach
    // this overlay.
    UnsubscribeNetwork();
    StopCountdown();
    if (engine::Object* root = overlayRoot.Get()) root->SetActive(false);
    if (NetworkClient* client = NetworkClient::Instance()) client->Disconnect();
    engine::SceneManager::LoadScene("LoginScene");
}

void LogoutScreenController::StopCountdown() {
    _running = false;
    _inProgressShown = false;
}

void LogoutScreenController::Hide() {
    UnsubscribeNetwork();
    UnsubscribeLocale();
    StopCountdown();
    if (engine::Object* root = overlayRoot.Get()) root->SetActive(false);
}

void LogoutScreenController::SubscribeNetwork() {
    // Dropping an earlier pair first keeps one subscription per event, so an answer is not handled
    // twice after a repeated Show.
    UnsubscribeNetwork();
    NetworkClient* client = NetworkClient::Instance();
    if (!client) return;
    _cancelledToken = client->OnLogoutCancelled.Subscribe([this](std::uint8_t reason) { OnServerCancelled(reason); });
    _completeToken = client->OnLogoutComplete.Subscribe([this] { OnServerCompleted(); });
    _networkSubscribed = true;
}

void LogoutScreenController::UnsubscribeNetwork() {
    if (!_networkSubscribed) return;
    _networkSubscribed = false;
    if (NetworkClient* client = NetworkClient::Instance()) {
        client->OnLogoutCancelled.Unsubscribe(_cancelledToken);
        client->OnLogoutComplete.Unsubscribe(_completeToken);
    }
}

void LogoutScreenController::SubscribeLocale() {
    UnsubscribeLocale();
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        // A hidden overlay needs no update here, since Show applies the texts afresh.
        if (IsVisible()) ApplyTexts();
    });
    _localeSubscribed = true;
}

void LogoutScreenController::UnsubscribeLocale() {
    if (!_localeSubscribed) return;
    _localeSubscribed = false;
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
}

void LogoutScreenController::OnDisable() {
    UnsubscribeNetwork();
}

void LogoutScreenController::OnDestroy() {
    // The handlers capture this object, so both subscriptions have to end before it is gone.
    UnsubscribeNetwork();
    UnsubscribeLocale();
    StopCountdown();
}

}  // namespace QELT::UI
