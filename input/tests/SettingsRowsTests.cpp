// The three preference rows: writes by code never echo as a user change, the
// clamps of the drop-down and the slider, the slider's value text, and the
// toggle's dimming, which gives back exactly the colours it took.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTestDriver.h"
#include "input/settings/SettingsRows.h"
#include "ui/UiParts.h"

namespace {

using QELT::Settings::SettingsDropdownRow;
using QELT::Settings::SettingsSliderRow;
using QELT::Settings::SettingsToggleRow;
namespace Parts = QELT::UI::Parts;

// Each test builds rows under one canvas with the helpers below and then acts from one of two
// sides: through the row, which counts as a write by code, or through its inner control or a
// click, which counts as the player. The first must stay silent on OnChanged, the second must be
// reported.
class SettingsRowsTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    // Built from eng, so it has to stay declared after it.
    engine::ui::UiTestDriver ui{eng};
    // Parent of the rows. It lives in the engine's scene and goes with DestroyAllObjects in
    // TearDown, so neither it nor a row from a helper may be used after that.
    engine::Object* canvas = nullptr;

    void SetUp() override {
        canvas = engine::ui::CreateUiObject("Canvas", nullptr);
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
        Parts::FillParent(*canvas);
    }
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    // Makes a woken row with options "Option 0", "Option 1" and so on; a count of 0 leaves the
    // list empty, which the clamp test uses.
    SettingsDropdownRow* Dropdown(int options) {
        engine::Object* o = Parts::Box(canvas, "DropdownRow", {0, 200}, {600, 40});
        engine::ui::Dropdown* control = Parts::Dropdown(o, "Dropdown", {100, 0}, {300, 36});
        std::vector<std::string> texts;
        for (int i = 0; i < options; ++i) texts.push_back("Option " + std::to_string(i));
        control->AddOptions(texts);
        auto* row = o->AddComponent<SettingsDropdownRow>();
        row->dropdown = control;
        row->label = Parts::Label(o, "Label", {-200, 0}, {200, 36});
        row->Awake();  // the references are set after the component woke
        return row;
    }

    SettingsSliderRow* Slider(float min, float max, bool whole, std::string suffix) {
        engine::Object* o = Parts::Box(canvas, "SliderRow", {0, 100}, {600, 40});
        engine::Object* track = Parts::Box(o, "Track", {100, 0}, {300, 20});
        auto* row = o->AddComponent<SettingsSliderRow>();
        row->slider = track->AddComponent<engine::ui::Slider>();
        row->valueText = Parts::Label(o, "Value", {260, 0}, {80, 36});
        // The suffix is in place before Awake and Configure, so a text made by either already
        // carries it.
        row->valueSuffix = std::move(suffix);
        // Woken again by hand for the same reason as the drop-down row, and before Configure,
        // which then finds the slider and the text connected.
        row->Awake();
        row->Configure(min, max, whole);
        return row;
    }

    // Label and description are separate graphics, so the dimming test can colour and check each
    // on its own.
    SettingsToggleRow* Toggle() {
        engine::Object* o = Parts::Box(canvas, "ToggleRow", {0, 0}, {600, 40});
        auto* row = o->AddComponent<SettingsToggleRow>();
        row->toggle = Parts::Toggle(o, "Toggle", {250, 0}, {30, 30});
        row->label = Parts::Label(o, "Label", {-200, 0}, {200, 36});
        row->description = Parts::Label(o, "Description", {0, -14}, {200, 16});
        row->Awake();
        return row;
    }
};

