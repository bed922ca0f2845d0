/*
 * Builds the password reset panel and drives it from the e-mail step through the code step to the
 * done step. SendCode fixes the address in _email, and the later requests read it from there, so
 * code and new password go out for the same account. Both kinds of request start in BeginRequest,
 * which locks the panel, and their replies enter through TakeReply, which unlocks it. While _busy
 * is set, user actions return early. Open has to run first, because it stores the server and wires
 * the fields and buttons.
 */
#include "session/screens/PasswordResetPanelController.h"

#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"
#include "session/ClientSessionCoordinator.h"
#include "ui/ButtonLabel.h"
#include "ui/RectButtonView.h"
#include "ui/Loc.h"
#include "ui/UiParts.h"

namespace QELT::UI {

namespace {
using Network::ClientSessionCoordinator;
using Network::Packets::PasswordResetErrorCode;
using InputField = engine::ui::InputField;

// Both helpers skip null, so a template that lacks a widget can still be stepped through.
void Activate(engine::Object* o, bool on) {
    if (o) o->SetActive(on);
}
void ActivateButton(engine::ui::Button* b, bool on) {
    if (b) b->GetObject().SetActive(on);
}
}  // namespace

// The builder fills the controller's references, which the other methods read. The three step
// panels occupy the same window, and their main buttons share the height -290; that works because
// ShowStep keeps one step active at a time.
void PasswordResetPanelController::RegisterDefaultTemplate() {
    Parts::RegisterModalPanel<PasswordResetPanelController>(
        TemplatePath, {620, 700}, [](PasswordResetPanelController& c, engine::Object* w) {
            c.titleLabel = Parts::Label(w, "Title", {0, 310}, {560, 50});
            c.closeButton = Parts::Button(w, "CloseButton", {280, 310}, {44, 44}, "X");
            // The feedback label hangs on the window and not on a step, so a message stays visible
            // whichever step is active.
            c.feedbackLabel = Parts::Label(w, "Feedback", {0, -220}, {540, 50});
            engine::Object* e = Parts::Panel(w, "EmailStep");
            c.emailStep = e;
            c.emailInfoLabel = Parts::Label(e, "Info", {0, 200}, {540, 80});
            c.emailInput = Parts::Input(e, "EmailInput", {0, 110}, {540, 52});
            c.sendCodeButton = Parts::Button(e, "SendCodeButton", {0, -290}, {300, 60});
            engine::Object* k = Parts::Panel(w, "CodeStep");
            c.codeStep = k;
            c.codeInfoLabel = Parts::Label(k, "Info", {0, 200}, {540, 80});
            c.codeInput = Parts::Input(k, "CodeInput", {0, 120}, {300, 52});
            c.newPasswordInput = Parts::Input(k, "NewPasswordInput", {0, 50}, {540, 52});
            c.confirmPasswordInput = Parts::Input(k, "ConfirmPasswordInput", {0, -20}, {540, 52});
            c.confirmButton = Parts::Button(k, "ConfirmButton", {120, -290}, {240, 60});
            c.resendButton = Parts::Button(k, "ResendButton", {-150, -290}, {240, 60});
            engine::Object* d = Parts::Panel(w, "DoneStep");
            c.doneStep = d;
            c.doneLabel = Parts::Label(d, "DoneLabel", {0, 100}, {540, 120});
            c.doneButton = Parts::Button(d, "DoneButton", {0, -290}, {300, 60});
        });
}

// The minutes matter for RateLimited alone. The two length messages quote this class's own
// constants, not numbers from the reply, so those constants must agree with the server's limits.
// None has no case and would read as an unknown error, which is why callers test for success
// first.
std::string PasswordResetPanelController::ErrorText(PasswordResetErrorCode code, std::int32_t retryMinutes) {
    switch (code) {
    case PasswordResetErrorCode::InvalidCode:
        return Loc::L("login.reset.error.invalid_code");
    case PasswordResetErrorCode::RateLimited:
        return Loc::L("login.reset.error.rate_limited", retryMinutes);
    case PasswordResetErrorCode::EmailUnavailable:
        return Loc::L("login.reset.error.email_unavailable");
    case PasswordResetErrorCode::ServerError:
        return Loc::L("login.reset.error.server");
    case PasswordResetErrorCode::TooShort:
        return Loc::L("login.register.error.password_too_short", MinPasswordLength);
    case PasswordResetErrorCode::TooLong:
        return Loc::L("login.register.error.password_too_long", MaxPasswordLength);
    case PasswordResetErrorCode::TooCommon:
        return Loc::L("login.register.error.password_too_common");
    default:
        return Loc::L("login_unknown_error");
    }
}

// Stores the request data and the close handler, then wires the widgets, and last shows the e-mail
// step unlocked. The callbacks capture this and therefore rely on the panel being alive when they
// fire.
void PasswordResetPanelController::Open(const std::string& serverAddress, std::int32_t serverPort,
                                        const std::string& prefillEmail,
                                        std::function<void(const std::optional<std::string>&)> onClosed) {
    _server = serverAddress;
    _serverPort = serverPort;
    _onClosed = std::move(onClosed);
    _prefillEmail = prefillEmail;
    if (InputField* f = emailInput.Get()) {
        ConfigureEmailInput(f);
        // The field gets exactly _prefillEmail, since OnBackdropClicked later compares the two to
        // tell whether the user has edited it.
        f->SetTextWithoutNotify(_prefillEmail);
        // Clearing first keeps a single subscriber, so one Enter sends one request even if Open
        // runs again.
        f->Submitted.Clear();
        f->Submitted.Subscribe([this](const std::string&) { SendCode(); });
    }
    if (InputField* f = codeInput.Get()) {
        f->SetContentType(InputField::ContentType::IntegerNumber);
        f->SetKeyboardType(engine::ui::KeyboardType::NumberPad);
        f->SetLineType(InputField::LineType::SingleLine);
        f->SetCharacterLimit(CodeLength);
    }
    for (InputField* f : {newPasswordInput.Get(), confirmPasswordInput.Get()}) {
        ConfigurePasswordInput(f, MaxPasswordLength);
    }
    // Enter leads from the code to the new password to the confirmation, and there runs Confirm.
    // The busy state is passed as a function so that it is read at the time of the key press, not
    // frozen at its value during Open.
    _focus.WireEnterChain(
        *this, {codeInput.Get(), newPasswordInput.Get(), confirmPasswordInput.Get()}, [this] { return _busy; },
        [this] { Confirm(); });
    RewireClick(sendCodeButton.Get(), [this] { SendCode(); });
    RewireClick(confirmButton.Get(), [this] { Confirm(); });
    RewireClick(resendButton.Get(), [this] { Resend(); });
    RewireClick(doneButton.Get(), [this] { Close(); });
    RewireClick(closeButton.Get(), [this] { Close(); });
    RewireClick(backdropButton.Get(), [this] { OnBackdropClicked(); });
    ApplyTexts();
    ShowStep(Step::Email);
    SetBusy(false);
    LoginFieldFocus::Suggest(emailInput.Get());
}

// The info text of the code step is not set here: it names the address the code went to, so
// RequestCode fills it in when the reply arrives.
void PasswordResetPanelController::ApplyTexts() {
    if (engine::ui::Text* t = titleLabel.Get()) t->SetText(Loc::L("login.reset.title"));
    if (engine::ui::Text* t = emailInfoLabel.Get()) t->SetText(Loc::L("login.reset.email_info"));
    SetPlaceholderText(emailInput.Get(), Loc::L("login_email_placeholder"));
    SetPlaceholderText(codeInput.Get(), Loc::L("login.reset.code_placeholder"));
    SetPlaceholderText(newPasswordInput.Get(), Loc::L("settings.account.new_password_placeholder"));
    SetPlaceholderText(confirmPasswordInput.Get(), Loc::L("login.register.confirm_placeholder"));
    SetButtonLabel(sendCodeButton.Get(), Loc::L("login.reset.send_code"));
    SetButtonLabel(confirmButton.Get(), Loc::L("login.reset.confirm"));
    SetButtonLabel(resendButton.Get(), Loc::L("login.reset.resend"));
    SetButtonLabel(doneButton.Get(), Loc::L("login.reset.back_to_login"));
    if (engine::ui::Text* t = doneLabel.Get()) t->SetText(Loc::L("login.reset.done"));
}

// Buttons are switched along with the step objects, so they follow the step even where a template
// doesn't nest them inside. The call ends by hiding the feedback, so a message meant for the new
// step must be shown after it.
void PasswordResetPanelController::ShowStep(Step step) {
    _step = step;
    Activate(emailStep.Get(), step == Step::Email);
    Activate(codeStep.Get(), step == Step::Code);
    Activate(doneStep.Get(), step == Step::Done);
    ActivateButton(sendCodeButton.Get(), step == Step::Email);
    ActivateButton(resendButton.Get(), step == Step::Code);
    ActivateButton(confirmButton.Get(), step == Step::Code);
    ActivateButton(doneButton.Get(), step == Step::Done);
    HideFeedback();
}

// The flag is what the methods check; the loop brings the widgets in line with it. Close button
// and backdrop are included because the panel must not be closed by hand while a request is
// running.
void PasswordResetPanelController::SetBusy(bool busy) {
    _busy = busy;
    for (engine::ui::Selectable* s : std::initializer_list<engine::ui::Selectable*>{
             emailInput.Get(), sendCodeButton.Get(), codeInput.Get(), newPasswordInput.Get(),
             confirmPasswordInput.Get(), confirmButton.Get(), resendButton.Get(), doneButton.Get(), closeButton.Get(),
             backdropButton.Get()}) {
        RectButtonView::Apply(s, !busy);
    }
}

// Runs after a successful reset, after a refused password and on closing, so the typed passwords
// don't stay in the fields beyond those points.
void PasswordResetPanelController::ClearPasswords() {
    for (InputField* f : {newPasswordInput.Get(), confirmPasswordInput.Get()}) {
        if (f) f->SetTextWithoutNotify("");
    }
}

void PasswordResetPanelController::ShowFeedback(const std::string& message, bool isError) {
    LoginFeedbackColors::Show(feedbackLabel.Get(), message, isError);
}

void PasswordResetPanelController::HideFeedback() {
    LoginFeedbackColors::Hide(feedbackLabel.Get());
}

void PasswordResetPanelController::SendCode() {
    if (_busy) return;
    const std::string email = TrimmedField(emailInput.Get() ? emailInput.Get()->GetText() : std::string());
    if (email.empty()) {
        ShowFeedback(Loc::L("login_enter_email"), true);
        LoginFieldFocus::Suggest(emailInput.Get());
        return;
    }
    // From here on the stored address counts, not the field. Resend and Confirm use it, and Close
    // hands it out after a completed reset.
    _email = email;
    RequestCode(/*resend=*/false);
}

void PasswordResetPanelController::Resend() {
    if (_busy) return;
    RequestCode(/*resend=*/true);
}

// Static, because the panel may be gone when the reply comes. Unlocking precedes the check for a
// reply, so a failed connection also leaves the panel usable. Callers may read the reply only
// after a non-null result, as that implies it has a value.
PasswordResetPanelController* PasswordResetPanelController::TakeReply(
    const engine::Ref<PasswordResetPanelController>& self, bool replied) {
    PasswordResetPanelController* panel = self.Get();
    if (!panel) return nullptr;
    panel->SetBusy(false);
    if (replied) return panel;
    panel->ShowFeedback(Loc::L("login_failed_connect"), true);
    return nullptr;
}

// The coordinator is looked up before the panel is locked: without one no reply would ever come to
// unlock it again.
Network::ClientSessionCoordinator* PasswordResetPanelController::BeginRequest(std::string_view statusKey) {
    ClientSessionCoordinator* c = ClientSessionCoordinator::Instance();
    if (!c) {
        ShowFeedback(Loc::L("login_misconfigured_coordinator"), true);
        return nullptr;
    }
    SetBusy(true);
    ShowFeedback(Loc::L(statusKey), false);
    return c;
}

void PasswordResetPanelController::RequestCode(bool resend) {
    ClientSessionCoordinator* c = BeginRequest("login.reset.sending");
    if (!c) return;
    // The callback holds a Ref instead of this, so a reply that arrives after the panel was
    // destroyed finds null and does nothing.
    engine::Ref<PasswordResetPanelController> self(this);
    c->RequestPasswordResetCode(
        _email, _server, _serverPort,
        [self, resend](const std::optional<Network::Packets::PasswordResetCodeResponse>& reply) {
            PasswordResetPanelController* panel = TakeReply(self, reply.has_value());
            if (!panel) return;
            if (reply->ErrorCode != PasswordResetErrorCode::None) {
                panel->ShowFeedback(ErrorText(reply->ErrorCode, reply->RetryMinutes), true);
                return;
            }
            if (engine::ui::Text* info = panel->codeInfoLabel.Get()) {
                info->SetText(Loc::L("login.reset.code_sent", panel->_email));
            }
            panel->ShowStep(Step::Code);
            // Has to follow ShowStep, which would otherwise hide this message at once.
            if (resend) panel->ShowFeedback(Loc::L("login.reset.code_resent"), false);
            LoginFieldFocus::Suggest(panel->codeInput.Get());
        });
}

// Checks run in the order code, length, match. The first that fails shows its message, puts the
// focus on its field and sends nothing, so a request leaves only with input that passed all three.
void PasswordResetPanelController::Confirm() {
    if (_busy) return;
    const std::string code = TrimmedField(codeInput.Get() ? codeInput.Get()->GetText() : std::string());
    if (static_cast<int>(code.size()) != CodeLength) {
        ShowFeedback(Loc::L("login.reset.enter_code", CodeLength), true);
        LoginFieldFocus::Suggest(codeInput.Get());
        return;
    }
    const std::string password = newPasswordInput.Get() ? newPasswordInput.Get()->GetText() : std::string();
    const std::string confirmation = confirmPasswordInput.Get() ? confirmPasswordInput.Get()->GetText() : std::string();
    // Counts characters, not bytes: "pässwör" has 7 code points but 9 bytes in UTF-8, so a byte
    // count would let it pass the minimum of 8. Outer spaces don't count towards the length, yet
    // the password is compared and sent as typed.
    if (static_cast<int>(engine::ui::utf8::CodePointCount(TrimmedField(password))) < MinPasswordLength) {
        ShowFeedback(Loc::L("login.register.error.password_too_short", MinPasswordLength), true);
        LoginFieldFocus::Suggest(newPasswordInput.Get());
        return;
    }
    if (password != confirmation) {
        ShowFeedback(Loc::L("login.register.password_mismatch"), true);
        LoginFieldFocus::Suggest(confirmPasswordInput.Get());
        return;
    }
    ClientSessionCoordinator* c = BeginRequest("login.reset.checking");
    if (!c) return;
    engine::Ref<PasswordResetPanelController> self(this);
    c->ConfirmPasswordReset(
        _email, code, password, _server, _serverPort,
        [self](const std::optional<Network::Packets::PasswordResetConfirmResponse>& reply) {
            PasswordResetPanelController* panel = TakeReply(self, reply.has_value());
            if (!panel) return;
            if (reply->Success) {
                panel->ClearPasswords();
                // Makes Close report the address and lets a click on the backdrop close the panel.
                panel->_completed = true;
                panel->ShowStep(Step::Done);
                LoginFieldFocus::Suggest(panel->doneButton.Get());
                return;
            }
            panel->ShowFeedback(ErrorText(reply->ErrorCode, reply->RetryMinutes), true);
            // A refused password leaves the code in place, so only the passwords need retyping.
            // With any other error, such as InvalidCode or RateLimited, the code is emptied and
            // the passwords stay.
            switch (reply->ErrorCode) {
            case PasswordResetErrorCode::TooShort:
            case PasswordResetErrorCode::TooLong:
            case PasswordResetErrorCode::TooCommon:
                panel->ClearPasswords();
                LoginFieldFocus::Suggest(panel->newPasswordInput.Get());
                break;
            default:
                if (InputField* f = panel->codeInput.Get()) f->SetTextWithoutNotify("");
                LoginFieldFocus::Suggest(panel->codeInput.Get());
                break;
            }
        });
}

void PasswordResetPanelController::Close() {
    if (_busy) return;
    // The handler and the e-mail move into locals because the panel's members must not be used
    // once it is destroyed. Emptying _onClosed means a second Close has nothing to call. The
    // handler runs last, when the panel has already been given up.
    std::function<void(const std::optional<std::string>&)> handler = std::move(_onClosed);
    _onClosed = nullptr;
    ClearPasswords();
    const std::optional<std::string> email = _completed ? std::optional<std::string>(_email) : std::nullopt;
    engine::Destroy(GetObject());
    if (handler) handler(email);
}

void PasswordResetPanelController::OnBackdropClicked() {
    if (_busy) return;
    const InputField* f = emailInput.Get();
    // A stray click beside the panel closes it only if no input is lost: after a completed reset,
    // or in the e-mail step with the prefilled text unchanged. In the code step it does nothing.
    // The comparison is exact, so even an added space counts as an edit.
    if (_completed || (_step == Step::Email && (!f || f->GetText() == _prefillEmail))) Close();
}

// Tab doesn't move the focus while a request is running. The close button and the backdrop are not
// part of the ring.
void PasswordResetPanelController::Update() {
    if (_busy) return;
    LoginFieldFocus::StepRingOnTab({emailInput.Get(), sendCodeButton.Get(), codeInput.Get(), newPasswordInput.Get(),
                                    confirmPasswordInput.Get(), confirmButton.Get(), resendButton.Get(),
                                    doneButton.Get()});
}

}  // namespace QELT::UI
