/*
 * Places rectangles by anchors, pivot, position and size, then checks where they land on the
 * screen. The first test runs one layout through several screen sizes on a canvas that scales with
 * the screen; the others use an unscaled canvas, where one unit is one pixel until a parent is
 * scaled. They cover the arithmetic between offsets and size, the way back from a screen point to
 * local coordinates, the size event, and a move to another parent. Screen y grows upwards, so the
 * lower-left corner holds the smallest values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

using RectTransformTest = UiTest;

// One screen size with the canvas scale expected for it. With match 0.5 the scale depends on the
// screen's area alone, so 2400 x 1080 and 1080 x 2400 both give sqrt(1.25), about 1.118.
struct ScreenCase {
    int width, height;
    float scale;  // reference 1920 x 1080, match 0.5: sqrt(W/1920 * H/1080)
};

TEST_F(RectTransformTest, AnchorsAndPivotsFollowTheScreenAtEverySize) {
    const ScreenCase cases[] = {
        {1920, 1080, 1.0f},
        {2400, 1080, std::sqrt(2400.0f / 1920.0f)},
        {1280, 720, 2.0f / 3.0f},
        {1080, 2400, std::sqrt(1080.0f / 1920.0f * 2400.0f / 1080.0f)},
        {800, 600, std::sqrt(800.0f / 1920.0f * 600.0f / 1080.0f)},
    };
    // The last argument makes the canvas scale with the screen; without it the sizes below would
    // stay in plain pixels.
    Canvas* canvas = MakeCanvas("Canvas", 0, true);
    Object* root = &canvas->GetObject();
    // Top-right badge, 10 units in from both edges.
    RectTransform* badge = Place(root, "Badge", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100});
    // Bottom bar over the full width, 20 units high, pivot at its bottom centre.
    RectTransform* bar = Place(root, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 20});
    // Panel stretched with margins.
    RectTransform* panel = Place(root, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // With anchors at the parent's corners the offsets are plain margins: 20 left, 30 bottom, 40
    // right, 50 top. The upper-right ones are negative because they point inwards.
    panel->SetOffsetMin({20, 30});
    panel->SetOffsetMax({-40, -50});
    // Centred box with its pivot at the lower-left corner.
    RectTransform* box = Place(root, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50});

    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The new size must be set first and the canvases updated after it, since no frame is
        // stepped here that could carry the change to the scale and the rectangles.
        Screen::SetSize(c.width, c.height);
        Canvas::ForceUpdateCanvases();
        float s = c.scale;
        EXPECT_NEAR(canvas->ScaleFactor(), s, 1e-4f);
        auto* rootRect = root->GetComponent<RectTransform>();
        // The root's size is in canvas units, screen pixels divided by the scale: at 1280 x 720 it
        // is 1280 / (2/3) = 1920.
        EXPECT_NEAR(rootRect->Size().x, c.width / s, 1e-2f);
        EXPECT_NEAR(rootRect->Size().y, c.height / s, 1e-2f);

        // Corner 0 is the lower left and corner 2 the upper right. The far edges add the badge's
        // own size to the margin: 10 + 200 = 210 and 10 + 100 = 110. At 1280 x 720 the badge runs
        // from x 1140 to 1273.3.
        auto bc = badge->WorldCorners();
        EXPECT_NEAR(bc[2].x, c.width - 10 * s, 1e-2f);  // upper right
        EXPECT_NEAR(bc[2].y, c.height - 10 * s, 1e-2f);
        EXPECT_NEAR(bc[0].x, c.width - 210 * s, 1e-2f);  // lower left
        EXPECT_NEAR(bc[0].y, c.height - 110 * s, 1e-2f);

        Rect barRect = bar->ScreenRect();
        EXPECT_NEAR(barRect.x, 0.0f, 1e-2f);
        EXPECT_NEAR(barRect.y, 0.0f, 1e-2f);
        EXPECT_NEAR(barRect.width, static_cast<float>(c.width), 1e-2f);
        EXPECT_NEAR(barRect.height, 20 * s, 1e-2f);

        Rect p = panel->ScreenRect();
        EXPECT_NEAR(p.x, 20 * s, 1e-2f);
        EXPECT_NEAR(p.y, 30 * s, 1e-2f);
        EXPECT_NEAR(p.XMax(), c.width - 40 * s, 1e-2f);
        EXPECT_NEAR(p.YMax(), c.height - 50 * s, 1e-2f);
        // Size stays in canvas units, so the two side margins, 20 + 40, are subtracted unscaled.
        EXPECT_NEAR(panel->Size().x, c.width / s - 60, 1e-2f);

        Rect b = box->ScreenRect();
        // The pivot is the lower-left corner, so that corner, not the box's middle, sits at the
        // screen's centre.
        EXPECT_NEAR(b.x, c.width * 0.5f, 1e-2f);
        EXPECT_NEAR(b.y, c.height * 0.5f, 1e-2f);
        EXPECT_NEAR(b.width, 100 * s, 1e-2f);
    }
}

TEST_F(RectTransformTest, OffsetsSizeDeltaAndPositionStayConsistent) {
    Canvas* canvas = MakeCanvas();
    RectTransform* r = Place(&canvas->GetObject(), "R", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.2f, 0.8f}, {7, -3}, {10, 40});
    // Span 0.5 of 1920 plus 10 wide, 40 high.
    EXPECT_FLOAT_EQ(r->Size().x, 970.0f);
    EXPECT_FLOAT_EQ(r->Size().y, 40.0f);
    // The local rect is measured from the pivot: 0.2 of 970 lies to its left and 0.8 of 40 below
    // it, giving an origin of (-194, -32).
    EXPECT_FLOAT_EQ(r->GetRect().x, -0.2f * 970.0f);
    EXPECT_FLOAT_EQ(r->GetRect().y, -0.8f * 40.0f);
    Vector2 omin = r->OffsetMin();
    Vector2 omax = r->OffsetMax();
    // An offset is the position minus the pivot's share of the size delta, here 7 - 2 = 5; the
    // upper one adds the remaining share, -3 + 8 = 5.
    EXPECT_FLOAT_EQ(omin.x, 7 - 0.2f * 10);
    EXPECT_FLOAT_EQ(omax.y, -3 + 0.2f * 40);
    // Moving the lower-left corner keeps the upper-right one.
    r->SetOffsetMin({-100, -20});
    EXPECT_NEAR(r->OffsetMax().x, omax.x, 1e-4f);
    EXPECT_NEAR(r->OffsetMax().y, omax.y, 1e-4f);
    // The anchors span 960 and the kept right offset is 7 + 0.8 * 10 = 15, so the width becomes
    // 960 + 15 + 100 = 1075.
    EXPECT_NEAR(r->Size().x, 960.0f + (omax.x + 100.0f), 1e-3f);

    r->SetSizeWithCurrentAnchors(Axis::Horizontal, 300.0f);
    EXPECT_NEAR(r->Size().x, 300.0f, 1e-4f);
    // The requested size is the final one, so the delta has to take back the anchor span: 300 -
    // 960 = -660.
    EXPECT_NEAR(r->SizeDelta().x, 300.0f - 960.0f, 1e-4f);

    r->SetInsetAndSizeFromParentEdge(Edge::Right, 15.0f, 120.0f);
    Rect sr = r->ScreenRect();
    // The rect now runs from x 1785 to 1905, whatever anchors and pivot it had before.
    EXPECT_NEAR(sr.XMax(), 1920.0f - 15.0f, 1e-3f);
    EXPECT_NEAR(sr.width, 120.0f, 1e-3f);
}

TEST_F(RectTransformTest, ScreenPointToLocalPointThroughScaledAndRotatedParents) {
    Canvas* canvas = MakeCanvas();
    RectTransform* holder =
        Place(&canvas->GetObject(), "Holder", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 400});
    holder->GetObject().SetLocalScale({2, 2, 1});
    RectTransform* r = Place(&holder->GetObject(), "R", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {50, 20});
    // Lower-left corner at the holder's centre: screen (960 + 100, 540).
    Vector2 local;
    // The holder's scale of 2 halves screen distances on the way in: (40, 10) pixels become (20,
    // 5) units.
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPoint(*r, {1060 + 40, 540 + 10}, local));
    EXPECT_NEAR(local.x, 20.0f, 1e-3f);
    EXPECT_NEAR(local.y, 5.0f, 1e-3f);
    // The 50 x 20 rect covers 100 x 40 pixels, so 99 and 39 are just inside and 101 is just
    // outside.
    EXPECT_TRUE(RectTransform::ContainsScreenPoint(*r, {1060 + 99, 540 + 39}));
    EXPECT_FALSE(RectTransform::ContainsScreenPoint(*r, {1060 + 101, 540 + 10}));

    holder->GetObject().SetLocalEulerAngles({0, 0, 90});
    // Rotated a quarter turn: the rect's +x now runs up the screen.
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPoint(*r, {1060 - 10, 540 + 40}, local));
    // Undoing the turn maps the screen offset (-10, 40) to (40, 10), and the scale then halves it
    // to the same local point as before.
    EXPECT_NEAR(local.x, 20.0f, 1e-3f);
    EXPECT_NEAR(local.y, 5.0f, 1e-3f);
}

TEST_F(RectTransformTest, SizeChangedIsRaisedForSizeChangesOnly) {
    Canvas* canvas = MakeCanvas();
    RectTransform* stretched = Place(&canvas->GetObject(), "S", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* fixed = Place(&canvas->GetObject(), "F", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    int stretchedChanges = 0, fixedChanges = 0;
    // Subscribed after placement, so nothing raised while the rects were set up is counted.
    stretched->SizeChanged.Subscribe([&] { ++stretchedChanges; });
    fixed->SizeChanged.Subscribe([&] { ++fixedChanges; });

    fixed->SetAnchoredPosition({50, 50});
    stretched->SetAnchoredPosition({5, 5});
    EXPECT_EQ(stretchedChanges, 0);
    EXPECT_EQ(fixedChanges, 0);

    // Only the stretched rect depends on the parent's size; the fixed one has both anchors in one
    // corner and keeps its 10 x 10.
    Screen::SetSize(1280, 720);
    eng.Step();
    EXPECT_EQ(stretchedChanges, 1);
    EXPECT_EQ(fixedChanges, 0);
    EXPECT_FLOAT_EQ(stretched->Size().x, 1280.0f);

    eng.Step();  // nothing changed
    EXPECT_EQ(stretchedChanges, 1);
    // A direct size change is reported without another step.
    fixed->SetSizeDelta({20, 10});
    EXPECT_EQ(fixedChanges, 1);
}

TEST_F(RectTransformTest, ReparentingKeepsTheAnchoredPlacementInTheNewParent) {
    Canvas* canvas = MakeCanvas();
    RectTransform* a = Place(&canvas->GetObject(), "A", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 300});
    RectTransform* b = Place(&canvas->GetObject(), "B", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {500, 500});
    RectTransform* child = Place(&a->GetObject(), "C", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    EXPECT_FLOAT_EQ(child->Size().x, 280.0f);
    // Passing false keeps the anchored values and not the place on the screen, so the child
    // stretches to B with the same margin of 10 on each side: 500 - 20 = 480.
    child->GetObject().SetParent(&b->GetObject(), false);
    EXPECT_FLOAT_EQ(child->Size().x, 480.0f);
    Rect sr = child->ScreenRect();
    EXPECT_NEAR(sr.XMax(), 1920.0f - 10.0f, 1e-3f);
    EXPECT_NEAR(sr.YMax(), 1080.0f - 10.0f, 1e-3f);
}

}  // namespace
