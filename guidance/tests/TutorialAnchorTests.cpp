// Whether a tutorial anchor can be pointed at, and where: interface elements
// through their canvas, groups and clips, world objects through the main camera.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "content/ChatTemplates.h"
#include "guidance/TutorialAnchor.h"
#include "hud/HudAnchors.h"

namespace {

using engine::Vector2;
using engine::ui::Rect;
using QELT::Guidance::TutorialAnchor;
using QELT::Guidance::TutorialWorldAnchor;

// Makes a UI element of a fixed size under parent. The position is an offset of its centre from
// the parent's centre, so under the 1280 x 720 canvas {-620, 0} lands at screen x 640 - 620 = 20.
engine::Object* Box(engine::Object* parent, const char* name, Vector2 at, Vector2 size) {
    engine::Object* o = engine::ui::CreateUiObject(name, parent);
    auto* rt = o->GetComponent<engine::ui::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return o;
}

// A 1280 x 720 overlay canvas: canvas units are screen pixels, origin at the
// screen's centre for a child anchored in the middle.
class AnchorTest : public ::testing::Test {
public:
    // The members are public because the case builders work through an AnchorTest reference, and a
    // test class derived from the fixture could not reach protected members that way.
    engine::TestEngine eng;
    engine::Object* canvas = nullptr;

    void SetUp() override {
        // The expected numbers below rest on this size: the screen centre is (640, 360), and a
        // centre at x = 1280 is already outside.
        engine::ui::Screen::SetSize(1280, 720);
        canvas = engine::ui::CreateUiObject("Canvas", nullptr);
        canvas->AddComponent<engine::ui::Canvas>();
        engine::ui::Canvas::ForceUpdateCanvases();
    }

