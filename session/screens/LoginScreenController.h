#pragma once
// The screen of the login scene: the picker of accounts remembered on this
// device, or the sign-in form (e-mail, password, server, remember-me). Every
// login starts through ClientSessionCoordinator and is followed only through
// its events. It opens the registration, password-reset, terms and queue
// panels on the Modal layer, owns the login scene's settings window (made
// hidden at start, toggled by the settings button), and shows the notices the
// network client left when a kick or a dropped connection brought the player
// back here.
//
// The two servers and their port are configuration (net/ClientConfig.h); a
// first start with no remembered server selects the configured default server.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "input/settings/SettingsRows.h"
#include "protocol/SessionPackets.h"
#include "session/RememberedAccountsStore.h"
#include "session/screens/RegisterPanelController.h"
#include "ui/LoginFieldFocus.h"
#include "ui/PasswordRevealToggle.h"

namespace QELT::Network {
class ClientSessionCoordinator;
class NetworkClient;
enum class ClientSessionState : std::int32_t;
}  // namespace QELT::Network

namespace QELT::UI {

class AccountPickerView;
class PasswordResetPanelController;
class TermsAcceptPanelController;
class LoginQueuePanelController;
class SettingsMenuController;

class LoginScreenController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/LoginScreen";

    struct ServerEntry {
        std::string name;
        std::string regionKey;
        std::string address;
    };
    // "TEST" and "LIVE", in this order, with the configured addresses.
    static std::vector<ServerEntry> Servers();
    // "LIVE · Europe"; the name alone without a region.
    static std::string ServerOptionLabel(int index);
    // The first entry with this address; -1 for an empty text or no match.
    static int ServerIndexOf(const std::string& address);
    static std::optional<std::string> ServerLabelOf(const std::string& address);
    // The feedback text of a refused login.
    static std::string LoginErrorText(const Network::Packets::LoginResponse& response);

    // Scene references.
    engine::Ref<engine::ui::InputField> emailInput;
    engine::Ref<engine::ui::InputField> passwordInput;
    engine::Ref<engine::ui::Button> loginButton;
    engine::Ref<engine::ui::Text> feedbackText;
    engine::Ref<engine::ui::Toggle> rememberToggle;
    engine::Ref<engine::ui::Text> rememberLabel;
    engine::Ref<AccountPickerView> accountPicker;
    std::vector<engine::Ref<engine::Object>> formRows;
    engine::Ref<engine::ui::Button> backToAccountsButton;
    engine::Ref<PasswordRevealToggle> passwordReveal;
    engine::Ref<engine::ui::Button> registerButton;
    engine::Ref<engine::ui::Button> forgotPasswordButton;
    // The server row, and the drop-down control that a running login locks.
    engine::Ref<Settings::SettingsDropdownRow> serverRow;
    engine::Ref<engine::ui::Dropdown> serverDropdown;
    engine::Ref<engine::ui::Button> settingsButton;
    engine::Ref<engine::ui::Button> quitButton;
    engine::Ref<engine::ui::Button> chatInviteButton;
    std::shared_ptr<const engine::Template> registerPanelTemplate;
    std::shared_ptr<const engine::Template> resetPanelTemplate;
    std::shared_ptr<const engine::Template> termsPanelTemplate;
    std::shared_ptr<const engine::Template> queuePanelTemplate;
    std::shared_ptr<const engine::Template> settingsWindowTemplate;
    std::int32_t serverPort = 9050;

    std::string_view TypeName() const override { return "LoginScreenController"; }
    // The shipped screen and the panel templates it opens.
    static void RegisterDefaultTemplates();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // What a player does.
    void OnLoginButtonClick();
    void OnEmailSubmit();
    void OnPasswordSubmit();
    void OnRememberedAccountChosen(const Network::RememberedAccount& account);
    void OpenRegisterPanel();
    void OpenPasswordResetPanel();
    void ShowForm(const std::string& prefillEmail, const std::string& server);
    void ShowPicker();
    // The quit question (the quit button's); confirming quits the application.
    void AskQuit();

    bool IsLoggingIn() const { return _isLoggingIn; }
    bool PickerMode() const { return _pickerMode; }
    int SelectedServerIndex() const { return _selectedServerIndex; }
    bool AnyModalOpen() const;
    RegisterPanelController* RegisterPanel() const { return _registerPanel.Get(); }
    PasswordResetPanelController* ResetPanel() const { return _resetPanel.Get(); }
    TermsAcceptPanelController* TermsPanel() const { return _termsPanel.Get(); }
    LoginQueuePanelController* QueuePanel() const { return _queuePanel.Get(); }
    SettingsMenuController* SettingsWindow() const { return _settingsWindow.Get(); }
    const RegisterPanelController::Draft& RegisterDraft() const { return _registerDraft; }
    std::string FeedbackText() const;

private:
    void Resubscribe();
    void UnsubscribeCoordinator();
    void ApplyPlaceholders();
    void ShowFeedback(const std::string& message, bool isError);
    void ClearFeedback();
    void SetLoginState(bool loggingIn);
    void SelectServer(int index);
    void MakeSettingsWindow();
    void ToggleSettingsWindow();
    void HandleSessionStateChanged(Network::ClientSessionState state);
    void HandleLoginFeedback(const std::string& message, bool isError);
    void HandleLoginFailed(const Network::Packets::LoginResponse& response);
    void HandleTermsRequired(const std::string& version);
    void ShowNotice(std::string_view key);
    std::vector<engine::ui::Selectable*> BuildFocusRing() const;
    engine::Routine SuggestNextFrame(engine::Ref<engine::ui::InputField> target);
    engine::Routine AdvanceNextFrame(engine::Ref<engine::ui::InputField> target);

    bool _isLoggingIn = false;
    bool _pickerMode = false;
    int _selectedServerIndex = 0;
    std::optional<Network::RememberedAccount> _tileLogin;
    RegisterPanelController::Draft _registerDraft;
    LoginFieldFocus _focus;
    engine::Ref<RegisterPanelController> _registerPanel;
    engine::Ref<PasswordResetPanelController> _resetPanel;
    engine::Ref<TermsAcceptPanelController> _termsPanel;
    engine::Ref<LoginQueuePanelController> _queuePanel;
    engine::Ref<SettingsMenuController> _settingsWindow;
    engine::Ref<Network::NetworkClient> _client;
    struct Tokens {
        engine::EventToken feedback = 0, failed = 0, terms = 0, state = 0;
    } _tokens;
    bool _subscribed = false;
    engine::EventToken _localeToken = 0;
};

}  // namespace QELT::UI
