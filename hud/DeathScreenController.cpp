#include "hud/DeathScreenController.h"

#include "net/NetworkClient.h"

namespace QELT::Hud {

void DeathScreenController::Awake() {
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterDeathScreenController(this);
}

void DeathScreenController::ShowDeathScreen(float countdownSeconds) {
    if (_shown) return;
    _shown = true;
    _countdown = countdownSeconds;
}

void DeathScreenController::HideDeathScreen() {
    if (!_shown) return;
    _shown = false;
    _countdown = 0.0f;
}

}  // namespace QELT::Hud