    // A null parent puts the element directly on the canvas. The id serves as object name and
    // anchor id alike, and pulse is on. The caller has to update the canvases before it asks Find
    // for the rect.
    TutorialAnchor* Element(engine::Object* parent, const char* id, Vector2 at, Vector2 size = {100, 40}) {
        return TutorialAnchor::Ensure(Box(parent ? parent : canvas, id, at, size), id, true);
    }
};

// One row of the visibility table. build runs on an emptied, enabled canvas, and the row passes
// when the lookup of "probe" agrees with found.
struct VisibilityCase {
    const char* name;
    // Builds the element (id "probe") and what stands above it; returns nothing.
    std::function<void(AnchorTest&, engine::Object* canvas)> build;
    bool found;
};

using VisibilityTest = AnchorTest;

TEST_F(VisibilityTest, ElementsAreFoundOnlyWhereThePlayerCanSeeThem) {
    // Puts a canvas group with the given alpha on an object. The rows capture this helper by
    // value, since they are stored as std::function.
    auto group = [](engine::Object* o, float alpha, bool ignoreParents = false) {
        auto* g = o->AddComponent<engine::ui::CanvasGroup>();
        g->SetAlpha(alpha);
        g->SetIgnoreParentGroups(ignoreParents);
    };
    // In the first rows the centre decides, not the edges: offset -620 gives x = 20 and is found
    // though the rect starts at -30, while 660 gives 1300 and 640 gives exactly 1280, both
    // outside. The later rows keep the centre on screen, so that only a group, a clip or a
    // disabled part can hide the element.
    const std::vector<VisibilityCase> cases = {
        {"plain element at the centre", [](AnchorTest& t, engine::Object*) { t.Element(nullptr, "probe", {0, 0}); },
         true},
        {"rect hanging off the left edge, centre on screen",
         [](AnchorTest& t, engine::Object*) { t.Element(nullptr, "probe", {-620, 0}, {100, 40}); }, true},
        {"centre off the right edge",
         [](AnchorTest& t, engine::Object*) { t.Element(nullptr, "probe", {660, 0}, {100, 40}); }, false},
        {"centre exactly on the right edge (x < width only)",
         [](AnchorTest& t, engine::Object*) { t.Element(nullptr, "probe", {640, 0}, {100, 40}); }, false},
        {"thinner than one pixel", [](AnchorTest& t, engine::Object*) { t.Element(nullptr, "probe", {0, 0}, {0.5f, 40}); },
         false},
        {"panel faded to 0.005",
         [group](AnchorTest& t, engine::Object* c) {
             engine::Object* panel = Box(c, "Panel", {0, 0}, {400, 300});
             // Together with the next row this brackets the alpha limit: 0.005 counts as hidden,
             // 0.01 already as visible.
             group(panel, 0.005f);
             t.Element(panel, "probe", {0, 0});
         },
         false},
        {"panel faded to 0.01",
         [group](AnchorTest& t, engine::Object* c) {
             engine::Object* panel = Box(c, "Panel", {0, 0}, {400, 300});
             group(panel, 0.01f);
             t.Element(panel, "probe", {0, 0});
         },
         true},
        {"the walk ends at a group that ignores its parents",
         [group](AnchorTest& t, engine::Object* c) {
             engine::Object* outer = Box(c, "Outer", {0, 0}, {400, 300});
             group(outer, 0.0f);
             engine::Object* inner = Box(outer, "Inner", {0, 0}, {300, 200});
             // The search goes from the element upwards. It meets this group first, accepts its
             // alpha of 1 and stops, so the outer alpha of 0 is never applied.
             group(inner, 1.0f, true);
             t.Element(inner, "probe", {0, 0});
         },
         true},
        {"the ignoring group itself is still tested",
         [group](AnchorTest& t, engine::Object* c) {
             engine::Object* inner = Box(c, "Inner", {0, 0}, {300, 200});
             // Ignoring the parents ends the walk only after the group's own alpha was tested, and
             // 0.005 fails that test.
             group(inner, 0.005f, true);
             t.Element(inner, "probe", {0, 0});
         },
         false},
        {"a disabled group does not fade",
         [group](AnchorTest& t, engine::Object* c) {
             engine::Object* panel = Box(c, "Panel", {0, 0}, {400, 300});
             group(panel, 0.0f);
             panel->GetComponent<engine::ui::CanvasGroup>()->SetEnabled(false);
             t.Element(panel, "probe", {0, 0});
         },
         true},
        {"centre outside an enabled rectangular clip",
         [](AnchorTest& t, engine::Object* c) {
             engine::Object* view = Box(c, "View", {0, 0}, {200, 100});
             view->AddComponent<engine::ui::RectClip>();
             // The view is 100 high, so it reaches 50 above its centre; an element centred at 120
             // lies outside it, though still on screen at y = 480.
             t.Element(view, "probe", {0, 120});
         },
         false},
        {"inside the rectangular clip",
         [](AnchorTest& t, engine::Object* c) {
             engine::Object* view = Box(c, "View", {0, 0}, {200, 100});
             view->AddComponent<engine::ui::RectClip>();
             // Centred at 30 and 40 high, the element spans 10 to 50 and just fits under the
             // clip's upper edge.
             t.Element(view, "probe", {0, 30});
         },
         true},
        {"a disabled rectangular clip is skipped",
         [](AnchorTest& t, engine::Object* c) {
             engine::Object* view = Box(c, "View", {0, 0}, {200, 100});
             // The same layout as the clipped row above, so the changed result comes from the
             // disabled component alone.
             view->AddComponent<engine::ui::RectClip>()->SetEnabled(false);
             t.Element(view, "probe", {0, 120});
         },
         true},
        {"a disabled stencil mask is still tested",
         [](AnchorTest& t, engine::Object* c) {
             engine::Object* view = Box(c, "View", {0, 0}, {200, 100});
             // Unlike the rectangular clip, a stencil mask counts whether it is enabled or not.
             view->AddComponent<engine::ui::Mask>()->SetEnabled(false);
             t.Element(view, "probe", {0, 120});
         },
         false},
        {"a clip two levels up",
         [](AnchorTest& t, engine::Object* c) {
             engine::Object* view = Box(c, "View", {0, 0}, {200, 100});
             view->AddComponent<engine::ui::Mask>();
             // The row is 400 high and holds the element at 150, but it does not clip. Only a walk
             // that goes on past the direct parent reaches the mask, whose limit is 50.
             engine::Object* row = Box(view, "Row", {0, 0}, {200, 400});
             t.Element(row, "probe", {0, 150});
         },
         false},
        {"a disabled canvas",
         [](AnchorTest& t, engine::Object* c) {
             t.Element(nullptr, "probe", {0, 0});
             c->GetComponent<engine::ui::Canvas>()->SetEnabled(false);
         },
         false},
        {"an inactive element",
         [](AnchorTest& t, engine::Object*) { t.Element(nullptr, "probe", {0, 0})->GetObject().SetActive(false); },
         false},
        {"a disabled anchor", [](AnchorTest& t, engine::Object*) { t.Element(nullptr, "probe", {0, 0})->SetEnabled(false); },
         false},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one canvas and one id, so the previous row's element must be gone before
        // the next build, or Find could return it. Each build hangs a single child on the canvas.
        for (std::size_t i = 0; i < canvas->ChildCount(); ++i) engine::Destroy(canvas->GetChild(i));
        // Undoes the row that disables the canvas; otherwise the rows after it would find nothing.
        canvas->GetComponent<engine::ui::Canvas>()->SetEnabled(true);
        eng.Step();
        c.build(*this, canvas);
        engine::ui::Canvas::ForceUpdateCanvases();
        Rect rect{1, 1, 1, 1};
        TutorialAnchor* found = TutorialAnchor::Find("probe", rect);
        // Only found or not found is compared here; the reported rect has its own test.
        EXPECT_EQ(found != nullptr, c.found);
    }
}

TEST_F(AnchorTest, TheWholeUnclippedRectIsReportedBottomLeftOrigin) {
    Element(nullptr, "probe", {-620, 300}, {100, 40});
    engine::ui::Canvas::ForceUpdateCanvases();
    Rect rect{};
    ASSERT_NE(TutorialAnchor::Find("probe", rect), nullptr);
    // Centre (640 - 620, 360 + 300) = (20, 660): the rect reaches past the left edge.
    EXPECT_FLOAT_EQ(rect.x, -30.0f);
    // y grows upwards: 660 less half the height of 40 is 640. Counted from the top, the same rect
    // would start at 40.
    EXPECT_FLOAT_EQ(rect.y, 640.0f);
    EXPECT_FLOAT_EQ(rect.width, 100.0f);
    EXPECT_FLOAT_EQ(rect.height, 40.0f);
}

TEST_F(AnchorTest, TheFirstVisibleOfTwoEqualIdsWinsAndAnEmptyIdFindsNothing) {
    TutorialAnchor* first = Element(nullptr, "twin", {-100, 0});
    TutorialAnchor* second = Element(nullptr, "twin", {100, 0});
    engine::ui::Canvas::ForceUpdateCanvases();
    Rect rect{};
    // Both are on screen, at x = 540 and 740, so the order of registration decides.
    EXPECT_EQ(TutorialAnchor::Find("twin", rect), first);
    // Scrolled off screen, the earlier one gives way to the later one.
    first->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({-900, 0});
    // Offset -900 puts the first centre at x = -260. Find sees the move without another canvas
    // update.
    EXPECT_EQ(TutorialAnchor::Find("twin", rect), second);
    EXPECT_FLOAT_EQ(rect.Center().x, 740.0f);
    // Disabled and enabled again, the first comes back behind the second.
    first->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({-100, 0});
    // Disabling takes the anchor out of Active and enabling appends it at the end, so order
    // follows the latest enabling, not creation.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(TutorialAnchor::Find("twin", rect), second);
    EXPECT_EQ(TutorialAnchor::Active.back(), first);

    const std::size_t active = TutorialAnchor::Active.size();
    // Filled with non-zero values so that the check below can tell a cleared rect from an
    // untouched one.
    rect = Rect{5, 5, 5, 5};
    EXPECT_EQ(TutorialAnchor::Find("", rect), nullptr);
    EXPECT_EQ(rect, Rect{});
    EXPECT_EQ(TutorialAnchor::Find("TWIN", rect), nullptr);  // ordinal
    EXPECT_EQ(TutorialAnchor::Active.size(), active);
    // A destroyed element leaves the list at once.
    engine::Destroy(&second->GetObject());
    // No frame is run between the destruction and this count, so removal cannot depend on the next
    // step.
    EXPECT_EQ(TutorialAnchor::Active.size(), active - 1);
}

TEST_F(AnchorTest, EnsureRewritesIdAndPulseAndKeepsWhatTheOwnerSet) {
    engine::Object* button = Box(canvas, "Button", {0, 0}, {50, 50});
    // A null object is answered with null, so a caller may pass one but has to check the result.
    EXPECT_EQ(TutorialAnchor::Ensure(nullptr, "a.b", true), nullptr);
    TutorialAnchor* anchor = TutorialAnchor::Ensure(button, "a.b", true);
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->Pulse());
    EXPECT_FALSE(anchor->IsPending());  // no provider
    bool waiting = true;
    // Captures waiting by reference: the provider is asked anew at each IsPending call, which is
    // why changing the variable is enough further down.
    anchor->PendingProvider = [&] { return waiting; };
    anchor->BubbleAvoid = canvas->GetComponent<engine::ui::RectTransform>();
    // A second call on the same object returns the existing anchor. It overwrites id and pulse,
    // while the provider and the avoid rect, set directly on the anchor, survive.
    EXPECT_EQ(TutorialAnchor::Ensure(button, "a.c", false), anchor);
    EXPECT_EQ(anchor->Id(), "a.c");
    EXPECT_FALSE(anchor->Pulse());
    EXPECT_TRUE(anchor->IsPending());
    waiting = false;
    EXPECT_FALSE(anchor->IsPending());
    Rect avoid{};
    engine::ui::Canvas::ForceUpdateCanvases();
    ASSERT_TRUE(anchor->TryGetBubbleAvoidRect(avoid));
    // The avoid rect is the canvas's own, which covers the whole screen.
    EXPECT_EQ(avoid, (Rect{0, 0, 1280, 720}));
    // A world anchor on the same kind of call, with its radius left to the caller.
    engine::Object* station = engine::Object::Create("Station");
    TutorialWorldAnchor* world = TutorialAnchor::Ensure<TutorialWorldAnchor>(station, "world.bank", true);
    ASSERT_NE(world, nullptr);
    EXPECT_FLOAT_EQ(world->Radius(), 1.0f);
    // Another id does not add a second world anchor to the same object.
    EXPECT_EQ(TutorialAnchor::Ensure<TutorialWorldAnchor>(station, "world.bank_2", true), world);
}

