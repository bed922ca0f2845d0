// The global tooltip and image preview: delay, hand-over, grace frames, touch and placement.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "ui/UiImagePreview.h"
#include "ui/UiTooltip.h"
#include "ui/tests/UiFixture.h"

namespace {

using engine::ui::PointerInput;
using engine::ui::PointerPhase;
using engine::ui::PointerType;
using QELT::UI::UiImagePreview;
using QELT::UI::UiTooltip;

struct Control : engine::Component {};

// Cancels a tooltip from inside a frame, as a pointer-exit handler does.
struct CancelInFrame : engine::Component {
    Control* owner = nullptr;
    void Update() override {
        UiTooltip::Cancel(owner);
        engine::Destroy(this);
    }
};

class PopupTest : public QELT::UI::Testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::Object* es = engine::Object::Create("EventSystem");
        events = es->AddComponent<engine::ui::EventSystem>();
        a = engine::Object::Create("A")->AddComponent<Control>();
        b = engine::Object::Create("B")->AddComponent<Control>();
        Mouse({500, 500});
    }
    void Mouse(engine::Vector2 p) {
        events->SubmitPointer(PointerInput{0, PointerType::Mouse, PointerPhase::Move, p});
        eng.Step(0.0);
    }
    UiTooltip* Tip() { return UiTooltip::Instance(); }
    engine::Vector2 TopLeft() { return Tip()->Frame()->AnchoredPosition(); }
    engine::Vector2 Size() { return Tip()->Frame()->Size(); }

    engine::ui::EventSystem* events = nullptr;
    Control* a = nullptr;
    Control* b = nullptr;
};

TEST_F(PopupTest, TooltipWaitsItsDelayThenShowsBelowTheCursorImage) {
    UiTooltip::Request(a, "Repair the hull");
    eng.Step(0.375);
    EXPECT_FALSE(Tip()->Visible());
    eng.Step(0.03125);  // 0.40625 s
    ASSERT_TRUE(Tip()->Visible());
    EXPECT_TRUE(Tip()->Frame()->GetObject().ActiveSelf());
    // Left edge at the pointer; top below the 20-pixel cursor image and the 4-unit gap.
    EXPECT_FLOAT_EQ(TopLeft().x, 500.0f);
    EXPECT_FLOAT_EQ(TopLeft().y, 500.0f - 24.0f);
    EXPECT_FLOAT_EQ(Size().x, Tip()->Label()->PreferredValues(420).x + 20.0f);
    EXPECT_FLOAT_EQ(Size().y, Tip()->Label()->PreferredValues(Size().x - 20.0f).y + 12.0f);
    // It follows the mouse.
    Mouse({700, 600});
    EXPECT_FLOAT_EQ(TopLeft().x, 700.0f);
}

TEST_F(PopupTest, TooltipIgnoresEmptyRequestsAndTheSetting) {
    UiTooltip::Request(nullptr, "x");
    UiTooltip::Request(a, "");
    EXPECT_EQ(Tip(), nullptr);
    QELT::Settings::SettingsData::SetShowTooltips(false);
    UiTooltip::Request(a, "x");
    EXPECT_EQ(Tip(), nullptr);
    QELT::Settings::SettingsData::SetShowTooltips(true);
    UiTooltip::Request(a, "x");
    eng.Step(0.5);
    ASSERT_TRUE(Tip()->Visible());
    QELT::Settings::SettingsData::SetShowTooltips(false);  // switched off while shown: gone next frame
    eng.Step();
    EXPECT_FALSE(Tip()->Visible());
    EXPECT_FALSE(Tip()->PendingText());
}

TEST_F(PopupTest, TooltipWrapsLongTextsAt420) {
    UiTooltip::ShowNow(a, std::string(400, 'w') + " " + std::string(50, 'w'));
    EXPECT_TRUE(Tip()->Visible());
    EXPECT_LE(Size().x, 440.0f);
    EXPECT_GT(Size().y, Tip()->Label()->PreferredValues(1e9f).y + 12.0f);  // more than one line
}

TEST_F(PopupTest, HandOverKeepsTheSameTextUpAndAnotherTextWaitsAgain) {
    UiTooltip::Request(a, "Cannons");
    eng.Step(0.5);
    ASSERT_TRUE(Tip()->Visible());
    // The pointer moves to a neighbour with the same text in one frame.
    UiTooltip::Cancel(a);
    UiTooltip::Request(b, "Cannons");
    EXPECT_TRUE(Tip()->Visible());
    EXPECT_EQ(Tip()->Owner(), b);
    eng.Step();
    EXPECT_TRUE(Tip()->Visible());
    // A cancel by a control that does not own it changes nothing.
    UiTooltip::Cancel(a);
    EXPECT_EQ(Tip()->Owner(), b);
    // Another text hides it and waits the whole delay.
    UiTooltip::Cancel(b);
    UiTooltip::Request(a, "Sails");
    EXPECT_FALSE(Tip()->Visible());
    eng.Step(0.25);
    EXPECT_FALSE(Tip()->Visible());
    eng.Step(0.25);
    EXPECT_TRUE(Tip()->Visible());
}

