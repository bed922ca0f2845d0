/*
 * Scripts raw mouse, touch and key reports and checks which callbacks reach a probe on a single
 * panel; the last test checks that the interface and the device classes share their screen and
 * keyboard state. The probe turns each callback into a short string in the fixture's log, and the
 * tests compare whole logs, so a missing, extra or reordered callback fails. Steps are queued on
 * InputScript directly and driver.Frame() then delivers them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/Display.h"
#include "engine/device/OnScreenKeyboard.h"
#include "engine/input/InputScript.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

// Writes the pointer and key callbacks it gets.
class DeviceProbe : public UiBehaviour,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler,
                    public IKeyInputHandler {
public:
    // Keeps a reference, so the log must live as long as callbacks can arrive.
    explicit DeviceProbe(std::vector<std::string>& log) : _log(log) {}
    void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
    void OnKeyDown(KeyEventData& k) override {
        // Shift with A gives Key:A+shift; with both modifiers, shift is written before ctrl.
        _log.push_back(std::string("Key:") + std::string(KeyName(k.key)) + (k.shift ? "+shift" : "") +
                       (k.control ? "+ctrl" : ""));
    }
    void OnTextInput(char32_t cp) override { _log.push_back("Text:" + std::to_string(static_cast<int>(cp))); }

private:
    // Writes strings such as Down/touch#5. Whatever is not a touch reads as mouse, and only the
    // right button is marked, so a middle press would look like a left one.
    void Note(const char* what, const PointerEventData& e) {
        _log.push_back(std::string(what) + (e.IsTouch() ? "/touch" : "/mouse") + "#" + std::to_string(e.pointerId) +
                       (e.button == PointerButton::Right ? "/right" : ""));
    }
    std::vector<std::string>& _log;
};

class DeviceInputTest : public UiTest {
protected:
    std::vector<std::string> log;
    Object* panel = nullptr;
    void SetUp() override {
        Canvas* c = MakeCanvas();
        // Covers 100 to 300 on both axes; the points used below are inside or outside that square.
        RectTransform* p = Place(&c->GetObject(), "Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
        p->GetObject().AddComponent<Image>();
        p->GetObject().AddComponent<DeviceProbe>(log);
        panel = &p->GetObject();
        // Needed because these tests call Frame directly, and Frame does not make an event system.
        driver.Events();
    }
};

// Scripted device reports, one frame each, and what the interface made of them.
TEST_F(DeviceInputTest, TheEventSystemReadsPointersFromTheDevices) {
    // The rows share one set of devices and build on each other: a release needs the press of an
    // earlier row, and the right click uses the position the first row left. Reordering or
    // removing a row changes what later ones see.
    struct Row {
        const char* what;
        void (*script)();
        std::vector<std::string> seen;
    };
    const std::vector<Row> rows = {
        {"mouse press",
         [] {
             InputScript::Next().MoveMouse({150, 150}).PressMouse(MouseButton::Left);
         },
         {"Down/mouse#0"}},
        {"mouse release", [] { InputScript::Next().ReleaseMouse(MouseButton::Left); }, {"Up/mouse#0", "Click/mouse#0"}},
        {"right click within one frame",
         [] { InputScript::Next().PressMouse(MouseButton::Right).ReleaseMouse(MouseButton::Right); },
         {"Down/mouse#0/right", "Up/mouse#0/right", "Click/mouse#0/right"}},
        {"a finger down",
         [] {
             InputScript::Next().BeginTouch(5, {160, 160});
         },
         {"Down/touch#5"}},
        {"the finger held", [] {}, {}},
        {"the finger lifted",
         [] {
             // Lifted one unit from where it went down, which still counts as a click.
             InputScript::Next().EndTouch(5, {161, 160});
         },
         {"Up/touch#5", "Click/touch#5"}},
        {"a tap outside",
         [] {
             // Begins and ends within one step, outside the panel, so the probe hears nothing.
             InputScript::Next().BeginTouch(6, {900, 900}).EndTouch(6, {900, 900});
         },
         {}},
        {"a press again",
         [] {
             InputScript::Next().MoveMouse({150, 150}).PressMouse(MouseButton::Left);
         },
         {"Down/mouse#0"}},
        {"released far away: the release carries the move, no click",
         [] {
             // The panel took the press, so it gets the Up although the pointer has left it; the
             // click is dropped.
             InputScript::Next().MoveMouse({900, 900}).ReleaseMouse(MouseButton::Left);
         },
         {"Up/mouse#0"}},
    };
    for (const Row& row : rows) {
        // Each row is compared with the callbacks of its own frame only.
        log.clear();
        row.script();
        driver.Frame();
        EXPECT_EQ(log, row.seen) << row.what;
    }
}

TEST_F(DeviceInputTest, KeysGoToTheSelectedObjectWithTheirModifiers) {
    // Key reports carry no position, so without a selection the panel would not be their target.
    driver.Events().SetSelected(panel);
    InputScript::Next().KeyDown(Key::LeftShift).KeyDown(Key::A).Type("A");
    driver.Frame();
    // Shift goes up before C goes down, so C shows control alone. The right control key counts as
    // the modifier too, and the modifier keys add no entries of their own.
    InputScript::Next().KeyUp(Key::A).KeyUp(Key::LeftShift).KeyDown(Key::RightCtrl).KeyDown(Key::C);
    driver.Frame();
    driver.Frame();  // keys held: no repeats
    EXPECT_EQ(log, (std::vector<std::string>{"Key:A+shift", "Text:65", "Key:C+ctrl"}));
}

// The interface's screen and soft keyboard are the display's and the on-screen
// keyboard's state, whichever side writes it.
TEST_F(DeviceInputTest, ScreenAndSoftKeyboardAreTheDevicesState) {
    // Taken before the resize so that the later comparison shows the version moved.
    const auto version = Screen::Version();
    Display::SetWindowSize(1280, 720);
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_NE(Screen::Version(), version) << "canvases see a size the platform reported";
    // The size was written on the display side and read through Screen; the dpi goes the opposite
    // way.
    Screen::SetDpi(320.0f);
    EXPECT_EQ(Display::Dpi(), 320.0f);

    SoftKeyboard::SetSupported(true);
    SoftKeyboard::Open(KeyboardType::EmailAddress);
    auto request = OnScreenKeyboard::LatestRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->IsOpen());
    // The keyboard's area is 300 high, which is the height the interface must report.
    OnScreenKeyboard::SetShown(true, {0, 0, 1280, 300});
    EXPECT_EQ(SoftKeyboard::VisibleHeight(), 300.0f);
    // Ending the request on the device side has to clear the interface's own view of it.
    request->SetStatus(OnScreenKeyboardStatus::Canceled);  // the user dismissed it
    EXPECT_FALSE(SoftKeyboard::Requested());
    SoftKeyboard::Open(KeyboardType::Default);
    SoftKeyboard::Close();
    // Closing from the interface ends the request as Done, unlike the Canceled status above.
    EXPECT_EQ(OnScreenKeyboard::LatestRequest()->Status(), OnScreenKeyboardStatus::Done);
}

}  // namespace
