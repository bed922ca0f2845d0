#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

// A pointer hits only inside the circle inscribed in the rect (a joystick's hit test).
class CircleHitFilter : public UiBehaviour, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint) const override {
        auto* rt = GetComponent<RectTransform>();
        Vector2 local;
        if (!rt || !RectTransform::ScreenPointToLocalPoint(*rt, screenPoint, local)) return false;
        Rect r = rt->GetRect();
        float radius = std::min(r.width, r.height) * 0.5f;
        return Vector2::Distance(local, r.Center()) <= radius;
    }
};

class HitAreaTest : public UiTest {
public:
    Object* stick = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    void SetUp() override {
        Canvas* c = MakeCanvas();
        // 200 x 200 around the screen centre (960, 540).
        RectTransform* rt =
            Place(&c->GetObject(), "Stick", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
        stick = &rt->GetObject();
        image = stick->AddComponent<Image>();
        button = stick->AddComponent<Button>();
        button->Clicked.Subscribe([this] { ++clicks; });
    }
};

TEST_F(HitAreaTest, PaddingAndACircularFilterDecideHitsThroughTheDriver) {
    struct Case {
        const char* name;
        Vector4 padding;  // left, bottom, right, top; negative grows the hit area
        bool circle;
        Vector2 point;
        bool hit;
    };
    const Case cases[] = {
        {"inside the rect", {}, false, {1055, 540}, true},
        {"just outside the rect", {}, false, {1065, 540}, false},
        {"grown by 20 on the right", {0, 0, -20, 0}, false, {1075, 540}, true},
        {"grown by 20 only on the right", {0, 0, -20, 0}, false, {845, 540}, false},
        {"grown by 30 at the bottom", {0, -30, 0, 0}, false, {960, 415}, true},
        {"shrunk by 50 all round", {50, 50, 50, 50}, false, {1055, 540}, false},
        {"shrunk, the middle still hits", {50, 50, 50, 50}, false, {1005, 585}, true},
        {"circle: near the edge's middle", {}, true, {1055, 540}, true},
        {"circle: the rect's corner is outside", {}, true, {1050, 630}, false},
        {"circle: the centre", {}, true, {960, 540}, true},
        {"circle and growth: the filter still refuses", {-40, -40, -40, -40}, true, {1075, 540}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image->SetRaycastPadding(c.padding);
        if (auto* f = stick->GetComponent<CircleHitFilter>()) Destroy(f);
        if (c.circle) stick->AddComponent<CircleHitFilter>();
        driver.Frame();
        EXPECT_EQ(driver.HitAt(c.point) == stick, c.hit);
        clicks = 0;
        driver.Click(c.point);
        EXPECT_EQ(clicks, c.hit ? 1 : 0);
    }
}

TEST_F(HitAreaTest, TiledImagesRepeatTheSpriteAtThePixelsPerUnitMultiplier) {
    image->SetSprite(MakeSprite("Dash", {32, 16}));
    image->SetType(Image::Type::Tiled);
    stick->GetComponent<RectTransform>()->SetSizeDelta({20, 8});
    struct Case {
        float multiplier;
        float effective;
        int quads;
        Vector2 lastUvMax;  // the upper-right tile's texture coordinates
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1, {20.0f / 32.0f, 8.0f / 16.0f}},  // one tile, cut
        {4.0f, 4.0f, 6, {0.5f, 1.0f}},                   // 8 x 4 tiles: 3 columns (the last cut in half), 2 rows
        {0.0f, 0.01f, 1, {20.0f / 3200.0f, 8.0f / 1600.0f}},
        {1000.0f, 1000.0f, 1, {625.0f, 500.0f}},  // too many tiles: one quad repeating the sprite
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        image->SetPixelsPerUnitMultiplier(c.multiplier);
        EXPECT_FLOAT_EQ(image->PixelsPerUnitMultiplier(), c.effective);
        const UiMesh& mesh = image->Mesh();
        ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>(4 * c.quads));
        const UiVertex& upperRight = mesh.vertices[mesh.vertices.size() - 2];
        EXPECT_NEAR(upperRight.uv0.x, c.lastUvMax.x, 1e-4f);
        EXPECT_NEAR(upperRight.uv0.y, c.lastUvMax.y, 1e-4f);
        EXPECT_NEAR(upperRight.position.x, 10.0f, 1e-4f);  // tiles never pass the rect
        EXPECT_NEAR(upperRight.position.y, 4.0f, 1e-4f);
    }
    image->SetPixelsPerUnitMultiplier(4.0f);
    EXPECT_EQ(image->TileSize(), Vector2(8, 4));
}

TEST_F(HitAreaTest, RawImagesShowTheirUvRect) {
    Destroy(image);
    Destroy(button);
    driver.Frame();
    auto* raw = stick->AddComponent<RawImage>();
    auto chart = std::make_shared<engine::Texture>("Chart", 256, 128);
    raw->SetTexture(chart);
    raw->SetUvRect({0.25f, 0.5f, 0.5f, 0.25f});
    const UiMesh& mesh = raw->Mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    const Vector2 uv[] = {{0.25f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.5f}};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(mesh.vertices[k].uv0, uv[k]) << k;
    raw->SetNativeSize();
    EXPECT_EQ(stick->GetComponent<RectTransform>()->Size(), Vector2(128, 32));
    EXPECT_EQ(driver.HitAt({960, 540}), stick);  // a raw image takes pointer hits like any graphic
}

}  // namespace
