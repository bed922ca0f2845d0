/*
 * Tests text from the font's numbers up to the laid-out lines. Expected widths are worked out from
 * advances and kerning in font units, then compared with the layout for plain, styled, wrapped,
 * shortened and auto-sized text. Other tests cover the markup: which tags style a glyph, how
 * escaped input stays literal, and how a point on the screen leads to a link. Several build a
 * second, unlimited text as a probe, to show that one more letter or size step would have been too
 * wide.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

// DejaVu Sans, in font units (2048 per em): advances and kerning pairs as the
// font file defines them.
constexpr float Em = 2048.0f;
// A text's width is the sum of these plus the kerning of neighbouring pairs, divided by the em and
// multiplied by the size: "AV" at 32 is (1401 + 1401 - 131) / 2048 * 32 = 41.73.
constexpr float AdvA = 1401, AdvV = 1401, Adva = 1255, AdvW = 2025, AdvL = 582 /* ł */, Advo = 1253, AdvT = 1251;
constexpr float KernAV = -131, KernTo = -348, KernWa = -131;
constexpr float BoldAdva = 1382;

class TextTest : public UiTest {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override { canvas = MakeCanvas(); }

    // Adds another text object on each call; the box width matters for wrapping and cutting, its
    // height for the number of lines.
    Text* MakeText(const std::string& s, float size, Vector2 box, bool wrap, TextOverflow overflow) {
        RectTransform* rt = Place(&canvas->GetObject(), "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, box);
        auto* t = rt->GetObject().AddComponent<Text>();
        t->SetFontSize(size);
        t->SetWrapping(wrap);
        t->SetOverflow(overflow);
        t->SetText(s);
        return t;
    }
};

TEST_F(TextTest, FontIsTheConfiguredDejaVuSans) {
    const FontFace& face = Font::Default()->Face(FontStyle::Regular);
    ASSERT_TRUE(face.Valid()) << FontSettings::Path(FontStyle::Regular);
    EXPECT_EQ(face.FamilyName(), "DejaVu Sans");
    // The constants above are in this unit, so the expected widths hold only with this em size.
    EXPECT_EQ(face.UnitsPerEm(), 2048);
    EXPECT_TRUE(face.HasGlyph(U'ł'));
    // The cut-off tests need the ellipsis as a glyph of the font itself.
    EXPECT_TRUE(face.HasGlyph(U'…'));
}

TEST_F(TextTest, WidthsAreAdvancesPlusKerningAtTheTextsSize) {
    struct Case {
        const char* text;
        // A value of 0 marks the case that mixes two sizes and so cannot be given in one sum of
        // font units.
        float units;  // expected width in font units
    };
    const Case cases[] = {
        {"AV", AdvA + AdvV + KernAV},
        {"To", AdvT + Advo + KernTo},
        {"ła", AdvL + Adva},
        {"Wał", AdvW + KernWa + Adva + AdvL},
        {"<b>a</b>a", BoldAdva + Adva},  // the bold face measures its own glyphs
        {"<size=40>a</size>a", 0},       // checked below
    };
    for (float size : {12.0f, 18.0f, 32.0f}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(size));
            Text* t = MakeText(c.text, size, {1000, 200}, false, TextOverflow::Overflow);
            float expected = c.units / Em * size;
            // The first letter stays at 40 whatever the text's size is, so at 12 the width is 1255
            // / 2048 * (40 + 12) = 31.87.
            if (c.units == 0) expected = Adva / Em * 40.0f + Adva / Em * size;
            EXPECT_NEAR(t->Layout().width, expected, 1e-3f);
            EXPECT_NEAR(t->PreferredWidth(), expected, 1e-3f);
            Destroy(t->GetObject());
        }
    }
}

TEST_F(TextTest, EllipsisCutsAtTheBoxWidthWithoutSplittingALetter) {
    const std::string sentence = "Zażółć gęślą jaźń łódką";
    Text* t = MakeText(sentence, 20, {120, 30}, false, TextOverflow::Ellipsis);
    std::string shown = t->VisibleText();
    EXPECT_TRUE(t->IsTruncated());
    // The ellipsis takes three bytes in UTF-8, so this must hold before the last three bytes are
    // split off.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(sentence.compare(0, kept.size(), kept), 0) << kept;
    // Letters such as ż take two bytes, so a cut by byte count could fall inside one.
    EXPECT_EQ(utf8::Encode(utf8::Decode(kept)), kept);  // whole code points only
    EXPECT_LE(t->Layout().width, 120.0f + 1e-3f);
    // One more letter would not have fitted with the ellipsis.
    size_t n = utf8::CodePointCount(kept);
    // The count is in code points but substr wants bytes, hence the conversion. The probe has the
    // sentence's next letter as well as the ellipsis.
    std::string longer = sentence.substr(0, utf8::ByteOffset(sentence, n + 1)) + "…";
    Text* probe = MakeText(longer, 20, {1000, 30}, false, TextOverflow::Overflow);
    EXPECT_GT(probe->Layout().width, 120.0f);

    // Truncate cuts without the ellipsis; Overflow runs past the box.
    t->SetOverflow(TextOverflow::Truncate);
    EXPECT_EQ(t->VisibleText().find("…"), std::string::npos);
    EXPECT_LE(t->Layout().width, 120.0f + 1e-3f);
    t->SetOverflow(TextOverflow::Overflow);
    // Text that runs past its box still counts as complete, as no letter was dropped.
    EXPECT_FALSE(t->IsTruncated());
    EXPECT_EQ(t->VisibleText(), sentence);
    // A text that fits is not truncated.
    t->SetOverflow(TextOverflow::Ellipsis);
    t->SetText("łódź");
    EXPECT_FALSE(t->IsTruncated());
    EXPECT_EQ(t->VisibleText(), "łódź");
}

