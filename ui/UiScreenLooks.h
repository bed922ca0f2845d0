#pragma once
// The theme's dress for the shipped screens: what each template's parts do not
// carry by themselves (the screen's backdrop, the card behind a form, a modal
// panel's window, the one accented button of a screen). Each call adds only
// images that take no pointer input, placed below the parts they back.
#include "engine/Math.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class ConfirmDialog;
}

namespace QELT::UI::Looks {

// A rounded panel under every other child of parent, at a position (units from
// the parent's centre) and size.
engine::ui::Image* Backing(engine::Object& parent, engine::Vector2 at, engine::Vector2 size);
// A full-screen button that closes a modal window when clicked beside it: the
// overlay's dimming colour in every state, no rounding.
void Backdrop(engine::ui::Button& button);
// The one button of a screen that goes on (log in, confirm): the accent colours.
void Accent(engine::ui::Button& button);

// The login screen: the sea-night backdrop behind everything and a card behind the form.
void LoginScreen(engine::Object& root, engine::Object& card);
// The loading overlay: its full-screen panel in the backdrop colour and a card behind its texts.
void LoadingScreen(engine::Object& panel, engine::Object& textRow);
// The logout overlay: the dimming colour, a card behind the countdown and its buttons.
void LogoutScreen(engine::Object& overlay);
// The confirm dialog (and the result messages shown through it).
void ConfirmDialogLook(ConfirmDialog& dialog, engine::Object& panel);

}  // namespace QELT::UI::Looks
