/*
 * Runs the login screen: it switches one card between the account picker and the e-mail form,
 * starts logins through the session coordinator and shows what comes back. Awake sets defaults,
 * OnEnable subscribes to the coordinator, and Start wires the buttons, picks the server and
 * chooses the first mode. A login attempt sets _isLoggingIn, which locks the controls until an
 * error, a refusal or a cancellation clears it. _tileLogin remembers which tile began the attempt,
 * so a rejected token can lead to the right form. The panel references tell whether a modal is
 * open, which holds back focus moves and further panels.
 */
#include "session/screens/LoginScreenController.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "net/ClientConfig.h"
#include "net/NetworkClient.h"
#include "session/ClientSessionCoordinator.h"
#include "session/screens/AccountPickerView.h"
#include "session/screens/PasswordResetPanelController.h"
#include "content/HudIcons.h"
#include "input/settings/SettingsMenuController.h"
#include "ui/UiHoverFx.h"
#include "ui/ButtonLabel.h"
#include "ui/RectButtonView.h"
#include "ui/Loc.h"
#include "ui/LoginQueuePanelController.h"
#include "ui/ConfirmDialog.h"
#include "ui/TermsAcceptPanelController.h"
#include "ui/UIManager.h"
#include "ui/UiParts.h"
#include "ui/WebPages.h"

