#pragma once
// The HUD button that takes the own ship back to port: a click asks for
// confirmation with the silver fee (a tenth of the carried silver, less the
// rune discount) and then asks the server to start the channel; while it runs
// a ring fills on the button and a second click cancels it. The server picks
// the port and the timing; the state lives in NearestPortTeleportClientState.
// On a safe haven without port fighting a click only says that the ship is
// already in port, and sends nothing. Three dots (workshop step affordable,
// bonus to claim, free skill point) show what waits in port; the tooltip lists
// them in their dots' colours.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "protocol/WorldPackets.h"

namespace QELT::UI {
class UiRadialCountdownFx;
}

namespace QELT::Hud {

class NearestPortTeleportButton : public engine::Component {
public:
    static constexpr int ChannelSeconds = 30;
    static constexpr std::int32_t NamedPortMapId = 1;

    std::string_view TypeName() const override { return "NearestPortTeleportButton"; }

    engine::Ref<engine::ui::Button> button;
    engine::Ref<UI::UiRadialCountdownFx> ring;
    engine::Ref<engine::ui::Image> workshopDot;
    engine::Ref<engine::ui::Image> bonusDot;
    engine::Ref<engine::ui::Image> skillTreeDot;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OnClick();
    void OnStateChanged();
    void OnFailed(Network::Packets::NearestPortReason reason, bool rejected);
    std::string TooltipText() const;

    // The fee for the carried silver at the rune discount level.
    static std::int64_t Fee(std::int64_t silver, std::int32_t discountLevel);
    // The text key of a refusal or an end without arrival.
    static std::string_view ReasonKey(Network::Packets::NearestPortReason reason);
    static std::string PortName();
    static std::int32_t CurrentMapId();

private:
    void SetDot(engine::ui::Image* dot, bool on);
    std::string Reason(const engine::ui::Image* dot, std::string_view key) const;

    bool _wired = false;
    bool _wasChanneling = false;
    engine::EventToken _clickToken = 0, _changedToken = 0, _failedToken = 0;
};

}  // namespace QELT::Hud
