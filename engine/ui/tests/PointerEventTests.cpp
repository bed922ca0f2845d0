/*
 * Checks which objects get pointer callbacks, and in what order, for hovering, clicks, drags,
 * touches and scrolling. Two nested squares each carry a probe that writes its callbacks to one
 * shared log. The tests send input through the driver and compare the log with the expected
 * sequence. The mouse position lasts between actions, so clearing the log doesn't undo an Enter
 * that has already happened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

// Writes every pointer callback it gets as "name:Event" (drags with their delta).
class PointerProbe : public UiBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
public:
    // Keeps a reference, so both probes write to the same list and their relative order shows. The
    // list must outlive the probe.
    explicit PointerProbe(std::vector<std::string>& log) : _log(log) {}
    void OnPointerEnter(PointerEventData& e) override { Note("Enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("Exit", e); }
    void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(PointerEventData& e) override {
        // The casts cut off fractions, so drags in these tests move by whole pixels.
        Note("Drag(" + std::to_string(static_cast<int>(e.delta.x)) + "," + std::to_string(static_cast<int>(e.delta.y)) +
                 ")",
             e);
    }
    void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }
    void OnScroll(PointerEventData& e) override {
        Note("Scroll(" + std::to_string(static_cast<int>(e.scrollDelta.y)) + ")", e);
    }

private:
    void Note(const std::string& what, const PointerEventData& e) {
        // Touch events get a "/touch" suffix, so a mouse callback can't pass for one in a
        // comparison.
        _log.push_back(GetObject().Name() + ":" + what + (e.IsTouch() ? "/touch" : ""));
    }
    std::vector<std::string>& _log;
};

class PointerEventTest : public UiTest {
protected:
    std::vector<std::string> log;
    Object* outer = nullptr;
    Object* inner = nullptr;
    void SetUp() override {
        Canvas* c = MakeCanvas();
        RectTransform* o = Place(&c->GetObject(), "Outer", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
        o->GetObject().AddComponent<Image>();
        o->GetObject().AddComponent<PointerProbe>(log);
        // Placed from Outer's lower-left corner: Outer covers 100 to 500 on both axes and Inner
        // 150 to 250. Being a child, Inner is hit first where they overlap.
        RectTransform* i = Place(&o->GetObject(), "Inner", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {100, 100});
        i->GetObject().AddComponent<Image>();
        i->GetObject().AddComponent<PointerProbe>(log);
        outer = &o->GetObject();
        inner = &i->GetObject();
    }
};

TEST_F(PointerEventTest, MouseHoverEntersAndExitsAlongTheHierarchy) {
    driver.MoveMouse({120, 120});  // outer only
    driver.MoveMouse({180, 180});  // inner (inside outer)
    // Outer stays entered while the pointer is over its child, so going in and coming back logs
    // neither an Exit nor a second Enter for it.
    driver.MoveMouse({300, 300});  // back to outer
    driver.MoveMouse({900, 900});  // nothing
    EXPECT_EQ(log, (std::vector<std::string>{"Outer:Enter", "Inner:Enter", "Inner:Exit", "Outer:Exit"}));
}

TEST_F(PointerEventTest, ClickNeedsPressAndReleaseOnTheSameHandler) {
    driver.Click({180, 180});
    EXPECT_EQ(log, (std::vector<std::string>{"Outer:Enter", "Inner:Enter", "Inner:Down", "Inner:Up", "Inner:Click"}));
    log.clear();
    // Press on the inner square, release on the outer one: a drag, no click.
    driver.Press({180, 180});
    // The move is (120 - 180, 300 - 180) = (-60, 120), reported to the object that was pressed.
    // The point is still inside Outer, so just Inner is exited.
    driver.Release({120, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"Inner:Down", "Inner:BeginDrag", "Inner:Drag(-60,120)", "Inner:Up",
                                             "Inner:EndDrag", "Inner:Exit"}));
}

TEST_F(PointerEventTest, DragBeginsAfterTheThresholdAndReportsDeltas) {
    // 40 pixels in 4 steps. The end at x = 220 is still inside Inner, which reaches to 250, so the
    // release can count as a click.
    driver.Drag({180, 180}, {220, 180}, 4);  // 10 px per step
    std::vector<std::string> drag;
    for (const auto& l : log) {
        // Leaves out Enter, Exit and Down. "Drag" also matches BeginDrag and EndDrag.
        if (l.find("Drag") != std::string::npos || l.find("Click") != std::string::npos ||
            l.find("Up") != std::string::npos)
            drag.push_back(l);
    }
    // The first step reaches the threshold (10 px): begin, then the move itself.
    // The pressed object is the dragged one, so the release still clicks it.
    EXPECT_EQ(drag,
              (std::vector<std::string>{"Inner:BeginDrag", "Inner:Drag(10,0)", "Inner:Drag(10,0)", "Inner:Drag(10,0)",
                                        "Inner:Drag(10,0)", "Inner:Up", "Inner:Click", "Inner:EndDrag"}));
}

TEST_F(PointerEventTest, TouchNeverHoversAndEntersOnlyWhilePressed) {
    auto& es = driver.Events();
    // A touch that moves without having been pressed must not enter anything, unlike a mouse at
    // the same point.
    es.SubmitPointer({1, PointerType::Touch, PointerPhase::Move, {180, 180}, PointerButton::Left, {}});
    driver.Frame();
    EXPECT_TRUE(log.empty());
    driver.Tap({180, 180});
    // Lifting the finger ends the hover as well: the exits follow the click, from the inner object
    // outwards.
    EXPECT_EQ(log,
              (std::vector<std::string>{"Outer:Enter/touch", "Inner:Enter/touch", "Inner:Down/touch", "Inner:Up/touch",
                                        "Inner:Click/touch", "Inner:Exit/touch", "Outer:Exit/touch"}));
    EXPECT_TRUE(es.PointerData(1)->IsTouch());
}

TEST_F(PointerEventTest, ScrollGoesToTheNearestHandlerUnderThePointer) {
    driver.Scroll({180, 180}, {0, 3});
    ASSERT_FALSE(log.empty());
    // Moving the pointer there may log entries first, so just the last one is compared.
    EXPECT_EQ(log.back(), "Inner:Scroll(3)");
}

TEST_F(PointerEventTest, AStillMouseNoticesTheInterfaceMovingUnderIt) {
    driver.MoveMouse({120, 120});
    log.clear();
    driver.Frame();
    EXPECT_TRUE(log.empty());
    // Inner now covers 100 to 200 on both axes, which includes (120, 120). No pointer event is
    // sent, so the Enter has to come from the hit test made in the next frame.
    inner->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});  // now under the mouse
    driver.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Inner:Enter"}));
}

}  // namespace