// One placement of the ship. radius is the half side of the square around position, and found
// tells whether the lookup should succeed.
struct WorldCase {
    const char* name;
    engine::Vector3 position;
    float radius;
    bool found;
};

TEST_F(AnchorTest, WorldSquaresAreSeenOnlyInFrontOfTheCamera) {
    // A perspective camera at z = -10 looking along +z.
    engine::Object* cameraObject = engine::Object::Create("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>();
    // The camera plane is z = -10. With radius 1 the square around z = -9.5 reaches back to -10.5,
    // behind the camera, and the one around -9 reaches exactly -10; merely touching the plane is
    // enough to be rejected.
    const std::vector<WorldCase> cases = {
        {"in front, at the centre", {0, 0, 0}, 1.0f, true},
        {"behind the camera", {0, 0, -20}, 1.0f, false},
        {"across the camera plane", {0, 0, -9.5f}, 1.0f, false},
        {"square edge at the camera plane", {0, 0, -9.0f}, 1.0f, false},
        {"far right, centre off screen", {40, 0, 0}, 1.0f, false},
    };
    engine::Object* ship = engine::Object::Create("Ship");
    // One anchor serves all the rows; position and radius are both set again before each lookup.
    TutorialWorldAnchor* anchor = TutorialAnchor::Ensure<TutorialWorldAnchor>(ship, "world.ship", true);
    for (const WorldCase& c : cases) {
        SCOPED_TRACE(c.name);
        ship->SetPosition(c.position);
        anchor->SetRadius(c.radius);
        Rect rect{};
        EXPECT_EQ(TutorialAnchor::Find("world.ship", rect) != nullptr, c.found);
    }
    // Moved right in small steps: the last place it is found has its centre just
    // inside the screen and its rect reaching past the edge.
    Rect rect{};
    Rect last{};
    bool seen = false;
    for (float x = 0.0f; x < 40.0f; x += 0.02f) {
        ship->SetPosition({x, 0, 0});
        if (!TutorialAnchor::Find("world.ship", rect)) break;
        // The last hit is kept apart because a failing Find may clear the rect it was given.
        last = rect;
        seen = true;
    }
    // Without a single hit, last would still be all zeros and the comparisons below would say
    // nothing about the edge.
    ASSERT_TRUE(seen);
    EXPECT_LT(last.Center().x, 1280.0f);
    // The small step of 0.02 is what keeps the last hit within ten pixels of the edge.
    EXPECT_GT(last.Center().x, 1270.0f);
    EXPECT_GT(last.XMax(), 1280.0f);
    ship->SetPosition({0, 0, 0});
    // Found again at the centre first, so that the miss below can only come from the disabled
    // camera.
    ASSERT_NE(TutorialAnchor::Find("world.ship", rect), nullptr);
    // Without a main camera nothing is found.
    cameraObject->GetComponent<engine::Camera>()->SetEnabled(false);
    EXPECT_EQ(TutorialAnchor::Find("world.ship", rect), nullptr);
}

}  // namespace

