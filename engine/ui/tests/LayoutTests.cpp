/*
 * Checks where layout groups put their children and how large they make them, and when a layout is
 * rebuilt. The tests fill a panel, let a frame or a forced rebuild run the layout, and then read
 * positions and sizes. Those values are stale until that pass has run, so a change is followed by
 * another step before it is checked. Positions are compared with y pointing down from the panel's
 * top-left corner.
 */
#include <gtest/gtest.h>

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

class LayoutTest : public UiTest {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override { canvas = MakeCanvas(); }

    // A panel whose top-left corner is at the canvas's top-left corner.
    RectTransform* Panel(Vector2 size) {
        return Place(&canvas->GetObject(), "Panel", {0, 1}, {0, 1}, {0, 1}, {0, 0}, size);
    }
    // The new object has no content of its own, so the LayoutElement supplies its preferred size.
    // A flexible width left at -1 claims no share of the surplus, as "Fixed" shows in the
    // horizontal test.
    static RectTransform* Child(RectTransform* parent, const char* name, float preferredW, float preferredH,
                                float flexibleW = -1) {
        Object* o = CreateUiObject(name, &parent->GetObject());
        auto* le = o->AddComponent<LayoutElement>();
        le->SetPreferredWidth(preferredW);
        le->SetPreferredHeight(preferredH);
        le->SetFlexibleWidth(flexibleW);
        return o->GetComponent<RectTransform>();
    }
    // Top-left corner of a rect, measured from the panel's top-left corner (y down).
    static Vector2 TopLeft(RectTransform* r) {
        Rect s = r->ScreenRect();
        // Screen rects have y pointing up, so the top edge is taken from the screen height of
        // 1080. This equals a distance from the panel because the panel starts at the screen's
        // top-left corner.
        return {s.x, 1080.0f - s.YMax()};
    }
};

TEST_F(LayoutTest, VerticalGroupStacksRowsWithPaddingAndSpacing) {
    RectTransform* panel = Panel({300, 600});
    auto* v = panel->GetObject().AddComponent<VerticalLayoutGroup>();
    // In the order left, right, top, bottom. Width is 300 - 10 - 20 = 270, and the first row
    // starts at (10, 5).
    v->SetPadding({10, 20, 5, 7});
    v->SetSpacing(4);
    // Height isn't expanded, so rows keep their preferred heights instead of sharing what is left
    // of the 600 pixels. B starts at 5 + 30 + 4 = 39 and C at 39 + 50 + 4 = 93.
    v->SetChildForceExpand(true, false);
    RectTransform* a = Child(panel, "A", 100, 30);
    RectTransform* b = Child(panel, "B", 100, 50);
    RectTransform* c = Child(panel, "C", 100, 40);
    eng.Step();
    EXPECT_EQ(TopLeft(a), (Vector2{10, 5}));
    EXPECT_EQ(TopLeft(b), (Vector2{10, 39}));
    EXPECT_EQ(TopLeft(c), (Vector2{10, 93}));
    // Widths fill the panel between the paddings.
    EXPECT_FLOAT_EQ(b->Size().x, 270.0f);
    EXPECT_FLOAT_EQ(b->Size().y, 50.0f);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*panel), 5 + 30 + 4 + 50 + 4 + 40 + 7);

    // Hiding a row closes the gap in the next frame.
    b->GetObject().SetActive(false);
    eng.Step();
    EXPECT_EQ(TopLeft(c), (Vector2{10, 39}));
    // Reordering moves rows.
    b->GetObject().SetActive(true);
    // The order becomes C, A, B, so A starts below C at 5 + 40 + 4 = 49.
    c->GetObject().SetAsFirstSibling();
    eng.Step();
    EXPECT_EQ(TopLeft(c), (Vector2{10, 5}));
    EXPECT_EQ(TopLeft(a), (Vector2{10, 49}));
}

TEST_F(LayoutTest, HorizontalGroupSharesSurplusByFlexibleWidth) {
    RectTransform* panel = Panel({500, 50});
    auto* h = panel->GetObject().AddComponent<HorizontalLayoutGroup>();
    // With the width forced, "Fixed" would take part of the surplus too.
    h->SetChildForceExpand(false, true);
    h->SetSpacing(10);
    RectTransform* fixed = Child(panel, "Fixed", 100, 20);
    RectTransform* one = Child(panel, "One", 50, 20, 1);
    RectTransform* three = Child(panel, "Three", 50, 20, 3);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);  // no frame needed
    // Surplus 500 - (100 + 50 + 50 + 20) = 280, shared 1:3.
    EXPECT_FLOAT_EQ(fixed->Size().x, 100.0f);
    // One gets 50 + 280 / 4 = 120 and Three 50 + 280 * 3 / 4 = 260. Three starts after 100 + 10 +
    // 120 + 10 = 240.
    EXPECT_FLOAT_EQ(one->Size().x, 120.0f);
    EXPECT_FLOAT_EQ(three->Size().x, 260.0f);
    EXPECT_FLOAT_EQ(TopLeft(three).x, 240.0f);
    EXPECT_FLOAT_EQ(one->Size().y, 50.0f);  // forced to the panel's height
}

