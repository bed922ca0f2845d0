#pragma once
// The death screen of the gameplay scene: makes the overlay (DeathScreenView)
// from its template on the System layer when the own ship is sunk, and removes
// it when the server's respawn event arrives or the connection ends. A second
// kill, or the login's seed, while an overlay is up changes nothing.
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace QELT::Hud {

class DeathScreenView;

class DeathScreenController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/DeathScreen";

    std::string_view TypeName() const override { return "DeathScreenController"; }

    std::shared_ptr<const engine::Template> deathScreenTemplate;

    // Registers with the network client when it exists.
    void Awake() override;

    void ShowDeathScreen(float countdownSeconds);
    void HideDeathScreen();

    bool IsShown() const { return static_cast<bool>(_instance); }
    DeathScreenView* Overlay() const { return _instance.Get(); }

private:
    engine::Ref<DeathScreenView> _instance;
};

}  // namespace QELT::Hud
