#pragma once
// Builders of the plain parts the shipped panel templates are made of: texts,
// buttons, input fields, toggles and drop-downs, each a child with a rect at a
// position (units from the parent's centre) and a size.
#include <string>

#include "engine/Math.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace QELT::UI::Parts {

// A template's root filling the layer it is made under.
void FillParent(engine::Object& root);
// A child filling its parent; with a tint it carries an image of that colour.
engine::Object* Panel(engine::Object* parent, const std::string& name);
engine::Object* Panel(engine::Object* parent, const std::string& name, engine::Color tint);
engine::Object* Box(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size);
engine::ui::Text* Label(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size);
engine::ui::Button* Button(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                           const std::string& caption = {});
// With a text display and a text placeholder.
engine::ui::InputField* Input(engine::Object* parent, const std::string& name, engine::Vector2 at,
                              engine::Vector2 size);
engine::ui::Toggle* Toggle(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size);
engine::ui::Dropdown* Dropdown(engine::Object* parent, const std::string& name, engine::Vector2 at,
                               engine::Vector2 size);

}  // namespace QELT::UI::Parts