namespace {

// The HUD marks its anchors through the hook the program's templates install.
TEST_F(AnchorTest, HudRequestsBecomeAnchorsWithTheirPendingTestAndKeepOutRect) {
    // Has to come before the first request, since it installs the hook that turns HUD requests
    // into anchors.
    QELT::Content::RegisterChatTemplates();
    engine::Object* field = Box(canvas, "Field", {0, 0}, {200, 30});
    bool typing = true;
    QELT::Hud::HudAnchors::Ensure(
        {field, "chat.input", false, [&] { return typing; }, canvas->GetComponent<engine::ui::RectTransform>()});
    engine::ui::Canvas::ForceUpdateCanvases();
    Rect rect{};
    // The request hands back no anchor here, so the test looks it up by id, which also shows that
    // it is registered and visible.
    TutorialAnchor* anchor = TutorialAnchor::Find("chat.input", rect);
    ASSERT_NE(anchor, nullptr);
    EXPECT_FALSE(anchor->Pulse());
    EXPECT_TRUE(anchor->IsPending());
    typing = false;
    EXPECT_FALSE(anchor->IsPending());
    Rect avoid{};
    EXPECT_TRUE(anchor->TryGetBubbleAvoidRect(avoid));
    // A later request without them keeps what the anchor holds.
    QELT::Hud::HudAnchors::Ensure({field, "chat.input", true, nullptr, nullptr});
    EXPECT_TRUE(anchor->Pulse());
    EXPECT_TRUE(anchor->TryGetBubbleAvoidRect(avoid));
}

}  // namespace
