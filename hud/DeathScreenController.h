#pragma once
// The death screen of the gameplay scene.
#include <string_view>

#include "engine/Component.h"

namespace QELT::Hud {

class DeathScreenController : public engine::Component {
public:
    std::string_view TypeName() const override { return "DeathScreenController"; }

    // Registers with the network client when it exists.
    void Awake() override;

    // Opens the death screen with a countdown; nothing while one is shown.
    void ShowDeathScreen(float countdownSeconds);
    // Hides a shown death screen; otherwise nothing.
    void HideDeathScreen();

    bool IsShown() const { return _shown; }
    float Countdown() const { return _countdown; }

private:
    bool _shown = false;
    float _countdown = 0.0f;
};

}  // namespace QELT::Hud
