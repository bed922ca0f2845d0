#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaskPictures.h"
#include "engine/render/post/Volume.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/device/Display.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/window/SeaChartPicture.h"
#include "engine/window/tests/WindowTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using windowtest::WindowTest;

// Colours compared in bytes, one step of rounding apart at most.
::testing::AssertionResult Near(Color32 got, Color want, int tolerance = 2) {
    const Color32 w = Color32::FromColor(want);
    const int d = std::max({std::abs(got.r - w.r), std::abs(got.g - w.g), std::abs(got.b - w.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") want (" << int(w.r) << ", " << int(w.g) << ", " << int(w.b) << ")";
}

Canvas* MakeCanvas(int sortingOrder = 0) {
    Object* o = CreateUiObject("Canvas", nullptr);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    o->AddComponent<GraphicRaycaster>();
    Canvas::ForceUpdateCanvases();
    return canvas;
}

// A rect by its lower-left corner and size in screen pixels, under a full-screen parent.
RectTransform* Place(Object* parent, const char* name, Vector2 corner, Vector2 size) {
    Object* o = CreateUiObject(name, parent);
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(corner);
    rt->SetSizeDelta(size);
    return rt;
}

Image* Panel(Object* parent, const char* name, Vector2 corner, Vector2 size, Color color) {
    auto* image = Place(parent, name, corner, size)->GetObject().AddComponent<Image>();
    image->SetColor(color);
    return image;
}

std::shared_ptr<Material> Colored(Color c) {
    auto m = std::make_shared<Material>(nullptr, "Flat");
    m->SetMainColor(c);
    return m;
}

Camera* MakeCamera(Color background) {
    Object* o = Object::Create("Main Camera");
    o->SetTag("MainCamera");
    o->SetPosition({0, 0, -10});
    auto* camera = o->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(background);
    return camera;
}

TEST_F(WindowTest, ClearsToTheEmptyColourAndThenToTheMainCamerasBackground) {
    EXPECT_EQ(Display::Width(), windowtest::Width);
    EXPECT_EQ(Display::Height(), windowtest::Height);
    Frame();
    EXPECT_TRUE(Near(window->ReadPixel(10, 10), window::FrameRenderer::EmptyColor));
    MakeCamera({0.2f, 0.4f, 0.6f, 1.0f});
    Frame();
    for (auto [x, y] : {std::pair{0, 0}, {windowtest::Width - 1, windowtest::Height - 1}, {320, 180}}) {
        EXPECT_TRUE(Near(window->ReadPixel(x, y), {0.2f, 0.4f, 0.6f, 1.0f})) << x << ", " << y;
    }
}

TEST_F(WindowTest, InterfaceRectsSitWhereTheirRectsAreInCanvasOrderAndClippedByMasks) {
    const Color back{0.1f, 0.1f, 0.1f, 1.0f};
    Canvas* lower = MakeCanvas(0);
    Canvas* upper = MakeCanvas(10);
    Panel(&lower->GetObject(), "Backdrop", {0, 0}, {640, 360}, back);
    Image* button = Panel(&lower->GetObject(), "Button", {100, 50}, {120, 40}, {0.9f, 0.3f, 0.1f, 1});
    button->GetObject().AddComponent<Button>();
    // The upper canvas covers the left part of the button, whatever the creation order.
    Panel(&upper->GetObject(), "Cover", {60, 40}, {80, 60}, {0.2f, 0.8f, 0.3f, 1});
    // A mask 100 x 100 holds a child twice as wide: the child shows only inside it.
    Image* maskImage = Panel(&lower->GetObject(), "Mask", {400, 200}, {100, 100}, {0, 0, 1, 1});
    maskImage->GetObject().AddComponent<Mask>()->SetShowMaskGraphic(false);
    Panel(&maskImage->GetObject(), "Wide", {-50, 25}, {200, 50}, {1, 1, 0, 1});
    Frame();

    // The button in the colour its mesh carries (the model's tint included), at its rect's centre.
    const Vector2 centre = button->Rect()->ScreenCenter();
    const Color modelColour = button->Mesh().vertices.at(0).color;
    EXPECT_TRUE(Near(window->ReadPixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), modelColour));
    EXPECT_TRUE(Near(window->ReadPixel(215, 55), modelColour));            // inside its corner
    EXPECT_TRUE(Near(window->ReadPixel(225, 55), back));                   // just outside
    EXPECT_TRUE(Near(window->ReadPixel(110, 60), {0.2f, 0.8f, 0.3f, 1}));  // under the upper canvas
    // Masked: the child inside the mask, the backdrop beside it, the mask's own graphic hidden.
    EXPECT_TRUE(Near(window->ReadPixel(450, 250), {1, 1, 0, 1}));
    EXPECT_TRUE(Near(window->ReadPixel(380, 250), back));
    EXPECT_TRUE(Near(window->ReadPixel(520, 250), back));
    EXPECT_TRUE(Near(window->ReadPixel(450, 210), back));
}

TEST_F(WindowTest, TextPixelsLieInsideTheTextsRectInItsRichTextColours) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = Place(&canvas->GetObject(), "Label", {40, 200}, {400, 60});
    auto* text = rt->GetObject().AddComponent<Text>();
    text->SetFontSize(32);
    text->SetWrapping(false);
    text->SetColor(Color::White());
    text->SetText("Zaloguj <color=#FF0000>się</color> <u>teraz</u>");
    Frame();

    const Rect r = rt->ScreenRect();
    const window::RgbaImage frame = window->ReadFrame();
    int inside = 0, outside = 0, red = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(y) * frame.width + x) * 4];
            if (p[0] < 40 && p[1] < 40 && p[2] < 40) continue;  // background
            const float sx = x + 0.5f, sy = static_cast<float>(frame.height - 1 - y) + 0.5f;
            const bool in = sx >= r.x && sx <= r.x + r.width && sy >= r.y && sy <= r.y + r.height;
            (in ? inside : outside) += 1;
            if (in && p[0] > 200 && p[1] < 60 && p[2] < 60) ++red;
        }
    }
    EXPECT_GT(inside, 300) << "the text draws";
    EXPECT_EQ(outside, 0) << "no text pixel outside the rect";
    EXPECT_GT(red, 40) << "the coloured word is red";
    // The model's layout fits the rect it was drawn in.
    const TextLayout& layout = text->Layout();
    ASSERT_FALSE(layout.glyphs.empty());
    EXPECT_LE(layout.width, r.width);
    // The underline: a solid run below the last word's baseline.
    const ui::GlyphInfo& last = layout.glyphs.back();
    ASSERT_TRUE(last.underline);
    const Vector3 pen = rt->GetObject().TransformPoint({last.position.x, last.position.y, 0});
    const int ux = static_cast<int>(pen.x + last.advance * 0.5f);
    int underline = 0;
    for (int y = static_cast<int>(pen.y) - 8; y < static_cast<int>(pen.y); ++y) {
        const Color32 p = window->ReadPixel(ux, y);
        underline += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
    }
    EXPECT_GE(underline, 1);
}

