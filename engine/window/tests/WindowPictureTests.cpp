// The picture of a fixed busy frame stays what it was while the drawing is
// reorganised: overlapping interface items of the atlas, of a picture file and
// plain, texts (one outlined), a masked list, two canvases, and ships with
// sails, wakes and smoke under a sun and haze. The frame is kept as the mean
// colour of each 20 x 20 pixel block: a swapped overlap or a lost item moves a
// block by far more than the software renderer's rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaskPictures.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/window/PngFile.h"
#include "engine/window/tests/WindowTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using windowtest::WindowTest;

// Divides the 640 x 360 window without remainder: 32 columns by 18 rows, 576 blocks. Another value
// changes the length of the saved picture.
constexpr int Block = 20;

// Anchors and pivot at zero make the corner an offset from the parent's lower left corner, so the
// numbers in the scenes below read as plain pixel rectangles, counted bottom up.
RectTransform* Place(Object* parent, const char* name, Vector2 corner, Vector2 size) {
    Object* o = CreateUiObject(name, parent);
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(corner);
    rt->SetSizeDelta(size);
    return rt;
}

// Without a sprite the panel is a plain coloured rectangle. A sprite with a border is drawn
// sliced, so that its corners keep their size when the panel is larger than the sprite; one
// without a border keeps the image's default type.
Image* Panel(Object* parent, const char* name, Vector2 corner, Vector2 size, Color color, SpriteRef sprite = {}) {
    auto* image = Place(parent, name, corner, size)->GetObject().AddComponent<Image>();
    image->SetColor(color);
    if (sprite) {
        // The border has to be read before the move on the next line, which leaves the parameter
        // empty.
        const bool sliced = sprite->border != Vector4{};
        image->SetSprite(std::move(sprite));
        if (sliced) image->SetType(Image::Type::Sliced);
    }
    return image;
}

Text* Label(Object* parent, Vector2 corner, Vector2 size, const char* s, float fontSize, Color color) {
    auto* text = Place(parent, "Label", corner, size)->GetObject().AddComponent<Text>();
    text->SetFontSize(fontSize);
    // Keeps the text on one line whatever the width of its rectangle, so the layout does not
    // depend on where a line would break.
    text->SetWrapping(false);
    text->SetColor(color);
    text->SetText(s);
    return text;
}

// Each call makes a new material, so two objects of the same colour still hold separate ones.
std::shared_ptr<Material> Colored(Color c) {
    auto m = std::make_shared<Material>(nullptr, "Flat");
    m->SetMainColor(c);
    return m;
}

