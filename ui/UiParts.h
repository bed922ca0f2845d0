#pragma once
// Builders of the plain parts the shipped panel templates are made of: texts,
// buttons, input fields, toggles and drop-downs, each a child with a rect at a
// position (units from the parent's centre) and a size.
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/UiScreenLooks.h"

namespace QELT::UI {
class RectButtonView;
}

namespace QELT::UI::Parts {

// A template's root filling the layer it is made under.
void FillParent(engine::Object& root);
// A child filling its parent; with a tint it carries an image of that colour.
engine::Object* Panel(engine::Object* parent, const std::string& name);
engine::Object* Panel(engine::Object* parent, const std::string& name, engine::Color tint);
engine::Object* Box(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size);
engine::ui::Text* Label(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size);
// A label of a font size and alignment (middle left by default).
engine::ui::Text* Caption(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                          float fontSize, engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleLeft);
// A tinted image that the pointer passes through, with a sprite when one is given.
engine::ui::Image* Picture(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                           engine::Color tint, engine::ui::SpriteRef sprite = nullptr);
engine::ui::Button* Button(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                           const std::string& caption = {});
// The view of a Button's RectButtonView.
RectButtonView* ButtonView(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size);
// Makes the object a vertical scroll list: a masked viewport and, returned, the
// content that grows with its rows (top down, full width, spacing between).
engine::Object* VerticalScrollList(engine::Object& scroll, float spacing);
// With a text display and a text placeholder.
engine::ui::InputField* Input(engine::Object* parent, const std::string& name, engine::Vector2 at,
                              engine::Vector2 size);
engine::ui::Toggle* Toggle(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size);
engine::ui::Dropdown* Dropdown(engine::Object* parent, const std::string& name, engine::Vector2 at,
                               engine::Vector2 size);

// Registers, once, the template of a modal panel: a root filling its layer with
// the panel T, a full-screen backdrop button (T::backdropButton) and a window of
// the given size at the centre, to which build(panel, window) adds the parts.
template <class T, class Build>
void RegisterModalPanel(std::string_view path, engine::Vector2 windowSize, Build build) {
    if (engine::Resources::LoadTemplate(path)) return;
    engine::Resources::RegisterTemplate(std::string(path), [windowSize, build](engine::Object& root) {
        FillParent(root);
        T* panel = root.AddComponent<T>();
        engine::ui::Button* backdrop = Button(&root, "Backdrop", {0, 0}, {1920, 1080});
        Looks::Backdrop(*backdrop);
        panel->backdropButton = backdrop;
        engine::Object* window = Box(&root, "Window", {0, 0}, windowSize);
        Looks::Backing(*window, {0, 0}, windowSize);
        build(*panel, window);
    });
}

}  // namespace QELT::UI::Parts