TEST_F(WindowTest, TextsDrawnBeforeTheGlyphAtlasFillsUpMidFrameKeepTheirGlyphs) {
    Canvas* canvas = MakeCanvas();
    auto label = [&](const char* name, Vector2 corner, Vector2 size, float fontSize, const char* s) {
        auto* text = Place(&canvas->GetObject(), name, corner, size)->GetObject().AddComponent<Text>();
        text->SetFontSize(fontSize);
        text->SetWrapping(false);
        text->SetColor(Color::White());
        text->SetText(s);
        return text;
    };
    // A text before and one after a crowd of huge glyphs (beside the window, yet
    // looked up in the atlas), which fill the atlas more than once in a frame.
    label("Before", {20, 250}, {300, 60}, 40, "Przed");
    std::vector<Object*> crowd;
    const char* words[] = {"MWQB", "OGDH", "KNRU", "AVXZ"};
    for (int i = 0; i < 24; ++i)
        crowd.push_back(&label("Crowd", {2000, 0}, {1200, 300}, 256.0f - 4.0f * i, words[i % 4])->GetObject());
    label("After", {20, 100}, {300, 60}, 40, "Potem");
    // The picture of both texts with the crowd away.
    for (Object* o : crowd) o->SetActive(false);
    Frame();
    const std::vector<std::uint8_t> alone = window->ReadFrame().pixels;
    ASSERT_GT(std::count_if(alone.begin(), alone.end(), [](std::uint8_t b) { return b > 200; }), 600)
        << "the texts draw";

    for (Object* o : crowd) o->SetActive(true);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        const std::uint64_t startOvers = window->Renderer().AtlasStartOvers();
        Frame();
        ASSERT_GE(window->Renderer().AtlasStartOvers(), startOvers + 2) << "the crowd fills the atlas twice a frame";
        EXPECT_TRUE(window->ReadFrame().pixels == alone) << "both texts show the same pixels as without the crowd";
    }
}

TEST_F(WindowTest, WorldObjectsSitAtTheirProjectedPointsInTheirMaterialsColours) {
    Camera* camera = MakeCamera({0, 0, 0, 1});

    Object* hull = Object::Create("Hull");
    hull->SetPosition({-3, 1, 2});
    hull->AddComponent<MeshFilter>()->SetSharedMesh(MakeBoxMesh({1.5f, 1.5f, 1.5f}));
    hull->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored({0.1f, 0.8f, 0.2f, 1}));

    // A hull whose mesh is missing still shows, as a box in its kind's colour.
    Object* lost = Object::Create("LostHull");
    lost->SetPosition({3, -1, 0});
    lost->AddComponent<MeshFilter>();
    lost->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored({0.1f, 0.8f, 0.2f, 1}));

    Object* rope = Object::Create("Rope");
    auto* line = rope->AddComponent<LineRenderer>();
    line->SetSharedMaterial(Colored({1, 1, 1, 1}));
    const Vector3 ends[] = {{-4, -2.5f, 0}, {4, -2.5f, 0}};
    line->SetPositions(ends);
    line->Style().startWidth = line->Style().endWidth = 0.3f;
    line->Style().startColor = line->Style().endColor = Color{0.2f, 0.3f, 1.0f, 1};

    Object* flag = Object::Create("Flag");
    flag->SetPosition({0, 2.5f, 0});
    auto* sprite = flag->AddComponent<SpriteRenderer>();
    sprite->SetSharedMaterial(Colored({1, 1, 1, 1}));
    sprite->SetSprite(std::make_shared<engine::Sprite>("Flag", nullptr, RenderRect{0, 0, 100, 100}));
    sprite->SetColor({0.9f, 0.1f, 0.7f, 1});

    Frame();
    struct Case {
        const char* name;
        Vector3 world;
        Color colour;
    } cases[] = {
        {"mesh", hull->Position(), {0.1f, 0.8f, 0.2f, 1}},
        {"missing mesh", lost->Position(), window::FrameRenderer::FallbackColor(RendererKind::Mesh)},
        {"line", {1, -2.5f, 0}, {0.2f, 0.3f, 1.0f, 1}},
        {"sprite", flag->Position(), {0.9f, 0.1f, 0.7f, 1}},
    };
    for (const Case& c : cases) {
        const Vector3 s = camera->WorldToScreenPoint(c.world);
        EXPECT_TRUE(Near(window->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y)), c.colour)) << c.name;
    }
    // Between the objects: the camera's background.
    EXPECT_TRUE(Near(window->ReadPixel(320, 230), {0, 0, 0, 1}));
    // A mesh emptied on purpose shows nothing, not the missing asset's box.
    Object* ribbon = Object::Create("Ribbon");
    ribbon->SetPosition({0, 0.5f, 0});
    ribbon->AddComponent<MeshFilter>()->SetSharedMesh(std::make_shared<Mesh>());
    ribbon->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored({0.1f, 0.8f, 0.2f, 1}));
    Frame();
    const Vector3 r = camera->WorldToScreenPoint(ribbon->Position());
    EXPECT_TRUE(Near(window->ReadPixel(static_cast<int>(r.x), static_cast<int>(r.y)), {0, 0, 0, 1}));

    // Sorting: the later sorting order is drawn over the hull where they overlap.
    Object* decal = Object::Create("Decal");
    decal->SetPosition({-3, 1, 0});
    auto* over = decal->AddComponent<SpriteRenderer>();
    over->SetSharedMaterial(Colored({1, 1, 1, 1}));
    over->SetSprite(std::make_shared<engine::Sprite>("Decal", nullptr, RenderRect{0, 0, 40, 40}));
    over->SetColor({1, 0.5f, 0, 1});
    over->SetSortingOrder(5);
    Frame();
    const Vector3 s = camera->WorldToScreenPoint(decal->Position());
    EXPECT_TRUE(Near(window->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y)), {1, 0.5f, 0, 1}));
}