// Each case first shows a known option and then writes another. The start matters for {3, 1, -1,
// 0}: it begins at 1, so reading 0 proves that -1 was clamped and not just ignored. A write of 7
// to three options ends on the last index, 2, and an empty list reads 0.
TEST_F(SettingsRowsTest, DropdownWritesClampSilentlyAndOnlyThePlayersPickIsReported) {
    struct Case {
        int options;
        int shown;
        int write;
        int expected;
    };
    const Case writes[] = {{3, 0, 7, 2}, {3, 1, -1, 0}, {3, 0, 1, 1}, {0, 0, 4, 0}};
    for (const Case& c : writes) {
        SettingsDropdownRow* row = Dropdown(c.options);
        std::vector<int> heard;
        // Subscribed before the first write, so the check for silence covers both writes.
        row->OnChanged.Subscribe([&](int index) { heard.push_back(index); });
        row->SetValue(c.shown);
        row->SetValue(c.write);
        EXPECT_EQ(row->Value(), c.expected) << c.options << " options, write " << c.write;
        EXPECT_TRUE(heard.empty());
    }

    // New options keep the choice where the new list still has it.
    struct Replace {
        int newCount;
        int expected;
    };
    // Option 4 of six is shown before the swap. Three new options have no index 4, so the choice
    // falls to the last one, 2; six new options still have it, so it stays 4.
    for (const Replace& r : {Replace{3, 2}, Replace{6, 4}}) {
        SettingsDropdownRow* row = Dropdown(6);
        int heard = 0;
        row->OnChanged.Subscribe([&](int) { ++heard; });
        row->SetValue(4);
        std::vector<std::string> texts(static_cast<std::size_t>(r.newCount), "x");
        // Only the last text differs, which makes the caption tell the two cases apart: index 2 of
        // three reads "last", index 4 of six reads "x".
        texts.back() = "last";
        row->SetOptions(texts);
        EXPECT_EQ(row->Value(), r.expected) << r.newCount;
        // The caption must follow the new list even where the index stays the same: in the second
        // case it goes from "Option 4" to "x".
        EXPECT_EQ(row->Dropdown()->CaptionText()->GetText(), texts[static_cast<std::size_t>(r.expected)]);
        EXPECT_EQ(heard, 0);
    }

    // The player's pick in the open list is reported with its index.
    SettingsDropdownRow* row = Dropdown(3);
    std::vector<int> heard;
    row->OnChanged.Subscribe([&](int index) { heard.push_back(index); });
    ui.Click(row->Dropdown()->GetObject());
    // The items are looked up in the open list, so a list that failed to open ends the test here.
    ASSERT_TRUE(row->Dropdown()->IsExpanded());
    ui.Click(*row->Dropdown()->ListItems().at(2));
    // Comparing the whole vector also fails on a second report of the same pick.
    EXPECT_EQ(heard, std::vector<int>{2});
}

TEST_F(SettingsRowsTest, SliderValueTextFollowsTheFormatterOrTheModeAndSuffix) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        const char* suffix;
        bool formatter;
        float write;
        const char* shown;
        // What the row reads back after the clamp: 150 in 0 to 100 gives 100, and -3 in 6 to 60
        // gives 6. The shown text has to agree with this value, not with the one written.
        float value;
    };
    const Case cases[] = {
        {"whole with suffix", 0, 100, true, "%", false, 25, "25%", 25},
        {"formatter drops the suffix", 0, 100, true, "%", true, 25, "<25>", 25},
        {"continuous, one decimal", 0, 10, false, "%", false, 6.5f, "6.5%", 6.5f},
        {"above the range", 0, 100, true, "", false, 150, "100", 100},
        {"below the range", 6, 60, true, "", false, -3, "6", 6},
    };
    for (const Case& c : cases) {
        SettingsSliderRow* row = Slider(c.min, c.max, c.whole, c.suffix);
        int heard = 0;
        row->OnChanged.Subscribe([&](float) { ++heard; });
        if (c.formatter) {
            // Set before the write, so the text made by SetValue already comes from the formatter.
            // Its result replaces the whole text: 25 shows as "<25>" with no "%".
            row->SetValueFormatter([](float v) { return "<" + std::to_string(static_cast<int>(v)) + ">"; });
        }
        row->SetValue(c.write);
        EXPECT_EQ(row->valueText->GetText(), c.shown) << c.name;
        EXPECT_FLOAT_EQ(row->Value(), c.value) << c.name;
        EXPECT_EQ(heard, 0) << c.name;
    }

    // A move by the player shows its text before the change is reported.
    SettingsSliderRow* row = Slider(0, 100, true, "%");
    std::vector<std::string> textWhenHeard;
    // The text is copied inside the handler, at the moment of the report. If the row reported
    // first and refreshed afterwards, the old text would be recorded here.
    row->OnChanged.Subscribe([&](float) { textWhenHeard.push_back(row->valueText->GetText()); });
    // Written to the slider and not to the row, so the row takes it for the player's move.
    row->slider->SetValue(40);
    EXPECT_EQ(textWhenHeard, std::vector<std::string>{"40%"});
}

TEST_F(SettingsRowsTest, ToggleWritesAreSilentAndAClickIsReported) {
    SettingsToggleRow* row = Toggle();
    std::vector<bool> heard;
    row->OnChanged.Subscribe([&](bool on) { heard.push_back(on); });
    row->SetValue(true);
    EXPECT_TRUE(row->Value());
    EXPECT_TRUE(heard.empty());
    // The write by code left the toggle on, so one click turns it off and the single report
    // carries false.
    ui.Click(row->toggle->GetObject());
    EXPECT_FALSE(row->Value());
    EXPECT_EQ(heard, std::vector<bool>{false});
}

