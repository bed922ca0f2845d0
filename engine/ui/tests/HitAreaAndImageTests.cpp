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

TEST_F(HitAreaTest, SlicedImagesKeepTheirCornersAndStretchOnlyTheMiddle) {
    // A 32-pixel sprite with borders left 12, bottom 8, right 4, top 10.
    image->SetSprite(MakeSprite("Rounded", {32, 32}, {12, 8, 4, 10}));
    image->SetType(Image::Type::Sliced);
    struct Case {
        Vector2 size;
        float xs[4], ys[4];  // the column and row edges, from the rect's lower-left corner
        int quads;
    };
    const Case cases[] = {
        {{200, 100}, {0, 12, 196, 200}, {0, 8, 90, 100}, 9},
        // Narrower than its borders: the sides shrink in proportion and the middle column goes.
        {{8, 100}, {0, 6, 6, 8}, {0, 8, 90, 100}, 6},
        {{200, 9}, {0, 12, 196, 200}, {0, 4, 4, 9}, 6},  // 8 + 10 over 9: halved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.x);
        stick->GetComponent<RectTransform>()->SetSizeDelta(c.size);
        const UiMesh& mesh = image->Mesh();
        ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>(4 * c.quads));
        // The first quad is the lower-left corner: its pixels and its part of the sprite.
        const Vector2 origin{-c.size.x * 0.5f, -c.size.y * 0.5f};
        EXPECT_NEAR(mesh.vertices[2].position.x - origin.x, c.xs[1], 1e-3f);
        EXPECT_NEAR(mesh.vertices[2].position.y - origin.y, c.ys[1], 1e-3f);
        EXPECT_NEAR(mesh.vertices[2].uv0.x, 12.0f / 32.0f, 1e-5f);
        EXPECT_NEAR(mesh.vertices[2].uv0.y, 8.0f / 32.0f, 1e-5f);
        // The last quad is the upper-right corner, ending at the rect's corner and the sprite's.
        const UiVertex& last = mesh.vertices[mesh.vertices.size() - 2];
        EXPECT_NEAR(last.position.x - origin.x, c.xs[3], 1e-3f);
        EXPECT_NEAR(last.position.y - origin.y, c.ys[3], 1e-3f);
        EXPECT_NEAR(last.uv0.x, 1.0f, 1e-5f);
        EXPECT_NEAR(last.uv0.y, 1.0f, 1e-5f);
        EXPECT_NEAR(mesh.vertices[mesh.vertices.size() - 4].position.x - origin.x, c.xs[2], 1e-3f);
    }
    // Without borders a sliced image is one quad.
    image->SetSprite(MakeSprite("Plain", {32, 32}));
    EXPECT_EQ(image->Mesh().vertices.size(), 4u);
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
