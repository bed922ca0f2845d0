/*
 * Assembles the pieces that full windows have in common and hands back pointers to them. Each
 * function creates its objects under the given parent, adds the matching view component and wires
 * the labels or buttons into it. The caller then fills the texts and hangs its pages on the
 * returned window object.
 */
#include "content/WindowParts.h"

#include "engine/ui/Selectable.h"
#include "ui/UiHeaderView.h"
#include "ui/UiParts.h"
#include "ui/UiScreenLooks.h"
#include "ui/WindowFrameView.h"

namespace QELT::Content::WindowParts {

namespace Parts = UI::Parts;
using engine::Vector2;
using Parts::Caption;

UI::UiHeaderView* PageHeader(engine::Object* parent, const std::string& name, Vector2 at, float width) {
    engine::Object* o = Parts::Box(parent, name, at, {width, 56});
    auto* header = o->AddComponent<UI::UiHeaderView>();
    // The title covers y from -5 to 25 and the meta line from -27 to -5, so they touch without
    // overlapping inside the 56 high box.
    header->_title = Caption(o, "Title", {0, 10}, {width - 20, 30}, 24);
    engine::ui::Text* meta = Caption(o, "Meta", {0, -16}, {width - 20, 22}, 15);
    meta->SetColor({0.70f, 0.60f, 0.47f, 1});
    header->_meta = meta;
    return header;
}

UI::UiEmptyStateView* EmptyState(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size,
                                 float fontSize) {
    engine::Object* o = Parts::Box(parent, name, at, size);
    auto* empty = o->AddComponent<UI::UiEmptyStateView>();
    empty->_text = Caption(o, "Text", {0, 0}, size, fontSize, engine::ui::TextAnchor::MiddleCenter);
    o->SetActive(false);
    return empty;
}

FramedWindow MakeFramedWindow(engine::Object& root, Vector2 size) {
    FramedWindow made;
    made.shown = Parts::Panel(&root, "Root");
    made.backdrop = Parts::Button(made.shown, "Backdrop", {0, 0}, {1920, 1080});
    UI::Looks::Backdrop(*made.backdrop);
    made.window = Parts::Box(made.shown, "Window", {0, 0}, size);
    UI::Looks::Backing(*made.window, {0, 0}, size);
    auto* frame = made.window->AddComponent<UI::WindowFrameView>();
    // A window 1000 x 700 puts this line at y = 320, with close at x = 464, help at 410, back at
    // -460 and forward at -406. Neighbouring buttons are 54 apart and 48 wide. The title is a
    // fixed 600 wide and clears the buttons from a window width of 836 upwards.
    const float top = size.y / 2 - 30;
    frame->title = Caption(made.window, "Title", {0, top}, {600, 40}, 28, engine::ui::TextAnchor::MiddleCenter);
    frame->closeButton = Parts::Button(made.window, "Close", {size.x / 2 - 36, top}, {48, 40}, "×");
    frame->backButton = Parts::Button(made.window, "Back", {-size.x / 2 + 40, top}, {48, 40}, "‹");
    frame->forwardButton = Parts::Button(made.window, "Forward", {-size.x / 2 + 94, top}, {48, 40}, "›");
    frame->helpButton = Parts::Button(made.window, "Help", {size.x / 2 - 90, top}, {48, 40}, "?");
    made.frame = frame;
    return made;
}

}  // namespace QELT::Content::WindowParts
