/*
 * Builds the registration panel, checks the input and hands a valid registration to the session
 * coordinator. The outcome comes back as coordinator events, not as a reply to the call: a refusal
 * unlocks the panel for another try, while a login that ends after the account was made closes it.
 * _busy marks the time between the two, and most handlers act according to it. Open fills the
 * fields from a draft or a prefilled e-mail and must run before anything else; Close returns a
 * draft without passwords, so that a later opening can restore the input.
 */
#include "session/screens/RegisterPanelController.h"

#include <algorithm>
#include <charconv>

#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "session/ClientSessionCoordinator.h"
#include "ui/ButtonLabel.h"
#include "ui/RectButtonView.h"
#include "ui/Loc.h"
#include "ui/UiParts.h"
#include "ui/WebPages.h"

namespace QELT::UI {

namespace {
using Network::ClientSessionCoordinator;
using Network::Packets::RegisterErrorCode;
using InputField = engine::ui::InputField;

// A missing field reads as empty, so for a required one Submit reports that not everything is
// filled in.
std::string TextOf(const InputField* field) {
    return field ? field->GetText() : std::string();
}

// Succeeds only if the whole text is a number that fits: "12x" stops at the x and fails, although
// value is then already 12. Callers must therefore ignore value on failure. An empty text and a
// leading space or plus sign fail too.
bool ParsesAsInt32(const std::string& text, std::int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// The server choice and the terms checkbox are rows whose component is added here and given its
// own label and control. The five input fields sit 65 apart, from 270 down to 10, which leaves 13
// between fields of height 52; a new field means moving everything below it.
void RegisterPanelController::RegisterDefaultTemplate() {
    Parts::RegisterModalPanel<RegisterPanelController>(
        TemplatePath, {620, 900}, [](RegisterPanelController& c, engine::Object* w) {
            c.titleLabel = Parts::Label(w, "Title", {0, 410}, {560, 50});
            c.closeButton = Parts::Button(w, "CloseButton", {280, 410}, {44, 44}, "X");
            engine::Object* serverRow = Parts::Box(w, "ServerRow", {0, 340}, {560, 48});
            auto* server = serverRow->AddComponent<Settings::SettingsDropdownRow>();
            server->label = Parts::Label(serverRow, "ServerLabel", {-200, 0}, {160, 40});
            server->dropdown = Parts::Dropdown(serverRow, "ServerDropdown", {80, 0}, {360, 48});
            c.serverRow = server;
            c.emailInput = Parts::Input(w, "EmailInput", {0, 270}, {540, 52});
            c.nicknameInput = Parts::Input(w, "NicknameInput", {0, 205}, {540, 52});
            c.passwordInput = Parts::Input(w, "PasswordInput", {0, 140}, {540, 52});
            c.confirmInput = Parts::Input(w, "ConfirmInput", {0, 75}, {540, 52});
            c.referrerInput = Parts::Input(w, "ReferrerInput", {0, 10}, {540, 52});
            c.rulesLabel = Parts::Label(w, "Rules", {0, -70}, {540, 90});
            // The link handler sits on the label's own object, here and for the terms label, and
            // Open subscribes to both.
            c.rulesLinks = c.rulesLabel.Get()->GetObject().AddComponent<TextLinkClickHandler>();
            engine::Object* termsRow = Parts::Box(w, "AcceptTermsRow", {0, -160}, {560, 60});
            auto* terms = termsRow->AddComponent<Settings::SettingsToggleRow>();
            terms->toggle = Parts::Toggle(termsRow, "AcceptTerms", {-250, 0}, {40, 40});
            terms->label = Parts::Label(termsRow, "AcceptTermsLabel", {30, 0}, {480, 60});
            c.acceptTermsRow = terms;
            c.acceptTermsLinks = terms->label.Get()->GetObject().AddComponent<TextLinkClickHandler>();
            c.termsButton = Parts::Button(w, "TermsButton", {0, -230}, {300, 44});
            c.feedbackLabel = Parts::Label(w, "Feedback", {0, -290}, {540, 50});
            c.submitButton = Parts::Button(w, "SubmitButton", {0, -370}, {300, 60});
        });
}

// Takes the whole response because two of the messages need its RetryMinutes. The limits in the
// other texts come from this class's constants, so they must match what the server enforces.
std::string RegisterPanelController::ErrorText(const Network::Packets::RegisterAccountResponse& r) {
    switch (r.ErrorCode) {
    case RegisterErrorCode::EmailInvalid:
        return Loc::L("login.register.error.email_invalid");
    case RegisterErrorCode::NicknameInvalid:
        return Loc::L("login.register.error.nickname_invalid", MinNicknameLength, MaxNicknameLength);
    case RegisterErrorCode::PasswordTooShort:
        return Loc::L("login.register.error.password_too_short", MinPasswordLength);
    case RegisterErrorCode::PasswordTooLong:
        return Loc::L("login.register.error.password_too_long", MaxPasswordLength);
    case RegisterErrorCode::PasswordTooCommon:
        return Loc::L("login.register.error.password_too_common");
    case RegisterErrorCode::EmailTaken:
        return Loc::L("login.register.error.email_taken");
    case RegisterErrorCode::NicknameTaken:
        return Loc::L("login.register.error.nickname_taken");
    case RegisterErrorCode::RateLimited:
        return Loc::L("login.register.error.rate_limited", r.RetryMinutes);
    case RegisterErrorCode::ServerError:
        return Loc::L("login.register.error.server");
    case RegisterErrorCode::ServerBusy:
        // Shows at least one minute: a RetryMinutes of 0 becomes 1, while 7 stays 7.
        return Loc::L("login.register.error.server_busy", std::max(1, r.RetryMinutes));
    case RegisterErrorCode::NicknameReserved:
        return Loc::L("login.register.error.nickname_reserved");
    case RegisterErrorCode::ReferrerNotFound:
        return Loc::L("login.register.error.referrer_not_found");
    default:
        return Loc::L("login_unknown_error");
    }
}

// The order matters: the server list must be stored before ApplyTexts fills the dropdown, and the
// fields must be filled before the snapshot in _openedWith is taken. SetBusy near the end also
// brings the submit button in line with the checkbox.
void RegisterPanelController::Open(std::vector<ServerOption> servers, int selectedIndex,
                                   std::function<void(int)> onServerChanged, std::int32_t serverPort, bool rememberMe,
                                   const std::string& prefillEmail, const Draft& draft,
                                   std::function<void(const Draft&)> onClosed) {
    _servers = std::move(servers);
    // Keeps the index inside the list: with three servers, 5 becomes 2 and -1 becomes 0. The empty
    // list is handled apart, since std::clamp is undefined when the upper bound, here -1, lies
    // below the lower one.
    _serverIndex = _servers.empty() ? 0 : std::clamp(selectedIndex, 0, static_cast<int>(_servers.size()) - 1);
    _onServerChanged = std::move(onServerChanged);
    _serverPort = serverPort;
    _rememberMe = rememberMe;
    _onClosed = std::move(onClosed);
    _prefillEmail = prefillEmail;

    ConfigureEmailInput(emailInput.Get());
    if (InputField* f = nicknameInput.Get()) {
        f->SetContentType(InputField::ContentType::Standard);
        f->SetLineType(InputField::LineType::SingleLine);
        // Without rich text, markup typed into the nickname appears as plain characters instead of
        // changing how the name looks.
        if (engine::ui::Text* t = f->TextComponent()) t->SetRichText(false);
        f->SetCharacterLimit(MaxNicknameLength);
    }
    for (InputField* f : {passwordInput.Get(), confirmInput.Get()}) ConfigurePasswordInput(f, MaxPasswordLength);
    if (InputField* f = referrerInput.Get()) {
        f->SetContentType(InputField::ContentType::IntegerNumber);
        f->SetLineType(InputField::LineType::SingleLine);
        f->SetCharacterLimit(ReferrerIdLength);
    }
    ApplyTexts();

    // A draft wins over the prefilled e-mail as a whole. If it holds a nickname but no e-mail, the
    // e-mail field stays blank.
    if (!draft.IsEmpty()) {
        const std::pair<InputField*, const std::string*> fills[] = {{emailInput.Get(), &draft.Email},
                                                                    {nicknameInput.Get(), &draft.Nickname},
                                                                    {passwordInput.Get(), &draft.Password},
                                                                    {confirmInput.Get(), &draft.ConfirmPassword},
                                                                    {referrerInput.Get(), &draft.ReferrerId}};
        for (const auto& [field, text] : fills) {
            if (field) field->SetTextWithoutNotify(*text);
        }
    } else if (!_prefillEmail.empty()) {
        if (InputField* f = emailInput.Get()) f->SetTextWithoutNotify(_prefillEmail);
    }
    // Set before OnChanged is subscribed below, so restoring the tick isn't treated as a change
    // made by the user.
    if (Settings::SettingsToggleRow* row = acceptTermsRow.Get()) row->SetValue(draft.AcceptedTerms);
    // Read back from the widgets rather than copied from the draft, so the snapshot holds what the
    // fields really contain. OnBackdropClicked compares against it.
    _openedWith = CurrentDraft();

    RewireClick(submitButton.Get(), [this] { Submit(); });
    RewireClick(closeButton.Get(), [this] { Close(); });
    RewireClick(backdropButton.Get(), [this] { OnBackdropClicked(); });
    RewireClick(termsButton.Get(), [] { WebPages::OpenTerms(); });
    // The tokens are kept so that OnDestroy can remove these two subscriptions, whose callbacks
    // capture this.
    if (TextLinkClickHandler* links = rulesLinks.Get())
        _rulesLinkToken = links->LinkClicked.Subscribe([this](const std::string& id) { OnLabelLinkClicked(id); });
    if (TextLinkClickHandler* links = acceptTermsLinks.Get())
        _termsLinkToken = links->LinkClicked.Subscribe([this](const std::string& id) { OnLabelLinkClicked(id); });
    if (Settings::SettingsToggleRow* row = acceptTermsRow.Get()) {
        // Cleared first, so that one change of the row leads to one call even if Open runs again.
        row->OnChanged.Clear();
        row->OnChanged.Subscribe([this](bool) { OnTermsChanged(); });
    }
    if (Settings::SettingsDropdownRow* row = serverRow.Get()) {
        row->OnChanged.Clear();
        row->OnChanged.Subscribe([this](int index) { OnServerChanged(index); });
    }

    // Enter moves along e-mail, nickname, password, confirmation, referral; the last submits.
    _focus.WireEnterChain(
        *this, {emailInput.Get(), nicknameInput.Get(), passwordInput.Get(), confirmInput.Get(), referrerInput.Get()},
        [this] { return _busy; }, [this] { Submit(); });
    for (InputField* field :
         {emailInput.Get(), nicknameInput.Get(), passwordInput.Get(), confirmInput.Get(), referrerInput.Get()}) {
        if (field) field->ValueChanged.Subscribe([this](const std::string&) { OnFieldEdited(); });
    }

    Subscribe();
    HideFeedback();
    SetBusy(false);
    FocusFirstEmpty();
}

// Each server option is a pair: the first part is the label shown here, the second is what Submit
// passes to the coordinator. The labels keep the order of _servers, so a dropdown index can be
// used directly as an index into that list.
void RegisterPanelController::ApplyTexts() {
    if (engine::ui::Text* t = titleLabel.Get()) t->SetText(Loc::L("login.register.title"));
    if (Settings::SettingsDropdownRow* row = serverRow.Get()) {
        row->SetLabel(Loc::L("login.server"));
        std::vector<std::string> labels;
        for (const auto& option : _servers) labels.push_back(option.first);
        row->SetOptions(labels);
        row->SetValue(_serverIndex);
    }
    SetPlaceholderText(emailInput.Get(), Loc::L("login_email_placeholder"));
    SetPlaceholderText(nicknameInput.Get(), Loc::L("login.register.nickname_placeholder"));
    SetPlaceholderText(passwordInput.Get(), Loc::L("login_password_placeholder"));
    SetPlaceholderText(confirmInput.Get(), Loc::L("login.register.confirm_placeholder"));
    SetPlaceholderText(referrerInput.Get(), Loc::L("login.register.referrer_placeholder"));
    if (engine::ui::Text* t = rulesLabel.Get()) {
        // Markup supplies the opening and closing tags, which go into the translated sentence as
        // arguments, so each translation decides which words form the link. The id comes back in
        // OnLabelLinkClicked.
        const auto [open, close] = TextLinkClickHandler::Markup(PrivacyLinkId);
        t->SetText(Loc::L("login.register.rules", MinNicknameLength, MaxNicknameLength, MinPasswordLength) + "\n" +
                   Loc::L("login.register.privacy_note", open, close));
    }
    if (Settings::SettingsToggleRow* row = acceptTermsRow.Get()) {
        const auto [open, close] = TextLinkClickHandler::Markup(TermsLinkId);
        row->SetLabel(Loc::L("login.register.accept_terms", WebPages::MinimumPlayerAge(), open, close));
    }
    SetButtonLabel(termsButton.Get(), Loc::L("login.register.terms_link"));
    SetButtonLabel(submitButton.Get(), Loc::L("login.register.submit"));
}

// Takes the texts as typed, without trimming. The chosen server is not part of the draft; it
// reaches the owner through _onServerChanged.
RegisterPanelController::Draft RegisterPanelController::CurrentDraft() const {
    Draft d;
    d.Email = TextOf(emailInput.Get());
    d.Nickname = TextOf(nicknameInput.Get());
    d.Password = TextOf(passwordInput.Get());
    d.ConfirmPassword = TextOf(confirmInput.Get());
    d.ReferrerId = TextOf(referrerInput.Get());
    const Settings::SettingsToggleRow* row = acceptTermsRow.Get();
    d.AcceptedTerms = row && row->Value();
    return d;
}

// Drops earlier subscriptions first, so it can be called repeatedly without handlers running
// twice. Submit calls it again, which covers a coordinator that did not exist yet when the panel
// opened.
void RegisterPanelController::Subscribe() {
    Unsubscribe();
    ClientSessionCoordinator* c = ClientSessionCoordinator::Instance();
    if (!c) return;
    _tokens.registerFailed = c->OnRegisterFailed.Subscribe(
        [this](const Network::Packets::RegisterAccountResponse& r) { HandleRegisterFailed(r); });
    _tokens.feedback =
        c->OnLoginFeedback.Subscribe([this](const std::string& m, bool isError) { HandleFeedback(m, isError); });
    _tokens.loginFailed =
        c->OnLoginFailed.Subscribe([this](const Network::Packets::LoginResponse&) { HandleLoginEnded(); });
    _tokens.terms = c->OnTermsAcceptanceRequired.Subscribe([this](const std::string&) { HandleLoginEnded(); });
    _tokens.state = c->OnStateChanged.Subscribe([this](Network::ClientSessionState s) { HandleStateChanged(s); });
    _subscribed = true;
}

// The flag is cleared even if the coordinator is gone, since the tokens are then of no further
// use. A second call does nothing, so Close and OnDestroy can both call it.
void RegisterPanelController::Unsubscribe() {
    if (_subscribed) {
        _subscribed = false;
        if (ClientSessionCoordinator* c = ClientSessionCoordinator::Instance()) {
            c->OnRegisterFailed.Unsubscribe(_tokens.registerFailed);
            c->OnLoginFeedback.Unsubscribe(_tokens.feedback);
            c->OnLoginFailed.Unsubscribe(_tokens.loginFailed);
            c->OnTermsAcceptanceRequired.Unsubscribe(_tokens.terms);
            c->OnStateChanged.Unsubscribe(_tokens.state);
        }
    }
}

// The submit button is left out of the list because it depends on the checkbox too; RefreshSubmit
// decides it from both. The terms button isn't touched and stays usable during a registration.
void RegisterPanelController::SetBusy(bool busy) {
    _busy = busy;
    for (engine::ui::Selectable* s : std::initializer_list<engine::ui::Selectable*>{
             emailInput.Get(), nicknameInput.Get(), passwordInput.Get(), confirmInput.Get(), referrerInput.Get(),
             closeButton.Get(), backdropButton.Get()}) {
        RectButtonView::Apply(s, !busy);
    }
    if (Settings::SettingsToggleRow* row = acceptTermsRow.Get()) row->SetInteractable(!busy);
    if (Settings::SettingsDropdownRow* row = serverRow.Get()) row->SetInteractable(!busy);
    RefreshSubmit();
}

// Without a terms row the button stays disabled, in line with Submit, which refuses in that case
// as well.
void RegisterPanelController::RefreshSubmit() {
    const Settings::SettingsToggleRow* row = acceptTermsRow.Get();
    RectButtonView::Apply(submitButton.Get(), !_busy && row && row->Value());
}

// _errorShown separates errors from progress texts: editing a field may remove an error, and
// LeaveBusyNextFrame keeps one but removes a progress text.
void RegisterPanelController::ShowFeedback(const std::string& message, bool isError) {
    _errorShown = isError;
    LoginFeedbackColors::Show(feedbackLabel.Get(), message, isError);
}

void RegisterPanelController::HideFeedback() {
    _errorShown = false;
    LoginFeedbackColors::Hide(feedbackLabel.Get());
}

// During a request the label shows its progress, which an edit or a change of server must not
// wipe.
void RegisterPanelController::HideErrorUnlessBusy() {
    if (!_busy && _errorShown) HideFeedback();
}

void RegisterPanelController::OnFieldEdited() {
    HideErrorUnlessBusy();
}

// The referral field is skipped because it may stay empty. If the four required fields all have
// text, the focus goes to the e-mail.
void RegisterPanelController::FocusFirstEmpty() {
    for (InputField* f : {emailInput.Get(), nicknameInput.Get(), passwordInput.Get(), confirmInput.Get()}) {
        if (f && f->GetText().empty()) {
            LoginFieldFocus::Suggest(f);
            return;
        }
    }
    LoginFieldFocus::Suggest(emailInput.Get());
}

// Everything is checked before the panel is locked, so each early return leaves it editable.
// E-mail, nickname and referral are trimmed, but the passwords are compared and sent exactly as
// typed.
void RegisterPanelController::Submit() {
    if (_busy) return;
    const std::string email = TrimmedField(TextOf(emailInput.Get()));
    const std::string nickname = TrimmedField(TextOf(nicknameInput.Get()));
    const std::string password = TextOf(passwordInput.Get());
    const std::string confirmation = TextOf(confirmInput.Get());
    if (email.empty() || nickname.empty() || password.empty() || confirmation.empty()) {
        ShowFeedback(Loc::L("login.register.fill_all"), true);
        FocusFirstEmpty();
        return;
    }
    if (password != confirmation) {
        ShowFeedback(Loc::L("login.register.password_mismatch"), true);
        LoginFieldFocus::Suggest(confirmInput.Get());
        return;
    }
    const std::string referral = TrimmedField(TextOf(referrerInput.Get()));
    std::int32_t referrerId = 0;
    // A blank referral is allowed and sends 0. Otherwise the length is tested first and the text
    // parsed only if it fits; both failures get the same message the server's ReferrerNotFound
    // leads to, without a round trip.
    if (!referral.empty() &&
        (static_cast<int>(referral.size()) != ReferrerIdLength || !ParsesAsInt32(referral, referrerId))) {
        ShowFeedback(Loc::L("login.register.error.referrer_not_found"), true);
        LoginFieldFocus::Suggest(referrerInput.Get());
        return;
    }
    // Checked here although the button is disabled without the tick, because Enter in the last
    // field calls Submit directly.
    const Settings::SettingsToggleRow* terms = acceptTermsRow.Get();
    if (!terms || !terms->Value()) {
        ShowFeedback(Loc::L("login.register.terms_required", WebPages::MinimumPlayerAge()), true);
        return;
    }
    ClientSessionCoordinator* c = ClientSessionCoordinator::Instance();
    // An empty server list has to stop here, as _servers is indexed below and _serverIndex is 0
    // even when there is no entry.
    if (!c || _servers.empty()) {
        ShowFeedback(Loc::L("login_misconfigured_coordinator"), true);
        return;
    }
    Subscribe();
    // Locked before the registration starts: HandleFeedback and HandleLoginEnded ignore events
    // unless _busy is set, so one raised during the call itself would be lost.
    SetBusy(true);
    ShowFeedback(Loc::L("login.register.creating"), false);
    c->StartRegistration(email, nickname, password, referrerId, _rememberMe,
                         _servers[static_cast<size_t>(_serverIndex)].second, _serverPort);
}

// Does not ask for _busy, so a refusal that comes after the panel has already unlocked itself is
// still shown. The panel is unlocked before the focus moves to the field at fault.
void RegisterPanelController::HandleRegisterFailed(const Network::Packets::RegisterAccountResponse& r) {
    SetBusy(false);
    ShowFeedback(ErrorText(r), true);
    InputField* focus = nullptr;
    switch (r.ErrorCode) {
    case RegisterErrorCode::EmailInvalid:
    case RegisterErrorCode::EmailTaken:
        focus = emailInput.Get();
        break;
    case RegisterErrorCode::NicknameInvalid:
    case RegisterErrorCode::NicknameTaken:
    case RegisterErrorCode::NicknameReserved:
        focus = nicknameInput.Get();
        break;
    case RegisterErrorCode::PasswordTooShort:
    case RegisterErrorCode::PasswordTooLong:
    case RegisterErrorCode::PasswordTooCommon:
        focus = passwordInput.Get();
        break;
    case RegisterErrorCode::ReferrerNotFound:
        focus = referrerInput.Get();
        break;
    // Errors such as RateLimited or ServerError belong to no field, so the focus stays where it
    // is.
    default:
        break;
    }
    if (focus) LoginFieldFocus::Suggest(focus);
}

// Messages that arrive while no registration is running are ignored. Progress texts keep the panel
// locked; an error ends the wait.
void RegisterPanelController::HandleFeedback(const std::string& message, bool isError) {
    if (!_busy) return;
    ShowFeedback(message, isError);
    if (isError) SetBusy(false);
}

// Serves both a failed login and a demand to accept terms. During a registration either one is
// taken to mean that the account exists, so Close hands back an empty draft. The panel must be
// unlocked first, because Close returns at once while _busy is set.
void RegisterPanelController::HandleLoginEnded() {
    if (!_busy) return;
    SetBusy(false);
    _accountCreated = true;
    Close();
}

void RegisterPanelController::HandleStateChanged(Network::ClientSessionState state) {
    // The events that explain the end (a refusal, a failed login) follow the state
    // change at once; the panel waits a frame for them before it unlocks itself.
    if (_busy && state == Network::ClientSessionState::LoginIdle) StartRoutine(LeaveBusyNextFrame());
}

// Checks again after the frame, as things may have moved on: a handler may have unlocked or closed
// the panel, or the coordinator may have left LoginIdle for a new attempt. If neither happened,
// the panel unlocks and the progress text goes, while an error stays readable.
engine::Routine RegisterPanelController::LeaveBusyNextFrame() {
    co_await engine::NextFrame{};
    if (!_busy) co_return;
    ClientSessionCoordinator* c = ClientSessionCoordinator::Instance();
    if (c && c->State() != Network::ClientSessionState::LoginIdle) co_return;
    SetBusy(false);
    if (!_errorShown) HideFeedback();
}

// The clamped index is stored before the owner is told, so both hold the same choice.
void RegisterPanelController::OnServerChanged(int index) {
    _serverIndex = _servers.empty() ? 0 : std::clamp(index, 0, static_cast<int>(_servers.size()) - 1);
    HideErrorUnlessBusy();
    if (_onServerChanged) _onServerChanged(_serverIndex);
}

void RegisterPanelController::OnTermsChanged() {
    HideErrorUnlessBusy();
    RefreshSubmit();
}

// Both labels report here, and the id tells which page to open; an unknown id is ignored.
void RegisterPanelController::OnLabelLinkClicked(const std::string& id) {
    if (id == TermsLinkId) {
        WebPages::OpenTerms();
    } else if (id == PrivacyLinkId) {
        WebPages::OpenPrivacy();
    }
}

void RegisterPanelController::OnBackdropClicked() {
    if (_busy) return;
    // Compares the whole draft, passwords and tick included, so a click beside the panel can't
    // discard input. A changed server alone doesn't prevent closing.
    if (CurrentDraft() == _openedWith) Close();
}

// The draft is read before the fields are emptied and the object destroyed. The handler is moved
// into a local and called last, so it needs nothing from the panel, and a second Close would find
// no handler.
void RegisterPanelController::Close() {
    if (_busy) return;
    std::function<void(const Draft&)> handler = std::move(_onClosed);
    _onClosed = nullptr;
    Draft draft;
    if (!_accountCreated) {
        draft = CurrentDraft();
        // Passwords never outlive the panel.
        draft.ForgetPasswords();
        // With the prefilled e-mail unchanged, no nickname and no tick, an empty draft is
        // returned. The next Open then uses its own prefilled e-mail instead of restoring this
        // one.
        if (draft.Email == _prefillEmail && draft.Nickname.empty() && !draft.AcceptedTerms) draft = Draft{};
    }
    // Coordinator events must not reach a panel that is being closed, so the subscriptions go
    // before the destruction and before the handler runs.
    Unsubscribe();
    if (InputField* f = passwordInput.Get()) f->SetTextWithoutNotify("");
    if (InputField* f = confirmInput.Get()) f->SetTextWithoutNotify("");
    engine::Destroy(GetObject());
    if (handler) handler(draft);
}

void RegisterPanelController::Update() {
    if (_busy) return;
    const Settings::SettingsDropdownRow* server = serverRow.Get();
    // The ring starts at the server dropdown, which sits above the fields; without a server row
    // its place is null.
    LoginFieldFocus::StepRingOnTab({server ? server->Dropdown() : nullptr, emailInput.Get(), nicknameInput.Get(), passwordInput.Get(),
                                    confirmInput.Get(), referrerInput.Get(), submitButton.Get()});
}

// Also covers a panel destroyed without Close, for instance along with its parent. The
// coordinator's callbacks capture this, so any left behind would run on a dead object.
void RegisterPanelController::OnDestroy() {
    Unsubscribe();
    if (TextLinkClickHandler* links = rulesLinks.Get()) links->LinkClicked.Unsubscribe(_rulesLinkToken);
    if (TextLinkClickHandler* links = acceptTermsLinks.Get()) links->LinkClicked.Unsubscribe(_termsLinkToken);
}

}  // namespace QELT::UI