TEST_F(WindowTest, ASunShadesEachFaceOfAHullByItsTurnTowardsTheLightAndFogAndGradeTheWorld) {
    RenderSettings::ResetForTests();
    Camera* camera = MakeCamera({0, 0, 0, 1});
    // Looking down at a box from above and in front: its top and its front both show.
    camera->GetObject().SetPosition({0, 6, -8});
    camera->GetObject().SetRotation(Quaternion::Euler(35, 0, 0));
    Object* hull = Object::Create("Hull");
    hull->AddComponent<MeshFilter>()->SetSharedMesh(MakeBoxMesh({3, 3, 3}));
    hull->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored({0.8f, 0.6f, 0.4f, 1}));
    const Vector3 top = camera->WorldToScreenPoint({0, 1.5f, 0.3f});
    const Vector3 front = camera->WorldToScreenPoint({0, 0, -1.5f});
    auto pixel = [&](Vector3 s) { return window->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y)); };

    Frame();  // no light: both faces in the material's colour
    EXPECT_TRUE(Near(pixel(top), {0.8f, 0.6f, 0.4f, 1}));
    EXPECT_TRUE(Near(pixel(front), {0.8f, 0.6f, 0.4f, 1}));

    // The sun straight above: the top takes ambient and all of it, the front only ambient.
    Object* sun = Object::Create("Sun");
    sun->SetRotation(Quaternion::Euler(90, 0, 0));
    sun->AddComponent<Light>()->SetType(LightType::Directional);
    RenderSettings::SetAmbientMode(AmbientMode::Flat);
    RenderSettings::SetAmbientSkyColor({0.25f, 0.25f, 0.25f, 1});
    Frame();
    EXPECT_TRUE(Near(pixel(top), {0.8f * 1.25f, 0.6f * 1.25f, 0.4f * 1.25f, 1}));
    EXPECT_TRUE(Near(pixel(front), {0.8f * 0.25f, 0.6f * 0.25f, 0.4f * 0.25f, 1}));
    EXPECT_GT(pixel(top).r - pixel(front).r, 100) << "two visibly different shades";

    // Fog all the way: the hull in the fog's colour. Then a grade that drains the colour.
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    RenderSettings::SetFogStartDistance(0.0f);
    RenderSettings::SetFogEndDistance(1.0f);
    RenderSettings::SetFogColor({0.3f, 0.5f, 0.7f, 1});
    Frame();
    EXPECT_TRUE(Near(pixel(front), {0.3f, 0.5f, 0.7f, 1}));
    auto profile = std::make_shared<VolumeProfile>();
    profile->Add<ColorAdjustments>()->saturation.Override(-100.0f);
    Object::Create("Grade")->AddComponent<Volume>()->SetSharedProfile(profile);
    Frame();
    const float grey = 0.2126f * 0.3f + 0.7152f * 0.5f + 0.0722f * 0.7f;
    EXPECT_TRUE(Near(pixel(front), {grey, grey, grey, 1}));
    EXPECT_TRUE(Near(window->ReadPixel(2, 2), {0, 0, 0, 1}));  // the black background stays black
    RenderSettings::ResetForTests();
}

TEST_F(WindowTest, MaskPicturesMadeInCodeShapeSlicedImagesAndManyItemsDrawInFewBatches) {
    MaskPictures::Register("Test/Rounded", 32, 32, RoundedRectCoverage(32, 12.0f));
    const Color back{0.1f, 0.1f, 0.1f, 1.0f};
    Canvas* canvas = MakeCanvas();
    Panel(&canvas->GetObject(), "Backdrop", {0, 0}, {640, 360}, back);
    Image* card = Panel(&canvas->GetObject(), "Card", {100, 100}, {200, 120}, {0.9f, 0.7f, 0.2f, 1});
    card->SetSprite(MakeSprite("Test/Rounded", {32, 32}, {14, 14, 14, 14}));
    card->SetType(Image::Type::Sliced);
    // Sixty small rects and texts under one mask, then sixty more outside it.
    Image* maskImage = Panel(&canvas->GetObject(), "List", {400, 20}, {200, 320}, {0.2f, 0.2f, 0.3f, 1});
    maskImage->GetObject().AddComponent<Mask>();
    for (int i = 0; i < 120; ++i) {
        Object* parent = i < 60 ? &maskImage->GetObject() : &canvas->GetObject();
        // Inside the mask from its corner; outside it in rows above the card.
        const float y = i < 60 ? static_cast<float>(i / 6) * 15.0f : 230.0f + static_cast<float>((i - 60) / 6) * 12.0f;
        Panel(parent, "Row", {static_cast<float>(i % 6) * 30.0f, y}, {28, 12}, {0.5f, 0.5f, 0.5f, 1});
        auto* text =
            Place(parent, "Label", {static_cast<float>(i % 6) * 30.0f, 0}, {28, 12})->GetObject().AddComponent<Text>();
        text->SetFontSize(10);
        text->SetText("7");
    }
    Frame();
    // Its corners are cut round, its middle and the middles of its edges are solid.
    EXPECT_TRUE(Near(window->ReadPixel(101, 101), back));
    EXPECT_TRUE(Near(window->ReadPixel(298, 218), back));
    for (auto [x, y] : {std::pair{200, 160}, {101, 160}, {200, 101}, {298, 160}}) {
        EXPECT_TRUE(Near(window->ReadPixel(x, y), {0.9f, 0.7f, 0.2f, 1})) << x << ", " << y;
    }
    // Texts and rounded rects share the atlas's batch, plain rects have one without a
    // texture; the masked run takes the same two again, whatever the order of the items.
    EXPECT_GE(window->Renderer().Stats().uiItems, 240);
    EXPECT_LE(window->Renderer().Stats().drawCalls, 4);
    MaskPictures::ResetForTests();
}

TEST_F(WindowTest, HullsAndTheirBlendedPartsDrawInTwoBatchesWhateverTheirOrder) {
    MakeCamera({0, 0, 0, 1})->GetObject().SetPosition({0, 0, -40});
    auto box = MakeBoxMesh({0.8f, 0.8f, 0.8f});
    for (int i = 0; i < 50; ++i) {
        Object* ship = Object::Create("Ship");
        ship->SetPosition({static_cast<float>(i % 10) * 2.0f - 9.0f, static_cast<float>(i / 10) * 2.0f - 4.0f, 0});
        ship->AddComponent<MeshFilter>()->SetSharedMesh(box);
        ship->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored({0.6f, 0.4f, 0.2f, 1}));
        Object* sail = Object::Create("Sail", ship);
        sail->SetLocalPosition({0, 0, -0.6f});
        auto* sprite = sail->AddComponent<SpriteRenderer>();
        sprite->SetSharedMaterial(Colored({1, 1, 1, 1}));
        sprite->SetSprite(std::make_shared<engine::Sprite>("Sail", nullptr, RenderRect{0, 0, 40, 40}));
    }
    Frame();
    EXPECT_EQ(window->Renderer().Stats().worldRenderers, 100);
    EXPECT_EQ(window->Renderer().Stats().drawCalls, 2);
}

