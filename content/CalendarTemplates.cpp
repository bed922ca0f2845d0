/*
 * Builds the calendar's side panel: header texts, a card for the current event and a scrolling
 * list. The list is made from nested templates: the controller holds one for a day section, and
 * each section holds one for its event rows. Those two are handed over directly as objects, and
 * only the whole calendar is registered by path. Heights in the list come from the layout
 * components, so parts placed there need a preferred height, while the rest of the panel uses
 * fixed positions.
 */
#include "content/CalendarTemplates.h"

#include <memory>
#include <string>

#include "content/HudIcons.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/CalendarController.h"
#include "ui/SidePanel.h"
#include "ui/UiHoverFx.h"
#include "ui/UiParts.h"
#include "ui/UiTheme.h"

namespace QELT::Content {
namespace {

namespace Parts = UI::Parts;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

constexpr float Width = 380.0f;
// 340, which leaves a margin of 20 on both sides of the panel.
constexpr float RowWidth = Width - 40.0f;
constexpr float RowHeight = 40.0f;

RectTransform* Rect(engine::Object* o) {
    return o->GetComponent<RectTransform>();
}

// A column that grows with its children, top down.
void Column(engine::Object* o, float spacing) {
    auto* layout = o->AddComponent<engine::ui::VerticalLayoutGroup>();
    layout->SetChildControlSize(true, true);
    // Children are stretched to the column's width but not in height, so each keeps its preferred
    // height.
    layout->SetChildForceExpand(true, false);
    layout->SetSpacing(spacing);
    // Sets the column's own height from its children, which is why sections and bodies can be
    // created with a height of 0.
    o->AddComponent<engine::ui::ContentSizeFitter>()->SetVerticalFit(
        engine::ui::ContentSizeFitter::FitMode::PreferredSize);
}

// Makes one event row. Positions count from the row's centre, so left is -170: the time covers
// -162 to -110, the icon -107 to -85, and the name starts at -80. Widening one of them means
// moving its neighbours.
void BuildRow(engine::Object& o) {
    o.AddComponent<RectTransform>()->SetSizeDelta({RowWidth, RowHeight});
    // The column above controls the heights of its children and takes this value; the size set on
    // the rectangle alone would not hold.
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(RowHeight);
    o.AddComponent<Image>()->SetColor({1, 1, 1, 0.04f});
    auto* row = o.AddComponent<UI::CalendarEventRowView>();
    row->_liveFx = o.AddComponent<UI::UiHoverFx>();
    const float left = -RowWidth / 2;
    // Takes its colour from the row view, so the component has to be added before the bar is made.
    row->_liveBar = &Parts::Picture(&o, "LiveBar", {left + 2, 0}, {4, RowHeight - 6}, row->_ongoingColor)->GetObject();
    row->_time = Parts::Caption(&o, "Time", {left + 34, 0}, {52, RowHeight}, 15);
    row->_icon = Parts::Picture(&o, "Icon", {left + 74, 0}, {22, 22}, {1, 1, 1, 1});
    row->_name = Parts::Caption(&o, "Name", {10, 8}, {180, 20}, 15);
    row->_mapName = Parts::Caption(&o, "Map", {10, -10}, {180, 18}, 12);
    row->_countdown = Parts::Caption(&o, "Countdown", {RowWidth / 2 - 42, 0}, {80, RowHeight}, 14,
                                     TextAnchor::MiddleRight);
}

// Makes one day section. The layout stacks children in the order in which they are created, so
// separator, header and body must stay in this order; their positions of 0, 0 are placeholders
// that the layout replaces.
void BuildSection(engine::Object& o) {
    o.AddComponent<RectTransform>()->SetSizeDelta({RowWidth, 0});
    Column(&o, 2);
    auto* section = o.AddComponent<UI::CalendarDaySectionView>();
    // A template filled in by hand and not registered. The "#Row" ending gives it a path different
    // from that of the calendar.
    auto row = std::make_shared<engine::Template>();
    row->path = std::string(CalendarTemplatePath) + "#Row";
    row->name = "Row";
    row->builder = BuildRow;
    section->_rowTemplate = row;
    engine::Object* separator = Parts::Box(&o, "Separator", {0, 0}, {RowWidth, 2});
    separator->AddComponent<Image>()->SetColor({1, 1, 1, 0.12f});
    separator->AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(2);
    section->_separator = separator;
    engine::ui::Button* header = Parts::Button(&o, "Header", {0, 0}, {RowWidth, 32});
    // Without a preferred height the column would not keep the header at 32.
    header->GetObject().AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(32);
    section->_headerButton = header;
    section->_title = Parts::Caption(&header->GetObject(), "Title", {10, 0}, {RowWidth - 40, 30}, 16);
    section->_chevron = Rect(&Parts::Picture(&header->GetObject(), "Chevron", {-RowWidth / 2 + 12, 0}, {14, 14},
                                             {1, 1, 1, 0.8f}, HudIcon("Arrow"))
                                  ->GetObject());
    engine::Object* body = Parts::Box(&o, "Body", {0, 0}, {RowWidth, 0});
    // A column inside a column: rows added to the body make it taller, and the section grows with
    // it.
    Column(body, 2);
    section->_body = Rect(body);
}

// Makes the card for the current event. Its view sits on the button's own object, so the whole
// card of 340 by 96 can be clicked. Taking the calendar by reference lets it store the finished
// card there.
void BuildNowCard(UI::CalendarController& calendar, engine::Object* panel) {
    engine::ui::Button* button = Parts::Button(panel, "NowCard", {0, 150}, {RowWidth, 96});
    auto* card = button->GetObject().AddComponent<UI::CalendarNowCardView>();
    engine::Object* o = &button->GetObject();
    card->_button = button;
    card->_background = Parts::Picture(o, "Background", {0, 0}, {RowWidth, 96}, {1, 1, 1, 0.22f});
    card->_accentBar = Parts::Picture(o, "Accent", {-RowWidth / 2 + 3, 0}, {6, 96}, {1, 1, 1, 1});
    card->_liveFx = o->AddComponent<UI::UiHoverFx>();
    card->_icon = Parts::Picture(o, "Icon", {-RowWidth / 2 + 36, 10}, {40, 40}, {1, 1, 1, 1});
    card->_state = Parts::Caption(o, "State", {30, 32}, {260, 20}, 13);
    card->_name = Parts::Caption(o, "Name", {30, 10}, {260, 24}, 18);
    card->_mapName = Parts::Caption(o, "Map", {30, -12}, {260, 20}, 14);
    card->_countdown = Parts::Caption(o, "Countdown", {RowWidth / 2 - 60, 32}, {100, 20}, 14, TextAnchor::MiddleRight);
    engine::Object* bar = Parts::Box(o, "Bar", {0, -38}, {RowWidth - 20, 8});
    bar->AddComponent<Image>()->SetColor({1, 1, 1, 0.12f});
    Image* fill = Parts::Picture(bar, "Fill", {0, 0}, {RowWidth - 20, 8}, card->_liveColor);
    // As a filled image the bar shows progress through its fill amount, from 0 to 1, and its
    // rectangle keeps its full size. It starts empty.
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    fill->SetFillAmount(0.0f);
    card->_bar = bar;
    card->_barFill = fill;
    calendar._nowCard = card;
}

// Builds the whole calendar. The root fills its parent, and the visible part is the panel inside
// it, so the controller can live on the root while _panel is shown or hidden.
void BuildCalendar(engine::Object& root) {
    Parts::FillParent(root);
    auto* calendar = root.AddComponent<UI::CalendarController>();
    // A side panel at the left edge of the screen.
    engine::Object* panel = engine::ui::CreateUiObject("Panel", &root);
    RectTransform* rect = Rect(panel);
    // Both anchors and the pivot are at the middle of the left edge, so the panel stays centred in
    // height on any screen and covers x = 16 to 396.
    rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    rect->SetPivot({0.0f, 0.5f});
    rect->SetSizeDelta({Width, 640});
    rect->SetAnchoredPosition({16, 0});
    panel->AddComponent<Image>()->SetColor(UI::UiTheme::Palette().panel);
    panel->AddComponent<UI::SidePanel>();
    calendar->_panel = panel;
    // Shifted left by 20, the title ends at 140 and leaves a gap of 8 before the close button,
    // which starts at 148.
    calendar->_headerText = Parts::Caption(panel, "Title", {-20, 298}, {320, 32}, 22);
    calendar->_closeButton = Parts::Button(panel, "Close", {Width / 2 - 26, 298}, {32, 32}, "X");
    calendar->_clockText = Parts::Caption(panel, "Clock", {0, 266}, {RowWidth, 20}, 14);
    calendar->_infoText = Parts::Caption(panel, "Info", {0, 244}, {RowWidth, 20}, 14);
    calendar->_dayNightText = Parts::Caption(panel, "DayNight", {0, 222}, {RowWidth, 20}, 14);
    BuildNowCard(*calendar, panel);
    // Covers y = 50 down to -310, between the card, which ends at 102, and the panel's lower edge
    // at -320.
    engine::Object* scroll = Parts::Box(panel, "List", {0, -130}, {RowWidth, 360});
    engine::Object* content = Parts::VerticalScrollList(*scroll, 4.0f);
    calendar->_content = Rect(content);
    // Handed to the controller in the same way as a section gets its row template, without being
    // registered.
    auto section = std::make_shared<engine::Template>();
    section->path = std::string(CalendarTemplatePath) + "#Section";
    section->name = "Section";
    section->builder = BuildSection;
    calendar->_sectionTemplate = section;
    engine::ui::Text* empty = Parts::Caption(panel, "Empty", {0, -60}, {RowWidth, 40}, 15, TextAnchor::MiddleCenter);
    // Keeps the label's object and not its text component, so that the controller can switch it on
    // and off as a whole.
    calendar->_emptyLabel = &empty->GetObject();
    calendar->_iconIslandBattle = HudIcon("Trophy");
    calendar->_iconBountyRaid = HudIcon("Attack");
    calendar->_iconSilverRaid = HudIcon("Shop");
    calendar->_iconTreasureHunt = HudIcon("Rose");
}

}  // namespace

// Registers the outer template unless one is already found at the path. The section and row
// templates are made anew each time BuildCalendar and BuildSection run.
void RegisterCalendarTemplates() {
    if (!engine::Resources::LoadTemplate(CalendarTemplatePath))
        engine::Resources::RegisterTemplate(std::string(CalendarTemplatePath), BuildCalendar);
}

}  // namespace QELT::Content
