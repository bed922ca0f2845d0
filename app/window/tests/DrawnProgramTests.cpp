// The program as its window draws it, read back as pixels under the software
// renderer: the login form with a typed e-mail, and the world's ships on the
// sea under the gameplay scene's sun, seen through the gameplay scene's own
// camera centred on the own ship.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/window/Window.h"
#include "engine/window/tests/WindowTestSupport.h"
#include "content/GameplayCamera.h"
#include "content/Scenes.h"
#include "input/CameraController.h"
#include "session/screens/LoginScreenController.h"
#include "testing/EndToEnd.h"
#include "ui/Loc.h"
#include "ui/UiTheme.h"
#include "world/SeaSurface.h"
#include "content/ShipModels.h"
#include "content/ShipParts.h"
#include "world/ShipDesignDatabase.h"

namespace {

using namespace engine;

// The window opens at this size, and the sampling loops and on-screen checks below use it as the
// frame's size in pixels.
constexpr int Width = 1280, Height = 720;

// The largest difference of a single channel, with alpha left out: (200, 100, 50) against (190,
// 160, 50) gives 60. The thresholds in the tests are in these units.
int Distance(Color32 a, Color32 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Each test gets its own engine and a hidden window. The engine moves only when a test steps it,
// through the driver's frames or eng.Step, and pixels change only on Draw, so a test can project
// world points after drawing and still match the frame it reads.
class DrawnProgramTest : public ::testing::Test {
protected:
    // Declared before the driver, which is built from it.
    TestEngine eng;
    ui::UiTestDriver driver{eng};
    std::unique_ptr<window::Window> window;

    void SetUp() override {
        window::WindowOptions options;
        options.title = "QELT drawn program test";
        options.width = Width;
        options.height = Height;
        options.hidden = true;
        options.vsync = false;
        std::string error;
        windowtest::SystemLibraries paused;
        window = window::Window::Open(options, &error);
        // A skip in SetUp keeps the test body from running, but TearDown still runs, with a null
        // window that reset() accepts.
        if (!window) GTEST_SKIP() << "no window can be opened here (" << error << ")";
        driver.Events();
    }
    // The objects go while the window still exists; the window is closed last.
    void TearDown() override {
        Engine::DestroyAllObjects();
        RenderSettings::ResetForTests();
        windowtest::SystemLibraries paused;
        window.reset();
    }
    void Draw() {
        windowtest::SystemLibraries paused;
        window->PumpEvents();
        window->Draw();
    }
    // Takes screen coordinates as the camera projects them, with y counted from the bottom, and
    // cuts them down to whole pixels; z is ignored.
    Color32 At(Vector3 screen) const {
        return window->ReadPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
};

TEST_F(DrawnProgramTest, TheTypedEmailAndTheCaretShowInsideTheEmailField) {
    QELT::Testing::ClientEnvironment env(nullptr);
    QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
    QELT::SetLoginScreenEnabled(true);
    SceneManager::LoadScene(std::string(QELT::LoginSceneName));
    for (int i = 0; i < 4; ++i) driver.Frame();
    auto* screen = FindFirstObjectOfType<QELT::UI::LoginScreenController>();
    ASSERT_NE(screen, nullptr);
    ui::InputField* email = screen->emailInput.Get();
    driver.Click(email->GetObject());
    driver.TypeText("dev@localhost");
    driver.Frame();
    Draw();

    const ui::Rect field = email->GetObject().GetComponent<ui::RectTransform>()->ScreenRect();
    const ui::Rect text = email->TextComponent()->Rect()->ScreenRect();
    const Color32 ink = Color32::FromColor(QELT::UI::UiTheme::Palette().text);
    const Color32 caret = Color32::FromColor(QELT::UI::UiTheme::Palette().caret);
    // The whole frame is read once, since every pixel is looked at. Its rows run from the top,
    // four bytes to a pixel.
    const window::RgbaImage frame = window->ReadFrame();
    int inkInside = 0, caretInside = 0, inkInRowOutside = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(y) * frame.width + x) * 4];
            const Color32 c{p[0], p[1], p[2], 255};
            // The centre of the pixel, turned to the bottom-up coordinates of ScreenRect: in a
            // frame 720 high, row 0 lies at 719.5 and row 719 at 0.5.
            const float sx = x + 0.5f, sy = static_cast<float>(frame.height - 1 - y) + 0.5f;
            const bool inField = field.Contains({sx, sy});
            const bool inRow = sy >= field.y && sy <= field.YMax();
            // The tolerance lets pixels that only come near the ink count as well, not just those
            // of the exact colour.
            if (Distance(c, ink) < 80) {
                if (inField) {
                    ++inkInside;
                    EXPECT_GE(sx, text.x - 1.0f) << "typed text starts inside the field's inset";
                } else if (inRow) {
                    // Ink level with the field but left or right of it. The test expects none, so
                    // no other control on these rows may be drawn in a colour this close to the
                    // ink.
                    ++inkInRowOutside;
                }
            }
            if (inField && Distance(c, caret) < 40) ++caretInside;
        }
    }
    EXPECT_GT(inkInside, 50) << "the e-mail's letters";
    EXPECT_EQ(inkInRowOutside, 0) << "nothing of it spills beside the field";
    EXPECT_GE(caretInside, 8) << "the caret";
    QELT::SetLoginScreenEnabled(false);
}