namespace QELT::UI {

namespace {
using Network::ClientSessionCoordinator;
using Network::ClientSessionState;
using Network::NetworkClient;
using Network::RememberedAccount;
using Network::RememberedAccountsStore;
using Network::Packets::LoginErrorCode;
using InputField = engine::ui::InputField;

constexpr const char* Tag = "[LoginScreenController] ";

}  // namespace

// --- the server table ------------------------------------------------------------------

std::vector<LoginScreenController::ServerEntry> LoginScreenController::Servers() {
    // Built from the current configuration on each call. A position in this list is what
    // _selectedServerIndex and the dropdown store, so a new order changes their meaning, and
    // Awake's default of 0 is the first entry. The list must never be empty, because SelectServer
    // clamps to count - 1 and the logins index into it.
    const Network::ClientConfig& config = Network::ClientConfig::Current();
    return {{"TEST", "login.server.region.asia", config.testServerAddress},
            {"LIVE", "login.server.region.europe", config.liveServerAddress}};
}

std::string LoginScreenController::ServerOptionLabel(int index) {
    const std::vector<ServerEntry> servers = Servers();
    // An index outside the table gives an empty label instead of reading past the end.
    if (index < 0 || index >= static_cast<int>(servers.size())) return {};
    const ServerEntry& entry = servers[static_cast<size_t>(index)];
    if (entry.regionKey.empty()) return entry.name;
    return entry.name + " · " + Loc::L(entry.regionKey);
}

int LoginScreenController::ServerIndexOf(const std::string& address) {
    // Without this an empty address would match a server whose configured address is empty too.
    // Otherwise the comparison is exact text, and of two entries with the same address the first
    // is returned.
    if (address.empty()) return -1;
    const std::vector<ServerEntry> servers = Servers();
    for (size_t i = 0; i < servers.size(); ++i) {
        if (servers[i].address == address) return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::string> LoginScreenController::ServerLabelOf(const std::string& address) {
    const int index = ServerIndexOf(address);
    // No value means the server is not in the table. The picker uses this both as the label and as
    // the test of whether a tile can log in.
    if (index < 0) return std::nullopt;
    return ServerOptionLabel(index);
}

std::string LoginScreenController::LoginErrorText(const Network::Packets::LoginResponse& r) {
    switch (r.ErrorCode) {
    case LoginErrorCode::InvalidCredentials:
        return Loc::L("login_invalid_credentials");
    case LoginErrorCode::RateLimited:
        return Loc::L("login_too_many_attempts", r.RetryMinutes);
    case LoginErrorCode::DeviceTokenRejected:
        return Loc::L("login.accounts.token_expired");
    case LoginErrorCode::AccountBlocked:
        return Loc::L("login_account_blocked", WebPages::SupportContact());
    case LoginErrorCode::BannedFriendlyKills:
        // No remaining minutes means there is no end to announce, so the text gives the support
        // contact instead of a time.
        if (r.RetryMinutes <= 0) return Loc::L("login_banned_friendly_kills", WebPages::SupportContact());
        // Minutes are rounded up to whole hours: 60 gives (60 + 59) / 60 = 1 and 61 gives 2, so
        // the wait is never understated. The value is widened first, so adding 59 cannot overflow.
        return Loc::L("login_ban_pending_unlock", (static_cast<std::int64_t>(r.RetryMinutes) + 59) / 60);
    case LoginErrorCode::ServerBusy:
        // At least one minute is shown, so the player is not told to come back in 0 minutes.
        return Loc::L("login_server_busy", std::max(1, r.RetryMinutes));
    default:
        return Loc::L("login_unknown_error");
    }
}

// --- the shipped layout ------------------------------------------------------------------

void LoginScreenController::RegisterDefaultTemplates() {
    // The other panels are registered first, because the builder below looks their templates up by
    // path and stores the results in the controller.
    RegisterPanelController::RegisterDefaultTemplate();
    PasswordResetPanelController::RegisterDefaultTemplate();
    TermsAcceptPanelController::RegisterDefaultTemplate();
    LoginQueuePanelController::RegisterDefaultTemplate();
    AccountPickerView::RegisterDefaultTemplates();
    // A template that already exists under this path is kept, so the layout below is only a
    // default. The calls above still run, and each decides for itself.
    if (engine::Resources::LoadTemplate(TemplatePath)) return;
    engine::Resources::RegisterTemplate(std::string(TemplatePath), [](engine::Object& root) {
        Parts::FillParent(root);
        auto* c = root.AddComponent<LoginScreenController>();
        engine::Object* card = Parts::Box(&root, "Card", {0, 0}, {640, 860});
        // The form.
        engine::Object* form = Parts::Panel(card, "Form");
        // The whole form is one entry of formRows, so ShowForm and ShowPicker switch its fields
        // and buttons together by switching this object.
        c->formRows.emplace_back(form);
        c->backToAccountsButton = Parts::Button(form, "BackToAccounts", {-200, 380}, {200, 44});
        engine::Object* serverRow = Parts::Box(form, "ServerRow", {0, 300}, {560, 48});
        auto* server = serverRow->AddComponent<Settings::SettingsDropdownRow>();
        server->label = Parts::Label(serverRow, "ServerLabel", {-200, 0}, {160, 40});
        server->dropdown = Parts::Dropdown(serverRow, "ServerDropdown", {80, 0}, {360, 48});
        c->serverRow = server;
        c->serverDropdown = server->dropdown.Get();
        c->emailInput = Parts::Input(form, "EmailInput", {0, 220}, {540, 56});
        c->passwordInput = Parts::Input(form, "PasswordInput", {-30, 150}, {480, 56});
        engine::ui::Button* eye = Parts::Button(form, "RevealButton", {250, 150}, {48, 48});
        auto* reveal = eye->GetObject().AddComponent<PasswordRevealToggle>();
        reveal->input = c->passwordInput.Get();
        // The reveal button starts hidden; its visibility is then up to the toggle component,
        // which holds the password field.
        reveal->SetVisible(false);
        c->passwordReveal = reveal;
        c->rememberToggle = Parts::Toggle(form, "RememberToggle", {-250, 80}, {40, 40});
        c->rememberLabel = Parts::Label(form, "RememberLabel", {0, 80}, {420, 40});
        c->loginButton = Parts::Button(form, "LoginButton", {0, 0}, {300, 64});
        c->forgotPasswordButton = Parts::Button(form, "ForgotPasswordButton", {-140, -80}, {250, 44});
        c->registerButton = Parts::Button(form, "RegisterButton", {140, -80}, {250, 44});
        // The picker.
        engine::Object* pickerObject = Parts::Panel(card, "AccountPicker");
        auto* picker = pickerObject->AddComponent<AccountPickerView>();
        picker->titleLabel = Parts::Label(pickerObject, "Title", {0, 380}, {560, 50});
        engine::Object* list = Parts::Box(pickerObject, "List", {0, 150}, {540, 360});
        picker->scrollLayout = list->AddComponent<engine::ui::LayoutElement>();
        engine::Object* content = Parts::Panel(list, "Content");
        auto* column = content->AddComponent<engine::ui::VerticalLayoutGroup>();
        column->SetChildForceExpand(true, false);
        picker->content = content;
        picker->tilePrefab = engine::Resources::LoadTemplate(AccountPickerView::TilePath);
        // The links hang on the card rather than on the picker object, so hiding the picker alone
        // would leave them visible; SetVisible switches both.
        engine::Object* links = Parts::Box(card, "PickerLinks", {0, -120}, {540, 50});
        picker->linksRow = links;
        picker->otherAccountButton = Parts::Button(links, "OtherAccountButton", {-140, 0}, {250, 44});
        picker->registerButton = Parts::Button(links, "PickerRegisterButton", {140, 0}, {250, 44});
        c->accountPicker = picker;
        // Shared.
        c->feedbackText = Parts::Label(card, "Feedback", {0, -200}, {560, 60});
        c->quitButton = Parts::Button(&root, "QuitButton", {880, 500}, {48, 48}, "X");
        c->chatInviteButton = Parts::Button(&root, "ChatInviteButton", {820, 500}, {48, 48}, "?");
        engine::ui::Button* settings = Parts::Button(&root, "SettingsButton", {760, 500}, {48, 48});
        auto* glyph = settings->GetObject().AddComponent<UiGlyphButton>();
        glyph->button = settings;
        engine::Object* icon = Parts::Box(&settings->GetObject(), "Icon", {0, 0}, {30, 30});
        auto* iconImage = icon->AddComponent<engine::ui::Image>();
        // The icon lies over the button, and as a raycast target it would take the pointer in the
        // button's place.
        iconImage->SetRaycastTarget(false);
        glyph->icon = iconImage;
        glyph->SetIcon(Content::HudIcon("Settings"));
        glyph->tooltipKey = "hud.menu.settings";
        c->settingsButton = settings;
        c->settingsWindowTemplate = engine::Resources::LoadTemplate(SettingsMenuController::TemplatePath);
        c->registerPanelTemplate = engine::Resources::LoadTemplate(RegisterPanelController::TemplatePath);
        c->resetPanelTemplate = engine::Resources::LoadTemplate(PasswordResetPanelController::TemplatePath);
        c->termsPanelTemplate = engine::Resources::LoadTemplate(TermsAcceptPanelController::TemplatePath);
        c->queuePanelTemplate = engine::Resources::LoadTemplate(LoginQueuePanelController::TemplatePath);
        Looks::LoginScreen(root, *card);
        Looks::Accent(*c->loginButton.Get());
        // The port is read once, when the layout is built, and used for both kinds of login,
        // registration, password reset and the picker's token revocation.
        c->serverPort = Network::ClientConfig::Current().serverPort;
    });
}

// --- life cycle ----------------------------------------------------------------------------

void LoginScreenController::Awake() {
    _selectedServerIndex = 0;  // the first entry, unless the last login's server is one of ours
    if (InputField* f = passwordInput.Get()) f->SetContentType(InputField::ContentType::Password);
    ConfigureEmailInput(emailInput.Get());
    // The token is kept because the handler captures this: OnDestroy must unsubscribe it, or a
    // later change of language would call into a destroyed screen.
    _localeToken =
        engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) { ApplyPlaceholders(); });
}

void LoginScreenController::OnDestroy() {
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    UnsubscribeCoordinator();
}

void LoginScreenController::OnEnable() {
    // Coordinator events are received only while the screen is enabled. OnDisable drops them, and
    // OnDestroy does so again, which is harmless because of the _subscribed flag.
    Resubscribe();
}

void LoginScreenController::OnDisable() {
    UnsubscribeCoordinator();
}

// Drops the old subscriptions before taking new ones, so it can be called any number of times
// without a handler running twice. The login methods call it again because the coordinator may not
// have existed yet in OnEnable; without a coordinator the screen simply stays unsubscribed.
void LoginScreenController::Resubscribe() {
    UnsubscribeCoordinator();
    ClientSessionCoordinator* c = ClientSessionCoordinator::Instance();
    if (!c) return;
    _tokens.feedback = c->OnLoginFeedback.Subscribe(
        [this](const std::string& message, bool isError) { HandleLoginFeedback(message, isError); });
    _tokens.failed =
        c->OnLoginFailed.Subscribe([this](const Network::Packets::LoginResponse& r) { HandleLoginFailed(r); });
    _tokens.terms = c->OnTermsAcceptanceRequired.Subscribe([this](const std::string& v) { HandleTermsRequired(v); });
    _tokens.state = c->OnStateChanged.Subscribe([this](ClientSessionState s) { HandleSessionStateChanged(s); });
    _subscribed = true;
}

void LoginScreenController::UnsubscribeCoordinator() {
    // The tokens mean something only after a subscription, so the flag guards against using stale
    // ones. It is cleared even when the coordinator is already gone, as there is then nothing left
    // to unsubscribe from.
    if (!_subscribed) return;
    _subscribed = false;
    if (ClientSessionCoordinator* c = ClientSessionCoordinator::Instance()) {
        c->OnLoginFeedback.Unsubscribe(_tokens.feedback);
        c->OnLoginFailed.Unsubscribe(_tokens.failed);
        c->OnTermsAcceptanceRequired.Unsubscribe(_tokens.terms);
        c->OnStateChanged.Unsubscribe(_tokens.state);
    }
}

void LoginScreenController::Start() {
    NetworkClient* client = NetworkClient::Instance();
    _client = client;
    if (!client) {
        // A missing client or coordinator is logged but does not stop the set-up. The screen still
        // appears, and a login attempt checks again and tells the player.
        engine::Log::Error(std::string(Tag) +
                           "NetworkClient.Instance jest null — klient sieci musi istnieć w scenie i być skonfigurowany "
                           "przed ekranem logowania.");
    }
    if (!ClientSessionCoordinator::Instance()) {
        engine::Log::Error(std::string(Tag) +
                           "ClientSessionCoordinator.Instance is null — attach it to the NetworkClient object.");
    }

    RewireClick(loginButton.Get(), [this] { OnLoginButtonClick(); });
    RewireClick(registerButton.Get(), [this] { OpenRegisterPanel(); });
    RewireClick(forgotPasswordButton.Get(), [this] { OpenPasswordResetPanel(); });
    // The message label must not take clicks meant for controls beneath it.
    if (engine::ui::Text* t = feedbackText.Get()) t->SetRaycastTarget(false);
    ClearFeedback();
    if (engine::ui::Toggle* t = rememberToggle.Get()) t->SetIsOn(true);
    RewireClick(quitButton.Get(), [this] { AskQuit(); });
    RewireClick(chatInviteButton.Get(), [] { WebPages::OpenChatInvite(); });
    MakeSettingsWindow();

    // The server choice: the server of the last successful login when it is one of ours.
    if (Settings::SettingsDropdownRow* row = serverRow.Get()) {
        RememberedAccountsStore::HasAny();
        if (const int last = ServerIndexOf(RememberedAccountsStore::LastServer()); last >= 0) {
            // The remembered address is used only when it is still in the table; otherwise the
            // default from Awake stays.
            _selectedServerIndex = last;
        }
        // The handler is attached before SelectServer fills the row, and earlier handlers are
        // cleared so that one choice is handled once.
        row->OnChanged.Clear();
        row->OnChanged.Subscribe([this](int index) { _selectedServerIndex = index; });
        SelectServer(_selectedServerIndex);
    } else {
        engine::Log::Error(std::string(Tag) + "Brak referencji wiersza serwera — wybór serwera niedostępny.");
    }

    RewireClick(backToAccountsButton.Get(), [this] {
        // Going back in the middle of an attempt would change the mode that HandleLoginFailed
        // relies on.
        if (_isLoggingIn) return;
        ClearFeedback();
        ShowPicker();
    });
    if (AccountPickerView* picker = accountPicker.Get()) {
        // The picker knows nothing of logins and gets them as callbacks: choosing a tile, the last
        // account being forgotten, another account and registration, in that order. The third one
        // leaves the feedback text alone, while the two link buttons clear it first.
        picker->Init([](const std::string& address) { return ServerLabelOf(address); }, serverPort,
                     [this](const RememberedAccount& account) { OnRememberedAccountChosen(account); },
                     [this] { ShowForm({}, {}); },
                     [this] {
                         ClearFeedback();
                         ShowForm({}, {});
                     },
                     [this] {
                         ClearFeedback();
                         OpenRegisterPanel();
                     });
        if (RememberedAccountsStore::HasAny()) {
            ShowPicker();
        } else {
            ShowForm({}, {});
        }
    } else {
        engine::Log::Error("[LoginScreenController] Brak referencji accountPicker — karta pokaże sam formularz.");
        ShowForm({}, {});
    }

    if (client) {
        // At most one notice opens: being logged in elsewhere takes precedence over a plain
        // disconnect. The flag is cleared before the notice, so the next visit to this screen does
        // not repeat it.
        if (client->WasKickedElsewhere()) {
            client->ClearKickedFlag();
            ShowNotice("kicked.elsewhere");
        } else if (client->WasDisconnectedUnexpectedly()) {
            client->SetWasDisconnectedUnexpectedly(false);
            ShowNotice("disconnect_during_gameplay");
        }
        if (const auto& pending = client->PendingErrorMessage(); pending && !pending->empty()) {
            // Shown after the first mode is chosen and then removed from the client, so the
            // message appears once.
            ShowFeedback(*pending, true);
            client->SetPendingErrorMessage(std::nullopt);
        }
    }
    // Comes after the server choice and the picker's Init, because it also writes the selected
    // server into the row and refreshes the picker's texts.
    ApplyPlaceholders();
    if (InputField* f = emailInput.Get()) {
        f->Submitted.Clear();
        f->Submitted.Subscribe([this](const std::string&) { OnEmailSubmit(); });
    }
    if (InputField* f = passwordInput.Get()) {
        f->Submitted.Clear();
        f->Submitted.Subscribe([this](const std::string&) { OnPasswordSubmit(); });
    }
}

// Creates the settings window at most once and keeps it; the button then only shows or hides it.
// If the template or the UI manager is missing, the button is still wired, but
// ToggleSettingsWindow finds no window and returns.
void LoginScreenController::MakeSettingsWindow() {
    UIManager* ui = UIManager::Instance();
    if (settingsWindowTemplate && ui && !_settingsWindow) {
        if (SettingsMenuController* window =
                ui->ShowPrefab<SettingsMenuController>(settingsWindowTemplate.get(), UILayer::Modal)) {
            // The object takes the part of the path after the last '/'. Without a slash rfind
            // returns npos, and npos + 1 wraps to 0, so the whole path is used.
            window->GetObject().SetName(std::string(SettingsMenuController::TemplatePath.substr(
                SettingsMenuController::TemplatePath.rfind('/') + 1)));
            window->Init();
            _settingsWindow = window;
        }
    } else if (!settingsWindowTemplate || !ui) {
        engine::Log::Error(std::string(Tag) + "Brak referencji szablonu okna ustawień — przycisk ustawień nic nie otworzy.");
    }
    RewireClick(settingsButton.Get(), [this] { ToggleSettingsWindow(); });
    if (engine::ui::Button* b = settingsButton.Get()) {
        if (auto* glyph = b->GetObject().GetComponent<UiGlyphButton>()) {
            // The window is looked up on each query through its reference, so the button reads as
            // inactive once the window is hidden or destroyed.
            glyph->ActiveProvider = [this] {
                const SettingsMenuController* window = _settingsWindow.Get();
                return window && window->IsVisible();
            };
        }
    }
}

void LoginScreenController::ToggleSettingsWindow() {
    SettingsMenuController* window = _settingsWindow.Get();
    if (!window) return;
    if (window->IsVisible()) {
        window->Hide();
    } else {
        window->Show();
    }
}

void LoginScreenController::ShowNotice(std::string_view key) {
    ConfirmDialog::ShowInfo(Loc::L(key), Loc::L("modal.ok"));
}

// --- texts and feedback -----------------------------------------------------------------

void LoginScreenController::ApplyPlaceholders() {
    // Runs at start and after each change of language, so whatever this screen translates once
    // into a control has to be set again here. Text shown as feedback is not translated again.
    SetPlaceholderText(emailInput.Get(), Loc::L("login_email_placeholder"));
    SetPlaceholderText(passwordInput.Get(), Loc::L("login_password_placeholder"));
    if (Settings::SettingsDropdownRow* row = serverRow.Get()) {
        row->SetLabel(Loc::L("login.server"));
        std::vector<std::string> labels;
        for (int i = 0; i < static_cast<int>(Servers().size()); ++i) labels.push_back(ServerOptionLabel(i));
        // The options are replaced because region names are translated, and the selected index is
        // written back afterwards, since it refers to the new list.
        row->SetOptions(labels);
        row->SetValue(_selectedServerIndex);
    }
    if (engine::ui::Text* t = rememberLabel.Get()) t->SetText(Loc::L("login.accounts.remember"));
    SetButtonLabel(loginButton.Get(), Loc::L("login_button"));
    SetButtonLabel(registerButton.Get(), Loc::L("login.register.open"));
    SetButtonLabel(forgotPasswordButton.Get(), Loc::L("login.reset.open"));
    SetButtonLabel(backToAccountsButton.Get(), Loc::L("login.accounts.title"));
    if (AccountPickerView* picker = accountPicker.Get()) picker->ApplyLabels();
}

void LoginScreenController::ShowFeedback(const std::string& message, bool isError) {
    LoginFeedbackColors::Show(feedbackText.Get(), message, isError);
    engine::Log::Info(std::string(Tag) + "Feedback: " + message);
}

void LoginScreenController::ClearFeedback() {
    LoginFeedbackColors::Hide(feedbackText.Get());
}

std::string LoginScreenController::FeedbackText() const {
    const engine::ui::Text* t = feedbackText.Get();
    // A hidden label counts as no message, so text left over in it is not reported.
    return t && t->GetObject().ActiveSelf() ? t->GetText() : std::string();
}

// The single switch for an attempt in progress. It sets the flag that the click, submit and focus
// methods test, and locks the controls so that what was sent cannot change meanwhile. Each path
// that ends an attempt on this screen has to call it with false, or the form stays locked.
void LoginScreenController::SetLoginState(bool loggingIn) {
    _isLoggingIn = loggingIn;
    const bool on = !loggingIn;
    for (engine::ui::Selectable* s : std::initializer_list<engine::ui::Selectable*>{
             emailInput.Get(), passwordInput.Get(), serverDropdown.Get(), rememberToggle.Get(), loginButton.Get(),
             backToAccountsButton.Get(), registerButton.Get(), forgotPasswordButton.Get()}) {
        RectButtonView::Apply(s, on);
    }
    if (PasswordRevealToggle* reveal = passwordReveal.Get()) {
        // The reveal button is reached through its toggle component, as the screen holds no direct
        // reference to the button.
        RectButtonView::Apply(reveal->GetObject().GetComponent<engine::ui::Button>(), on);
    }
    // Passed through the picker, which keeps tiles of unknown servers disabled even when the rest
    // is unlocked.
    if (AccountPickerView* picker = accountPicker.Get()) picker->SetInteractable(on);
}

void LoginScreenController::SelectServer(int index) {
    const int count = static_cast<int>(Servers().size());
    // Any index is accepted and brought into range: with two servers, 5 becomes 1 and -1 becomes
    // 0. The code that indexes Servers() with this field depends on that.
    _selectedServerIndex = std::clamp(index, 0, count - 1);
    if (Settings::SettingsDropdownRow* row = serverRow.Get()) {
        const engine::ui::Dropdown* control = row->Dropdown();
        // The options are filled only when their number differs, which covers the first call.
        // Renewing the texts after a change of language is left to ApplyPlaceholders.
        if (control && static_cast<int>(control->Options().size()) != count) {
            std::vector<std::string> labels;
            for (int i = 0; i < count; ++i) labels.push_back(ServerOptionLabel(i));
            row->SetOptions(labels);
        }
        row->SetValue(_selectedServerIndex);
    }
}

void LoginScreenController::AskQuit() {
    ConfirmDialog::Show(
        Loc::L("quit.question"), [] { engine::Application::Quit(); }, Loc::L("quit.confirm"), Loc::L("quit.cancel"),
        DialogOwner(this));
}

bool LoginScreenController::AnyModalOpen() const {
    // Counts the four panels this screen opens itself. The settings window and the confirm dialogs
    // are not included.
    return _registerPanel.Get() || _resetPanel.Get() || _termsPanel.Get() || _queuePanel.Get();
}

// --- modes -------------------------------------------------------------------------------

void LoginScreenController::ShowForm(const std::string& prefillEmail, const std::string& server) {
    _pickerMode = false;
    if (AccountPickerView* picker = accountPicker.Get()) picker->SetVisible(false);
    for (const auto& row : formRows) {
        if (engine::Object* o = row.Get()) o->SetActive(true);
    }
    // The way back is offered only while there is an account to go back to, and this is decided
    // afresh each time the form opens.
    if (engine::ui::Button* b = backToAccountsButton.Get()) b->GetObject().SetActive(RememberedAccountsStore::HasAny());
    if (const int index = ServerIndexOf(server); index >= 0 && serverRow.Get()) SelectServer(index);
    if (!prefillEmail.empty()) {
        if (InputField* f = emailInput.Get()) f->SetText(prefillEmail);
        // A prefilled e-mail means a particular account, so a password typed for another one is
        // removed, and the focus goes to the empty field a frame later.
        if (InputField* f = passwordInput.Get()) f->SetText("");
        StartRoutine(SuggestNextFrame(passwordInput));
    }
}

void LoginScreenController::ShowPicker() {
    AccountPickerView* picker = accountPicker.Get();
    if (!picker) {
        ShowForm({}, {});
        return;
    }
    // The mode is set before the tiles are built; ShowForm sets it back if there turns out to be
    // nothing to show.
    _pickerMode = true;
    for (const auto& row : formRows) {
        if (engine::Object* o = row.Get()) o->SetActive(false);
    }
    if (engine::ui::Button* b = backToAccountsButton.Get()) b->GetObject().SetActive(false);
    picker->SetVisible(true);
    // Rebuilt on each visit, because a login, a registration or a forget may have changed the
    // store since the last one.
    picker->Rebuild();
    if (picker->Count() > 0) {
        LoginFieldFocus::Suggest(picker->FirstTile());
    } else {
        // The list can come out empty, for instance when the last account is gone or tiles could
        // not be made, and an empty picker would leave the player without a way to log in.
        ShowForm({}, {});
    }
}

// The target is a weak reference passed by value, since the coroutine outlives its caller and the
// field may be destroyed within the frame it waits.
engine::Routine LoginScreenController::SuggestNextFrame(engine::Ref<InputField> target) {
    co_await engine::NextFrame{};
    // Checked after the wait, not before: a login or a panel may have started in the meantime, and
    // the focus must not be pulled away from it.
    if (_isLoggingIn || AnyModalOpen()) co_return;
    LoginFieldFocus::Suggest(target.Get());
}

engine::Routine LoginScreenController::AdvanceNextFrame(engine::Ref<InputField> target) {
    co_await engine::NextFrame{};
    if (_isLoggingIn || AnyModalOpen()) co_return;
    // Unlike SuggestNextFrame this goes through _focus, the same object whose Blocked state
    // OnPasswordSubmit consults.
    if (InputField* f = target.Get()) _focus.Advance(&f->GetObject());
}

// --- logins --------------------------------------------------------------------------------

void LoginScreenController::OnLoginButtonClick() {
    // Reached from the button and from both submit handlers, so the guard stands here as well: a
    // second trigger during an attempt does nothing.
    if (_isLoggingIn) return;
    // Forgets an earlier tile login, so that a failure of this one is not taken for a rejected
    // token of that account.
    _tileLogin.reset();
    InputField* emailField = emailInput.Get();
    InputField* passwordField = passwordInput.Get();
    if (!emailField || !passwordField) {
        ShowFeedback(Loc::L("login_misconfigured_fields"), true);
        return;
    }
    // Spaces around the e-mail are dropped, while the password is taken exactly as typed, since
    // spaces can belong to it.
    const std::string email = TrimmedField(emailField->GetText());
    const std::string& password = passwordField->GetText();
    if (email.empty()) {
        ShowFeedback(Loc::L("login_enter_email"), true);
        return;
    }
    if (password.empty()) {
        ShowFeedback(Loc::L("login_enter_password"), true);
        return;
    }
    // Locked before the environment is checked, so each early return below has to unlock again
    // after showing its message.
    SetLoginState(true);
    ShowFeedback(Loc::L("login_logging_in"), false);
    if (!NetworkClient::Instance()) {
        engine::Log::Error("[LoginScreenController] NetworkClient is null on login attempt — scene misconfigured.");
        ShowFeedback(Loc::L("login_misconfigured_network"), true);
        SetLoginState(false);
        return;
    }
    Resubscribe();
    ClientSessionCoordinator* c = ClientSessionCoordinator::Instance();
    if (!c) {
        engine::Log::Error(
            "[LoginScreenController] ClientSessionCoordinator is null on login attempt — scene misconfigured.");
        ShowFeedback(Loc::L("login_misconfigured_coordinator"), true);
        SetLoginState(false);
        return;
    }
    const engine::ui::Toggle* remember = rememberToggle.Get();
    const std::vector<ServerEntry> servers = Servers();
    // The index is in range because SelectServer clamps it. A missing toggle counts as "do not
    // remember".
    c->StartLogin(email, password, servers[static_cast<size_t>(_selectedServerIndex)].address, serverPort,
                  remember && remember->IsOn());
}

void LoginScreenController::OnEmailSubmit() {
    if (_isLoggingIn) return;
    InputField* passwordField = passwordInput.Get();
    // With the password still empty, Enter moves on to that field instead of producing an "enter
    // password" error. With one typed in, or with the field hidden, it submits the form.
    if (passwordField && passwordField->GetObject().ActiveInHierarchy() && passwordField->GetText().empty()) {
        StartRoutine(AdvanceNextFrame(passwordInput));
        return;
    }
    OnLoginButtonClick();
}

void LoginScreenController::OnPasswordSubmit() {
    // A submit is also dropped while the focus helper reports itself blocked, so moving to this
    // field does not end in an unwanted login.
    if (_isLoggingIn || _focus.Blocked()) return;
    OnLoginButtonClick();
}

void LoginScreenController::OnRememberedAccountChosen(const RememberedAccount& account) {
    if (_isLoggingIn) return;
    if (account.Token.empty()) {
        // The device token could not be read back: the player logs in with the password.
        ShowForm(account.Email, account.Server);
        ShowFeedback(Loc::L("login.accounts.password_needed"), true);
        return;
    }
    // Kept as a copy until the outcome: HandleLoginFailed needs the e-mail and server, and the
    // tile may be rebuilt by then.
    _tileLogin = account;
    SetLoginState(true);
    ShowFeedback(Loc::L("login_logging_in"), false);
    Resubscribe();
    ClientSessionCoordinator* c = ClientSessionCoordinator::Instance();
    if (!NetworkClient::Instance() || !c) {
        ShowFeedback(Loc::L("login_misconfigured_coordinator"), true);
        _tileLogin.reset();
        SetLoginState(false);
        return;
    }
    // The address comes from the account, not from the dropdown, because the token belongs to the
    // server that issued it.
    c->StartDeviceLogin(account.Email, account.Token, account.Server, serverPort);
}

void LoginScreenController::HandleLoginFeedback(const std::string& message, bool isError) {
    // With registration open, messages are left to that panel, and the form behind it neither
    // shows them nor unlocks.
    if (_registerPanel.Get()) return;
    ShowFeedback(message, isError);
    // Only an error ends the attempt; progress messages leave the controls locked.
    if (isError) SetLoginState(false);
}

void LoginScreenController::HandleLoginFailed(const Network::Packets::LoginResponse& response) {
    // Taken out and reset at once, because moving from an optional leaves it engaged; without the
    // reset a later failure would still seem to come from this tile.
    const std::optional<RememberedAccount> tile = std::move(_tileLogin);
    _tileLogin.reset();
    // Unlocked before the view is chosen: ShowForm's delayed focus does nothing while a login is
    // marked as running.
    SetLoginState(false);
    if (tile && response.ErrorCode == LoginErrorCode::DeviceTokenRejected) {
        // Trying the same tile again would fail with the same token, so the player gets the form
        // for that account. Other failures in picker mode return to a fresh list, and a login from
        // the form stays where it is.
        ShowForm(tile->Email, tile->Server);
    } else if (_pickerMode) {
        ShowPicker();
    }
    // Shown last, so that it is the message left standing whichever view was opened.
    ShowFeedback(LoginErrorText(response), true);
}

// The coordinator waits for an answer about the terms, so each path gives one: accepting retries
// the login, and refusing or failing to show the panel declines it and unlocks the screen.
void LoginScreenController::HandleTermsRequired(const std::string& version) {
    UIManager* ui = termsPanelTemplate ? UIManager::Instance() : nullptr;
    TermsAcceptPanelController* panel =
        ui ? ui->ShowPrefab<TermsAcceptPanelController>(termsPanelTemplate.get(), UILayer::Modal) : nullptr;
    if (!panel) {
        engine::Log::Error(std::string(Tag) + "Nie można pokazać panelu akceptacji regulaminu.");
        if (ClientSessionCoordinator* c = ClientSessionCoordinator::Instance()) c->DeclineTerms();
        ShowFeedback(Loc::L("login.terms.declined"), true);
        SetLoginState(false);
        return;
    }
    // An older panel is removed when a second request arrives, but not when the manager handed
    // back that very panel.
    if (TermsAcceptPanelController* old = _termsPanel.Get(); old && old != panel) engine::Destroy(old->GetObject());
    _termsPanel = panel;
    panel->Open(version, [this](bool accepted) {
        // Cleared first, so that AnyModalOpen no longer counts the panel while the answer is
        // handled.
        _termsPanel = nullptr;
        ClientSessionCoordinator* c = ClientSessionCoordinator::Instance();
        if (accepted && c) {
            // Locks the screen again for the retry, which reports back through the same handlers
            // as the first attempt.
            SetLoginState(true);
            ShowFeedback(Loc::L("login_logging_in"), false);
            c->AcceptTermsAndRetry();
            return;
        }
        if (c) c->DeclineTerms();
        ShowFeedback(Loc::L("login.terms.declined"), true);
        SetLoginState(false);
    });
}

void LoginScreenController::HandleSessionStateChanged(ClientSessionState state) {
    if (state == ClientSessionState::Queued) {
        // A repeated Queued state keeps the panel that is already open, so its contents and cancel
        // action are not set up twice.
        if (_queuePanel.Get() || !queuePanelTemplate) return;
        UIManager* ui = UIManager::Instance();
        auto* panel =
            ui ? ui->ShowPrefab<LoginQueuePanelController>(queuePanelTemplate.get(), UILayer::Modal) : nullptr;
        if (!panel) return;
        _queuePanel = panel;
        panel->Open([this] {
            // Dropped before the cancellation, which may change the session state and so re-enter
            // this handler; the panel is then no longer there to be closed a second time.
            _queuePanel = nullptr;
            if (ClientSessionCoordinator* c = ClientSessionCoordinator::Instance()) c->CancelLogin();
            ShowFeedback(Loc::L("login.queue.cancelled"), false);
            SetLoginState(false);
        });
        return;
    }
    // Any state other than Queued ends the wait, whether the login goes on or fails, so the panel
    // is closed without asking which.
    if (LoginQueuePanelController* panel = _queuePanel.Get()) panel->Close();
    _queuePanel = nullptr;
}

// --- panels --------------------------------------------------------------------------------

void LoginScreenController::OpenRegisterPanel() {
    if (_isLoggingIn || AnyModalOpen()) return;
    UIManager* ui = registerPanelTemplate ? UIManager::Instance() : nullptr;
    if (!ui) {
        engine::Log::Error(std::string(Tag) + "Nie można otworzyć rejestracji — brak szablonu panelu.");
        return;
    }
    auto* panel = ui->ShowPrefab<RegisterPanelController>(registerPanelTemplate.get(), UILayer::Modal);
    if (!panel) return;
    // The registration panel's progress comes from the same coordinator, so the subscriptions are
    // renewed before it opens.
    Resubscribe();
    _registerPanel = panel;
    std::vector<RegisterPanelController::ServerOption> servers;
    const std::vector<ServerEntry> entries = Servers();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        // The options keep the order of the server table, so an index chosen in the panel can be
        // passed straight to SelectServer.
        servers.emplace_back(ServerOptionLabel(i), entries[static_cast<size_t>(i)].address);
    }
    const engine::ui::Toggle* remember = rememberToggle.Get();
    const InputField* emailField = emailInput.Get();
    // In picker mode the e-mail field is hidden and may hold old text, so nothing is prefilled
    // from it.
    const std::string prefill = (_pickerMode || !emailField) ? std::string() : TrimmedField(emailField->GetText());
    // On closing, the panel hands back its draft, which goes in again the next time it opens, so a
    // half-filled registration is not lost. Its server choice is written through to this screen,
    // so both stay on the same server.
    panel->Open(
        std::move(servers), _selectedServerIndex, [this](int index) { SelectServer(index); }, serverPort,
        remember && remember->IsOn(), prefill, _registerDraft,
        [this](const RegisterPanelController::Draft& draft) {
            _registerPanel = nullptr;
            _registerDraft = draft;
        });
}

