// Hover, press and glyph-button feedback: touch never hovers.
#include <gtest/gtest.h>

#include "engine/input/InputScript.h"
#include "engine/ui/Dropdown.h"
#include "ui/UiHoverFx.h"
#include "ui/UiShaderClock.h"
#include "ui/UiTooltip.h"
#include "ui/tests/UiFixture.h"

namespace {

using engine::ui::PointerEventData;
using engine::ui::PointerType;
using QELT::UI::UiGlyphButton;
using QELT::UI::UiHoverFx;
using QELT::UI::UiShaderClock;

// Only the pointer type is set and the other fields keep their defaults, so two events made here
// differ only in touch against mouse.
PointerEventData Pointer(PointerType type) {
    PointerEventData e;
    e.pointerType = type;
    return e;
}

// Each test gets its own canvas and a clock already moved on by one second, so a stamp taken now
// cannot be mistaken for one left at zero.
class UiHoverFxTest : public QELT::UI::Testing::UiFixture {
protected:
    engine::Object* canvas = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        eng.Step(1.0);
    }
    // Builds a row the effect can work on. The selectable is assigned by hand after the component
    // is added, because interactability is read through it. The optional out parameter hands back
    // the button to tests that disable it.
    UiHoverFx* Fx(engine::ui::Button** button = nullptr) {
        engine::Object* o = engine::ui::CreateUiObject("Row", canvas);
        o->AddComponent<engine::ui::Image>();
        auto* b = o->AddComponent<engine::ui::Button>();
        if (button) *button = b;
        auto* fx = o->AddComponent<UiHoverFx>();
        fx->_selectable = b;
        return fx;
    }
};

TEST_F(UiHoverFxTest, LookStatesAndTheirStamps) {
    UiHoverFx* fx = Fx();
    // Selected in the frame it was enabled: jumps.
    fx->SetSelected(true);
    EXPECT_EQ(fx->_state, UiHoverFx::StSelected);
    EXPECT_EQ(fx->_stamp, UiShaderClock::SettledStamp);
    // Ends the frame in which the effect was enabled. Without this step the changes below would
    // still count as first-frame ones and jump instead of being stamped with the current time.
    eng.Step();
    struct Case {
        bool selected, hovered, held;
        int state;
    };
    // The cases run in order on one effect, so each starts from the look the previous one left.
    // Being held gives the same look as being hovered, with or without selection.
    const Case cases[] = {
        {false, false, false, UiHoverFx::StIdle},        {false, true, false, UiHoverFx::StHover},
        {false, false, true, UiHoverFx::StHover},        {true, false, false, UiHoverFx::StSelected},
        {true, true, false, UiHoverFx::StSelectedHover}, {true, false, true, UiHoverFx::StSelectedHover},
    };
    for (const Case& c : cases) {
        const int before = fx->_state;
        fx->SetSelected(c.selected);
        fx->SetHovered(c.hovered);
        fx->SetHeld(c.held);
        EXPECT_EQ(fx->_state, c.state);
        // The third and sixth cases end in the look they began with, so there is no new stamp to
        // expect from them and the check is skipped.
        if (c.state != before) EXPECT_EQ(fx->_stamp, UiShaderClock::Now());
        // The current state takes the low two bits and the previous state the next two. State 1
        // coming from state 2, for example, gives 1 + 4 x 2 = 9. This holds only while the states
        // stay within 0 to 3.
        EXPECT_EQ(fx->ExtraData().x, static_cast<float>(fx->_state + 4 * fx->_prevState));
        eng.Step();
    }
    // Inactive: the look jumps.
    fx->GetObject().SetActive(false);
    // The last case left the row selected, so this is a real change of look and not a repeated
    // value that could be ignored.
    fx->SetSelected(false);
    EXPECT_EQ(fx->_stamp, UiShaderClock::SettledStamp);
}

TEST_F(UiHoverFxTest, NotInteractableRefusesHoverHoldAndPulseButNotTheirEnd) {
    engine::ui::Button* button = nullptr;
    UiHoverFx* fx = Fx(&button);
    eng.Step();
    fx->SetHovered(true);
    // The button is disabled while the pointer is still over it. The exit that follows must be
    // accepted, or the row would stay lit for as long as it is disabled.
    button->SetInteractable(false);
    fx->SetHovered(false);  // always goes through
    EXPECT_FALSE(fx->_hovered);
    fx->SetHovered(true);
    fx->SetHeld(true);
    fx->Pulse();
    EXPECT_FALSE(fx->_hovered);
    EXPECT_FALSE(fx->_held);
    EXPECT_FALSE(fx->_pulse);
    button->SetInteractable(true);
    fx->Pulse();
    EXPECT_TRUE(fx->_pulse);
    // The pulse adds 16, the first bit above the two packed states, whose largest sum is 3 + 4 x 3
    // = 15. The shader value can therefore carry the pulse without disturbing either state.
    EXPECT_EQ(fx->ExtraData().x, static_cast<float>(fx->_state + 4 * fx->_prevState + 16));
}