TEST_F(WindowTest, TranslucentColoursBlendOverWhatLiesBelowAndOpaqueOnesCoverIt) {
    const Color back{0.2f, 0.2f, 0.2f, 1};
    Camera* camera = MakeCamera(back);
    // World: an opaque hull, a half-clear sprite over part of it, an opaque sprite
    // over the background, and an opaque sprite over the half-clear one.
    const Color hullColour{0.9f, 0.8f, 0.1f, 1};
    Object* hull = Object::Create("Hull");
    hull->SetPosition({-3, 0, 1});
    hull->AddComponent<MeshFilter>()->SetSharedMesh(MakeBoxMesh({3, 3, 0.5f}));
    hull->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored(hullColour));
    auto sprite = [&](const char* name, Vector3 at, Color colour, int order) {
        Object* o = Object::Create(name);
        o->SetPosition(at);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSharedMaterial(Colored({1, 1, 1, 1}));
        r->SetSprite(std::make_shared<engine::Sprite>(name, nullptr, RenderRect{0, 0, 100, 100}));
        r->SetColor(colour);
        r->SetSortingOrder(order);
        return o;
    };
    const Color glassColour{0.1f, 0.3f, 0.9f, 0.5f}, flagColour{0.9f, 0.1f, 0.6f, 1};
    sprite("Glass", {-3.5f, 0, 0}, glassColour, 0);
    Object* flag = sprite("Flag", {3, 0, 0}, flagColour, 0);
    Object* patch = sprite("Patch", {-3.7f, 0.2f, -0.1f}, {0.2f, 0.9f, 0.3f, 1}, 1);
    patch->SetLocalScale({0.3f, 0.3f, 1});

    // Interface: an opaque backdrop, a half-clear pane over part of it, an opaque lid over part of the pane.
    Canvas* canvas = MakeCanvas();
    const Color backdrop{0.1f, 0.1f, 0.1f, 1}, pane{1, 0, 0, 0.5f}, lid{0, 0, 1, 1};
    Panel(&canvas->GetObject(), "Backdrop", {400, 20}, {200, 100}, backdrop);
    Panel(&canvas->GetObject(), "Pane", {450, 40}, {100, 60}, pane);
    Panel(&canvas->GetObject(), "Lid", {500, 50}, {30, 30}, lid);
    Frame();

    auto over = [](Color top, Color below) {
        return Color{top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
                     top.b * top.a + below.b * (1 - top.a), 1};
    };
    auto at = [&](Vector3 world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return window->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    struct Case {
        const char* name;
        Color32 pixel;
        Color want;
    } cases[] = {
        {"hull", at({-2, 1, 0}), hullColour},
        {"glass over the hull", at({-3.2f, 0, 0}), over(glassColour, hullColour)},
        {"opaque sprite", at(flag->Position()), flagColour},
        {"opaque sprite over the glass", at(patch->Position()), {0.2f, 0.9f, 0.3f, 1}},
        {"background", at({0, 2.5f, 0}), back},
        {"backdrop", window->ReadPixel(420, 30), backdrop},
        {"pane over the backdrop", window->ReadPixel(460, 50), over(pane, backdrop)},
        {"lid over the pane", window->ReadPixel(515, 65), lid},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(c.pixel, c.want)) << c.name;
}

TEST_F(WindowTest, AnUnchangedInterfaceIsSentAsGatheredAndEachChangeShowsInTheNextFrame) {
    const Color none = window::FrameRenderer::EmptyColor;
    Canvas* canvas = MakeCanvas();
    Object* holder = &Place(&canvas->GetObject(), "Holder", {0, 0}, {640, 360})->GetObject();
    Image* panel = Panel(holder, "Panel", {100, 100}, {40, 40}, {0.9f, 0.2f, 0.1f, 1});
    Panel(&canvas->GetObject(), "Other", {300, 100}, {40, 40}, {0.1f, 0.9f, 0.2f, 1});
    Frame();
    EXPECT_EQ(window->Renderer().Stats().uiItemsKept, 0);
    Frame();
    EXPECT_EQ(window->Renderer().Stats().uiItemsKept, window->Renderer().Stats().uiItems);
    EXPECT_TRUE(Near(window->ReadPixel(120, 120), {0.9f, 0.2f, 0.1f, 1}));

    // Each change, then where the panel shows and where it no longer does.
    struct Step {
        const char* name;
        std::function<void()> change;
        std::pair<int, int> shows, gone;
        Color colour;
    } steps[] = {
        {"its colour", [&] { panel->SetColor({0.1f, 0.2f, 0.9f, 1}); }, {120, 120}, {0, 0}, {0.1f, 0.2f, 0.9f, 1}},
        {"its own transform",
         [&] { panel->GetObject().SetLocalPosition(panel->GetObject().LocalPosition() + Vector3{0, 100, 0}); },
         {120, 220},
         {120, 120},
         {0.1f, 0.2f, 0.9f, 1}},
        {"its parent's transform",
         [&] { holder->SetLocalScale({2, 1, 1}); },
         {250, 220},
         {120, 220},
         {0.1f, 0.2f, 0.9f, 1}},
        {"hidden", [&] { panel->GetObject().SetActive(false); }, {0, 0}, {250, 220}, none},
    };
    for (const Step& step : steps) {
        step.change();
        Frame();
        EXPECT_TRUE(Near(window->ReadPixel(step.shows.first, step.shows.second), step.colour)) << step.name;
        EXPECT_TRUE(Near(window->ReadPixel(step.gone.first, step.gone.second), none)) << step.name;
        EXPECT_TRUE(Near(window->ReadPixel(320, 120), {0.1f, 0.9f, 0.2f, 1})) << step.name;  // the other one stays
        // And the frame after, unchanged, sends what this one gathered.
        Frame();
        EXPECT_EQ(window->Renderer().Stats().uiItemsKept, window->Renderer().Stats().uiItems) << step.name;
        EXPECT_TRUE(Near(window->ReadPixel(step.shows.first, step.shows.second), step.colour)) << step.name;
    }

    // A mask picture registered again under an image's sprite name shows in the next frame.
    MaskPictures::Register("Test/Kept", 8, 8, std::vector<std::uint8_t>(64, 255));
    Image* badge = Panel(&canvas->GetObject(), "Badge", {400, 100}, {40, 40}, {1, 1, 1, 1});
    badge->SetSprite(MakeSprite("Test/Kept", {8, 8}, {}));
    Frame();
    Frame();
    EXPECT_TRUE(Near(window->ReadPixel(420, 120), {1, 1, 1, 1}));
    MaskPictures::Register("Test/Kept", 8, 8, std::vector<std::uint8_t>(64, 0));
    Frame();
    EXPECT_TRUE(Near(window->ReadPixel(420, 120), none));
}

TEST_F(WindowTest, ParticlesDrawAroundTheirPositions) {
    Camera* camera = MakeCamera({0, 0, 0, 1});
    Object* o = Object::Create("Smoke");
    ParticleSystem* system = AddParticleSystem(*o);
    system->Main().simulationSpace = ParticleSimulationSpace::World;
    o->GetComponent<ParticleSystemRenderer>()->SetSharedMaterial(Colored({1, 1, 1, 1}));
    Particle p;
    p.position = {2, 2, 0};
    p.startSize3D = {0.8f, 0.8f, 0.8f};
    p.startColor = {255, 128, 0, 255};
    p.remainingLifetime = 100.0f;
    p.startLifetime = 100.0f;
    system->SetParticles(std::span<const Particle>(&p, 1));
    Draw();  // drawn as they are, without a simulation step
    const Vector3 s = camera->WorldToScreenPoint(p.position);
    EXPECT_TRUE(
        Near(window->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y)), Color32{255, 128, 0, 255}.ToColor()));
}

