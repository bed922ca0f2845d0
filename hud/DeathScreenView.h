#pragma once
// The death overlay: title, respawn countdown (text and ring), an information
// line, the fee of a respawn in the safe port and the one button that asks the
// server for it. It never respawns the ship itself; the respawn event or the
// end of the connection removes it.
//
// The fee is a tenth of the carried silver less the rune discount (none inside
// an island battle); the row shows only a fee above 0 and follows the wallet
// and the runes while shown. The request goes once per showing; when no
// respawn event has come RequestTimeoutSec (unscaled) after it, the button is
// usable again.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class RectButtonView;
class UiRadialCountdownFx;
}  // namespace QELT::UI

namespace QELT::Hud {

class DeathScreenView : public engine::Component {
public:
    static constexpr float DefaultCountdownSec = 15.0f;
    static constexpr float RequestTimeoutSec = 5.0f;

    std::string_view TypeName() const override { return "DeathScreenView"; }

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> countdownText;
    engine::Ref<engine::ui::Text> infoText;
    engine::Ref<UI::UiRadialCountdownFx> countdownRing;
    engine::Ref<UI::RectButtonView> safePortButton;
    engine::Ref<engine::Object> costRow;
    engine::Ref<engine::ui::Text> costAmountText;

    // One-time wiring: the button's click, then the texts.
    void Init();
    // Starts a showing with the countdown (at least 0); nothing while a countdown runs.
    void Show(float countdownSec);
    // Stops the countdown and every subscription.
    void Release();

    void Update() override;
    void OnDestroy() override;

    void ApplyLocalization();
    void UpdateCostRow();
    void OnSafePort();
    // The fee of a respawn in the safe port now.
    static std::int64_t Fee();

    float CountdownSec() const { return _countdownSec; }
    bool ChoiceSent() const { return _choiceSent; }
    bool CountdownRunning() const { return static_cast<bool>(_countdown); }

private:
    engine::Routine Countdown();
    void Subscribe();
    void WriteCountdown(int number);

    float _countdownSec = DefaultCountdownSec;
    engine::RoutineHandle _countdown;
    bool _initialized = false;
    bool _choiceSent = false;
    float _sentAt = -1.0f;
    int _shownNumber = -1;
    bool _subscribed = false;
    engine::EventToken _localeToken = 0;
    engine::EventToken _walletToken = 0;
    engine::EventToken _runeToken = 0;
    engine::EventToken _clickToken = 0;
};

}  // namespace QELT::Hud
