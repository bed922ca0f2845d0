/*
 * Fills the rows of the island-battle tabs from values the caller passes in and connects their
 * buttons to the caller's actions. Each Bind writes texts, colours and visibility straight to the
 * parts and keeps no copy of the data, so a change means binding again or, for the online dot,
 * calling SetOnline. Parts are optional: a reference that yields null is skipped and the rest of
 * the row is still filled. Buttons connected here drop their old listeners before a new action is
 * subscribed, so binding a row twice does not run two actions per click.
 */
#include "guild/IbRowViews.h"

#include <utility>

#include "engine/Format.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiTextStyle.h"
#include "ui/UiTypography.h"

namespace QELT::Guild {

namespace {

// The colour is written only when the image is shown, so callers may pass any colour along with
// false.
void ShowImage(engine::ui::Image* image, bool on, engine::Color color) {
    if (!image) return;
    UI::SetActiveIfChanged(&image->GetObject(), on);
    if (on) image->SetColor(color);
}

void Show(engine::Object* o, bool on) {
    UI::SetActiveIfChanged(o, on);
}

}  // namespace

// --- registration row -------------------------------------------------------------------------

void IbRegisterRowView::Bind(std::string_view label, std::string_view buttonText, RowAction onToggle,
                             RowHighlight highlight) {
    if (engine::ui::Text* text = _label.Get()) text->SetText(std::string(label));
    if (UI::RectButtonView* view = _registerButton.Get()) {
        // Computed before onToggle is moved away below. With a text but no action the button is
        // hidden, and so it is with an action but no text.
        const bool on = !buttonText.empty() && static_cast<bool>(onToggle);
        Show(&view->GetObject(), on);
        if (engine::ui::Button* button = view->Button()) {
            button->Clicked.Clear();
            if (on) {
                view->SetLabel(buttonText);
                button->Clicked.Subscribe(std::move(onToggle));
            }
        }
    }
    // Registered gives gold. None also selects Gold here, but ShowImage ignores the colour when it
    // hides the image.
    ShowImage(_highlight.Get(), highlight != RowHighlight::None,
              highlight == RowHighlight::Participant ? Green : Gold);
}

// --- sign-up row ------------------------------------------------------------------------------

void IbSignupRowView::Bind(std::string_view title, bool signedAny, SideBind attack, SideBind defend) {
    if (engine::ui::Text* text = _title.Get()) text->SetText(std::string(title));
    ShowImage(_highlight.Get(), signedAny, Green);
    Configure(std::move(attack), _attackLine.Get(), _attackInfoButton.Get(), _attackTag.Get(), _attackGem.Get(),
              _attackRole.Get(), _attackButton.Get());
    Configure(std::move(defend), _defendLine.Get(), _defendInfoButton.Get(), _defendTag.Get(), _defendGem.Get(),
              _defendRole.Get(), _defendButton.Get());
}

// Takes the side by value so its callbacks can be moved into the buttons. The sign-up button has
// three outcomes, tested in order: active, locked with a reason, hidden. A side with CanRegister
// set but an empty ButtonText falls through to the lock text if there is one.
void IbSignupRowView::Configure(SideBind side, engine::Object* line, engine::ui::Button* info,
                                engine::ui::Text* tag, engine::ui::Image* gem, engine::ui::Text* role,
                                UI::RectButtonView* button) {
    Show(line, side.Present);
    if (!side.Present) return;
    if (tag) tag->SetText(side.Tag);
    if (role) role->SetText(side.RoleText);
    if (gem) {
        gem->SetSprite(side.Gem);
        gem->SetEnabled(side.Gem != nullptr);
    }
    if (info) {
        info->Clicked.Clear();
        const bool on = static_cast<bool>(side.OnInfo);
        Show(&info->GetObject(), on);
        if (on) info->Clicked.Subscribe(std::move(side.OnInfo));
    }
    if (!button) return;
    engine::ui::Button* control = button->Button();
    // Clearing comes before the choice, so the locked and hidden outcomes keep no action from an
    // earlier bind.
    if (control) control->Clicked.Clear();
    if (side.CanRegister && side.OnToggle && !side.ButtonText.empty()) {
        Show(&button->GetObject(), true);
        // An earlier bind may have left this button locked, so it is enabled again explicitly.
        button->SetInteractable(true);
        button->SetLabel(side.ButtonText);
        if (control) control->Clicked.Subscribe(std::move(side.OnToggle));
    } else if (side.LevelLockText && !side.LevelLockText->empty()) {
        Show(&button->GetObject(), true);
        button->SetInteractable(false);
        button->SetLabel(*side.LevelLockText);
    } else {
        Show(&button->GetObject(), false);
    }
}

// --- roster row -------------------------------------------------------------------------------

std::string IbRosterRowView::Label(std::string_view tag, std::string_view name, std::int32_t playerId,
                                   const std::optional<std::string>& note) {
    // The tag "AB", the name "Kim" and the id 7 without a note read [AB] Kim (7), with the id
    // small, italic and muted. An empty tag drops the brackets and the space too.
    const std::string muted = UI::UiTypography::MutedHexOn(UI::UiSurface::Dark);
    const std::string tagPart = tag.empty() ? std::string() : engine::Format("[{0}] ", engine::ui::RichText::Escape(tag));
    const std::string notePart =
        note ? " <size=72%><color=#" + muted + ">· " + *note + "</color></size>" : std::string();
    return engine::Format("{0}{1} <size=72%><i><color=#{2}>({3})</color></i></size>{4}", tagPart,
                          engine::ui::RichText::Escape(name), muted, playerId, notePart);
}

void IbRosterRowView::Bind(std::string_view tag, std::string_view name, std::int32_t playerId, bool online,
                           bool isActive, RowAction onProfile, RowAction onUp, RowAction onDown, RowAction onMove,
                           bool moveLeft, std::optional<std::string> note) {
    if (engine::ui::Text* text = _label.Get()) {
        text->SetText(Label(tag, name, playerId, note));
        if (auto* style = text->GetObject().GetComponent<UI::UiTextStyle>())
            style->SetTone(isActive ? UI::UiTextTone::Ink : UI::UiTextTone::Muted);
    }
    SetOnline(online);
    Wire(_profileButton.Get(), std::move(onProfile));
    Wire(_upButton.Get(), std::move(onUp));
    Wire(_downButton.Get(), std::move(onDown));
    Wire(_moveButton.Get(), std::move(onMove));
    // moveLeft changes the arrow only; the click runs onMove either way.
    if (engine::ui::Image* icon = _moveIcon.Get()) icon->SetSprite(moveLeft ? _moveLeftSprite : _moveRightSprite);
}

void IbRosterRowView::SetOnline(bool online) {
    if (engine::ui::Image* dot = _statusIcon.Get()) dot->SetColor(online ? _onlineColor : _offlineColor);
}

void IbRosterRowView::Wire(engine::ui::Button* button, RowAction action) {
    GuildPlayerActionRowView::Wire(button, std::move(action));
}

}  // namespace QELT::Guild