TEST_F(PopupTest, CancelledOrDisabledOwnersLoseItAfterTwoGraceFrames) {
    struct Case {
        const char* what;
        void (*lose)(Control*);
    };
    const Case cases[] = {
        {"cancel", [](Control* c) { engine::Object::Create("Exit")->AddComponent<CancelInFrame>()->owner = c; }},
        {"disabled", [](Control* c) { c->SetEnabled(false); }},
        {"deactivated", [](Control* c) { c->GetObject().SetActive(false); }},
        {"destroyed", [](Control* c) { engine::Destroy(c); }},
    };
    for (const Case& c : cases) {
        Control* owner = engine::Object::Create("Owner")->AddComponent<Control>();
        UiTooltip::Request(owner, std::string("Tip ") + c.what);
        eng.Step(0.5);
        ASSERT_TRUE(Tip()->Visible()) << c.what;
        c.lose(owner);
        eng.Step();  // the frame that cancels or sees the owner gone
        EXPECT_TRUE(Tip()->Visible()) << c.what;
        EXPECT_EQ(Tip()->Owner(), nullptr) << c.what;
        eng.Step();
        eng.Step();
        EXPECT_TRUE(Tip()->Visible()) << c.what;
        eng.Step();
        EXPECT_FALSE(Tip()->Visible()) << c.what;
        EXPECT_FALSE(Tip()->PendingText()) << c.what;
    }
}

TEST_F(PopupTest, PlacementFlipsAndStaysInsideTheUsableArea) {
    struct Case {
        const char* what;
        bool touch;
        engine::Vector2 pointer;
        engine::ui::Rect safe;
        // expected top-left; NaN takes the value computed from the frame size
        float left, top;
    };
    UiTooltip::ShowNow(a, "Text");
    const float w = Size().x, h = Size().y;
    const Case cases[] = {
        {"mouse below the cursor", false, {500, 500}, {0, 0, 1920, 1080}, 500, 476},
        {"mouse near the bottom flips above", false, {500, 20}, {0, 0, 1920, 1080}, 500, 24 + h},
        {"mouse near the right edge", false, {1915, 500}, {0, 0, 1920, 1080}, 1920 - 8 - w, 476},
        {"mouse in a left notch", false, {10, 500}, {100, 0, 1820, 1080}, 108, 476},
        {"mouse under a top bar", false, {500, 1079}, {0, 0, 1920, 1000}, 500, 1000 - 8},
        {"touch above the finger", true, {960, 500}, {0, 0, 1920, 1080}, 960 - w / 2, 560 + h},
        {"touch near the top flips below", true, {960, 1070}, {0, 0, 1920, 1080}, 960 - w / 2, 1010},
        {"touch at the left edge", true, {0, 500}, {0, 0, 1920, 1080}, 8, 560 + h},
    };
    for (const Case& c : cases) {
        engine::ui::Screen::SetSafeArea(c.safe);
        if (c.touch) {
            events->SubmitPointer(PointerInput{1, PointerType::Touch, PointerPhase::Down, c.pointer});
            eng.Step(0.0);
            UiTooltip::ShowNow(a, "Text", events->PointerData(1));
            events->SubmitPointer(PointerInput{1, PointerType::Touch, PointerPhase::Up, c.pointer});
            eng.Step(0.0);
        } else {
            UiTooltip::ShowNow(a, "Text");
            Mouse(c.pointer);
            UiTooltip::Request(a, "Text");  // hover: follows the pointer every frame
            eng.Step(0.0);
        }
        EXPECT_FLOAT_EQ(TopLeft().x, c.left) << c.what;
        EXPECT_FLOAT_EQ(TopLeft().y, c.top) << c.what;
        // Never within 8 units of the usable area's edges.
        EXPECT_GE(TopLeft().x, c.safe.XMin() + 8) << c.what;
        EXPECT_LE(TopLeft().x + w, c.safe.XMax() - 8 + 0.01f) << c.what;
        EXPECT_GE(TopLeft().y - h, c.safe.YMin() + 8 - 0.01f) << c.what;
        EXPECT_LE(TopLeft().y, c.safe.YMax() - 8) << c.what;
    }
}

