/*
 * Checks the quad an Image builds for its sprite, the figures Screen reports, and the fixed
 * numbers and names of keys. The image test works on one Image throughout, so settings carry over
 * from step to step. The screen test likewise builds on static state, while the key table needs no
 * fixture and runs as a plain test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Graphic.h"
#include "engine/ui/KeyCode.h"
#include "engine/ui/Screen.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

using ImageTest = UiTest;

TEST_F(ImageTest, KeepAspectAndFillShapeTheDrawnQuad) {
    Canvas* c = MakeCanvas();
    RectTransform* r = Place(&c->GetObject(), "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* img = r->GetObject().AddComponent<Image>();
    img->SetSprite(MakeSprite("wide", {200, 100}));
    // The 200 x 100 sprite is scaled by 0.5 to fit the 100 x 100 rect, which leaves 25 pixels free
    // above and below. Coordinates count from the pivot, here the rect's centre.
    img->SetPreserveAspect(true);
    EXPECT_EQ(img->DrawRect(), (Rect{-50, -25, 100, 50}));
    img->SetSprite(MakeSprite("tall", {50, 100}));
    EXPECT_EQ(img->DrawRect(), (Rect{-25, -50, 50, 100}));
    img->SetPreserveAspect(false);

    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Vector2 min, max;
    };
    // Origin 0 fills from the left or bottom, origin 1 from the right or top. The last row keeps
    // 0.1 of 100 pixels at the top, so y runs from 40 to 50.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, {-50, -50}, {-25, 50}},
        {Image::FillMethod::Horizontal, 1, 0.25f, {25, -50}, {50, 50}},
        {Image::FillMethod::Vertical, 0, 0.5f, {-50, -50}, {50, 0}},
        {Image::FillMethod::Vertical, 1, 0.1f, {-50, 40}, {50, 50}},
    };
    img->SetType(Image::Type::Filled);
    for (const auto& k : cases) {
        img->SetFillMethod(k.method);
        img->SetFillOrigin(k.origin);
        img->SetFillAmount(k.amount);
        const UiMesh& m = img->Mesh();
        ASSERT_EQ(m.vertices.size(), 4u);
        // Vertex 0 is the lower-left corner, vertex 2 the upper-right one.
        EXPECT_EQ(m.vertices[0].position.XY(), k.min);
        EXPECT_EQ(m.vertices[2].position.XY(), k.max);
    }
    // A radial fill of a quarter covers a quarter of the rect.
    img->SetFillMethod(Image::FillMethod::Radial360);
    img->SetFillAmount(0.25f);
    float area = 0;
    const UiMesh& m = img->Mesh();
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector2 a = m.vertices[m.indices[i]].position.XY(), b = m.vertices[m.indices[i + 1]].position.XY(),
                d = m.vertices[m.indices[i + 2]].position.XY();
        // Half the cross product of two edges is a triangle's area; the absolute value makes the
        // sum independent of winding.
        area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_NEAR(area, 2500.0f, 1.0f);
    img->SetFillAmount(0.0f);
    EXPECT_TRUE(img->Mesh().vertices.empty());
}

TEST_F(ImageTest, ScreenReportsSizeDpiAndSafeArea) {
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1920, 1080}));
    // Until a safe area is set, it follows the screen size.
    Screen::SetSize(2400, 1080);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 2400, 1080}));
    Screen::SetSafeArea({80, 0, 2320, 1080});
    Screen::SetDpi(420);
    EXPECT_EQ(Screen::SafeArea(), (Rect{80, 0, 2320, 1080}));
    EXPECT_FLOAT_EQ(Screen::Dpi(), 420.0f);
    auto v = Screen::Version();
    // Setting the size the screen already has must leave the version alone, so code comparing
    // versions sees no change.
    Screen::SetSize(2400, 1080);
    EXPECT_EQ(Screen::Version(), v);
}

TEST(KeyNumbers, AreTheNumbersKeyBindingsStore) {
    struct Case {
        Key key;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {Key::None, 0, "None"},
        {Key::Space, 1, "Space"},
        {Key::Enter, 2, "Enter"},
        {Key::Equals, 14, "Equals"},
        {Key::A, 15, "A"},
        {Key::Z, 40, "Z"},
        {Key::Digit1, 41, "Digit1"},
        {Key::Digit0, 50, "Digit0"},
        {Key::LeftShift, 51, "LeftShift"},
        {Key::Escape, 60, "Escape"},
        {Key::Backspace, 65, "Backspace"},
        {Key::NumpadEnter, 77, "NumpadEnter"},
        {Key::Numpad9, 93, "Numpad9"},
        {Key::F1, 94, "F1"},
        {Key::F12, 105, "F12"},
        {Key::IMESelected, 111, "IMESelected"},
        {Key::F24, 123, "F24"},
        {Key::MediaForward, 126, "MediaForward"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.key), c.number) << c.name;
        EXPECT_EQ(KeyName(c.key), c.name);
    }
    EXPECT_EQ(KeyName(static_cast<Key>(9999)), "") << "a number that names no key has no name";
}

}  // namespace