TEST_F(TextTest, WrappingBreaksAtSpacesAndInsideALongUnbrokenWord) {
    // "łał łał" at size 20: each word is (582 + 1255 + 582) / 2048 * 20 = 23.6 wide.
    Text* t = MakeText("łał łał łał", 20, {55, 500}, true, TextOverflow::Overflow);
    // Two words take 47.2 of the 55 and leave 7.8 for the space between them; a third has no room.
    // The space at the break gives way to the newline.
    EXPECT_EQ(t->VisibleText(), "łał łał\nłał");

    std::string word(40, 'W');
    Text* w = MakeText(word, 20, {100, 500}, true, TextOverflow::Overflow);
    const TextLayout& l = w->Layout();
    // W is 2025 / 2048 * 20 = 19.78 wide: five fit in 100.
    ASSERT_EQ(l.lines.size(), 8u);
    for (const auto& line : l.lines) {
        EXPECT_LE(line.width, 100.0f + 1e-3f);
        EXPECT_EQ(line.glyphCount, 5);
    }
    std::string joined = w->VisibleText();
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    // With the newlines removed the word is whole again, so breaking inside it neither loses nor
    // repeats a letter.
    EXPECT_EQ(joined, word);

    // Height: lines follow the font's line height (2384 / 2048 of the size).
    EXPECT_NEAR(l.height, 8 * 2384.0f / Em * 20.0f, 1e-2f);
    // The preferred height counts the wrapped lines, 8 * 23.28 = 186.25, and not a single long
    // one.
    EXPECT_NEAR(w->PreferredHeight(), l.height, 1e-3f);
}

TEST_F(TextTest, WrappedTextCutAfterTheLastLineThatFitsGetsTheEllipsis) {
    // A line is 23.28 high, so the box of 47.56 holds two lines, 46.56, and not a third. The extra
    // 1 keeps rounding from costing the second line.
    float line = 2384.0f / Em * 20.0f;
    Text* t = MakeText("jeden dwa trzy cztery pięć sześć siedem", 20, {90, line * 2 + 1}, true, TextOverflow::Ellipsis);
    const TextLayout& l = t->Layout();
    EXPECT_TRUE(l.truncated);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.glyphs.back().cp, U'…');
    EXPECT_LE(l.lines[1].width, 90.0f + 1e-3f);
}

TEST_F(TextTest, AutoSizeTakesTheLargestWholeSizeThatFitsAndNeverGoesBelowTheMinimum) {
    Text* t = MakeText("Ustawienia konta", 32, {230, 60}, false, TextOverflow::Ellipsis);
    t->SetAutoSize(true);
    t->SetAutoSizeBounds(19, 32);
    float used = t->FontSizeUsed();
    // A value strictly between the bounds shows that a size was searched for and that neither
    // limit was simply taken.
    EXPECT_GT(used, 19.0f);
    EXPECT_LT(used, 32.0f);
    EXPECT_FALSE(t->IsTruncated());
    EXPECT_LE(t->Layout().width, 230.0f + 1e-3f);
    // One size larger would not fit.
    Text* probe = MakeText("Ustawienia konta", used + 1, {230, 60}, false, TextOverflow::Overflow);
    // The probe may overflow, so its width is the full natural one; at the next size it exceeds
    // the box.
    EXPECT_GT(probe->Layout().width, 230.0f);

    // Too long for the minimum: the minimum with an ellipsis.
    t->SetText("Ustawienia konta gracza i powiadomień");
    // Shrinking stops at the lower bound, and from there the overflow mode takes over and shortens
    // the text.
    EXPECT_FLOAT_EQ(t->FontSizeUsed(), 19.0f);
    EXPECT_TRUE(t->IsTruncated());
}