// With colour over lifetime on, a particle is drawn in its faded colour: a
// newborn spark of a fade-in is not seen, one at full strength is.
TEST_F(WindowTest, ParticlesDrawInTheirColourOverLifetime) {
    Camera* camera = MakeCamera({0, 0, 0, 1});
    Object* o = Object::Create("Sparks");
    ParticleSystem* system = AddParticleSystem(*o);
    system->Main().simulationSpace = ParticleSimulationSpace::World;
    system->ColorOverLifetime().enabled = true;
    system->ColorOverLifetime().color = Gradient({{Color{1, 1, 1}, 0.0f}}, {{0.0f, 0.0f}, {1.0f, 0.5f}});
    o->GetComponent<ParticleSystemRenderer>()->SetSharedMaterial(Colored({1, 1, 1, 1}));
    Particle born, grown;
    born.position = {-2, 2, 0};
    grown.position = {2, 2, 0};
    for (Particle* p : {&born, &grown}) {
        p->startSize3D = {0.8f, 0.8f, 0.8f};
        p->startColor = {255, 128, 0, 255};
        p->startLifetime = 10.0f;
    }
    born.remainingLifetime = 10.0f;
    grown.remainingLifetime = 5.0f;
    const Particle both[] = {born, grown};
    system->SetParticles(both);
    Draw();
    auto pixel = [&](const Particle& p) {
        const Vector3 s = camera->WorldToScreenPoint(p.position);
        return window->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    EXPECT_TRUE(Near(pixel(born), window::FrameRenderer::EmptyColor));
    EXPECT_TRUE(Near(pixel(grown), Color32{255, 128, 0, 255}.ToColor()));
}

TEST_F(WindowTest, ASeaChartPaintsItsRoomsByTheirStatesAndRepaintsOnlyWhenTheyChange) {
    const Color sea{0.1f, 0.3f, 0.5f, 1.0f};
    Canvas* canvas = MakeCanvas();
    auto* chart = Place(&canvas->GetObject(), "Chart", {100, 40}, {300, 300})->GetObject().AddComponent<RawImage>();
    chart->SetColor(sea);
    auto material = std::make_shared<Material>(nullptr, "Chart");
    const std::vector<Vector4> rects{{0.1f, 0.1f, 0.4f, 0.4f}, {0.6f, 0.6f, 0.9f, 0.9f}};
    material->SetVectorArray("_RoomRect", rects);
    material->SetFloat("_RoomCount", 2.0f);
    material->SetVectorArray("_RoomState", std::vector<Vector4>{{0, 0, 0, 0}, {1, 0, 0, 0}});
    chart->SetMaterial(material);
    Frame();

    // A room's pixel by its chart fraction: the chart spans 300 pixels from (100, 40).
    auto at = [&](float u, float v) {
        return window->ReadPixel(100 + static_cast<int>(u * 300.0f), 40 + static_cast<int>(v * 300.0f));
    };
    const Color open = window::SeaChartPicture::RoomFill(sea, false, false);
    const Color locked = window::SeaChartPicture::RoomFill(sea, true, false);
    EXPECT_TRUE(Near(at(0.5f, 0.5f), sea));         // between the rooms
    EXPECT_TRUE(Near(at(0.05f, 0.95f), sea));       // beside them
    EXPECT_TRUE(Near(at(0.25f, 0.25f), open, 3));   // the open room
    // The locked room: darker than the open one, in its fill or its hatching.
    int lockedFill = 0, hatched = 0;
    for (int k = 0; k < 12; ++k) {
        const Color32 p = at(0.7f + 0.01f * static_cast<float>(k), 0.75f);
        EXPECT_LT(p.r + p.g + p.b, Color32::FromColor(open).r + Color32::FromColor(open).g + Color32::FromColor(open).b);
        if (Near(p, locked, 3)) ++lockedFill;
        else ++hatched;
    }
    EXPECT_GT(lockedFill, 0);
    EXPECT_GT(hatched, 0);
    const std::uint64_t painted = window->Renderer().ChartPaints();
    Frame();
    EXPECT_EQ(window->Renderer().ChartPaints(), painted);  // same values, same picture

    // The first room goes current and live, the second unreleased: the next frame shows it.
    material->SetVectorArray("_RoomState", std::vector<Vector4>{{0, 0, 1, 1}, {0, 1, 0, 0}});
    Frame();
    EXPECT_EQ(window->Renderer().ChartPaints(), painted + 1);
    EXPECT_TRUE(Near(at(0.25f, 0.25f), open, 3));
    EXPECT_TRUE(Near(at(0.1f + 0.5f / 300.0f, 0.25f), window::SeaChartPicture::CurrentEdge, 3));  // its gold edge
    EXPECT_TRUE(Near(at(0.4f - 0.3f * 0.12f, 0.4f - 0.3f * 0.12f), window::SeaChartPicture::LiveMark, 3));
    EXPECT_TRUE(Near(at(0.75f, 0.75f), window::SeaChartPicture::RoomFill(sea, false, true), 3));
    // A raw image without chart values keeps its plain colour.
    chart->SetMaterial(nullptr);
    Frame();
    EXPECT_TRUE(Near(at(0.25f, 0.25f), sea));
}

// A chart material with one room in a corner, the given margin and compass rose.
std::shared_ptr<Material> RoseChart(float margin, Vector4 rose) {
    auto material = std::make_shared<Material>(nullptr, "Chart");
    material->SetVectorArray("_RoomRect", std::vector<Vector4>{{0.0f, 0.0f, 0.1f, 0.1f}});
    material->SetFloat("_RoomCount", 1.0f);
    material->SetFloat("_Margin", margin);
    material->SetVector("_Rose", rose);
    return material;
}

TEST(SeaChartPictureTest, TheRoseIsPaintedAtItsPlaceThroughTheMarginNorthRedAndOnlyWhenShown) {
    const Color sea{0.1f, 0.3f, 0.5f, 1.0f};
    // Margin 1/16 and the rose at (0.5, 0.25): its centre is the texel corner (256, 144).
    constexpr float Margin = 0.0625f;
    constexpr int Cx = 256, Cy = 144;
    std::vector<float> key;
    std::vector<std::uint8_t> pixels;
    auto texel = [&](int dx, int dy) {
        const std::uint8_t* p =
            pixels.data() + (static_cast<std::size_t>(Cy + dy) * window::SeaChartPicture::Size + Cx + dx) * 4;
        return Color32{p[0], p[1], p[2], p[3]};
    };
    window::SeaChartPicture::Key(*RoseChart(Margin, {0.5f, 0.25f, 1.0f, 0.0f}), sea, key);
    window::SeaChartPicture::Paint(key, pixels);
    struct Case {
        int dx, dy;
        Color want;
    };
    // Texel (Cx + dx, Cy + dy); each point's counter-clockwise half is light, its other half dark.
    using P = window::SeaChartPicture;
    const Case shown[] = {
        // The north point, red on both sides.
        {0, 14, P::RoseNorth},
        {-1, 14, P::RoseNorth},
        // South, east, west and north-east.
        {0, -15, P::RoseLight},
        {-1, -15, P::RoseDark},
        {14, 0, P::RoseLight},
        {14, -1, P::RoseDark},
        {-15, -1, P::RoseLight},
        {-15, 0, P::RoseDark},
        {6, 5, P::RoseDark},
        {5, 6, P::RoseLight},
        // Past the points.
        {0, 30, sea},
        {20, 20, sea},
        {-30, 0, sea},
    };
    for (const Case& c : shown) EXPECT_TRUE(Near(texel(c.dx, c.dy), c.want)) << c.dx << ", " << c.dy;

    // Hidden: only sea there, and the same picture wherever the hidden rose was left.
    std::vector<float> hidden, hiddenElsewhere;
    window::SeaChartPicture::Key(*RoseChart(Margin, {0.5f, 0.25f, 0.0f, 0.0f}), sea, hidden);
    window::SeaChartPicture::Key(*RoseChart(Margin, {0.2f, 0.7f, 0.0f, 0.0f}), sea, hiddenElsewhere);
    EXPECT_EQ(hidden, hiddenElsewhere);
    EXPECT_NE(hidden, key);
    window::SeaChartPicture::Paint(hidden, pixels);
    for (const Case& c : shown) EXPECT_TRUE(Near(texel(c.dx, c.dy), sea)) << c.dx << ", " << c.dy;

    // The ship is not in the picture: where it sails the key stays the same.
    auto sailing = RoseChart(Margin, {0.5f, 0.25f, 1.0f, 0.0f});
    sailing->SetFloat("_PlayerOn", 1.0f);
    sailing->SetVector("_Player", {0.3f, 0.3f, 1.0f, 0.0f});
    std::vector<float> sailed;
    window::SeaChartPicture::Key(*sailing, sea, sailed);
    EXPECT_EQ(sailed, key);
}

// The minimap puts the rose at the centre of the one room it shows: there it
// is sized to the room, elsewhere it keeps its full size.
TEST(SeaChartPictureTest, TheRoseInsideARoomIsSizedToTheSmallestRoomAroundIt) {
    using P = window::SeaChartPicture;
    // Rooms as (x0, y0, x1, y1) chart fractions: a large one, a small one inside it, one far off.
    const float rects[] = {0.0f, 0.0f, 0.8f, 0.8f, 0.2f, 0.2f, 0.45f, 0.5f, 0.9f, 0.9f, 1.0f, 1.0f};
    struct Case {
        float u, v, margin, want;
    };
    const Case cases[] = {
        {0.85f, 0.1f, 0.0f, 1.0f},                                  // in no room
        {0.7f, 0.7f, 0.0f, 1.0f},                                   // the large room: capped at full size
        {0.3f, 0.3f, 0.0f, P::RoseRoomShare * 0.25f * 512 / 24},    // the small room, its shorter side 0.25
        {0.3f, 0.3f, 0.1f, P::RoseRoomShare * 0.25f * 0.8f * 512 / 24},  // the same through a margin of 0.1
        {0.95f, 0.95f, 0.0f, P::RoseMinScale},                       // a room too small: the least scale
    };
    for (const Case& c : cases)
        EXPECT_NEAR(P::RoseScale(c.u, c.v, rects, 3, c.margin), c.want, 1e-4f) << c.u << ", " << c.v;

    // Painted: the north point of a rose at the centre of a room of 0.25 (128 texels) reaches
    // 0.1 x 128 = 12.8 texels, so texel 8 above the centre is red and texel 16, which a
    // full-size rose covers, is the room.
    auto material = std::make_shared<Material>(nullptr, "Chart");
    material->SetVectorArray("_RoomRect", std::vector<Vector4>{{0.375f, 0.375f, 0.625f, 0.625f}});
    material->SetFloat("_RoomCount", 1.0f);
    material->SetVector("_Rose", {0.5f, 0.5f, 1.0f, 0.0f});
    std::vector<float> key;
    std::vector<std::uint8_t> pixels;
    const Color sea{0.1f, 0.3f, 0.5f, 1.0f};
    P::Key(*material, sea, key);
    P::Paint(key, pixels);
    auto texel = [&](int dy) {
        const std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(256 + dy) * P::Size + 256) * 4;
        return Color32{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(Near(texel(8), P::RoseNorth));
    EXPECT_TRUE(Near(texel(16), P::RoomFill(sea, false, false)));
}

TEST(SeaChartPictureTest, TheShipMarkerIsCutToTheShownPartOfThePicture) {
    auto material = RoseChart(0.0f, {0.5f, 0.5f, 0.0f, 0.0f});
    window::SeaChartPicture::Marker marker;
    EXPECT_FALSE(window::SeaChartPicture::ShipMarker(*material, {0, 0}, {1, 1}, marker));  // no "_PlayerOn"
    material->SetFloat("_PlayerOn", 1.0f);
    material->SetVector("_Player", {0.5f, 0.5f, 0.0f, 0.0f});
    EXPECT_FALSE(window::SeaChartPicture::ShipMarker(*material, {0, 0}, {1, 1}, marker));  // no heading
    struct Case {
        Vector4 player;
        Vector2 lo, hi;
        int corners;  // of all four polygons together
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.0f, 1.0f}, {0, 0}, {1, 1}, 12},              // whole: four triangles
        {{0.99f, 0.5f, 1.0f, 0.0f}, {0, 0}, {1, 1}, 16},             // its tip past the right edge: each cut once
        {{0.2f, 0.35f, 0.0f, 1.0f}, {0.1f, 0.1f}, {0.3f, 0.3f}, 0},  // wholly above the shown part
    };
    for (const Case& c : cases) {
        material->SetVector("_Player", c.player);
        ASSERT_TRUE(window::SeaChartPicture::ShipMarker(*material, c.lo, c.hi, marker));
        int corners = 0;
        for (const auto& polygon : marker) {
            corners += polygon.count;
            for (int i = 0; i < polygon.count; ++i) {
                const Vector2 p = polygon.points[static_cast<std::size_t>(i)];
                EXPECT_TRUE(p.x >= c.lo.x - 1e-6f && p.x <= c.hi.x + 1e-6f && p.y >= c.lo.y - 1e-6f &&
                            p.y <= c.hi.y + 1e-6f)
                    << p.x << ", " << p.y;
            }
        }
        EXPECT_EQ(corners, c.corners) << c.player.x << ", " << c.player.y;
    }
}