// Creates the 3D part of the frame. The fog settings are global and outlive the objects, so the
// caller resets RenderSettings before and after. The objects themselves are not returned; the
// fixture's TearDown destroys them.
void BuildWorld() {
    Object* sun = Object::Create("Sun");
    sun->SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>()->SetType(LightType::Directional);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    // Linear fog grows evenly between the two distances: none at 10, half at 35, full from 60 on.
    RenderSettings::SetFogStartDistance(10.0f);
    RenderSettings::SetFogEndDistance(60.0f);
    Object* cameraObject = Object::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->SetPosition({0, 8, -16});
    cameraObject->SetRotation(Quaternion::Euler(25, 0, 0));
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.1f, 0.25f, 0.4f, 1});

    // The six ships share this one mesh and the one sail sprite, while their materials are made
    // per ship.
    auto hullMesh = MakeBoxMesh({2, 1, 5});
    auto sail = std::make_shared<engine::Sprite>("Sail", nullptr, RenderRect{0, 0, 200, 300});
    const Color hulls[] = {{0.5f, 0.35f, 0.2f, 1}, {0.3f, 0.3f, 0.35f, 1}};
    for (int i = 0; i < 6; ++i) {
        Object* ship = Object::Create("Ship");
        // Three columns and two rows: i % 3 gives x of -7, 0 or 7 and i / 3, an integer division,
        // gives z of 0 or 12. Ship 5 stands at (7, 0, 12), turned by 125 degrees.
        ship->SetPosition({static_cast<float>(i % 3) * 7.0f - 7.0f, 0, static_cast<float>(i / 3) * 12.0f});
        ship->SetRotation(Quaternion::Euler(0, static_cast<float>(i) * 25.0f, 0));
        ship->AddComponent<MeshFilter>()->SetSharedMesh(hullMesh);
        ship->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored(hulls[i % 2]));
        Object* mast = Object::Create("Sail");
        // With false the sail does not keep its world placement; its local position then puts it 2
        // above the ship's origin, and it turns with the ship.
        mast->SetParent(ship, false);
        mast->SetLocalPosition({0, 2, 0});
        auto* sprite = mast->AddComponent<SpriteRenderer>();
        sprite->SetSprite(sail);
        sprite->SetSharedMaterial(Colored({1, 1, 1, 0.9f}));
        auto* wake = ship->AddComponent<LineRenderer>();
        wake->SetSharedMaterial(Colored({1, 1, 1, 1}));
        // The offsets are along the world's axes and do not follow the ship's turn. Ship 0 at (-7,
        // 0, 0) gets the points (-7, 0, -3), (-7, 0, -6) and (-7.5, 0, -9).
        const Vector3 p = ship->Position();
        const Vector3 points[] = {p - Vector3{0, 0, 3}, p - Vector3{0, 0, 6}, p - Vector3{0.5f, 0, 9}};
        wake->SetPositions(points);
        wake->Style().startWidth = 1.0f;
        wake->Style().endWidth = 0.2f;
    }
    Object* smoke = Object::Create("Smoke");
    ParticleSystem* system = AddParticleSystem(*smoke);
    system->Main().simulationSpace = ParticleSimulationSpace::World;
    smoke->GetComponent<ParticleSystemRenderer>()->SetSharedMaterial(Colored({1, 1, 1, 1}));
    std::vector<Particle> particles;
    // Particles are set at fixed places, so the comparison needs no random values for them: four
    // columns 1.5 apart from x = -2, three rows at heights 3, 4 and 5. Particle 7 is at (2.5, 4,
    // 2).
    for (int i = 0; i < 12; ++i) {
        Particle p;
        p.position = {static_cast<float>(i % 4) * 1.5f - 2.0f, 3.0f + static_cast<float>(i / 4), 2.0f};
        p.startSize3D = {1.2f, 1.2f, 1.2f};
        p.startColor = {200, 200, 200, 180};
        // Far longer than the two frames the test runs, so no particle expires before the picture
        // is read.
        p.remainingLifetime = p.startLifetime = 100.0f;
        particles.push_back(p);
    }
    system->SetParticles(particles);
}

// Creates the interface part of the frame. The order of the calls matters: items of one canvas are
// drawn in the order they were created, so moving a line changes which item covers which. Both
// sprites are used many times; Panel takes its own copy of the reference and leaves these intact.
void BuildInterface(const SpriteRef& rounded, const SpriteRef& checker) {
    Object* lower = CreateUiObject("Hud", nullptr);
    lower->AddComponent<Canvas>();
    // Overlaps in an order that alternates the three kinds of item.
    Panel(lower, "Plain", {20, 200}, {160, 100}, {0.8f, 0.2f, 0.2f, 0.9f});
    // Covers x 70 to 250 and y 230 to 330, so it lies over the upper right part of the plain
    // panel, and the picture and the label then lie over both.
    Panel(lower, "Card", {70, 230}, {180, 100}, {0.9f, 0.8f, 0.3f, 1}, rounded);
    Panel(lower, "Picture", {120, 180}, {80, 80}, {1, 1, 1, 1}, checker);
    Label(lower, {110, 240}, {140, 30}, "Overlap", 20, {0.1f, 0.1f, 0.1f, 1})->SetOutline({1, 1, 1, 1}, 1.0f);
    // Partly transparent and created after the label, so the text beneath has to show through it.
    Panel(lower, "Cover", {150, 235}, {30, 40}, {0.2f, 0.6f, 0.9f, 0.8f});
    Label(lower, {20, 300}, {200, 30}, "Oben: Żółw", 16, {1, 1, 1, 1});
    // A masked list: rows, icons and texts clipped to the list.
    Image* list = Panel(lower, "List", {420, 120}, {180, 150}, {0.15f, 0.15f, 0.2f, 0.95f});
    list->GetObject().AddComponent<Mask>();
    for (int i = 0; i < 9; ++i) {
        // The rows are children of the list and count from its lower left corner. Row 0 starts at
        // -10 and is cut at the bottom; row 8 starts at 134 and ends at 150, exactly the list's
        // top. Each row is 200 wide from x = -10, so it is cut on both sides of the 180 wide list
        // as well.
        const float y = static_cast<float>(i) * 18.0f - 10.0f;
        Panel(&list->GetObject(), "Row", {-10, y}, {200, 16}, {0.3f, 0.3f, 0.4f + 0.05f * i, 1});
        Panel(&list->GetObject(), "Icon", {4, y + 1}, {14, 14}, {1, 1, 1, 1}, i % 2 ? checker : rounded);
        Label(&list->GetObject(), {24, y}, {160, 16}, "Wiersz listy", 12, {0.9f, 0.9f, 0.9f, 1});
    }
    // A strip of small items side by side: plain, rounded and text alternating.
    for (int i = 0; i < 30; ++i) {
        // One item every 20 pixels, each 18 wide, leaves gaps of 2. The last, i = 29, starts at x
        // = 590 and is a text, since 29 % 3 is 2.
        const Vector2 at{10.0f + static_cast<float>(i) * 20.0f, 20.0f};
        if (i % 3 == 0) Panel(lower, "Dot", at, {18, 18}, {0.2f, 0.8f, 0.4f, 1});
        if (i % 3 == 1) Panel(lower, "Pill", at, {18, 18}, {0.8f, 0.4f, 0.8f, 1}, rounded);
        if (i % 3 == 2) Label(lower, at, {18, 18}, std::to_string(i).c_str(), 11, {1, 1, 0.6f, 1});
    }
    // A higher canvas over part of both.
    Object* upper = CreateUiObject("Popup", nullptr);
    // The order of 5 puts this canvas above the first one. Its panel covers x 220 to 460 and y 150
    // to 240, which reaches the card on the left and the list on the right, and its alpha of 0.7
    // lets them show through.
    upper->AddComponent<Canvas>()->SetSortingOrder(5);
    Panel(upper, "Popup", {220, 150}, {240, 90}, {0.05f, 0.05f, 0.05f, 0.7f}, rounded);
    Label(upper, {235, 175}, {220, 40}, "Nad wszystkim", 22, {1, 0.9f, 0.5f, 1});
}

