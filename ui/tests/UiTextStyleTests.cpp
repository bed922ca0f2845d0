// Text roles, fits and tones against the typography and the surface.
#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "engine/ui/InputField.h"
#include "ui/UiTextStyle.h"
#include "ui/UiTooltip.h"
#include "ui/tests/UiFixture.h"

namespace {

using QELT::UI::UiSurface;
using QELT::UI::UiSurfaceScope;
using QELT::UI::UiTextFit;
using QELT::UI::UiTextRole;
using QELT::UI::UiTextStyle;
using QELT::UI::UiTextTone;
using QELT::UI::UiTypography;

class UiTextStyleTest : public QELT::UI::Testing::UiFixture {
protected:
    // Registered assets and the typography's own state outlive a test, so both are cleared here.
    // Otherwise the custom body size of one test would change the sizes in the next.
    void TearDown() override {
        engine::Resources::ResetForTests();
        UiTypography::ResetForTests();
        UiFixture::TearDown();
    }
    static std::string HexOf(const engine::ui::Text* t) { return UiTypography::Hex(t->GetColor()); }
    // The colour is set before the style is added, so a test can tell whether the style left it
    // alone. The new style has the tone Keep and should not touch it.
    engine::ui::Text* StyledText(engine::Object* parent, const char* name = "Label") {
        engine::Object* o = engine::ui::CreateUiObject(name, parent);
        auto* text = o->AddComponent<engine::ui::Text>();
        text->SetColor({0.2f, 0.4f, 0.6f, 0.8f});
        o->AddComponent<UiTextStyle>();
        return text;
    }
};

TEST_F(UiTextStyleTest, DefaultsWithoutAnAsset) {
    // With no asset present the sizes and colours below are the built-in ones. The value 99 is no
    // known role and falls back to the body size of 18.
    EXPECT_EQ(UiTypography::Instance(), nullptr);
    const std::pair<UiTextRole, float> sizes[] = {
        {UiTextRole::Caption, 14}, {UiTextRole::Small, 16},   {UiTextRole::Body, 18},
        {UiTextRole::Button, 20},  {UiTextRole::Heading, 24}, {UiTextRole::Title, 32},
        {UiTextRole::Micro, 10},   {UiTextRole::Tiny, 12},    {static_cast<UiTextRole>(99), 18},
    };
    for (const auto& [role, size] : sizes) EXPECT_FLOAT_EQ(UiTypography::SizeOf(role), size);
    struct Ink {
        UiTextTone tone;
        UiSurface surface;
        const char* hex;  // "" for no colour
    };
    // An unknown tone gives no colour, just like Keep, while an unknown surface is treated as
    // parchment.
    const Ink inks[] = {
        {UiTextTone::Ink, UiSurface::Parchment, "2E2112"},
        {UiTextTone::Muted, UiSurface::Parchment, "5A4934"},
        {UiTextTone::Placeholder, UiSurface::Parchment, "8E7C62"},
        {UiTextTone::Ink, UiSurface::Dark, "EED6B1"},
        {UiTextTone::Muted, UiSurface::Dark, "B39A78"},
        {UiTextTone::Placeholder, UiSurface::Dark, "7D6A52"},
        {UiTextTone::Keep, UiSurface::Dark, ""},
        {static_cast<UiTextTone>(7), UiSurface::Parchment, ""},
        {UiTextTone::Muted, static_cast<UiSurface>(5), "5A4934"},
    };
    for (const Ink& i : inks) {
        // The result is optional: an empty one tells the caller to leave the text's colour as it
        // is.
        const auto c = UiTypography::ColorOf(i.tone, i.surface);
        EXPECT_EQ(c ? UiTypography::Hex(*c) : "", i.hex);
    }
    EXPECT_EQ(UiTypography::MutedHexOn(UiSurface::Dark), "B39A78");
    // Without a surface the parchment ink is returned.
    EXPECT_EQ(UiTypography::MutedHex(), "5A4934");
    EXPECT_EQ(UiTypography::WarningHexOn(UiSurface::Dark), "E27A5E");
    EXPECT_EQ(UiTypography::WarningHex(), "9A2A1A");
    // A packaged asset wins once it is there.
    QELT::UI::UiTypographyAsset custom;
    custom._body = 21;
    // The defaults have already been read several times by now, so a failed lookup must not be
    // remembered, or the asset would go unnoticed.
    engine::Resources::RegisterAsset<QELT::UI::UiTypographyAsset>(std::string(UiTypography::ResourcePath), custom);
    EXPECT_FLOAT_EQ(UiTypography::SizeOf(UiTextRole::Body), 21);
}

TEST_F(UiTextStyleTest, LabelMinimumSizes) {
    // The minimum is 0.6 of the size, rounded, but at least 10 and never above the size itself. So
    // 18 gives 10.8 and then 11, 12 gives 7.2 and is raised to 10, and 8 stays 8.
    const std::pair<float, float> cases[] = {{14, 10}, {18, 11}, {20, 12}, {24, 14}, {32, 19},
                                             {10, 10}, {12, 10}, {8, 8},   {25, 15}};
    for (const auto& [size, min] : cases) EXPECT_FLOAT_EQ(UiTextStyle::LabelMinSize(size), min) << size;
}

TEST_F(UiTextStyleTest, FitsSetWrappingOverflowAndAutoSize) {
    engine::Object* canvas = MakeCanvas("Canvas");
    engine::ui::Text* text = StyledText(canvas);
    auto* style = text->GetComponent<UiTextStyle>();
    // A new style: Body 18, one line with an ellipsis, colour untouched.
    EXPECT_FLOAT_EQ(text->FontSize(), 18);
    EXPECT_FALSE(text->Wrapping());
    EXPECT_EQ(text->Overflow(), engine::ui::TextOverflow::Ellipsis);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 33, 66 and 99 in hex, so this is the colour
    // the text had before the style was added.
    EXPECT_EQ(HexOf(text), "336699");
    struct Case {
        UiTextFit fit;
        UiTextRole role;
        bool wrap;
        engine::ui::TextOverflow overflow;
        bool autoSize;
        float min, max;
        bool canTooltip;
    };
    using O = engine::ui::TextOverflow;
    // All cases run on one style, so each starts with the fit the previous one left. A tooltip is
    // possible just for the fits that end in an ellipsis, since the others cut nothing off.
    const Case cases[] = {
        {UiTextFit::Line, UiTextRole::Body, false, O::Ellipsis, false, 0, 0, true},
        {UiTextFit::Paragraph, UiTextRole::Body, true, O::Overflow, false, 0, 0, false},
        {UiTextFit::Label, UiTextRole::Title, false, O::Ellipsis, true, 19, 32, true},
        {UiTextFit::Label, UiTextRole::Micro, false, O::Ellipsis, true, 10, 10, true},
        // The minimum already on the text (14, left by the Label fit of role Heading) is kept.
        {UiTextFit::ParagraphInBox, UiTextRole::Heading, true, O::Overflow, true, 14, 24, false},
        {UiTextFit::ParagraphClamp, UiTextRole::Small, true, O::Ellipsis, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The order matters: the role is set while the previous fit still applies. For
        // ParagraphInBox this is what lets the Label fit write the minimum of 14 for size 24
        // before the new fit takes over.
        style->SetRole(c.role);
        style->SetFit(c.fit);
        EXPECT_EQ(text->Wrapping(), c.wrap) << static_cast<int>(c.fit);
        EXPECT_EQ(text->Overflow(), c.overflow) << static_cast<int>(c.fit);
        EXPECT_EQ(text->AutoSize(), c.autoSize) << static_cast<int>(c.fit);
        // The zeros in the other rows mean nothing; the limits are compared only where automatic
        // sizing is on.
        if (c.autoSize) {
            EXPECT_FLOAT_EQ(text->FontSizeMin(), c.min) << static_cast<int>(c.fit);
            EXPECT_FLOAT_EQ(text->FontSizeMax(), c.max) << static_cast<int>(c.fit);
        }
        EXPECT_EQ(style->CanTooltip(), c.canTooltip) << static_cast<int>(c.fit);
    }
}

TEST_F(UiTextStyleTest, TonesFollowTheSurfaceAndDimming) {
    engine::Object* canvas = MakeCanvas("Canvas");
    engine::Object* dark = engine::ui::CreateUiObject("DarkPanel", canvas);
    dark->AddComponent<UiSurfaceScope>();  // Dark by default
    engine::Object* parchment = engine::ui::CreateUiObject("Parchment", canvas);
    engine::ui::Text* text = StyledText(dark);
    auto* style = text->GetComponent<UiTextStyle>();
    style->SetTone(UiTextTone::Muted);
    EXPECT_EQ(HexOf(text), "B39A78");
    // Moving the text to another parent must find the new surface at once, as no step runs before
    // the check. No scope lies above the new parent, so the parchment ink applies.
    text->GetObject().SetParent(parchment, false);
    EXPECT_EQ(HexOf(text), "5A4934");
    // Dimming a toned text shows the placeholder ink of its surface.
    style->SetTone(UiTextTone::Ink);
    std::optional<engine::Color> base;
    UiTextStyle::SetDimmed(text, true, base);
    EXPECT_EQ(HexOf(text), "8E7C62");
    // A toned text can get its colour back from tone and surface, so nothing is saved. The
    // optional belongs to the caller and is filled only for texts whose own colour has to be
    // remembered.
    EXPECT_FALSE(base);
    UiTextStyle::SetDimmed(text, false, base);
    EXPECT_EQ(HexOf(text), "2E2112");

    // A text with tone Keep (or no style) is multiplied by 0.45 once and restored exactly.
    engine::ui::Text* plain = StyledText(parchment, "Price");
    const engine::Color before = plain->GetColor();
    UiTextStyle::SetDimmed(plain, true, base);
    // The second call finds a saved colour and must not multiply again: red goes from 0.2 to 0.09,
    // where a second pass would give 0.0405.
    UiTextStyle::SetDimmed(plain, true, base);
    EXPECT_FLOAT_EQ(plain->GetColor().r, before.r * 0.45f);
    EXPECT_FLOAT_EQ(plain->GetColor().a, before.a);
    UiTextStyle::SetDimmed(plain, false, base);
    EXPECT_EQ(plain->GetColor().r, before.r);
    EXPECT_EQ(plain->GetColor().g, before.g);
    // Restoring empties the saved colour. A value left behind would make the next dimming believe
    // the text is already dimmed.
    EXPECT_FALSE(base);
    UiTextStyle::SetDimmed(plain, false, base);  // nothing held: nothing happens
    EXPECT_EQ(plain->GetColor().b, before.b);
    UiTextStyle::SetDimmed(nullptr, true, base);
}

TEST_F(UiTextStyleTest, TruncatedTextsAskForTheFullTextUnlessInAnInputField) {
    engine::Object* canvas = MakeCanvas("Canvas");
    eng.Step();
    engine::ui::Text* text = StyledText(canvas);
    // At 40 units wide the long name is certain to be cut, which is the condition for asking for
    // the tooltip.
    engine::ui::RectTransform::Of(text->GetObject())->SetSizeDelta({40, 30});
    text->SetText("A very long ship name that cannot fit");
    ASSERT_TRUE(text->IsTruncated());
    // The text has to receive raycasts, otherwise the pointer would never reach the style.
    EXPECT_TRUE(text->RaycastTarget());
    auto* style = text->GetComponent<UiTextStyle>();
    engine::ui::PointerEventData enter;
    style->OnPointerEnter(enter);
    ASSERT_NE(QELT::UI::UiTooltip::Instance(), nullptr);
    // The request carries the full text, not the shortened one on screen, and is still pending at
    // this point.
    EXPECT_EQ(QELT::UI::UiTooltip::Instance()->PendingText(), text->GetText());
    style->OnPointerExit(enter);
    EXPECT_EQ(QELT::UI::UiTooltip::Instance()->Owner(), nullptr);

    // Paragraphs and input-field texts never do.
    style->SetFit(UiTextFit::Paragraph);
    EXPECT_FALSE(style->CanTooltip());
    engine::Object* fieldObject = engine::ui::CreateUiObject("Field", canvas);
    auto* field = fieldObject->AddComponent<engine::ui::InputField>();
    engine::Object* shown = engine::ui::CreateUiObject("Text", fieldObject);
    auto* fieldText = shown->AddComponent<engine::ui::Text>();
    // The field is given its text before the style is added, so the style can recognise where it
    // sits when it starts up.
    field->SetTextComponent(fieldText);
    auto* fieldStyle = shown->AddComponent<UiTextStyle>();
    EXPECT_FALSE(fieldStyle->CanTooltip());
    // A new style would normally set an ellipsis. Inside a field the text must be free to run past
    // its box, so overflow is used instead.
    EXPECT_EQ(fieldText->Overflow(), engine::ui::TextOverflow::Overflow);
}

TEST_F(UiTextStyleTest, CaretWidthSpansAtLeastOnePointZeroFivePixels) {
    // One unit of caret width covers 0.05 x scale x line height in pixels, and the result is the
    // smallest whole width that reaches 1.05. At scale 1 a line of 20 gives 1.0 per unit and needs
    // 2, while 21 gives 1.05 and needs 1. The width stops at 10, and a zero scale or line gives 0
    // instead of a division by zero.
    const std::tuple<float, float, int> cases[] = {
        {1.0f, 20.0f, 2}, {1.0f, 21.0f, 1}, {0.5f, 10.0f, 5}, {0.1f, 10.0f, 10},
        {4.0f, 30.0f, 1}, {0.0f, 20.0f, 0}, {1.0f, 0.0f, 0},
    };
    for (const auto& [scale, line, width] : cases)
        EXPECT_EQ(UiTextStyle::CaretWidthFor(scale, line), width) << scale << " " << line;
}

}  // namespace