TEST_F(WindowTest, TheShipMarkerDrawsOverTheChartAtTheShipPointingAlongItsHeadingWithoutARepaint) {
    const Color sea{0.1f, 0.3f, 0.5f, 1.0f};
    Canvas* canvas = MakeCanvas();
    auto* chart = Place(&canvas->GetObject(), "Chart", {100, 40}, {300, 300})->GetObject().AddComponent<RawImage>();
    chart->SetColor(sea);
    auto material = RoseChart(0.0f, {0.0f, 0.0f, 0.0f, 0.0f});
    chart->SetMaterial(material);
    Frame();
    const std::uint64_t painted = window->Renderer().ChartPaints();
    // The window pixel a few pixels from the ship along its heading (ahead > 0) or against it.
    auto along = [&](Vector4 player, float ahead) {
        const float length = std::sqrt(player.z * player.z + player.w * player.w);
        const float x = 100.0f + player.x * 300.0f + player.z / length * ahead;
        const float y = 40.0f + player.y * 300.0f + player.w / length * ahead;
        return window->ReadPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    };
    const Vector4 ships[] = {
        {0.5f, 0.5f, 1.0f, 0.0f},    // east
        {0.3f, 0.6f, 0.0f, 2.0f},    // north, the heading not of unit length
        {0.7f, 0.3f, -0.6f, -0.8f},  // south-west
    };
    for (const Vector4& ship : ships) {
        material->SetFloat("_PlayerOn", 1.0f);
        material->SetVector("_Player", ship);
        Frame();
        EXPECT_TRUE(Near(along(ship, 4.0f), window::SeaChartPicture::MarkerFill)) << ship.x << ", " << ship.y;
        EXPECT_TRUE(Near(along(ship, -7.0f), sea)) << ship.x << ", " << ship.y;
        EXPECT_TRUE(Near(along(ship, 20.0f), sea)) << ship.x << ", " << ship.y;
        material->SetFloat("_PlayerOn", 0.0f);
        Frame();
        EXPECT_TRUE(Near(along(ship, 4.0f), sea)) << ship.x << ", " << ship.y;
    }
    // At the chart's right edge the marker stops at the image.
    material->SetFloat("_PlayerOn", 1.0f);
    material->SetVector("_Player", {0.995f, 0.5f, 1.0f, 0.0f});
    Frame();
    EXPECT_TRUE(Near(window->ReadPixel(398, 190), window::SeaChartPicture::MarkerFill));
    EXPECT_TRUE(Near(window->ReadPixel(402, 190), window::FrameRenderer::EmptyColor));
    // The ship sailed and the marker came and went: the picture was never painted again.
    EXPECT_EQ(window->Renderer().ChartPaints(), painted);
}

