/*
 * Checks the per-character data a text offers to code that works on its mesh. The fixture makes
 * one unwrapped text, and its layout, character records and vertices are compared with one another
 * and with the font's own measurements. A second test changes vertices from the pre-render hook,
 * which runs as part of each mesh rebuild, and the last measures the effect of character spacing.
 * Characters refer to the mesh by a vertex index, so the two must be read from the same build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

// DejaVu Sans in font units (2048 per em).
constexpr float Em = 2048.0f;
// The advance of "A" and its kerning with "V". Divided by the em and multiplied by the font size
// they give pixels: (1401 - 131) / 2048 * 50 = 31.006.
constexpr float AdvA = 1401, KernAV = -131;

class TextInfoTest : public UiTest {
protected:
    Canvas* canvas = nullptr;
    Text* text = nullptr;
    void SetUp() override {
        canvas = MakeCanvas();
        // The pivot is the top-left corner, so local x starts at the box's left edge and y runs
        // down from its top into negative values.
        RectTransform* rt =
            Place(&canvas->GetObject(), "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {800, 100});
        text = rt->GetObject().AddComponent<Text>();
        text->SetFontSize(50.0f);
        text->SetWrapping(false);
        text->SetText("AV g");
    }
};

TEST_F(TextInfoTest, GlyphCornersComeFromTheFontsMeasurement) {
    // Builds the mesh at once, so that the info read next describes the text set in the fixture.
    text->ForceMeshUpdate();
    const TextInfo& info = text->GetTextInfo();
    ASSERT_EQ(info.characterCount, 4);
    ASSERT_EQ(info.meshInfo.size(), 1u);
    const UiMesh& mesh = *info.meshInfo[0].mesh;
    EXPECT_EQ(info.meshInfo[0].vertexCount, 12);  // three visible letters, four vertices each

    struct Expect {
        char32_t cp;
        bool visible;
        int vertexIndex;
    };
    // A visible letter takes four vertices and the space none, so "g" starts at 8 and not at 12;
    // an invisible character has the index -1.
    const Expect expected[] = {{U'A', true, 0}, {U'V', true, 4}, {U' ', false, -1}, {U'g', true, 8}};
    const FontFace& face = text->GetFont().Face(FontStyle::Regular);
    const float baseline = text->Layout().lines[0].baseline;
    for (int i = 0; i < 4; ++i) {
        const CharacterInfo& c = info.characterInfo[i];
        SCOPED_TRACE(static_cast<int>(expected[i].cp));
        EXPECT_EQ(c.character, expected[i].cp);
        EXPECT_EQ(c.index, i);
        EXPECT_EQ(c.isVisible, expected[i].visible);
        EXPECT_EQ(c.vertexIndex, expected[i].vertexIndex);
        EXPECT_EQ(c.materialReferenceIndex, 0);
        EXPECT_FLOAT_EQ(c.origin.y, baseline);
        // An invisible character has to be skipped: its index of -1 would reach outside the
        // vertices.
        if (!c.isVisible) continue;
        // Measured at 50, the text's own size. The vertical bearing goes from the baseline up to
        // the top of the glyph, so the bottom lies one glyph height below that.
        GlyphBox box = face.Box(c.character, 50.0f);
        EXPECT_NEAR(c.bottomLeft.x, c.origin.x + box.bearingX, 1e-4f);
        EXPECT_NEAR(c.topLeft.y, baseline + box.bearingY, 1e-4f);
        EXPECT_NEAR(c.bottomLeft.y, baseline + box.bearingY - box.height, 1e-4f);
        EXPECT_NEAR(c.topRight.x - c.topLeft.x, box.width, 1e-4f);
        EXPECT_EQ(c.bottomRight, Vector3(c.topRight.x, c.bottomLeft.y, 0));
        // The mesh holds the same corners from the character's vertex index on.
        const Vector3 corners[] = {c.bottomLeft, c.topLeft, c.topRight, c.bottomRight};
        // The vertex order is lower left, upper left, upper right, lower right; code that writes
        // per-corner data depends on it.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(mesh.vertices[c.vertexIndex + k].position, corners[k]) << k;
    }
    // The pen moved by A's advance and the A-V kerning pair of the font file.
    EXPECT_NEAR(info.characterInfo[1].origin.x - info.characterInfo[0].origin.x, (AdvA + KernAV) / Em * 50.0f, 1e-4f);
    // "g" reaches below the baseline.
    EXPECT_LT(info.characterInfo[3].bottomLeft.y, baseline);
}

TEST_F(TextInfoTest, ThePreRenderHookWritesTheSecondTextureCoordinates) {
    int raised = 0;
    // Each vertex gets its offset from its own letter's centre.
    auto token = text->PreRender.Subscribe([&](TextInfo& info) {
        ++raised;
        UiMesh& mesh = *info.meshInfo[0].mesh;
        for (const CharacterInfo& c : info.characterInfo) {
            if (!c.isVisible) continue;
            // The middle between two opposite corners is the centre of the letter's box.
            Vector3 centre = (c.bottomLeft + c.topRight) * 0.5f;
            for (int k = 0; k < 4; ++k) {
                Vector3 offset = mesh.vertices[c.vertexIndex + k].position - centre;
                mesh.vertices[c.vertexIndex + k].uv1 = {offset.x, offset.y, 0.0f, 0.0f};
            }
        }
    });
    text->ForceMeshUpdate();
    EXPECT_EQ(raised, 1);
    // Fetches the info and mesh anew on each call, because it is used again after the text has
    // changed. The hook's offsets must come out as plus or minus half the letter's width and
    // height.
    auto check = [&] {
        const TextInfo& info = text->GetTextInfo();
        const UiMesh& mesh = text->Mesh();
        for (const CharacterInfo& c : info.characterInfo) {
            if (!c.isVisible) continue;
            float hw = (c.topRight.x - c.bottomLeft.x) * 0.5f, hh = (c.topRight.y - c.bottomLeft.y) * 0.5f;
            const Vector4 want[] = {{-hw, -hh, 0, 0}, {-hw, hh, 0, 0}, {hw, hh, 0, 0}, {hw, -hh, 0, 0}};
            // Each letter's first coordinates span the full unit square, in the same corner order
            // as the positions.
            const Vector2 atlas[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int k = 0; k < 4; ++k) {
                const UiVertex& v = mesh.vertices[c.vertexIndex + k];
                EXPECT_NEAR(v.uv1.x, want[k].x, 1e-4f);
                EXPECT_NEAR(v.uv1.y, want[k].y, 1e-4f);
                EXPECT_EQ(v.uv0, atlas[k]);  // the first set is left alone
            }
        }
    };
    check();
    // A change rebuilds the mesh when it is next drawn, and the hook runs again.
    text->Mesh();
    // Nothing has changed since the forced update, so asking for the mesh does not rebuild it.
    EXPECT_EQ(raised, 1);
    text->SetText("Wał");
    text->Mesh();
    EXPECT_EQ(raised, 2);
    // Characters are counted, not bytes: the ł is two bytes long but one character.
    EXPECT_EQ(text->GetTextInfo().characterCount, 3);
    check();
    // The token identifies this subscription; after its removal even a forced rebuild leaves the
    // counter alone.
    text->PreRender.Unsubscribe(token);
    text->ForceMeshUpdate();
    EXPECT_EQ(raised, 2);
}

TEST_F(TextInfoTest, CharacterSpacingWidensTheGapsBetweenLetters) {
    struct Case {
        const char* text;
        float size, spacing;
        // Gaps times spacing / 100 times size. For "AVA" at 50 with spacing 8 that is 2 * 0.08 *
        // 50 = 8, and a negative spacing narrows the text.
        float extra;  // added to the width
    };
    const Case cases[] = {
        {"AVA", 50.0f, 8.0f, 2 * 4.0f},  // 8 hundredths of 50 between each pair
        {"AVA", 25.0f, 8.0f, 2 * 2.0f}, {"AVA", 50.0f, -10.0f, 2 * -5.0f},
        {"A", 50.0f, 8.0f, 0.0f},        // one letter: no gap
        {"A A", 50.0f, 8.0f, 2 * 4.0f},  // the space is a letter of the line too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        text->SetText(c.text);
        text->SetFontSize(c.size);
        // One text object serves all cases, so the spacing left by the previous one must be
        // cleared before the plain width is taken. Advances and kerning are in both widths and
        // cancel out.
        text->SetCharacterSpacing(0.0f);
        float plain = text->PreferredWidth();
        text->SetCharacterSpacing(c.spacing);
        EXPECT_NEAR(text->PreferredWidth() - plain, c.extra, 1e-3f);
        EXPECT_NEAR(text->Layout().width - plain, c.extra, 1e-3f);
    }
}

}  // namespace
