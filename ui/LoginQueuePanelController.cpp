/*
 * Shows the state of the login queue and lets the player leave it. Open stores the cancel handler,
 * starts the waiting clock and wires the buttons; Update then has Render compare the status
 * sequence number and the whole seconds waited with those last drawn, and rebuild the text only on
 * a difference. A locale change forces a rebuild. Cancel acts only while a handler is stored.
 */
#include "ui/LoginQueuePanelController.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "net/NetworkClient.h"
#include "net/SessionSignals.h"
#include "ui/ButtonLabel.h"
#include "ui/Loc.h"
#include "ui/UiParts.h"

namespace QELT::UI {

void LoginQueuePanelController::RegisterDefaultTemplate() {
    Parts::RegisterModalPanel<LoginQueuePanelController>(
        TemplatePath, {560, 360}, [](LoginQueuePanelController& c, engine::Object* window) {
            c.messageText = Parts::Label(window, "Message", {0, 40}, {520, 200});
            c.cancelButton = Parts::Button(window, "CancelButton", {0, -130}, {220, 56});
            c.closeButton = Parts::Button(window, "CloseButton", {250, 150}, {44, 44}, "X");
        });
}

std::string LoginQueuePanelController::FormatDuration(int seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds < 60) return engine::Format("0:{0:00}", seconds);
    return engine::Format("{0}:{1:00}", seconds / 60, seconds % 60);
}

void LoginQueuePanelController::Awake() {
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe(
        [this](const std::string&) { Render(/*forced=*/true); });
}

void LoginQueuePanelController::OnDestroy() {
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
}

void LoginQueuePanelController::Open(std::function<void()> onCancel) {
    _onCancel = std::move(onCancel);
    _openedAt = engine::Time::UnscaledTimeAsDouble();
    if (engine::ui::Button* b = backdropButton.Get()) b->SetInteractable(false);
    RewireClick(cancelButton.Get(), [this] { Cancel(); });
    RewireClick(closeButton.Get(), [this] { Cancel(); });
    Render(/*forced=*/true);
}

void LoginQueuePanelController::Update() {
    Render(/*forced=*/false);
}

void LoginQueuePanelController::Render(bool forced) {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    const Network::SessionSignals* signals = client ? &client->Signals() : nullptr;
    const int seq = signals ? signals->QueueStatusSeq : 0;
    // Fractions are dropped, so 59.9 s still counts as 59 and the redraw waits for the next whole
    // second.
    const int waited = static_cast<int>(std::floor(std::max(0.0, engine::Time::UnscaledTimeAsDouble() - _openedAt)));
    if (!forced && seq == _renderedSeq && waited == _renderedSeconds) return;
    // Both values are stored before the early returns below, so those cases also wait for a change
    // before the next attempt.
    _renderedSeq = seq;
    _renderedSeconds = waited;
    SetButtonLabel(cancelButton.Get(), Loc::L("login.queue.cancel"));
    engine::ui::Text* message = messageText.Get();
    if (!message) return;
    // Until a queue status exists, the plain logging-in text takes its place.
    if (!signals || !signals->QueueStatus) {
        message->SetText(Loc::L("login_logging_in"));
        return;
    }
    const Network::Packets::LoginQueueStatus& status = *signals->QueueStatus;
    std::string text = Loc::L("login.queue.position", status.Position, status.QueueLength);
    if (status.Reason == Network::Packets::LoginQueueReason::ServerLoad)
        text += "\n" + Loc::L("login.queue.server_load");
    // An estimate of zero or less is left out instead of being shown as 0:00.
    if (status.EtaSeconds > 0) text += "\n" + Loc::L("login.queue.eta", FormatDuration(status.EtaSeconds));
    text += "\n" + Loc::L("login.queue.waited", FormatDuration(waited));
    message->SetText(std::move(text));
}

void LoginQueuePanelController::Close() {
    _onCancel = nullptr;
    engine::Destroy(GetObject());
}

void LoginQueuePanelController::Cancel() {
    if (!_onCancel) return;
    // The handler moves to a local and the member is cleared before the call, so a second click
    // finds nothing to run. The call then needs no member of the panel, whose destruction has
    // already been requested.
    std::function<void()> handler = std::move(_onCancel);
    _onCancel = nullptr;
    engine::Destroy(GetObject());
    handler();
}

}  // namespace QELT::UI
