#pragma once
// The parts the full windows' templates share beyond the interface parts
// (ui/UiParts.h): page headers, empty-list placeholders, and the framed window
// itself (backdrop, backing, title, close, back, forward and help buttons).
#include <string>

#include "engine/Math.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class UiEmptyStateView;
class UiHeaderView;
class WindowFrameView;
}  // namespace QELT::UI

namespace engine::ui {
class Button;
}

namespace QELT::Content::WindowParts {

// A page's title with its meta line below, 56 high.
UI::UiHeaderView* PageHeader(engine::Object* parent, const std::string& name, engine::Vector2 at, float width);
// Hidden until a list is empty.
UI::UiEmptyStateView* EmptyState(engine::Object* parent, const std::string& name, engine::Vector2 at,
                                 engine::Vector2 size, float fontSize);

struct FramedWindow {
    engine::Object* shown = nullptr;  // what the window shows and hides
    engine::ui::Button* backdrop = nullptr;
    engine::Object* window = nullptr;  // the backing, parent of the pages
    UI::WindowFrameView* frame = nullptr;
};
// Under a root that fills its layer: the backdrop over the screen and the framed window at its centre.
FramedWindow MakeFramedWindow(engine::Object& root, engine::Vector2 size);

}  // namespace QELT::Content::WindowParts
