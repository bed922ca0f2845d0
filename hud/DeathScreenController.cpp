/*
 * Keeps at most one death overlay, tracked by a handle: ShowDeathScreen creates, wires and starts
 * it, and HideDeathScreen releases and destroys it. The handle guards the sound too, so a repeated
 * call while the overlay is up stays silent.
 */
#include "hud/DeathScreenController.h"

#include "engine/Log.h"
#include "hud/DeathScreenView.h"
#include "input/audio/Sfx.h"
#include "net/NetworkClient.h"
#include "ui/UIManager.h"

namespace QELT::Hud {

void DeathScreenController::Awake() {
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterDeathScreenController(this);
}

void DeathScreenController::ShowDeathScreen(float countdownSeconds) {
    if (_instance) return;
    Audio::Sfx::Play(Audio::SfxId::DeathSting);
    if (!deathScreenTemplate) {
        engine::Log::Error(
            "[DeathScreenController] The death screen template field is not assigned: the death screen will not be "
            "shown.");
        return;
    }
    UI::UIManager* ui = UI::UIManager::Instance();
    if (!ui) return;
    DeathScreenView* view = ui->ShowPrefab<DeathScreenView>(deathScreenTemplate.get(), UI::UILayer::System);
    if (!view) return;
    view->GetObject().SetName(deathScreenTemplate->name);
    _instance = view;
    // Init comes first because it connects the button that Show then enables.
    view->Init();
    view->Show(countdownSeconds);
}

void DeathScreenController::HideDeathScreen() {
    DeathScreenView* view = _instance.Get();
    // Cleared before the destruction, so IsShown is false from here on.
    _instance.Reset();
    if (!view) return;
    view->Release();
    engine::Destroy(view->GetObject());
}

}  // namespace QELT::Hud