TEST_F(PopupTest, TapShowsAtOnceAndTheNextTouchRemovesIt) {
    events->SubmitPointer(PointerInput{1, PointerType::Touch, PointerPhase::Down, {400, 400}});
    eng.Step(0.0);
    UiTooltip::ShowNow(a, "Status", events->PointerData(1));
    EXPECT_TRUE(Tip()->Visible());
    eng.Step(2.9);
    EXPECT_TRUE(Tip()->Visible());
    eng.Step(0.2);  // 3 s passed
    EXPECT_FALSE(Tip()->Visible());

    UiTooltip::ShowNow(a, "Status", events->PointerData(1));
    eng.Step(1.0);
    EXPECT_TRUE(Tip()->Visible());
    events->SubmitPointer(PointerInput{2, PointerType::Touch, PointerPhase::Down, {900, 900}});
    eng.Step(0.0);
    EXPECT_FALSE(Tip()->Visible());
}

TEST_F(PopupTest, AHeldFingerShowsItAfterTheDelayAndDoesNotClickOnRelease) {
    engine::Object* canvas = MakeCanvas("Canvas");
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    engine::Object* buttonObject = engine::ui::CreateUiObject("Status", canvas);
    engine::ui::RectTransform::Of(*buttonObject)->SetSizeDelta({200, 200});
    buttonObject->AddComponent<engine::ui::Image>();
    auto* button = buttonObject->AddComponent<engine::ui::Button>();
    int clicks = 0;
    button->Clicked.Subscribe([&] { ++clicks; });
    eng.Step();
    const engine::Vector2 centre{960, 540};
    events->SubmitPointer(PointerInput{1, PointerType::Touch, PointerPhase::Down, centre});
    eng.Step(0.0);
    UiTooltip::Request(button, "Burning", events->PointerData(1));
    eng.Step(0.5);
    ASSERT_TRUE(Tip()->Visible());
    EXPECT_GT(TopLeft().y, centre.y + 60);  // above the finger
    events->SubmitPointer(PointerInput{1, PointerType::Touch, PointerPhase::Up, centre});
    eng.Step(0.0);
    EXPECT_EQ(clicks, 0);
    UiTooltip::Cancel(button);
    EXPECT_FLOAT_EQ(Tip()->LingerUntil(), engine::Time::UnscaledTime() + 2.0f);
    eng.Step(1.9);
    EXPECT_TRUE(Tip()->Visible());
    eng.Step(0.2);
    EXPECT_FALSE(Tip()->Visible());
    // Without the tooltip, the same tap clicks.
    events->SubmitPointer(PointerInput{1, PointerType::Touch, PointerPhase::Down, centre});
    eng.Step(0.0);
    events->SubmitPointer(PointerInput{1, PointerType::Touch, PointerPhase::Up, centre});
    eng.Step(0.0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PopupTest, ImagePreviewDelayRequestAgainAndMouseOut) {
    const auto picture = engine::ui::MakeSprite("ship", {512, 512});
    UiImagePreview::Request(a, picture, "Galleon");
    eng.Step(0.125);
    UiImagePreview::Request(a, picture, "Galleon");  // same owner while pending: no restart
    eng.Step(0.03125);
    ASSERT_TRUE(UiImagePreview::Instance()->Visible());
    UiImagePreview* preview = UiImagePreview::Instance();
    EXPECT_EQ(preview->Frame()->Size(), (engine::Vector2{276, 304}));
    // Right of the pointer, centred on it vertically.
    EXPECT_FLOAT_EQ(preview->Frame()->AnchoredPosition().x, 524.0f);
    EXPECT_FLOAT_EQ(preview->Frame()->AnchoredPosition().y, 652.0f);
    EXPECT_TRUE(preview->NameText()->GetObject().ActiveSelf());
    // Near the right edge it flips to the pointer's left.
    Mouse({1800, 500});
    EXPECT_FLOAT_EQ(preview->Frame()->AnchoredPosition().x, 1800.0f - 24.0f - 276.0f);
    UiImagePreview::Cancel(a);
    EXPECT_FALSE(preview->Visible());  // same frame, no grace
    UiImagePreview::Request(a, nullptr, "none");
    UiImagePreview::Request(b, picture, "");
    eng.Step(0.2);
    EXPECT_TRUE(preview->Visible());
    EXPECT_FALSE(preview->NameText()->GetObject().ActiveSelf());
    b->SetEnabled(false);
    eng.Step();
    EXPECT_FALSE(preview->Visible());
}

}  // namespace
