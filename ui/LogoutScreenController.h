#pragma once
// The logout overlay: the server is asked to log the player out, the own ship
// stops, and a 10-second countdown with a cancel button shows on the Logout
// layer. The server completes the logout (the client disconnects and returns to
// "LoginScene") or cancels it; when neither happens within 5 s after the
// countdown ran out, the client cancels the request itself and reports that
// the logout failed.
//
// The countdown and its fail-over run on unscaled time, so a time scale of 0
// (a paused world) can neither freeze the countdown nor keep the overlay up.
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class LogoutScreenController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/LogoutScreen";
    static constexpr int CountdownSec = 10;
    static constexpr int CompleteGraceSec = 5;
    static constexpr std::uint8_t ReasonRejectedDead = 9;

    // Template references.
    engine::Ref<engine::Object> overlayRoot;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Button> cancelButton;
    engine::Ref<engine::ui::Text> countdownText;
    engine::Ref<engine::ui::Text> subLabel;

    // The overlay went away without logging out (cancel, time-out, refused for a dead ship).
    engine::Event<> OnDismissed;

    std::string_view TypeName() const override { return "LogoutScreenController"; }
    // The shipped layout (a full-screen overlay with the countdown and a cancel button).
    static void RegisterDefaultTemplate();

    // Once per instance: wires the buttons, applies the texts, hides the overlay.
    void Init();
    // Starts a logout; nothing while one runs.
    void Show();
    // Stops everything and hides the overlay without telling the server.
    void Hide();
    void Toggle();
    bool IsVisible() const;
    // A logout is running (counting or waiting for the server).
    bool IsInProgress() const { return _running; }
    // The countdown value shown (10 .. 1), 0 once it ran out.
    int Remaining() const { return _remaining; }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ApplyTexts();
    void SubscribeNetwork();
    void UnsubscribeNetwork();
    void SubscribeLocale();
    void UnsubscribeLocale();
    void OnCancelClicked();
    void OnServerCancelled(std::uint8_t reason);
    void OnServerCompleted();
    void FailLogout();
    void StopCountdown();

    bool _wired = false;
    bool _running = false;
    bool _inProgressShown = false;
    int _remaining = 0;
    double _startedAt = 0.0;
    engine::EventToken _cancelledToken = 0;
    engine::EventToken _completeToken = 0;
    engine::EventToken _localeToken = 0;
    engine::EventToken _closeClick = 0;
    engine::EventToken _cancelClick = 0;
    bool _networkSubscribed = false;
    bool _localeSubscribed = false;
};

}  // namespace QELT::UI
