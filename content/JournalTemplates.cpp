/*
 * Builds the journal window and its list row, and registers both under their paths. The window
 * gets one tab and one page per category, and a shared index ties each tab to its page, header,
 * note, placeholder and list. The pages and the tabs' markers start hidden, so nothing is selected
 * until a tab is chosen. The window loads the row template while it is being built, so the row
 * must be registered by then.
 */
#include "content/JournalTemplates.h"

#include <string>

#include "content/WindowParts.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/JournalMenuController.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiParts.h"
#include "ui/UiTextStyle.h"
#include "ui/WindowFrameView.h"

namespace QELT::Content {

namespace {

using engine::Vector2;
using UI::Journal::JournalMenuController;
namespace Parts = UI::Parts;
using Anchor = engine::ui::TextAnchor;

constexpr Vector2 WindowSize{1120, 700};
constexpr Vector2 PageSize{860, 600};
constexpr float RowWidth = 820;
constexpr float RowHeight = 52;
constexpr engine::Color Gold{0.929f, 0.82f, 0.549f, 1};

// Returns the text it was given, so that a caption can be made, muted and stored in one
// expression.
engine::ui::Text* Muted(engine::ui::Text* text) {
    text->GetObject().AddComponent<UI::UiTextStyle>()->SetTone(UI::UiTextTone::Muted);
    return text;
}

void BuildRow(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({RowWidth, RowHeight});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(RowHeight);
    o.AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.04f});
    auto* row = o.AddComponent<UI::Journal::JournalRowView>();
    const float left = -RowWidth / 2 + 10;
    row->_time = Parts::Caption(&o, "Time", {left + 40, 11}, {80, 24}, 16, Anchor::MiddleLeft);
    row->_day = Muted(Parts::Caption(&o, "Day", {left + 40, -12}, {80, 20}, 13, Anchor::MiddleLeft));
    // The column starts 100 from the left margin, and 210 is half its width, since positions are
    // centres: it runs from -300 to 120, where the amounts column begins.
    row->_title = Parts::Caption(&o, "Title", {left + 100 + 210, 11}, {420, 24}, 16, Anchor::MiddleLeft);
    row->_detail = Muted(Parts::Caption(&o, "Detail", {left + 100 + 210, -12}, {420, 20}, 13, Anchor::MiddleLeft));
    row->_amounts = Parts::Caption(&o, "Amounts", {RowWidth / 2 - 10 - 140, 0}, {280, 44}, 15, Anchor::MiddleRight);
}

void BuildWindow(engine::Object& root) {
    Parts::FillParent(root);
    auto* w = root.AddComponent<JournalMenuController>();
    const WindowParts::FramedWindow framed = WindowParts::MakeFramedWindow(root, WindowSize);
    w->_root = framed.shown;
    w->_frame = framed.frame;
    engine::Object* window = framed.window;
    const float barX = -WindowSize.x / 2 + 115;
    // The page spans -320 to 540 across the window. The tabs end at -345, which leaves a gap of
    // 25.
    const Vector2 pageAt{WindowSize.x / 2 - PageSize.x / 2 - 20, -20};
    const char* names[] = {"Combat", "Activity", "Economy"};
    // There are three names, so TabCount must not exceed three without another name being added.
    for (int i = 0; i < JournalMenuController::TabCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The tabs go down in steps of 46 from y 240: 240, 194, 148. At 40 high, they are 6 apart.
        UI::RectButtonView* tab =
            Parts::ButtonView(window, std::string(names[i]) + "Tab", {barX, WindowSize.y / 2 - 110 - 46.0f * i}, {200, 40});
        engine::ui::Image* marker = Parts::Picture(&tab->GetObject(), "Selected", {-96, 0}, {6, 34}, Gold);
        marker->GetObject().SetActive(false);
        tab->selectedBg = &marker->GetObject();
        w->_tabs[at] = tab;
        engine::Object* page = Parts::Box(window, std::string(names[i]) + "Content", pageAt, PageSize);
        page->SetActive(false);
        w->_pages[at] = page;
        w->_headers[at] = WindowParts::PageHeader(page, "Header", {0, 270}, PageSize.x);
        w->_notes[at] = Muted(Parts::Caption(page, "Note", {0, 225}, {RowWidth, 26}, 14, Anchor::MiddleLeft));
        w->_empties[at] = WindowParts::EmptyState(page, "Empty", {0, 60}, {RowWidth, 50}, 18);
        // The list reaches up to 210, just under the note, whose lower edge is at 212.
        w->_listRoots[at] =
            Parts::VerticalScrollList(*Parts::Box(page, "List", {0, -40}, {RowWidth + 20, 500}), 4.0f);
    }
    w->_rowTemplate = engine::Resources::LoadTemplate(JournalRowPath);
}

}  // namespace

void RegisterJournalTemplates() {
    if (!engine::Resources::LoadTemplate(JournalRowPath))
        engine::Resources::RegisterTemplate(std::string(JournalRowPath), BuildRow);
    if (!engine::Resources::LoadTemplate(JournalWindowPath))
        engine::Resources::RegisterTemplate(std::string(JournalWindowPath), BuildWindow);
}

}  // namespace QELT::Content