// A picture file for the interface in a folder of its own: 16 x 16 texels in a
// 4 x 4 checker, light (240, 200, 60) where the cell's column and row (from
// the top) add up even, dark (40, 90, 60) elsewhere.
std::filesystem::path WriteChecker() {
    // The process id in the name keeps test processes running at the same time from sharing, or
    // removing, each other's folder. The caller has to remove the folder.
    const auto folder = std::filesystem::temp_directory_path() / ("qelt-window-picture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    window::RgbaImage checker;
    checker.width = checker.height = 16;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Integer division turns a texel into its cell: texel (5, 2) is in column 1, row 0, an
            // odd sum, so it is dark.
            const bool light = ((x / 4) + (y / 4)) % 2 == 0;
            checker.pixels.insert(checker.pixels.end(), {static_cast<std::uint8_t>(light ? 240 : 40),
                                                         static_cast<std::uint8_t>(light ? 200 : 90), 60, 255});
        }
    }
    // An EXPECT, because a fatal gtest assertion returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(window::WritePng((folder / "Checker.png").string(), checker));
    return folder;
}

// The mean colour of each block, three bytes per block, row by row from the bottom.
std::vector<int> BlockMeans(const window::RgbaImage& frame) {
    std::vector<int> means;
    // The frame's rows run top down, so the last row of blocks is the bottom of the picture and
    // comes first. With 360 rows by starts at 17, pixel rows 340 to 359. Pixels beyond the last
    // whole block would be left out.
    for (int by = frame.height / Block - 1; by >= 0; --by) {
        for (int bx = 0; bx < frame.width / Block; ++bx) {
            int sum[3] = {};
            for (int y = by * Block; y < (by + 1) * Block; ++y) {
                for (int x = bx * Block; x < (bx + 1) * Block; ++x) {
                    // Four bytes per pixel; the loop below adds up the first three and leaves out
                    // alpha.
                    const std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(y) * frame.width + x) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            }
            // Adding half the divisor rounds to the nearest whole number: a sum of 10300 gives
            // (10300 + 200) / 400 = 26, where plain division would give 25.
            for (int c = 0; c < 3; ++c) means.push_back((sum[c] + Block * Block / 2) / (Block * Block));
        }
    }
    return means;
}

// Writes two lower case digits per value, 26 as "1a", in the layout of the saved picture. Values
// have to be in 0 to 255, as the block means are: the buffer has room for two digits and the
// terminator.
std::string Hex(const std::vector<int>& bytes) {
    std::string s;
    char b[3];
    for (int v : bytes) {
        std::snprintf(b, sizeof b, "%02x", v);
        s += b;
    }
    return s;
}