// Records what the game's hover outline records: the hovered renderers into a
// one-channel mask, then the outline composite from the mask over the picture.
class OutlineFeature : public RendererFeature {
public:
    class Pass : public RenderPass {
    public:
        explicit Pass(OutlineFeature& f) : _f(f) {}
        void RecordRenderGraph(RenderGraph& graph, const CameraFrame&) override {
            const TextureDesc target = graph.Describe(graph.ActiveColorTexture());
            TextureDesc desc;
            desc.name = "_Mask";
            desc.width = target.width;
            desc.height = target.height;
            desc.format = GraphicsFormat::R8_UNorm;
            desc.filter = FilterMode::Point;
            const TextureHandle mask = graph.CreateTexture(desc);
            auto maskPass = graph.AddRasterPass("Mask");
            maskPass.SetRenderAttachment(mask);
            maskPass.SetRenderFunc([targets = _f.targets](RasterCommandBuffer& cmd) {
                cmd.ClearRenderTarget(Color::Clear());
                for (Renderer* r : targets) cmd.DrawRenderer(*r, 0, nullptr, 0);
            });
            auto composite = graph.AddRasterPass("Composite");
            composite.UseTexture(mask);
            composite.SetRenderAttachment(graph.ActiveColorTexture());
            composite.SetRenderFunc([material = _f.composite, mask](RasterCommandBuffer& cmd) {
                cmd.DrawFullScreen(mask, {1, 1, 0, 0}, material, 0);
            });
        }

    private:
        OutlineFeature& _f;
    };
    void AddRenderPasses(CameraFrame& frame) override {
        if (!targets.empty()) frame.EnqueuePass(&_pass);
    }
    std::vector<Renderer*> targets;
    std::shared_ptr<Material> composite;

private:
    Pass _pass{*this};
};

TEST_F(WindowTest, AHoveredShipHasItsOutlineAroundItAndAnUnhoveredOneNone) {
    struct PipelineReset {
        ~PipelineReset() { RenderPipeline::ResetForTests(); }
    } reset;
    Camera* camera = MakeCamera({0, 0, 0, 1});
    const Color hull{0.1f, 0.4f, 0.8f, 1};
    auto ship = [&](const char* name, float x) {
        Object* o = Object::Create(name);
        o->SetPosition({x, 0, 0});
        o->AddComponent<MeshFilter>()->SetSharedMesh(MakeBoxMesh({1.5f, 1.5f, 1.5f}));
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(Colored(hull));
        return r;
    };
    MeshRenderer* hovered = ship("Hovered", -3);
    MeshRenderer* other = ship("Other", 3);
    const Color outline{1.0f, 0.93f, 0.62f, 1};
    const Color muted{0.7f, 0.72f, 0.75f, 1};
    auto feature = std::make_shared<OutlineFeature>();
    feature->composite = std::make_shared<Material>(
        Shader::Register("Test/OutlineComposite", {{"_OutlineRect", ShaderPropertyType::Vector, {0, 0, 1, 1}},
                                                   {"_OutlineWidth", ShaderPropertyType::Float, {3, 0, 0, 0}},
                                                   {"_OutlineMuted", ShaderPropertyType::Float, {}},
                                                   {"_OutlineColor", ShaderPropertyType::Color, {outline.r, outline.g, outline.b, outline.a}},
                                                   {"_OutlineMutedColor", ShaderPropertyType::Color, {muted.r, muted.g, muted.b, muted.a}}}));
    auto asset = std::make_shared<RenderPipelineAsset>();
    asset->AddRendererFeature(feature);
    RenderPipeline::SetActiveAsset(asset);

    // The pixels in a ship's row from its centre outwards: its hull, then what lies past its right edge.
    auto pastEdge = [&](Renderer* r, int beyond) {
        const Vector3 c = camera->WorldToScreenPoint(r->GetObject().Position());
        const int y = static_cast<int>(c.y);
        int x = static_cast<int>(c.x);
        while (x < windowtest::Width - 1 && Near(window->ReadPixel(x, y), hull, 8)) ++x;
        return window->ReadPixel(std::min(windowtest::Width - 1, x + beyond), y);
    };
    struct Case {
        const char* what;
        bool hover, mute;
        Color around;  // just past the hovered ship's edge
    } cases[] = {
        {"nothing hovered", false, false, {0, 0, 0, 1}},
        {"hovered", true, false, outline},
        {"hovered, muted", true, true, muted},
    };
    for (const Case& c : cases) {
        feature->targets = c.hover ? std::vector<Renderer*>{hovered} : std::vector<Renderer*>{};
        feature->composite->SetFloat("_OutlineMuted", c.mute ? 1.0f : 0.0f);
        Frame();
        EXPECT_TRUE(Near(pastEdge(hovered, 1), c.around, 6)) << c.what;
        EXPECT_TRUE(Near(pastEdge(hovered, 8), {0, 0, 0, 1})) << c.what;  // past the outline's width
        EXPECT_TRUE(Near(pastEdge(other, 1), {0, 0, 0, 1})) << c.what;
        // The hull itself keeps its colour.
        const Vector3 centre = camera->WorldToScreenPoint(hovered->GetObject().Position());
        EXPECT_TRUE(Near(window->ReadPixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), hull, 8)) << c.what;
    }
}

