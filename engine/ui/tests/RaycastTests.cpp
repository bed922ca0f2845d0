/*
 * Builds two overlapping canvases and checks what the pointer reaches through them. The fixture
 * puts a window with a button on a canvas of order 300, above a full-screen button on one of order
 * 100; the driver then asks for the top object at a point or clicks there. Click handlers count
 * into fixture fields, which tells a click that fell through from one that was swallowed. The
 * later tests list the hits in order, clip them with a mask, and read the upper canvas's draw list
 * with its build counter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

// Refuses points up to and including x = 1000, so the shared test point at x = 960 is refused.
// Added to the window, it takes the button inside out of the hit as well: that case expects the
// backdrop.
class RefuseLeftPart : public UiBehaviour, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 p) const override { return p.x > 1000.0f; }
};

// Two layers: a full-screen button on the lower one, a window with a button on
// the upper one, both under the point (960, 540).
class RaycastTest : public UiTest {
public:
    Canvas* lower = nullptr;
    Canvas* upper = nullptr;
    Button* backdrop = nullptr;
    Object* window = nullptr;
    CanvasGroup* group = nullptr;
    Button* ok = nullptr;
    int backdropClicks = 0, okClicks = 0;

    // Also called by hand for each table case, so it must reset the counters and replace every
    // pointer to the objects destroyed before.
    void SetUp() override {
        okClicks = backdropClicks = 0;
        lower = MakeCanvas("Hud", 100);
        upper = MakeCanvas("Modal", 300);
        RectTransform* full = Place(&lower->GetObject(), "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        full->GetObject().AddComponent<Image>();
        backdrop = full->GetObject().AddComponent<Button>();
        backdrop->Clicked.Subscribe([this] { ++backdropClicks; });

        RectTransform* w =
            Place(&upper->GetObject(), "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
        window = &w->GetObject();
        window->AddComponent<Image>();
        group = window->AddComponent<CanvasGroup>();
        // Centred in the window, the button covers x 860..1060 and y 510..570, which puts it under
        // the test point together with the window and the backdrop.
        RectTransform* b = Place(window, "Ok", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 60});
        b->GetObject().AddComponent<Image>();
        ok = b->GetObject().AddComponent<Button>();
        ok->Clicked.Subscribe([this] { ++okClicks; });
    }
};

TEST_F(RaycastTest, HitsGoThroughLayersAsCanvasGroupsAllow) {
    struct Case {
        const char* name;
        std::function<void(RaycastTest&)> setup;
        const char* hit;  // name of the top object at the centre
        int okClicks, backdropClicks;
    };
    // A hit on "Ok" with no clicks at all means the object still stops the pointer but does not
    // act on it; the click does not fall through to the backdrop.
    const Case cases[] = {
        {"plain", [](RaycastTest&) {}, "Ok", 1, 0},
        {"transparent group still blocks", [](RaycastTest& t) { t.group->SetAlpha(0.0f); }, "Ok", 1, 0},
        {"group not blocking", [](RaycastTest& t) { t.group->SetBlocksRaycasts(false); }, "Backdrop", 0, 1},
        {"group not interactable", [](RaycastTest& t) { t.group->SetInteractable(false); }, "Ok", 0, 0},
        {"inner group ignores the outer one",
         [](RaycastTest& t) {
             // The outer group alone gives no click, as in the case above; the inner group on the
             // button cuts that influence off.
             t.group->SetInteractable(false);
             auto* inner = t.ok->GetObject().AddComponent<CanvasGroup>();
             inner->SetIgnoreParentGroups(true);
         },
         "Ok", 1, 0},
        {"button image not a target", [](RaycastTest& t) { t.ok->GetComponent<Image>()->SetRaycastTarget(false); },
         "Window", 0, 0},
        {"button disabled", [](RaycastTest& t) { t.ok->SetInteractable(false); }, "Ok", 0, 0},
        {"window hidden", [](RaycastTest& t) { t.window->SetActive(false); }, "Backdrop", 0, 1},
        {"lower layer sorted above", [](RaycastTest& t) { t.lower->SetSortingOrder(400); }, "Backdrop", 0, 1},
        {"filter refuses the point", [](RaycastTest& t) { t.window->AddComponent<RefuseLeftPart>(); }, "Backdrop", 0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each setup alters the scene, so the old objects and UI state go first and the scene is
        // rebuilt before the next case changes it.
        Engine::DestroyAllObjects();
        ResetUiForTests();
        SetUp();
        c.setup(*this);
        Object* hit = driver.HitAt({960, 540});
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Name(), c.hit);
        driver.Click({960, 540});
        EXPECT_EQ(okClicks, c.okClicks);
        EXPECT_EQ(backdropClicks, c.backdropClicks);
    }
}

TEST_F(RaycastTest, AllHitsComeTopMostFirstAcrossLayers) {
    std::vector<RaycastResult> hits;
    driver.Events().RaycastAll({960, 540}, hits);
    ASSERT_EQ(hits.size(), 3u);
    // The higher sorting order comes first; within one canvas the child precedes its parent
    // because it is drawn on top.
    EXPECT_EQ(hits[0].object->Name(), "Ok");
    EXPECT_EQ(hits[1].object->Name(), "Window");
    EXPECT_EQ(hits[2].object->Name(), "Backdrop");
    EXPECT_EQ(hits[0].sortingOrder, 300);
    EXPECT_EQ(hits[2].sortingOrder, 100);
    // Outside the window only the backdrop.
    driver.Events().RaycastAll({50, 50}, hits);
    // The vector still held three hits from the first call, so a size of 1 also shows that
    // RaycastAll replaces its content.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object->Name(), "Backdrop");
}

TEST_F(RaycastTest, MasksClipHitsAndDrawing) {
    window->AddComponent<Mask>();
    // A child that hangs out of the window's right edge (the window spans x 660..1260).
    RectTransform* tail = Place(window, "Tail", {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {-50, 0}, {200, 40});
    // The tail starts 50 left of the window's right edge and covers x 1210..1410. Of the two
    // points below, 1230 lies inside the window too, while 1300 is on the tail but beyond the
    // mask.
    tail->GetObject().AddComponent<Image>();
    EXPECT_EQ(driver.HitAt({1230, 540})->Name(), "Tail");
    EXPECT_EQ(driver.HitAt({1300, 540})->Name(), "Backdrop");
    for (const DrawItem& item : upper->DrawList()) {
        if (item.graphic->GetObject().Name() == "Tail") {
            EXPECT_TRUE(item.clipped);
            EXPECT_FLOAT_EQ(item.clip.XMax(), 1260.0f);
        }
    }
}

TEST_F(RaycastTest, DrawListFollowsHierarchyOrderAndIsRebuiltOnlyAfterAChange) {
    const auto& list = upper->DrawList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].graphic->GetObject().Name(), "Window");
    EXPECT_EQ(list[1].graphic->GetObject().Name(), "Ok");
    EXPECT_EQ(list[1].graphic->Depth(), 1);
    // The list has been built once by now, so later counts are compared with this value and not
    // with an absolute number.
    auto builds = upper->DrawListBuilds();
    for (int i = 0; i < 3; ++i) eng.Step();
    upper->DrawList();
    EXPECT_EQ(upper->DrawListBuilds(), builds);
    group->SetAlpha(0.5f);
    // Reading the list triggers the one rebuild, and the window group's alpha reaches the button's
    // item.
    EXPECT_FLOAT_EQ(upper->DrawList()[1].alpha, 0.5f);
    EXPECT_EQ(upper->DrawListBuilds(), builds + 1);
    ok->GetObject().SetAsFirstSibling();  // only child: no change of order
    window->SetAsFirstSibling();
    EXPECT_EQ(upper->DrawList()[0].graphic->GetObject().Name(), "Window");
}

}  // namespace