void LoginScreenController::OpenPasswordResetPanel() {
    if (_isLoggingIn || AnyModalOpen()) return;
    UIManager* ui = resetPanelTemplate ? UIManager::Instance() : nullptr;
    if (!ui) {
        engine::Log::Error(std::string(Tag) + "Nie można otworzyć resetu hasła — brak szablonu panelu.");
        return;
    }
    auto* panel = ui->ShowPrefab<PasswordResetPanelController>(resetPanelTemplate.get(), UILayer::Modal);
    if (!panel) return;
    _resetPanel = panel;
    const InputField* emailField = emailInput.Get();
    panel->Open(Servers()[static_cast<size_t>(_selectedServerIndex)].address, serverPort,
                emailField ? TrimmedField(emailField->GetText()) : std::string(),
                [this](const std::optional<std::string>& email) {
                    _resetPanel = nullptr;
                    // No e-mail means the reset was not completed, and the form then keeps what it
                    // had.
                    if (!email || email->empty() || !emailInput.Get()) return;
                    emailInput.Get()->SetText(*email);
                    if (InputField* f = passwordInput.Get()) {
                        // The old password no longer applies after a reset; the field is emptied
                        // and focused for the new one.
                        f->SetText("");
                        LoginFieldFocus::Suggest(f);
                    }
                    ShowFeedback(Loc::L("login.reset.done_login_hint"), false);
                });
}

// --- keyboard focus ring ---------------------------------------------------------------------

std::vector<engine::ui::Selectable*> LoginScreenController::BuildFocusRing() const {
    std::vector<engine::ui::Selectable*> candidates;
    AccountPickerView* picker = accountPicker.Get();
    // The ring follows the visible mode, so Tab does not reach hidden controls. The list is the
    // Tab order, and entries may be null when a reference is not set.
    if (_pickerMode && picker) {
        picker->CollectFocusables(candidates);
    } else {
        candidates = {backToAccountsButton.Get(), emailInput.Get(),           passwordInput.Get(), rememberToggle.Get(),
                      loginButton.Get(),          forgotPasswordButton.Get(), registerButton.Get()};
    }
    return candidates;
}

void LoginScreenController::Update() {
    // The ring rests during a login and while one of the panels is open, so Tab does not move the
    // focus behind a modal.
    if (_isLoggingIn || AnyModalOpen()) return;
    LoginFieldFocus::StepRingOnTab(BuildFocusRing());
}

}  // namespace QELT::UI