TEST_F(DrawnProgramTest, ShipsStandOutOnTheSeaThatFillsTheLowerHalfAndTheSunShadesTheirFaces) {
    Object* root = Object::Create("Gameplay");
    QELT::World::SeaSurface::Build(*root);
    const auto designs = QELT::Content::ShipDesigns();
    auto ship = [&](std::int32_t design, Vector3 at, float heading) {
        const auto* entry = designs->Find(design);
        EXPECT_NE(entry, nullptr);
        Object* o = Instantiate(*entry->modelPrefab, at, Quaternion::Euler(0, heading, 0));
        return o;
    };
    // The own sloop side-on to the camera, a patrol brig beyond it, inside the default framing.
    Object* own = ship(QELT::PlayerHullDesignId, {0, 0, 0}, 90.0f);
    Object* patrol = ship(QELT::PatrolHullDesignId, {16, 0, 14}, 200.0f);
    // A plain hull in one colour, to tell light from paint.
    QELT::Content::ShipLivery plain;
    // One colour for all five paints, so a difference between two faces of this hull can come only
    // from the light.
    plain.hull = plain.trim = plain.deck = plain.sail = plain.flag = {0.6f, 0.5f, 0.4f, 1};
    Object* bare = Object::Create("Bare");
    bare->SetPosition({-16, 0, 6});
    bare->SetRotation(Quaternion::Euler(0, 90, 0));
    bare->AddComponent<MeshFilter>()->SetSharedMesh(QELT::Content::ShipModels::MakeShipMesh({}, plain));
    // The own ship's material is shared, so the bare hull is drawn the same way as the real ones.
    bare->AddComponent<MeshRenderer>()->SetSharedMaterial(own->GetComponent<MeshRenderer>()->SharedMaterials().front());
    QELT::Input::CameraController* view = QELT::Content::BuildGameplayCamera();
    Camera* camera = view->GetComponent<Camera>();
    eng.Step();  // the first frame takes the zoom from the preference
    view->FocusOnWorldPoint(own->Position().x, own->Position().z);
    Draw();

    // The ships against the sea beside them.
    for (Object* o : {own, patrol}) {
        // One point on the hull, 0.6 above its origin, and one at the waterline 9 units to its
        // side, both in the ship's own axes so that they turn with its heading.
        const Vector3 hull = camera->WorldToScreenPoint(o->TransformPoint({0, 0.6f, 0}));
        const Vector3 sea = camera->WorldToScreenPoint(o->TransformPoint({9, 0, 0}));
        ASSERT_TRUE(hull.x > 0 && hull.x < Width && hull.y > 0 && hull.y < Height) << o->Name();
        EXPECT_GT(Distance(At(hull), At(sea)), 40) << o->Name();
    }
    // The lower half of the view is sea: bluer than red, never the sky behind it.
    const Color32 sky = Color32::FromColor(camera->BackgroundColor());
    int sea = 0, samples = 0;
    // A grid of 16 rows by 35 columns, 560 samples. More than 504 must pass, which leaves some
    // room for the ships that stand in this half.
    for (int y = 4; y < Height / 2; y += 23) {
        for (int x = 4; x < Width; x += 37) {
            const Color32 c = window->ReadPixel(x, y);
            ++samples;
            if (c.b > c.r + 25 && Distance(c, sky) > 20) ++sea;
        }
    }
    EXPECT_GT(sea, samples * 9 / 10);
    // The plain hull's deck faces the sun, its side turns from it: two shades of one paint.
    const Vector3 deck = camera->WorldToScreenPoint(bare->TransformPoint({0, 1.1f, -2.0f}));
    const Vector3 side = camera->WorldToScreenPoint(bare->TransformPoint({1.55f, 0.75f, -2.0f}));
    EXPECT_GT(Distance(At(deck), At(side)), 25);
    // And the sea moves: a later frame draws it otherwise.
    std::vector<Color32> before;
    // 22 pixels of one row, kept before the engine steps, because the next Draw replaces the frame
    // they are read from.
    for (int x = 10; x < Width; x += 60) before.push_back(window->ReadPixel(x, Height / 5));
    eng.Step(0.7);
    Draw();
    int moved = 0;
    // The same columns in the same order as above, so before[i] is the old colour of this pixel;
    // at least 6 of the 22 must differ.
    for (int x = 10, i = 0; x < Width; x += 60, ++i) moved += window->ReadPixel(x, Height / 5) == before[i] ? 0 : 1;
    EXPECT_GT(moved, 5);
}

}  // namespace