TEST_F(LayoutTest, GridWithFixedColumnsPlacesCellsRowByRow) {
    RectTransform* panel = Panel({1000, 1000});
    auto* g = panel->GetObject().AddComponent<GridLayoutGroup>();
    g->SetCellSize({80, 60});
    g->SetSpacing({5, 10});
    g->SetPadding({12, 0, 8, 0});
    // The panel is wide enough for 11 columns, so it is the constraint that breaks rows after
    // three cells.
    g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(CreateUiObject("Cell", &panel->GetObject())->GetComponent<RectTransform>());
    eng.Step();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Cells repeat every 80 + 5 pixels across and 60 + 10 down. Cell 5 is in column 2, row 1,
        // at (12 + 170, 8 + 70) = (182, 78).
        EXPECT_EQ(TopLeft(cells[i]), (Vector2{12.0f + (i % 3) * 85.0f, 8.0f + (i / 3) * 70.0f}));
        EXPECT_EQ(cells[i]->Size(), (Vector2{80, 60}));
    }
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(*panel), 12 + 3 * 80 + 2 * 5);
    // Seven cells in three columns need three rows, the last holding one cell.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*panel), 8 + 3 * 60 + 2 * 10);
}

TEST_F(LayoutTest, FitterSizesAListOfWrappedTextsAndRebuildsOnlyAfterAChange) {
    RectTransform* content = Panel({240, 0});
    auto* v = content->GetObject().AddComponent<VerticalLayoutGroup>();
    v->SetChildForceExpand(true, false);
    v->SetSpacing(2);
    // The panel starts with height 0; the fitter gives it the group's preferred height, while its
    // width stays 240 for the texts to wrap in.
    content->GetObject().AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Text* texts[3];
    const char* lines[3] = {"krótki", "dłuższy tekst, który zawija się w dwóch wierszach", "koniec"};
    for (int i = 0; i < 3; ++i) {
        Object* o = CreateUiObject("Row", &content->GetObject());
        texts[i] = o->AddComponent<Text>();
        texts[i]->SetFontSize(20);
        texts[i]->SetText(lines[i]);
    }
    eng.Step();
    float line = 2384.0f / 2048.0f * 20.0f;
    auto rowHeight = [&](int i) { return texts[i]->GetObject().GetComponent<RectTransform>()->Size().y; };
    // Line counts are read from the text layout, so the expected heights don't depend on where the
    // font breaks a line.
    auto lineCount = [&](int i) { return static_cast<float>(texts[i]->Layout().lines.size()); };
    EXPECT_NEAR(rowHeight(0), line, 1e-3f);
    EXPECT_GE(lineCount(1), 2.0f) << texts[1]->VisibleText();
    EXPECT_NEAR(rowHeight(1), lineCount(1) * line, 1e-3f);
    for (const auto& l : texts[1]->Layout().lines) EXPECT_LE(l.width, 240.0f + 1e-3f);
    EXPECT_NEAR(content->Size().y, line + 2 + lineCount(1) * line + 2 + line, 1e-3f);

    // Applying sizes must not mark the layout as changed again, or it would be rebuilt in idle
    // frames too.
    auto rebuilds = LayoutRebuilder::RebuildCount();
    for (int i = 0; i < 5; ++i) {
        eng.Step();
        EXPECT_EQ(LayoutRebuilder::RebuildCount(), rebuilds) << "frame " << i;
    }
    EXPECT_EQ(LayoutRebuilder::RebuildCount(), rebuilds);
    texts[0]->SetText("teraz znacznie dłuższy tekst, który zajmuje dwa wiersze");
    eng.Step();
    EXPECT_GT(LayoutRebuilder::RebuildCount(), rebuilds);
    // Row 2 still has one line, and three rows have two gaps of 2.
    EXPECT_NEAR(content->Size().y, (lineCount(0) + lineCount(1) + 1) * line + 4, 1e-3f);
    // A new row appears in the next frame's pass.
    CreateUiObject("Row", &content->GetObject())->AddComponent<Text>()->SetText("nowy");
    eng.Step();
    // The fourth row adds a third gap, making 6, and one line at the Text's default font size of
    // 18, since none was set.
    EXPECT_NEAR(content->Size().y, (lineCount(0) + lineCount(1) + 1) * line + 6 + 18.0f * 2384.0f / 2048.0f, 1e-3f);
}

}  // namespace