TEST_F(UiHoverFxTest, PressFeedbackPulsesOncePerFrameAndOnlyForTouch) {
    UiHoverFx* fx = Fx();
    // The press and hover components drive the same effect, so what one leaves behind is visible
    // to the checks on the other. Both get their reference by hand.
    auto* press = fx->GetObject().AddComponent<QELT::UI::UiPressFeedback>();
    press->_fx = fx;
    auto* trigger = fx->GetObject().AddComponent<QELT::UI::UiHoverTrigger>();
    trigger->_fx = fx;
    eng.Step();
    PointerEventData touch = Pointer(PointerType::Touch), mouse = Pointer(PointerType::Mouse);
    trigger->OnPointerEnter(touch);
    EXPECT_FALSE(fx->_hovered);  // touch never hovers
    trigger->OnPointerEnter(mouse);
    EXPECT_TRUE(fx->_hovered);
    // Ends the mouse hover before the press checks start.
    trigger->OnPointerExit(mouse);

    press->OnPointerClick(touch);
    EXPECT_TRUE(fx->_pulse);
    // Cleared by hand, because a flag still set from the click would hide whether the drag end
    // pulsed a second time.
    fx->_pulse = false;
    press->OnEndDrag(touch);  // same frame: no second pulse
    EXPECT_FALSE(fx->_pulse);
    // Opens a new frame, so that the missing pulse after the mouse click is due to the pointer
    // type and not to the limit of one per frame.
    eng.Step();
    press->OnPointerClick(mouse);  // a mouse click does not pulse
    EXPECT_FALSE(fx->_pulse);
    // A mouse drag holds the look from its begin to its end, and the end releases it without a
    // pulse.
    press->OnBeginDrag(mouse);
    EXPECT_TRUE(fx->_held);
    press->OnEndDrag(mouse);
    EXPECT_FALSE(fx->_held);
    EXPECT_FALSE(fx->_pulse);
    // The mouse calls above ran in this same frame and did not use up its single pulse.
    press->OnEndDrag(touch);  // a new frame: pulses again
    EXPECT_TRUE(fx->_pulse);
}

TEST_F(UiHoverFxTest, DropdownPulsesAfterATouchOnlyWhenItsValueChanged) {
    engine::Object* o = engine::ui::CreateUiObject("Dropdown", canvas);
    o->AddComponent<engine::ui::Image>();
    auto* dropdown = o->AddComponent<engine::ui::Dropdown>();
    dropdown->AddOptions(std::vector<std::string>{"Low", "High"});
    auto* fx = o->AddComponent<UiHoverFx>();
    // Only the effect is assigned here. The dropdown sits on the same object and is never passed
    // to the press component.
    auto* press = o->AddComponent<QELT::UI::UiPressFeedback>();
    press->_fx = fx;
    eng.Step();
    struct Case {
        PointerType type;
        int pick;  // value chosen while open
        bool pulse;
    };
    // Every case starts at value 0, so a pick of 0 means the user closed the list without a change
    // and a pick of 1 means a new value.
    const Case cases[] = {
        {PointerType::Touch, 0, false}, {PointerType::Touch, 1, true}, {PointerType::Mouse, 0, false}};
    for (const Case& c : cases) {
        PointerEventData e = Pointer(c.type);
        press->OnPointerClick(e);
        // Drops whatever the click itself set, so that the check after closing sees only a pulse
        // caused by the choice.
        fx->_pulse = false;
        dropdown->Show();
        eng.Step();
        EXPECT_EQ(fx->_held, c.type == PointerType::Mouse);  // a mouse holds the look while open
        // No change event is raised by this call, so the pulse has to come from comparing the
        // value before and after the list was open.
        dropdown->SetValueWithoutNotify(c.pick);
        dropdown->Hide();
        eng.Step();
        EXPECT_EQ(fx->_pulse, c.pulse) << static_cast<int>(c.type) << " " << c.pick;
        EXPECT_FALSE(fx->_held);
        // Back to 0, or the next case would open with 1 and its pick of 0 would count as a change.
        dropdown->SetValueWithoutNotify(0);
    }
}

TEST_F(UiHoverFxTest, RowActionsShowOnHoverPinAndAlwaysOnPhones) {
    // Whether the actions may hide depends on a mouse being present, so one is attached and given
    // a step before the row component exists.
    engine::InputScript::Next().Attach(engine::InputDevice::Mouse);
    eng.Step();
    engine::Object* row = engine::ui::CreateUiObject("Row", canvas);
    engine::Object* actions = engine::ui::CreateUiObject("Actions", row);
    auto* group = actions->AddComponent<engine::ui::CanvasGroup>();
    // The row is inactive while the component is added and wired, so its enabling code first runs
    // with the group already assigned and can hide it at once.
    row->SetActive(false);
    auto* hover = row->AddComponent<QELT::UI::UiRowHoverActions>();
    hover->_actions = group;
    row->SetActive(true);
    EXPECT_EQ(group->Alpha(), 0.0f);
    // Hidden actions must also let the pointer through, or an invisible group would take clicks
    // meant for the row.
    EXPECT_FALSE(group->BlocksRaycasts());
    PointerEventData mouse = Pointer(PointerType::Mouse);
    hover->OnPointerEnter(mouse);
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(group->Interactable());
    hover->OnPointerExit(mouse);
    hover->SetPinned(true);
    EXPECT_EQ(group->Alpha(), 1.0f);
    hover->SetPinned(false);
    EXPECT_EQ(group->Alpha(), 0.0f);
    engine::Device::SetMobile(true);
    // The pin value does not change here. The call is made to work out the visibility again for
    // the new device, so a repeated value must not return early.
    hover->SetPinned(false);
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(group->Interactable());
    // A desktop without a mouse cannot hover either.
    engine::Device::SetMobile(false);
    engine::InputScript::Next().Detach(engine::InputDevice::Mouse);
    eng.Step();
    hover->SetPinned(false);
    EXPECT_EQ(group->Alpha(), 1.0f);
}

