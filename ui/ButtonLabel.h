#pragma once
// Labels of buttons and fields. The caption of a button: the label of its
// RectButtonView, else the first text found under it (inactive children
// included). Panels write their localised labels through it.
#include <functional>
#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

engine::ui::Text* ButtonCaption(const engine::ui::Selectable* button);
// Writes the caption; the text "" for a button without one changes nothing.
void SetButtonLabel(const engine::ui::Selectable* button, const std::string& text);
// The caption's current text, "" without one.
std::string ButtonLabelText(const engine::ui::Selectable* button);

// Removes the button's earlier click listeners and adds this one.
void RewireClick(engine::ui::Button* button, std::function<void()> action);
// The placeholder of a field when it is a text.
void SetPlaceholderText(engine::ui::InputField* field, const std::string& text);

}  // namespace QELT::UI
