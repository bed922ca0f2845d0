/*
 * Drives the account tab by polling the account store. A click checks the typed text and sends a
 * request through the store, and Update later notices the answer by a changed version counter and
 * shows it in a dialog. OnEnable takes over the counters' current values first, so only answers
 * that arrive while the tab is shown are reported. The header and the price line are redrawn when
 * a key made of the store's data version and the free-change state differs from the last one
 * drawn, and resetting that key to -1 forces a redraw.
 */
#include "input/settings/AccountSettingsPanel.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "state/AccountClientState.h"
#include "ui/ButtonLabel.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/PasswordRevealToggle.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UiHeaderView.h"

namespace QELT::Settings {

namespace {

using Account = State::AccountClientState;
using Network::Packets::NicknameChangeErrorCode;
using Network::Packets::PasswordChangeErrorCode;
using UI::Loc;

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z.
constexpr std::int64_t EarliestShownMs = -62135596800000;
constexpr std::int64_t LatestShownMs = 253402300799999;

// A missing field reads as empty text, so the click handlers stop at their empty check just as
// they do for a field left blank.
std::string TextOf(const engine::ui::InputField* field) {
    return field ? field->GetText() : std::string();
}

// Cuts blanks from both ends and keeps those inside: "  Red Fox " becomes "Red Fox". Text of
// blanks alone gives an empty string, because the second loop stops at begin.
std::string Trimmed(std::string text) {
    // These six are all ASCII, and the bytes of a multi-byte UTF-8 character never equal one of
    // them, so a name with accented letters is not cut in the middle of a character.
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t begin = 0;
    while (begin < text.size() && blank(static_cast<unsigned char>(text[begin]))) ++begin;
    std::size_t end = text.size();
    while (end > begin && blank(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

void Clear(engine::ui::InputField* field) {
    if (field) field->SetText({});
}

// The general short date and time of a culture, by its language.
std::string_view ShortDateTimePattern(const engine::Culture& culture) {
    // Only the first two letters count, so "de-DE" and "de-AT" share a pattern. A shorter or empty
    // name is no error and falls through to the last return.
    const std::string_view lang = std::string_view(culture.name).substr(0, 2);
    if (lang == "en") return "M/d/yyyy h:mm tt";
    if (lang == "de" || lang == "pl" || lang == "tr") return "dd.MM.yyyy HH:mm";
    if (lang == "fr" || lang == "es" || lang == "it" || lang == "pt") return "dd/MM/yyyy HH:mm";
    return "MM/dd/yyyy HH:mm";
}

}  // namespace

// --- texts of the results -------------------------------------------------------------------

std::string AccountSettingsPanel::NicknameErrorText(NicknameChangeErrorCode code) {
    switch (code) {
    case NicknameChangeErrorCode::Invalid:
        // The limits fill the message's placeholders in this order, the minimum (3) before the
        // maximum (14).
        return Loc::L("login.register.error.nickname_invalid", NicknameMinChars, NicknameMaxChars);
    case NicknameChangeErrorCode::Unchanged: return Loc::L("settings.account.nick_unchanged");
    case NicknameChangeErrorCode::Taken: return Loc::L("settings.account.nick_taken");
    case NicknameChangeErrorCode::NotEnoughGold:
        return Loc::L("settings.account.nick_no_gold", Account::NicknameChangeGoldCost());
    case NicknameChangeErrorCode::PriceChanged: return Loc::L("settings.account.nick_price_changed");
    case NicknameChangeErrorCode::Busy: return Loc::L("settings.account.busy");
    case NicknameChangeErrorCode::Reserved: return Loc::L("login.register.error.nickname_reserved");
    // Also catches code values that have no case above, so a refusal always yields some message.
    default: return Loc::L("settings.account.server_error");
    }
}

std::string AccountSettingsPanel::PasswordErrorText(const Network::Packets::PasswordChangeResponse& result) {
    switch (result.ErrorCode) {
    case PasswordChangeErrorCode::WrongPassword: return Loc::L("settings.account.password_wrong");
    case PasswordChangeErrorCode::TooShort: return Loc::L("login.register.error.password_too_short", PasswordMinChars);
    case PasswordChangeErrorCode::TooLong: return Loc::L("login.register.error.password_too_long", PasswordMaxChars);
    case PasswordChangeErrorCode::TooCommon: return Loc::L("login.register.error.password_too_common");
    case PasswordChangeErrorCode::SameAsCurrent: return Loc::L("settings.account.password_same");
    case PasswordChangeErrorCode::RateLimited:
        // Held to at least 1 so the message never asks the player to wait 0 minutes.
        return Loc::L("settings.account.password_rate_limited", std::max(1, result.RetryMinutes));
    default: return Loc::L("settings.account.server_error");
    }
}

std::string AccountSettingsPanel::UtcText(std::int64_t unixMs, const engine::Culture& culture) {
    // The patterns write the year with four digits, so the instant is clamped before formatting.
    // An instant of 0 under a German culture reads "01.01.1970 00:00 UTC".
    const std::int64_t shown = std::clamp(unixMs, EarliestShownMs, LatestShownMs);
    return engine::FormatUtc(shown, ShortDateTimePattern(culture)) + " UTC";
}

// --- showing and hiding ----------------------------------------------------------------------

void AccountSettingsPanel::OnEnable() {
    Wire();
    ApplyTexts();
    // Marks results that came in before this showing as seen. Without this, reopening the tab
    // would bring up the dialog of an old answer.
    _seenNicknameResult = Account::NicknameResultVersion();
    _seenPasswordResult = Account::PasswordResultVersion();
    // A real key is the data version doubled plus 0 or 1, so for versions from 0 up it is never -1
    // and the first Update always draws.
    _seenDataKey = -1;
    Account::RequestInfo();
    // The flag allows one subscription at a time, which is all the single token can later remove.
    if (!_localeSubscribed) {
        _localeSubscribed = true;
        _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
            ApplyTexts();
            // The texts that hold account data are left to the next Update, which works out the
            // free state and draws them in the new language.
            _seenDataKey = -1;
        });
    }
}

void AccountSettingsPanel::OnDisable() {
    if (_localeSubscribed) {
        _localeSubscribed = false;
        // The handler captures this panel, so it must not stay subscribed once the panel is hidden
        // or gone.
        engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    }
    ClearPasswords();
}

// Runs once in the panel's life, and the click handlers stay subscribed while the tab is hidden.
// Wiring on each showing would send one request per past showing for a single click. The
// references must be set before the first enable, because later ones are not picked up.
void AccountSettingsPanel::Wire() {
    if (_wired) return;
    _wired = true;
    if (UI::RectButtonView* b = nicknameButton.Get(); b && b->Button()) {
        b->Button()->Clicked.Subscribe([this] { OnNicknameClicked(); });
    }
    if (UI::RectButtonView* b = passwordButton.Get(); b && b->Button()) {
        b->Button()->Clicked.Subscribe([this] { OnPasswordClicked(); });
    }
    // Only the maximum is enforced while typing. The minimum lengths are not checked in the panel;
    // a text that is too short comes back as an error code.
    if (engine::ui::InputField* f = nicknameInput.Get()) f->SetCharacterLimit(NicknameMaxChars);
    for (engine::ui::InputField* f : {currentPasswordInput.Get(), newPasswordInput.Get(), confirmPasswordInput.Get()}) {
        if (f) f->SetCharacterLimit(PasswordMaxChars);
    }
}

// Sets only the texts that do not depend on account data; Render writes the nickname and the
// price.
void AccountSettingsPanel::ApplyTexts() {
    if (UI::UiHeaderView* h = nicknameSection.Get()) h->SetTitle(Loc::L("settings.account.section_nick"));
    if (UI::UiHeaderView* h = passwordSection.Get()) h->SetTitle(Loc::L("settings.account.section_password"));
    UI::SetPlaceholderText(nicknameInput.Get(), Loc::L("settings.account.new_nick_placeholder"));
    UI::SetPlaceholderText(currentPasswordInput.Get(), Loc::L("settings.account.current_password_placeholder"));
    UI::SetPlaceholderText(newPasswordInput.Get(), Loc::L("settings.account.new_password_placeholder"));
    UI::SetPlaceholderText(confirmPasswordInput.Get(), Loc::L("login.register.confirm_placeholder"));
    if (UI::RectButtonView* b = nicknameButton.Get()) b->SetLabel(Loc::L("settings.account.nick_submit"));
    if (UI::RectButtonView* b = passwordButton.Get()) b->SetLabel(Loc::L("settings.account.password_submit"));
}

// --- every frame ------------------------------------------------------------------------------

void AccountSettingsPanel::Update() {
    // Comparing counters and not results means that two equal refusals in a row each bring up a
    // dialog.
    if (const std::int32_t v = Account::NicknameResultVersion(); v != _seenNicknameResult) {
        _seenNicknameResult = v;
        ShowNicknameResult(Account::LastNicknameResult());
    }
    if (const std::int32_t v = Account::PasswordResultVersion(); v != _seenPasswordResult) {
        _seenPasswordResult = v;
        ShowPasswordResult(Account::LastPasswordResult());
    }
    const bool free = Account::IsNicknameChangeFree();
    // Packs both inputs into one number: version 7 gives 14 while a change costs gold and 15 once
    // it is free. Widening before the doubling keeps a large 32-bit version from overflowing.
    const std::int64_t key = static_cast<std::int64_t>(Account::DataVersion()) * 2 + (free ? 1 : 0);
    if (key != _seenDataKey) {
        _seenDataKey = key;
        Render(free);
    }
    // Set every frame and outside the key check, because a request in flight is not part of the
    // key.
    if (UI::RectButtonView* b = nicknameButton.Get()) b->SetInteractable(!Account::IsNicknameInFlight());
    if (UI::RectButtonView* b = passwordButton.Get()) b->SetInteractable(!Account::IsPasswordInFlight());
}

void AccountSettingsPanel::Render(bool free) {
    const bool info = Account::HasInfo();
    if (UI::UiHeaderView* h = pageHeader.Get()) {
        // Only the nickname is escaped, since the bold tags around it have to stay markup.
        h->SetMeta(info ? Loc::L("settings.account.current_nick",
                                 "<b>" + engine::ui::RichText::Escape(Account::Nickname()) + "</b>")
                        : Loc::L("settings.account.loading"));
    }
    engine::ui::Text* price = nicknamePriceLabel.Get();
    if (!price) return;
    // The label's parent is switched, so whatever surrounds the price disappears with it; a label
    // without a parent switches itself.
    engine::Object* shown = price->GetObject().Parent() ? price->GetObject().Parent() : &price->GetObject();
    if (shown->ActiveSelf() != info) shown->SetActive(info);
    if (!info) return;
    if (free) {
        price->SetText(Loc::L("settings.account.nick_free"));
    } else {
        price->SetText(Loc::L("settings.account.nick_paid",
                              UtcText(Account::FreeNicknameChangeAtUnixMs(),
                                      engine::Localisation::Instance().SelectedCulture()),
                              Account::NicknameChangeGoldCost()));
    }
}

// --- the buttons ------------------------------------------------------------------------------

void AccountSettingsPanel::OnNicknameClicked() {
    const std::string nickname = Trimmed(TextOf(nicknameInput.Get()));
    if (nickname.empty()) {
        UI::ResultDialog::Show(Loc::L("settings.account.nick_empty"));
        return;
    }
    // Without account data neither the free state nor the price is known, so the click only asks
    // for the data and the player has to press again.
    if (!Account::HasInfo()) {
        Account::RequestInfo();
        return;
    }
    if (Account::IsNicknameChangeFree()) {
        // The flag is false here because the player has not been asked to pay; it is true only
        // after the confirmation below.
        Account::SendNicknameChange(nickname, false);
        return;
    }
    // The callback holds its own copy of the trimmed nickname, so editing the field while the
    // dialog is open does not change what is sent.
    UI::ConfirmDialog::Show(
        Loc::L("settings.account.nick_confirm_paid", nickname, Account::NicknameChangeGoldCost()),
        [nickname] { Account::SendNicknameChange(nickname, true); }, Loc::L("settings.account.nick_confirm_ok"),
        Loc::L("common.cancel"), UI::DialogOwner(this));
}

void AccountSettingsPanel::OnPasswordClicked() {
    // Passwords are taken exactly as typed, unlike the nickname, because a blank at either end may
    // belong to them.
    const std::string current = TextOf(currentPasswordInput.Get());
    const std::string next = TextOf(newPasswordInput.Get());
    const std::string confirm = TextOf(confirmPasswordInput.Get());
    if (current.empty() || next.empty() || confirm.empty()) {
        UI::ResultDialog::Show(Loc::L("login.register.fill_all"));
        return;
    }
    // The repeated password is compared here because it is not part of the request.
    if (next != confirm) {
        UI::ResultDialog::Show(Loc::L("login.register.password_mismatch"));
        return;
    }
    Account::SendPasswordChange(current, next);
}

void AccountSettingsPanel::ShowNicknameResult(const Network::Packets::NicknameChangeResponse& result) {
    // A refusal leaves the typed nickname in place so the player can correct it.
    if (!result.Success) {
        UI::ResultDialog::Show(NicknameErrorText(result.ErrorCode));
        return;
    }
    Clear(nicknameInput.Get());
    if (result.Paid) {
        UI::ResultDialog::Show(
            Loc::L("settings.account.nick_changed_paid", result.Nickname, Account::NicknameChangeGoldCost()));
    } else {
        UI::ResultDialog::Show(Loc::L("settings.account.nick_changed", result.Nickname));
    }
}

void AccountSettingsPanel::ShowPasswordResult(const Network::Packets::PasswordChangeResponse& result) {
    if (result.Success) {
        ClearPasswords();
        UI::ResultDialog::Show(Loc::L("settings.account.password_changed"));
        return;
    }
    // Only a wrong current password empties a field, and only that one; after other refusals all
    // three keep their text.
    if (result.ErrorCode == PasswordChangeErrorCode::WrongPassword) Clear(currentPasswordInput.Get());
    UI::ResultDialog::Show(PasswordErrorText(result));
}

void AccountSettingsPanel::ClearPasswords() {
    Clear(currentPasswordInput.Get());
    Clear(newPasswordInput.Get());
    Clear(confirmPasswordInput.Get());
    // Turns revealing off as well, so that the next password typed does not start out readable.
    for (const auto& reveal : passwordReveals) {
        if (UI::PasswordRevealToggle* r = reveal.Get()) r->SetVisible(false);
    }
}

}  // namespace QELT::Settings
