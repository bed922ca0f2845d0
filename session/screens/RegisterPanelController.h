#pragma once
// The modal panel in which a new player creates an account: server, e-mail,
// nickname, password twice, an optional six-digit referral code and the
// acceptance of the terms. It checks what the client can check, hands the
// registration to ClientSessionCoordinator::StartRegistration, shows the
// flow's progress and the server's refusals, and closes itself when the
// account exists but the automatic login that follows failed or needs the
// terms (the login screen reports that).
//
// The login screen keeps what was typed (a Draft) between openings; the draft
// it gets back never holds the passwords. While a registration runs the panel
// is busy (locked); it leaves that state on an error, a refusal, or when the
// coordinator returns to LoginIdle without telling the panel why (a cancelled
// queue).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/WipeText.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "input/settings/SettingsRows.h"
#include "protocol/SessionPackets.h"
#include "ui/LoginFieldFocus.h"
#include "ui/TextLinkClickHandler.h"

namespace QELT::Network {
class ClientSessionCoordinator;
enum class ClientSessionState : std::int32_t;
}  // namespace QELT::Network

namespace QELT::UI {

class RegisterPanelController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/RegisterPanel";
    static constexpr int MaxEmailLength = 254;
    static constexpr int MinNicknameLength = 3;
    static constexpr int MaxNicknameLength = 14;
    static constexpr int MinPasswordLength = 8;
    static constexpr int MaxPasswordLength = 64;
    static constexpr int ReferrerIdLength = 6;
    static constexpr std::string_view TermsLinkId = "terms";
    static constexpr std::string_view PrivacyLinkId = "privacy";

    struct Draft {
        std::string Email;
        std::string Nickname;
        std::string Password;
        std::string ConfirmPassword;
        bool AcceptedTerms = false;
        std::string ReferrerId;

        Draft() = default;
        Draft(const Draft&) = default;
        Draft& operator=(const Draft&) = default;
        // Every copy of the passwords is overwritten when it goes.
        ~Draft() { ForgetPasswords(); }
        void ForgetPasswords() noexcept {
            engine::WipeText(Password);
            engine::WipeText(ConfirmPassword);
        }

        bool IsEmpty() const {
            return Email.empty() && Nickname.empty() && Password.empty() && ConfirmPassword.empty() && !AcceptedTerms;
        }
        bool operator==(const Draft&) const = default;
    };
    using ServerOption = std::pair<std::string, std::string>;  // label, address

    // Template references.
    engine::Ref<engine::ui::Text> titleLabel;
    engine::Ref<Settings::SettingsDropdownRow> serverRow;
    engine::Ref<engine::ui::InputField> emailInput;
    engine::Ref<engine::ui::InputField> nicknameInput;
    engine::Ref<engine::ui::InputField> passwordInput;
    engine::Ref<engine::ui::InputField> confirmInput;
    engine::Ref<engine::ui::InputField> referrerInput;
    engine::Ref<engine::ui::Text> rulesLabel;
    engine::Ref<TextLinkClickHandler> rulesLinks;
    // Its label carries the terms link.
    engine::Ref<Settings::SettingsToggleRow> acceptTermsRow;
    engine::Ref<TextLinkClickHandler> acceptTermsLinks;
    engine::Ref<engine::ui::Button> termsButton;
    engine::Ref<engine::ui::Text> feedbackLabel;
    engine::Ref<engine::ui::Button> submitButton;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Button> backdropButton;

    std::string_view TypeName() const override { return "RegisterPanelController"; }
    static void RegisterDefaultTemplate();
    // The text of a refusal's code.
    static std::string ErrorText(const Network::Packets::RegisterAccountResponse& response);

    void Open(std::vector<ServerOption> servers, int selectedIndex, std::function<void(int)> onServerChanged,
              std::int32_t serverPort, bool rememberMe, const std::string& prefillEmail, const Draft& draft,
              std::function<void(const Draft&)> onClosed);
    void Close();
    void Submit();
    void OnFieldEdited();
    void OnBackdropClicked();

    // The panel's inputs as they stand.
    Draft CurrentDraft() const;
    bool IsBusy() const { return _busy; }
    int ServerIndex() const { return _serverIndex; }
    bool ErrorShown() const { return _errorShown; }

    void Update() override;
    void OnDestroy() override;

private:
    void ApplyTexts();
    void Subscribe();
    void Unsubscribe();
    void SetBusy(bool busy);
    void RefreshSubmit();
    void ShowFeedback(const std::string& message, bool isError);
    void HideFeedback();
    void HideErrorUnlessBusy();
    void FocusFirstEmpty();
    void OnServerChanged(int index);
    void OnTermsChanged();
    void OnLabelLinkClicked(const std::string& id);
    void HandleRegisterFailed(const Network::Packets::RegisterAccountResponse& response);
    void HandleFeedback(const std::string& message, bool isError);
    void HandleLoginEnded();
    void HandleStateChanged(Network::ClientSessionState state);
    engine::Routine LeaveBusyNextFrame();

    std::vector<ServerOption> _servers;
    int _serverIndex = 0;
    std::function<void(int)> _onServerChanged;
    std::int32_t _serverPort = 0;
    bool _rememberMe = false;
    std::function<void(const Draft&)> _onClosed;
    bool _busy = false;
    bool _accountCreated = false;
    bool _errorShown = false;
    Draft _openedWith;
    std::string _prefillEmail;
    LoginFieldFocus _focus;
    struct Tokens {
        engine::EventToken registerFailed = 0, feedback = 0, loginFailed = 0, terms = 0, state = 0;
    } _tokens;
    bool _subscribed = false;
    engine::EventToken _rulesLinkToken = 0, _termsLinkToken = 0;
};

}  // namespace QELT::UI