TEST_F(UiHoverFxTest, GlyphButtonColoursPingsAndTooltip) {
    engine::Object* o = engine::ui::CreateUiObject("Glyph", canvas);
    // Half of this 40 unit side, 20, is the radius that the ping sizes below are multiples of.
    engine::ui::RectTransform::Of(*o)->SetSizeDelta({40, 40});
    o->AddComponent<engine::ui::Image>();
    auto* button = o->AddComponent<engine::ui::Button>();
    engine::Object* iconObject = engine::ui::CreateUiObject("Icon", o);
    auto* icon = iconObject->AddComponent<engine::ui::Image>();
    auto* scale = iconObject->AddComponent<QELT::UI::UiGlyphScaleFx>();
    engine::Object* pingObject = engine::ui::CreateUiObject("Ping", o);
    auto* ping = pingObject->AddComponent<QELT::UI::UiPingGraphic>();
    // Inactive until the icon and the ping are assigned, so that enabling finds both.
    o->SetActive(false);
    auto* glyph = o->AddComponent<UiGlyphButton>();
    glyph->icon = icon;
    glyph->ping = ping;
    o->SetActive(true);
    bool active = false;
    // The lambda reads the local by reference, so changing the variable is enough for the next
    // step to see a new active state.
    glyph->ActiveProvider = [&] { return active; };
    glyph->TooltipProvider = [] { return std::string("Auto attack"); };
    eng.Step();
    EXPECT_EQ(icon->GetColor(), UiGlyphButton::Grey);

    // Turning active: an expanding ping in the active colour, no pop.
    active = true;
    eng.Step();
    EXPECT_EQ(icon->GetColor(), UiGlyphButton::Gold);
    // The sign of the duration carries the direction: positive expands, negative collapses. This
    // ping grows from 0.4 x 20 = 8 to 1.2 x 20 = 24 in half a second.
    EXPECT_FLOAT_EQ(ping->_signedDuration, 0.5f);
    EXPECT_FLOAT_EQ(ping->_from, 0.4f * 20);
    EXPECT_FLOAT_EQ(ping->_to, 1.2f * 20);
    EXPECT_NE(scale->_prev, QELT::UI::UiGlyphScaleFx::StPop);
    // Turning inactive: a collapsing ping in the idle colour and a pop.
    active = false;
    eng.Step();
    EXPECT_FLOAT_EQ(ping->_signedDuration, -0.35f);
    EXPECT_EQ(ping->GetColor(), UiGlyphButton::Grey);
    // The pop is found in the previous state, which is where the scale effect keeps what it
    // animates from.
    EXPECT_EQ(scale->_prev, QELT::UI::UiGlyphScaleFx::StPop);

    // A touch requests the tooltip without brightening; a mouse does both.
    PointerEventData touch = Pointer(PointerType::Touch), mouse = Pointer(PointerType::Mouse);
    glyph->OnPointerEnter(touch);
    EXPECT_EQ(icon->GetColor(), UiGlyphButton::Grey);
    ASSERT_NE(QELT::UI::UiTooltip::Instance(), nullptr);
    EXPECT_EQ(QELT::UI::UiTooltip::Instance()->Owner(), glyph);
    // The touch visit is closed first, so that the brightening checked next belongs to the mouse
    // alone.
    glyph->OnPointerExit(touch);
    glyph->OnPointerEnter(mouse);
    // Hovering multiplies the idle colour by 1.2, and the channel is held at 1 when the product
    // would exceed it.
    EXPECT_FLOAT_EQ(icon->GetColor().r, std::min(1.0f, UiGlyphButton::Grey.r * 1.2f));
    EXPECT_TRUE(scale->_hovered);

    // Not interactable: idle colour at alpha 0.35 whatever the active state.
    active = true;
    button->SetInteractable(false);
    eng.Step();
    EXPECT_EQ(icon->GetColor(),
              (engine::Color{UiGlyphButton::Grey.r, UiGlyphButton::Grey.g, UiGlyphButton::Grey.b, 0.35f}));
    // No exit event was sent; the hover ends because the step saw the button disabled.
    EXPECT_FALSE(scale->_hovered);
}

}  // namespace