TEST_F(WindowTest, ScreenshotWritesTheFrameAsPng) {
    Canvas* canvas = MakeCanvas();
    Panel(&canvas->GetObject(), "Marker", {0, 0}, {20, 10}, {1, 0, 0, 1});
    Frame();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qelt-window-shot-" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(window->SaveScreenshot(path));
    window::RgbaImage png;
    ASSERT_TRUE(window::ReadPng(path, png));
    std::filesystem::remove(path);
    ASSERT_EQ(png.width, windowtest::Width);
    ASSERT_EQ(png.height, windowtest::Height);
    // Rows run top down in the file: the marker is in the last rows, on the left.
    auto at = [&](int x, int yFromTop) {
        const std::uint8_t* p = &png.pixels[(static_cast<std::size_t>(yFromTop) * png.width + x) * 4];
        return Color32{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(Near(at(5, windowtest::Height - 3), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(at(5, 3), window::FrameRenderer::EmptyColor));
    EXPECT_TRUE(Near(at(30, windowtest::Height - 3), window::FrameRenderer::EmptyColor));
}

}  // namespace

namespace {
// A bent strip of quads whose faces share their vertices, with colours fading
// along it; or the same triangles with a vertex of its own for every corner.
std::shared_ptr<Mesh> BentStrip(bool shared) {
    std::vector<Vector3> points;
    std::vector<Color> colours;
    for (int i = 0; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f;
        const float x = -4.0f + 8.0f * t, y = 1.5f * std::sin(3.0f * t), z = 2.0f * t * t;
        points.push_back({x, y - 0.6f, z});
        points.push_back({x, y + 0.6f, z + 0.3f * t});
        colours.push_back({1.0f, 0.9f - 0.5f * t, 0.3f + 0.6f * t, 1.0f - 0.6f * t});
        colours.push_back({0.8f, 0.9f - 0.5f * t, 0.3f + 0.6f * t, 1.0f - 0.6f * t});
    }
    auto mesh = std::make_shared<Mesh>("Strip");
    if (shared) {
        mesh->SetVertices(points);
        mesh->SetColors(colours);
        mesh->SetQuadStrip(12);
        return mesh;
    }
    std::vector<Vector3> own;
    std::vector<Color> ownColours;
    std::vector<int> triangles;
    for (int k = 0; k < 12; ++k) {
        for (int i : {2 * k, 2 * k + 2, 2 * k + 1, 2 * k + 1, 2 * k + 2, 2 * k + 3}) {
            triangles.push_back(static_cast<int>(own.size()));
            own.push_back(points[static_cast<std::size_t>(i)]);
            ownColours.push_back(colours[static_cast<std::size_t>(i)]);
        }
    }
    mesh->SetVertices(own);
    mesh->SetColors(ownColours);
    mesh->SetTriangles(triangles);
    return mesh;
}
}  // namespace

// The corners a mesh's faces share are sent once: the picture is the one the
// same triangles give with a vertex of their own for every corner, to the
// byte, unlit and under a sun with fog, alone and after a sprite in the same batch.
TEST_F(WindowTest, AMeshWhoseFacesShareVerticesDrawsAsOneWithAVertexForEveryCorner) {
    RenderSettings::ResetForTests();
    Camera* camera = MakeCamera({0.1f, 0.2f, 0.3f, 1});
    camera->GetObject().SetPosition({0, 2, -9});
    camera->GetObject().SetRotation(Quaternion::Euler(12, 0, 0));
    Object* strip = Object::Create("Strip");
    strip->SetRotation(Quaternion::Euler(10, 20, 5));
    auto* filter = strip->AddComponent<MeshFilter>();
    strip->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored({0.9f, 0.8f, 1.0f, 1}));
    Object* decal = Object::Create("Decal");
    decal->SetPosition({-3, -2, 1});
    auto* sprite = decal->AddComponent<SpriteRenderer>();
    sprite->SetSharedMaterial(Colored({0.2f, 0.9f, 0.4f, 0.7f}));
    sprite->SetSprite(std::make_shared<engine::Sprite>("Decal", nullptr, RenderRect{0, 0, 100, 100}));
    Object* sun = nullptr;
    auto picture = [&](bool shared) {
        filter->SetSharedMesh(BentStrip(shared));
        Frame();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < windowtest::Height; y += 3) {
            for (int x = 0; x < windowtest::Width; x += 3) {
                const Color32 c = window->ReadPixel(x, y);
                pixels.push_back(std::uint32_t{c.r} | std::uint32_t{c.g} << 8 | std::uint32_t{c.b} << 16);
            }
        }
        return pixels;
    };
    for (int lit = 0; lit < 2; ++lit) {
        for (const bool withSprite : {false, true}) {
            decal->SetActive(withSprite);
            const std::vector<std::uint32_t> shared = picture(true);
            const int drawCalls = window->Renderer().Stats().drawCalls;
            const std::vector<std::uint32_t> own = picture(false);
            EXPECT_EQ(drawCalls, window->Renderer().Stats().drawCalls);
            EXPECT_TRUE(shared == own) << "lit " << lit << ", sprite " << withSprite;
            // The strip covers a good part of the picture (its corner is the background).
            EXPECT_GT(std::count_if(shared.begin(), shared.end(), [&](std::uint32_t c) { return c != shared.front(); }),
                      500);
        }
        if (!sun) {
            sun = Object::Create("Sun");
            sun->SetRotation(Quaternion::Euler(50, -30, 0));
            sun->AddComponent<Light>()->SetType(LightType::Directional);
            RenderSettings::SetFog(true);
            RenderSettings::SetFogMode(FogMode::Linear);
            RenderSettings::SetFogStartDistance(5.0f);
            RenderSettings::SetFogEndDistance(20.0f);
        }
    }
    RenderSettings::ResetForTests();
}