// The frame as the renderer drew it before its batching changed (software
// renderer): half a row of blocks a line, from the bottom.
constexpr const char* BusyFrameMeans =
    "1a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a4066"
    "1a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a4066"
    "257f666b828f5a5288257f666b828f595288257f666b828f5c5489257f666b828f5c54892b84676b828f5c54882c8467"
    "6b828f5b53882a83676b828f5d55892b84676b828f5c54882b84676b828f5d55892b84676b828f5d55892045671a4066"
    "1a40661a40661a40661f44697d92a720456a1a40661a40661a40661a40661a40661a40661a40661a40661a406668819a"
    "1a40661a40661a40661a40661a40661a40661a40661a40661a40662d5072627b951a40661a40661a40661a40661a4066"
    "1a40661a40661a40661a40662e50739eadbc2a4d701a40661a40661a40661a40661a40661a40661a40661a406691a3b5"
    "1a40661a40661a40661a40661a40661a40661a40661a40661a406698a8b925496d1a40661a40661a40661a40661a4066"
    "1a40661a40661a40661a40661a4066335476b7c2cd3758791a40661a40661a40661a40661a40661a40661a40668ea0b2"
    "3d5d7d1a40661a40661a40661a40661a40661a40661a4066526e8a8fa1b21a40661a40661a40661a40661a40661a4066"
    "1a40661a40661a40661a40661a40661a406638597acad1d83253751a40661a40661a40661a40661a40661a4066748aa1"
    "6f869d1a40661a40661a40661a40661a40661a4066325375ccd2d92e50731a40661a40661a40661a40661a40661a4066"
    "1a40661a40661a40661a40661a40661a40661a4066657d96cad1d725496d1a40661a40661a40661a40661a40668094a8"
    "8094a81a40661a40661a40661a40667c7e6b5a5a775f5f7a5858755455724848694848694848694848691a40661a4066"
    "1a40661a40661a40661a40661a40661a40661a40661c40658b7a69654f392e3f50162f49162e47162e471f2b3a3b3d43"
    "314051162e47162e47162e47192c3e5a5a5f3b3b5659598155557e52537d4848764848764848764848761a40661a4066"
    "1a40661a40661a40661a40661a40661a40661a40661a40664d50538265485f4f3e131c26111c28111c28191e26222226"
    "232427141c26111c28111c281f1d1b292a2523233359598c5454895252884848824848824848824848821a40661a4066"
    "1a40661a40661a40661a40661a40661a406634603cdfbf3c39643ce4c23cbcb4ac1d2226282f302d3432222a2e4f4f48"
    "56554c2d312f222a2e222b2e17212c36363f23233456568d50518b4e4f8a4445854445854445854445851a40661a4066"
    "1a4066bb3438bb3438bb3438bb3438bb3438dfbf3c3f663cd9bc3c39643c7f92a53d403f373c36323834272e3053534b"
    "57564d3036332f3633343a352f3439292a2924243a5959a35454a15252a048489c48489c48489c48489c1a40661a4066"
    "1a4066bb3438bb3438c4543cd18042d1804239643ccab94d3a6f5edfbf3ca8a36d403c262b2b251d22292a2d2f3e3d3c"
    "3d3c3b23282d25282d2224271f22263738412525425959ae5454ad5353ac4848a94848a94848a94848a91a40661a4066"
    "1a4066bb3438bb3438d18042e6cc4cdac457cfb7594b8393509dcb43694be6cc4ce6cc4c80865925496c5e748a738596"
    "60768c47637e556d854c68832a4d6f7c7e8a5858b95c5cba5757b95454b84848b54848b54848b54848b51a40661a4066"
    "1a4066bb3438bb3438d18042e6cc4cddc655dfc859abb98179acabe2c951e6cc4ce6cc4c808659294b6e516a8362778c"
    "4f6982425f7b5069832a4c6f284b6e677aa840539b41549b3d509b3a4d9a3346993346993346993346991a40661a4066"
    "1a4066bb3438bb3438d18042e6cc4ce6cc4ce6cc4ce6cc4ce6cc4ce6cc4ce6cc4ce6cc4c8086591a40661a40661a4066"
    "1a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a4066"
    "1a40662b4e712a4d71848a61e8cf57e7cf56e6cc4ce6cc4ce6cc4ce6cc4ce6cc4ce6cc4c8086591a40661a40661a4066"
    "1a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a4066"
    "1a4066305275294c70486168828b69818861808659808659808659808659808659808659455e611a40661a40661a4066"
    "1a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a4066"
    "1a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a4066"
    "1a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a40661a4066";

