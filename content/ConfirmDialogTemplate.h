#pragma once
// The confirm dialog's template as the client ships it: a backdrop over the
// screen, a panel with the message, confirm, cancel and close buttons, the cost
// row and the amount row with its picker. Register() makes it the template
// ConfirmDialog loads, unless one is registered already.
#include "engine/Math.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace QELT::UI::DialogTemplate {

// A child rect anchored at a point of its parent, at a position and of a size.
engine::ui::RectTransform* Place(engine::Object* parent, const char* name, engine::Vector2 anchor,
                                 engine::Vector2 position, engine::Vector2 size);
// A text filling its parent, not a raycast target, not wrapping.
engine::ui::Text* Label(engine::Object* parent, const char* name = "Label");
// A button with an image and a label, carrying a RectButtonView.
engine::ui::Button* MakeButton(engine::Object* parent, const char* name, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size, engine::ui::Text** label = nullptr);

void Build(engine::Object& root);
void Register();

}  // namespace QELT::UI::DialogTemplate
