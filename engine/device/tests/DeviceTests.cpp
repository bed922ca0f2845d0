/*
 * Checks the device, display and on-screen keyboard state through their static calls, with the
 * test itself playing the platform. Tests that touch this state hold a TestEngine and expect the
 * headless defaults at its start. Within a test the statements build on one another, so their
 * order matters, above all in the display test, where each table row starts from the state the row
 * before it left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/device/Device.h"
#include "engine/device/Display.h"
#include "engine/device/OnScreenKeyboard.h"

using engine::BatteryStatus;
using engine::Device;
using engine::Display;
using engine::FullScreenMode;
using engine::OnScreenKeyboard;
using engine::OnScreenKeyboardStatus;

namespace {

// Notes what the mobile flag said when it woke.
class PlatformProbe : public engine::Component {
public:
    explicit PlatformProbe(std::vector<bool>& seen) : _seen(seen) {}
    void Awake() override { _seen.push_back(Device::IsMobile()); }

private:
    // A reference to the test's own vector, so the reading can be checked after the wake; the
    // vector must outlive the probe.
    std::vector<bool>& _seen;
};

TEST(MobileFlag, InjectedBeforeTheFirstSceneIsWhatItsObjectsSeeWhenTheyWake) {
    // True comes first: the second round then expects the desktop default although the first one
    // set the flag. False alone would prove little, as it equals that default.
    for (bool mobile : {true, false}) {
        engine::TestEngine eng;
        EXPECT_FALSE(Device::IsMobile()) << "headless is a desktop";
        std::vector<bool> seen;
        engine::SceneManager::RegisterScene(
            "LoginScene", [&](engine::Scene&) { engine::Object::Create("Probe")->AddComponent<PlatformProbe>(seen); });
        // No component exists yet, so the flag is set before a probe can wake.
        ASSERT_EQ(engine::Engine::ComponentCount(), 0u);
        Device::SetMobile(mobile);
        EXPECT_EQ(Device::IsMobile(), mobile) << "readable with no object in existence";
        engine::SceneManager::LoadScene("LoginScene");
        eng.Step();
        // The whole vector is compared, so a probe that woke twice, or not at all, fails as well.
        EXPECT_EQ(seen, (std::vector<bool>{mobile}));
    }
    engine::TestEngine eng;
    EXPECT_FALSE(Device::IsMobile()) << "a test's flag does not leak into the next";
}

TEST(SystemLanguage, TakenFromTheLocaleName) {
    struct Row {
        const char* locale;
        const char* code;
    };
    // The expected code is the lower-cased part before the region, encoding or modifier, and may
    // have three letters, as in "fil_PH". "C" and "POSIX" name no language, and "en1_US" and "_US"
    // have no purely alphabetic part in front, so these expect an empty string.
    const std::vector<Row> rows = {
        {"pl_PL.UTF-8", "pl"},
        {"de_DE@euro", "de"},
        {"pt-BR", "pt"},
        {"FR", "fr"},
        {"tr", "tr"},
        {"fil_PH", "fil"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {"en1_US", ""},
        {"_US", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(Device::LanguageOfLocale(row.locale), row.code) << row.locale;
}

TEST(Battery, LevelsOutsideZeroToOneBecomeNoReadingOrFull) {
    engine::TestEngine eng;
    EXPECT_LT(Device::BatteryLevel(), 0.0f) << "no reading headless";
    EXPECT_EQ(Device::GetBatteryStatus(), BatteryStatus::Unknown);
    struct Row {
        float level;
        float stored;
    };
    // A finite level above 1 is clamped, so 1.4 is stored as 1. A negative level, NaN and infinity
    // all become -1, which readers take as no reading; infinity is not clamped to full.
    const std::vector<Row> rows = {
        {0.57f, 0.57f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {1.4f, 1.0f},
        {-0.2f, -1.0f},
        {std::numeric_limits<float>::quiet_NaN(), -1.0f},
        {std::numeric_limits<float>::infinity(), -1.0f},
    };
    for (const Row& row : rows) {
        Device::SetBattery(row.level, BatteryStatus::Discharging);
        EXPECT_EQ(Device::BatteryLevel(), row.stored) << row.level;
        // The status is kept even when the level that came with it was unusable.
        EXPECT_EQ(Device::GetBatteryStatus(), BatteryStatus::Discharging);
    }
}

TEST(DisplayState, ResolutionRequestsAndTheDisplaysMode) {
    engine::TestEngine eng;
    EXPECT_EQ(Display::CurrentResolution().width, 1920);
    EXPECT_DOUBLE_EQ(Display::CurrentResolution().refreshRate.Hz(), 60.0);
    // 120000 / 1001 is about 119.88 Hz. It differs from the default 60, so the "rate kept" checks
    // below would notice a mode change that put the default rate back.
    Display::SetDisplayMode({2560, 1440, {120000, 1001}});
    EXPECT_NEAR(Display::CurrentResolution().refreshRate.Hz(), 119.88, 0.001);

    struct Row {
        int width, height;
        FullScreenMode mode;
        int windowWidth, displayWidth;
        bool fullScreen;
    };
    // The display stays 2560 wide until the exclusive row moves it to 1920. The last row asks for
    // a width of 0, so it expects the window, display and full-screen flag of the row before.
    const std::vector<Row> rows = {
        {1280, 720, FullScreenMode::Windowed, 1280, 2560, false},
        {1600, 900, FullScreenMode::FullScreenWindow, 1600, 2560, true},
        {1920, 1080, FullScreenMode::ExclusiveFullScreen, 1920, 1920, true},  // the display switches mode
        {0, 600, FullScreenMode::Windowed, 1920, 1920, true},                 // no such size: nothing changes
    };
    for (const Row& row : rows) {
        const auto version = Display::Version();
        Display::SetResolution(row.width, row.height, row.mode);
        // Only a difference is checked, so how far the version rises is left open.
        EXPECT_EQ(Display::Version() != version, row.width > 0) << "readers see every change: " << row.width;
        EXPECT_EQ(Display::Width(), row.windowWidth) << row.width;
        EXPECT_EQ(Display::CurrentResolution().width, row.displayWidth) << row.width;
        EXPECT_NEAR(Display::CurrentResolution().refreshRate.Hz(), 119.88, 0.001) << "rate kept";
        EXPECT_EQ(Display::IsFullScreen(), row.fullScreen) << row.width;
    }
    // The refused last row left exclusive full screen in place, and switching full screen on must
    // not turn that into a full-screen window.
    Display::SetFullScreen(true);
    EXPECT_EQ(Display::GetFullScreenMode(), FullScreenMode::ExclusiveFullScreen) << "already full screen";
    Display::SetFullScreen(false);
    EXPECT_EQ(Display::GetFullScreenMode(), FullScreenMode::Windowed);

    // Pairs of asked and kept: both ends of the range pass unchanged, 7 comes down to 4 and -2 up
    // to 0.
    for (auto [asked, kept] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {4, 4}, {7, 4}, {-2, 0}}) {
        Display::SetVSyncCount(asked);
        EXPECT_EQ(Display::VSyncCount(), kept) << asked;
    }
    // Hz tests the denominator before dividing, so 60 / 0 gives 0 and not infinity.
    EXPECT_EQ(engine::RefreshRate({60, 0}).Hz(), 0.0);
    Display::SetDpi(-3.0f);
    EXPECT_EQ(Display::Dpi(), 0.0f);
}

TEST(OnScreenKeyboardState, ShownAreaAndTheFieldsRequests) {
    engine::TestEngine eng;
    EXPECT_FALSE(OnScreenKeyboard::IsVisible());
    auto first = OnScreenKeyboard::Open("ahoy");
    EXPECT_TRUE(first->IsOpen());
    EXPECT_FALSE(OnScreenKeyboard::IsVisible()) << "only the platform says it is shown";
    OnScreenKeyboard::SetShown(true, {0, 0, 1080, 700});
    EXPECT_EQ(OnScreenKeyboard::Area().height, 700.0f);

    // The first request is still open here and so moves to LostFocus. The test's shared pointer
    // keeps it readable after the keyboard state has let go of it.
    auto second = OnScreenKeyboard::Open("");
    EXPECT_EQ(first->Status(), OnScreenKeyboardStatus::LostFocus);
    EXPECT_EQ(OnScreenKeyboard::LatestRequest(), second);
    second->SetStatus(OnScreenKeyboardStatus::Done);
    // The area passed along with "hidden" is dropped, since SetShown stores an empty rectangle
    // whenever visible is false.
    OnScreenKeyboard::SetShown(false, {0, 0, 1080, 700});
    EXPECT_EQ(OnScreenKeyboard::Area().height, 0.0f) << "a hidden keyboard covers nothing";
}

}  // namespace