TEST_F(TextTest, RichTextTagsStyleGlyphsAndUnknownTagsShowAsWritten) {
    Text* t = MakeText("<color=#EBC773>zło</color>to <u>u</u><b>b</b> <i>i</i> <foo>x</foo> a<b", 20, {1000, 100},
                       false, TextOverflow::Overflow);
    // Known tags leave no glyph behind, while the unknown one and the lone "<" appear as written.
    EXPECT_EQ(t->VisibleText(), "złoto ub i <foo>x</foo> a<b");
    const TextLayout& l = t->Layout();
    Color gold = Color::FromBytes(0xEB, 0xC7, 0x73);
    // Indices count shown glyphs, not markup: 0 to 2 are "zło", 3 is the "t" after the colour
    // ends, 6 is "u", 7 is "b" and 9 is "i".
    EXPECT_EQ(l.glyphs[0].color, gold);
    EXPECT_EQ(l.glyphs[2].color, gold);
    EXPECT_EQ(l.glyphs[3].color, Color::White());
    EXPECT_TRUE(l.glyphs[6].underline);
    EXPECT_EQ(l.glyphs[7].style, FontStyle::Bold);
    EXPECT_EQ(l.glyphs[9].style, FontStyle::Italic);

    t->SetRichText(false);
    // With markup turned off the tags themselves are the text.
    EXPECT_EQ(t->VisibleText(), t->GetText());
    // Only the noparse tags vanish; what stands between them is kept, tags included.
    EXPECT_EQ(RichText::Plain("<noparse><b>x</b></noparse>y"), "<b>x</b>y");
    EXPECT_EQ(RichText::Plain("a<br>b"), "a\nb");
}

TEST_F(TextTest, EscapedUntrustedTextShowsLiterallyAndAddsNoTag) {
    // Covers complete tags, closing noparse tags in both letter cases, unfinished ones, and a "<"
    // at the very end, where text added after it could complete a tag.
    const char* inputs[] = {
        "<color=#FF0000>red</color>",
        "</noparse><link=\"x\">click</link>",
        "</NOPARSE><b>bold",
        "a < b > c",
        "<",
        "</noparse",
        "ends with <",
        "Łukasz <u>ł</u>",
        "<noparse></noparse></noparse>",
    };
    for (const char* in : inputs) {
        SCOPED_TRACE(in);
        // The escaped input sits between tags of the caller's own, so the test also sees whether
        // it disturbs the markup around it.
        std::string markup = "<b>" + RichText::Escape(in) + "</b> ok";
        std::vector<RichChar> chars;
        std::vector<std::string> links;
        RichText::Parse(markup, true, chars, links);
        EXPECT_TRUE(links.empty());
        std::string plain;
        // Rebuilds the text from the parsed characters. Some inputs ask for colour or underline,
        // so either flag here would mean that one of their tags had been obeyed.
        for (const auto& c : chars) {
            utf8::Append(plain, c.cp);
            EXPECT_FALSE(c.hasColor);
            EXPECT_FALSE(c.underline);
        }
        EXPECT_EQ(plain, std::string(in) + " ok");
        // The surrounding markup keeps working: the trailing text is not bold.
        EXPECT_FALSE(chars.back().bold);
    }
}

TEST_F(TextTest, LinkUnderAPointIsFoundByItsGlyphs) {
    Text* t = MakeText("Akceptuję <link=\"terms\"><u>regulamin</u></link> i <link=privacy>politykę</link>.", 20,
                       {1000, 100}, false, TextOverflow::Overflow);
    const TextLayout& l = t->Layout();
    ASSERT_EQ(t->LinkIds().size(), 2u);
    // Gives a screen point on a glyph: half its advance to the right and 5 above the baseline. The
    // result goes through the object's transform because links are looked up by screen position.
    auto centreOf = [&](size_t glyph) {
        const GlyphInfo& g = l.glyphs[glyph];
        const LineInfo& line = l.lines[g.line];
        Vector3 local{g.position.x + g.advance * 0.5f, line.baseline + 5.0f, 0};
        return t->GetObject().TransformPoint(local).XY();
    };
    // "Akceptuję " is 10 code points; the first link starts at glyph 10.
    EXPECT_EQ(t->LinkAt(centreOf(10)), "terms");
    // "regulamin" has nine letters, so glyphs 10 to 18 belong to the link and 18 is its last.
    EXPECT_EQ(t->LinkAt(centreOf(18)), "terms");
    EXPECT_EQ(t->LinkAt(centreOf(19)), "");  // the space after it
    // The second link starts after " i " at glyph 22; its id is written without quotes in the
    // markup and is found all the same.
    EXPECT_EQ(t->LinkAt(centreOf(22)), "privacy");
    EXPECT_EQ(t->LinkAt(centreOf(3)), "");
    // A miss is -1 here, where LinkAt returns an empty string.
    EXPECT_EQ(t->FindIntersectingLink({-50, -50}), -1);
}

TEST_F(TextTest, LayoutIsComputedOnlyAfterAChange) {
    Text* t = MakeText("stały", 20, {200, 40}, false, TextOverflow::Ellipsis);
    t->Layout();
    // Taken after the first layout, so the checks count rebuilds from here on.
    auto builds = t->LayoutBuilds();
    for (int i = 0; i < 5; ++i) eng.Step();
    t->Layout();
    // Setting the same string again is not a change and must keep the finished layout.
    t->SetText("stały");
    t->Layout();
    EXPECT_EQ(t->LayoutBuilds(), builds);
    t->SetText("inny");
    t->Layout();
    EXPECT_EQ(t->LayoutBuilds(), builds + 1);
    // Forces a new layout although the text is the same, and again the count rises by one.
    t->MarkChanged();
    t->Layout();
    EXPECT_EQ(t->LayoutBuilds(), builds + 2);
}

}  // namespace
