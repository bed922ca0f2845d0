/*
 * Exercises toggles, a slider, a scroll view with its bar and a dropdown through scripted pointer
 * input, then checks values, layout and raised events. Each test builds its controls on the canvas
 * made in SetUp and acts through the inherited driver. The expected numbers follow from the
 * positions and sizes given at setup, so changing a box means working them out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

class ControlTest : public UiTest {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override { canvas = MakeCanvas(); }
    // Anchors and pivot all sit at the lower-left corner, so pos is the offset from the parent's
    // lower-left corner to the box's. The Image gives the box something to draw and to hit.
    RectTransform* Box(Object* parent, const char* name, Vector2 pos, Vector2 size) {
        RectTransform* r = Place(parent, name, {0, 0}, {0, 0}, {0, 0}, pos, size);
        r->GetObject().AddComponent<Image>();
        return r;
    }
};

TEST_F(ControlTest, ToggleGroupKeepsOneOnAndReportsEveryChange) {
    Object* groupObject = CreateUiObject("Tabs", &canvas->GetObject());
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    Toggle* tabs[3];
    for (int i = 0; i < 3; ++i) {
        // Tabs start 150 apart and are 100 wide, which leaves gaps of 50 and lets a click at a
        // centre meet one tab only.
        RectTransform* r = Box(groupObject, "Tab", {100.0f + 150.0f * i, 100}, {100, 40});
        tabs[i] = r->GetObject().AddComponent<Toggle>();
        RectTransform* check = Box(&r->GetObject(), "Check", {0, 0}, {10, 10});
        tabs[i]->SetCheckGraphic(check->GetObject().GetComponent<Image>());
        tabs[i]->SetIsOnWithoutNotify(i == 0);
        tabs[i]->SetGroup(group);
        // Subscribed after the initial value and the group are set, so the setup leaves no entry
        // in the log.
        tabs[i]->ValueChanged.Subscribe([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    }
    EXPECT_FALSE(tabs[1]->CheckGraphic()->Enabled());
    driver.Click(tabs[2]->GetObject());
    // The order matters: the tab that loses its place reports before the one that was clicked.
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_TRUE(tabs[2]->CheckGraphic()->Enabled());
    EXPECT_FALSE(tabs[0]->CheckGraphic()->Enabled());
    // Clicking the one that is on keeps it on.
    driver.Click(tabs[2]->GetObject());
    EXPECT_TRUE(tabs[2]->IsOn());
    EXPECT_EQ(log.size(), 2u);
    // Without notification nothing is raised, the group still follows.
    tabs[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(log.size(), 2u);
    // Tab 2 was on until now; the group switched it off without raising its event either.
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{tabs[1]}));
    group->SetAllowSwitchOff(true);
    // The same kind of click that was refused above now switches the last toggle off.
    driver.Click(tabs[1]->GetObject());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlTest, SliderFollowsThePointerInWholeNumbersAndSetsSilently) {
    RectTransform* r = Box(&canvas->GetObject(), "Slider", {100, 100}, {200, 20});
    // Stretched over the slider with no size change, so the handle travels the full width of 200.
    RectTransform* area = Place(&r->GetObject(), "Handle Slide Area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* handle = Box(&area->GetObject(), "Handle", {0, 0}, {10, 20});
    RectTransform* fill = Box(&r->GetObject(), "Fill", {0, 0}, {0, 0});
    auto* slider = r->GetObject().AddComponent<Slider>();
    slider->SetRange(0, 10);
    slider->SetWholeNumbers(true);
    slider->SetHandleRect(handle);
    slider->SetFillRect(fill);
    std::vector<float> values;
    slider->ValueChanged.Subscribe([&](float v) { values.push_back(v); });
    // x = 248 is 0.74 of the way along, or 7.4 in the range 0 to 10. Whole numbers make that 7,
    // and the handle and the fill follow the rounded value at 0.7, not the pointer.
    driver.Click({100 + 200 * 0.74f, 110});
    EXPECT_FLOAT_EQ(slider->Value(), 7.0f);
    EXPECT_FLOAT_EQ(handle->AnchorMin().x, 0.7f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.7f);
    // Starts at (240 - 100) / 200 = 0.7, where the handle now is, and ends 100 beyond the slider's
    // right edge at 300.
    driver.Drag({240, 110}, {400, 110}, 3);  // past the end: clamped
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
    // Rounding applies on the silent path too, while the last reported value stays 10.
    slider->SetValueWithoutNotify(2.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 2.0f);
    EXPECT_EQ(values.back(), 10.0f);
    slider->SetInteractable(false);
    driver.Click({150, 110});
    EXPECT_FLOAT_EQ(slider->Value(), 2.0f);
}

TEST_F(ControlTest, ScrollViewMovesByDragWheelAndBarAndStaysClamped) {
    RectTransform* view = Box(&canvas->GetObject(), "Scroll View", {100, 100}, {300, 200});
    view->GetObject().AddComponent<Mask>();
    auto* scroll = view->GetObject().AddComponent<ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetScrollSensitivity(20);
    // Hangs from the top edge of the view with its pivot at the top, so its anchored y equals the
    // distance scrolled. A height of 1000 in a view of 200 leaves 800 to travel.
    RectTransform* content = Place(&view->GetObject(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
    scroll->SetContent(content);
    RectTransform* bar = Box(&canvas->GetObject(), "Scrollbar", {400, 100}, {20, 200});
    RectTransform* slide = Place(&bar->GetObject(), "Sliding Area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* handle = Box(&slide->GetObject(), "Handle", {0, 0}, {0, 0});
    handle->SetSizeDelta({0, 0});
    auto* scrollbar = bar->GetObject().AddComponent<Scrollbar>();
    scrollbar->SetDirection(SliderDirection::BottomToTop);
    scrollbar->SetHandleRect(handle);
    scroll->SetVerticalScrollbar(scrollbar);

    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);  // at the top
    // The handle's share is view over content, 200 / 1000.
    EXPECT_FLOAT_EQ(scrollbar->Size(), 0.2f);
    EXPECT_FLOAT_EQ(scrollbar->Value(), 1.0f);

    driver.Drag({250, 150}, {250, 250}, 5);  // pull the content up by 100
    EXPECT_NEAR(content->AnchoredPosition().y, 100.0f, 1e-3f);
    // Position 1 is the top and 0 the bottom, so 100 of 800 scrolled gives 0.875.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f - 100.0f / 800.0f, 1e-4f);
    EXPECT_NEAR(scrollbar->Value(), scroll->VerticalNormalizedPosition(), 1e-4f);

    // Three notches times the sensitivity of 20, added to the 100 already scrolled.
    driver.Scroll({250, 200}, {0, -3});  // wheel down: 60 further
    EXPECT_NEAR(content->AnchoredPosition().y, 160.0f, 1e-3f);

    // A pull of 850 from 160 would reach 1010, so the content stops at 800.
    driver.Drag({250, 150}, {250, 1000}, 5);  // far past the end: clamped at the bottom
    EXPECT_NEAR(content->AnchoredPosition().y, 800.0f, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);

    // Now the link runs the other way: writing the bar moves the content to half of 800.
    scrollbar->SetValue(0.5f);
    EXPECT_NEAR(content->AnchoredPosition().y, 400.0f, 1e-3f);

    // Rows below the viewport are masked away for pointer hits.
    RectTransform* row = Box(&content->GetObject(), "Row", {0, 0}, {300, 40});
    row->SetAnchors({0, 1}, {0, 1});
    // With the content scrolled by 400 its top is at screen y 700, so the row spans 660 to 700
    // while the view ends at 300. The centre is a point on the row that the mask must keep from
    // being hit.
    row->SetAnchoredPosition({0, -40});  // at content y 0..-40 -> above the view at this scroll
    EXPECT_NE(driver.HitAt(driver.CenterOf(row->GetObject())), &row->GetObject());
}

TEST_F(ControlTest, DropdownExpandsAboveEverythingAndChoosesAnOption) {
    RectTransform* r = Box(&canvas->GetObject(), "Language", {100, 600}, {200, 40});
    auto* dd = r->GetObject().AddComponent<Dropdown>();
    Object* label = CreateUiObject("Label", &r->GetObject());
    label->GetComponent<RectTransform>()->Stretch();
    auto* caption = label->AddComponent<Text>();
    // Leaves pointer hits to the dropdown's own image beneath the caption.
    caption->SetRaycastTarget(false);
    dd->SetCaptionText(caption);
    dd->AddOptions({"Polski", "English", "Deutsch"});
    std::vector<int> values;
    dd->ValueChanged.Subscribe([&](int v) { values.push_back(v); });
    EXPECT_EQ(caption->GetText(), "Polski");

    driver.Click(dd->GetObject());
    ASSERT_TRUE(dd->IsExpanded());
    auto items = dd->ListItems();
    // Stops the test here on a wrong count, because items[0] and items[2] are used below.
    ASSERT_EQ(items.size(), 3u);
    // The list opens under the caption.
    EXPECT_NEAR(items[0]->GetComponent<RectTransform>()->ScreenRect().YMax(), 600.0f, 1e-3f);
    auto texts = driver.VisibleTexts();
    // The first Polski is the caption, the second the list's own entry. The list comes last
    // because it is drawn above the rest.
    EXPECT_EQ(texts, (std::vector<std::string>{"Polski", "Polski", "English", "Deutsch"}));

    driver.Click(*items[2]);
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->Value(), 2);
    EXPECT_EQ(caption->GetText(), "Deutsch");
    EXPECT_EQ(values, (std::vector<int>{2}));

    // A click outside closes it without a change.
    driver.Click(dd->GetObject());
    ASSERT_TRUE(dd->IsExpanded());
    // A point away from both the caption and the list.
    driver.Click({1500, 100});
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(values.size(), 1u);
    dd->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->GetText(), "English");
    EXPECT_EQ(values.size(), 1u);
    // Index 7 with three options ends at 2.
    dd->SetValue(7);  // out of range: the last option
    EXPECT_EQ(dd->Value(), 2);
}

}  // namespace