// The channels are all different within each colour set here, so a swapped or skipped channel
// would show. The check mark has an alpha below 1 to prove that dimming leaves alpha alone.
TEST_F(SettingsRowsTest, DimmingGivesBackExactlyTheFormerColoursAndKeepsTheCheckboxAlpha) {
    SettingsToggleRow* row = Toggle();
    row->SetDescription("A description");
    row->label->SetColor({0.9f, 0.8f, 0.7f, 1.0f});
    row->description->SetColor({0.5f, 0.6f, 0.7f, 0.8f});
    engine::ui::Graphic* check = row->toggle->CheckGraphic();
    ASSERT_NE(check, nullptr);
    check->SetColor({0.2f, 0.4f, 0.6f, 0.9f});
    // Read before the dimming, as the value the target graphic must still have afterwards.
    const engine::Color box = row->toggle->TargetGraphic()->GetColor();

    row->SetInteractable(false);
    EXPECT_FALSE(row->toggle->Interactable());
    const engine::Color dimCheck = check->GetColor();
    EXPECT_FLOAT_EQ(dimCheck.r, 0.2f * SettingsToggleRow::DisabledRgb);
    EXPECT_FLOAT_EQ(dimCheck.g, 0.4f * SettingsToggleRow::DisabledRgb);
    EXPECT_FLOAT_EQ(dimCheck.b, 0.6f * SettingsToggleRow::DisabledRgb);
    EXPECT_FLOAT_EQ(dimCheck.a, 0.9f);
    // For the two texts only the direction is checked, a darker colour, while the check mark is
    // held to the exact factor.
    EXPECT_LT(row->label->GetColor().r, 0.9f);
    EXPECT_FLOAT_EQ(row->label->GetColor().a, 1.0f);
    EXPECT_LT(row->description->GetColor().b, 0.7f);
    // The toggle's own target graphic is left to the control's disabled tint.
    EXPECT_EQ(row->toggle->TargetGraphic()->GetColor(), box);

    row->SetInteractable(false);  // twice dimmed is still dimmed once
    // A second dimming on top of the first would give 0.2 * DisabledRgb * DisabledRgb, and would
    // also take the dimmed colour for the one to give back.
    EXPECT_FLOAT_EQ(check->GetColor().r, 0.2f * SettingsToggleRow::DisabledRgb);

    row->SetInteractable(true);
    EXPECT_TRUE(row->toggle->Interactable());
    // Compared exactly, not within a tolerance: the former colours have to be remembered, since
    // dividing the dimmed ones by the factor could leave a rounding difference.
    EXPECT_EQ(check->GetColor(), (engine::Color{0.2f, 0.4f, 0.6f, 0.9f}));
    EXPECT_EQ(row->label->GetColor(), (engine::Color{0.9f, 0.8f, 0.7f, 1.0f}));
    EXPECT_EQ(row->description->GetColor(), (engine::Color{0.5f, 0.6f, 0.7f, 0.8f}));
}

// Hiding acts on the object's active state, and a later text must undo it, so a row can go from no
// description to one and be seen again.
TEST_F(SettingsRowsTest, AnEmptyDescriptionHidesItsObject) {
    SettingsToggleRow* row = Toggle();
    row->SetDescription("");
    EXPECT_FALSE(row->description->GetObject().ActiveSelf());
    row->SetDescription("Shown again");
    EXPECT_TRUE(row->description->GetObject().ActiveSelf());
    EXPECT_EQ(row->description->GetText(), "Shown again");
}

// The rows are added without any references, and the helpers' second Awake is left out. Every call
// has to cope with a missing control, and the reads afterwards give 0, 0.0 and false and not the
// values written.
TEST_F(SettingsRowsTest, RowsWithoutControlsReadZeroAndIgnoreWrites) {
    engine::Object* o = Parts::Box(canvas, "Bare", {0, 0}, {10, 10});
    auto* dropdown = o->AddComponent<SettingsDropdownRow>();
    auto* slider = o->AddComponent<SettingsSliderRow>();
    auto* toggle = o->AddComponent<SettingsToggleRow>();
    dropdown->SetValue(3);
    dropdown->SetOptions({"a", "b"});
    slider->Configure(0, 10, true);
    slider->SetValue(5);
    toggle->SetValue(true);
    toggle->SetInteractable(false);
    toggle->SetDescription("x");
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(slider->Value(), 0.0f);
    EXPECT_FALSE(toggle->Value());
}

}  // namespace
