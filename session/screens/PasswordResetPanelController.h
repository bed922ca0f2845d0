#pragma once
// The modal panel in which a player who forgot the password gets a one-time
// code by e-mail and sets a new password with it, without logging in: the
// e-mail step, the code step and the done step, one at a time. Each request goes
// through the session coordinator's account-request routine, which connects to
// the chosen server only for it. Closed after a completed reset, the panel hands
// the e-mail back to the login screen.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "protocol/SessionPackets.h"
#include "ui/LoginFieldFocus.h"

namespace QELT::Network {
class ClientSessionCoordinator;
}

namespace QELT::UI {

class PasswordResetPanelController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/PasswordResetPanel";
    static constexpr int CodeLength = 6;
    static constexpr int MinPasswordLength = 8;
    static constexpr int MaxPasswordLength = 64;
    enum class Step { Email, Code, Done };

    engine::Ref<engine::ui::Text> titleLabel;
    engine::Ref<engine::ui::Text> feedbackLabel;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Button> backdropButton;
    engine::Ref<engine::Object> emailStep;
    engine::Ref<engine::ui::Text> emailInfoLabel;
    engine::Ref<engine::ui::InputField> emailInput;
    engine::Ref<engine::ui::Button> sendCodeButton;
    engine::Ref<engine::Object> codeStep;
    engine::Ref<engine::ui::Text> codeInfoLabel;
    engine::Ref<engine::ui::InputField> codeInput;
    engine::Ref<engine::ui::InputField> newPasswordInput;
    engine::Ref<engine::ui::InputField> confirmPasswordInput;
    engine::Ref<engine::ui::Button> confirmButton;
    engine::Ref<engine::ui::Button> resendButton;
    engine::Ref<engine::Object> doneStep;
    engine::Ref<engine::ui::Text> doneLabel;
    engine::Ref<engine::ui::Button> doneButton;

    std::string_view TypeName() const override { return "PasswordResetPanelController"; }
    static void RegisterDefaultTemplate();
    static std::string ErrorText(Network::Packets::PasswordResetErrorCode code, std::int32_t retryMinutes);

    // The close handler gets the e-mail of a completed reset, else nothing.
    void Open(const std::string& serverAddress, std::int32_t serverPort, const std::string& prefillEmail,
              std::function<void(const std::optional<std::string>&)> onClosed);
    void SendCode();
    void Resend();
    void Confirm();
    void Close();
    void OnBackdropClicked();

    Step CurrentStep() const { return _step; }
    bool IsBusy() const { return _busy; }
    bool IsCompleted() const { return _completed; }
    const std::string& Email() const { return _email; }

    void Update() override;

private:
    void ApplyTexts();
    void ShowStep(Step step);
    void SetBusy(bool busy);
    void ShowFeedback(const std::string& message, bool isError);
    void HideFeedback();
    void ClearPasswords();
    void RequestCode(bool resend);
    // Locked with the status text; none (and the misconfiguration text) without a coordinator.
    Network::ClientSessionCoordinator* BeginRequest(std::string_view statusKey);
    // The panel a reply reaches, unlocked; none when it is gone or no reply came
    // (the connection failure is then shown).
    static PasswordResetPanelController* TakeReply(const engine::Ref<PasswordResetPanelController>& self, bool replied);

    std::string _server;
    std::int32_t _serverPort = 0;
    std::string _email;
    std::string _prefillEmail;
    bool _completed = false;
    bool _busy = false;
    Step _step = Step::Email;
    std::function<void(const std::optional<std::string>&)> _onClosed;
    LoginFieldFocus _focus;
};

}  // namespace QELT::UI