// Builds the scene, reads one frame back and compares its block means with the saved ones. The
// image folder and the mask have to be set up before the frame is drawn, and the global state is
// put back before the first assertion.
TEST_F(WindowTest, ABusyFrameKeepsItsPicture) {
    if (std::string(window->GlRenderer()).find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "the saved picture is the software renderer's, not " << window->GlRenderer();
    const std::filesystem::path folder = WriteChecker();
    window->Renderer().SetImageFolder(folder.string());
    // Clears what an earlier test may have left in the global settings; it has to come before
    // BuildWorld, which sets the fog.
    RenderSettings::ResetForTests();
    MaskPictures::Register("Picture/Rounded", 32, 32, RoundedRectCoverage(32, 10.0f));
    BuildWorld();
    // The border of 12 on each side leaves 8 of the 32 texels in the middle to stretch.
    BuildInterface(MakeSprite("Picture/Rounded", {32, 32}, {12, 12, 12, 12}), MakeSprite("Checker", {16, 16}));
    Frame();
    Frame();  // the glyphs and masks are in the atlas since the first
    const window::RgbaImage frame = window->ReadFrame();
    // Cleaning up before the checks matters, since a failed ASSERT leaves the test at once and
    // would leave the folder and the global settings behind.
    std::filesystem::remove_all(folder);
    MaskPictures::ResetForTests();
    RenderSettings::ResetForTests();

    const std::vector<int> got = BlockMeans(frame);
    const std::string want = BusyFrameMeans;
    // Two digits per value: 576 blocks with 3 values each are 1728 numbers and 3456 digits. Equal
    // lengths also keep the substr calls below within the string.
    ASSERT_EQ(want.size(), got.size() * 2) << "the frame now reads:\n" << Hex(got);
    int worst = 0, block = -1;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int saved = std::stoi(want.substr(i * 2, 2), nullptr, 16);
        // A strict comparison keeps the first of several equally large differences. The block
        // stays -1 only if nothing differs, and then the check below passes without printing it.
        if (std::abs(saved - got[i]) > worst) {
            worst = std::abs(saved - got[i]);
            // Three values per block, so value 100 belongs to block 33, which with 32 columns is
            // column 1, row 1 from the bottom.
            block = static_cast<int>(i / 3);
        }
    }
    const int columns = frame.width / Block;
    EXPECT_LE(worst, 2) << "block " << block % columns << ", " << block / columns << " (from the bottom left) moved by "
                        << worst << "; the frame now reads:\n"
                        << Hex(got);
}

// Draws a single frame, unlike the test above, because what is checked is the first use of the
// picture together with new glyphs.
TEST_F(WindowTest, APictureDrawnBeforeNewGlyphsShowsItsTexelsInTheFirstFrame) {
    const std::filesystem::path folder = WriteChecker();
    window->Renderer().SetImageFolder(folder.string());
    Object* canvas = CreateUiObject("Hud", nullptr);
    canvas->AddComponent<Canvas>();
    // 80 x 80 pixels over the 16 x 16 texels: cells of 20 pixels; a text after it
    // puts glyphs never drawn before into the atlas in the same frame.
    Panel(canvas, "Picture", {100, 100}, {80, 80}, {1, 1, 1, 1}, MakeSprite("Checker", {16, 16}));
    // Has to come after the picture, so that its glyphs are added when the picture's item is
    // already there.
    Label(canvas, {200, 100}, {200, 30}, "Nowe znaki", 18, {1, 1, 1, 1});
    Frame();
    std::filesystem::remove_all(folder);
    // Rows run bottom up on the screen: the lowest 20 pixels are the checker's last row of cells.
    const Color32 dark{40, 90, 60, 255}, light{240, 200, 60, 255};
    // Each point is 10 pixels inside a cell, away from the edges where neighbouring colours could
    // mix. (110, 110) is in column 0 of the lowest row, row 3 from the top: an odd sum, so dark.
    // (170, 170) is column 3, row 0, dark as well; the other two have even sums and are light.
    for (auto [x, y, want] : {std::tuple{110, 110, dark}, {130, 110, light}, {110, 130, light}, {170, 170, dark}}) {
        const Color32 got = window->ReadPixel(x, y);
        // Compared exactly, without a tolerance: a white, opaque tint has to leave the file's
        // colours unchanged.
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
            << x << ", " << y << ": (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ")";
    }
}

}  // namespace
