#pragma once
// A lab scene on the fake clock: the program's lab stage, scripted keys and
// clicks on the captions of the control panel's last pass.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content/LabStage.h"
#include "effects/labs/LabScaffold.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ScreenCapture.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "world/DayNightCycle.h"

namespace labtest {

// A power of two: the times the labs wait for fall on frame boundaries.
inline constexpr double Frame = 1.0 / 64.0;

class LabTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Gui::ResetForTests();
        engine::ScreenCapture::ResetForTests();
        QELT::World::DayNightCycle::ResetForTests();
        engine::ui::Screen::SetSize(1280, 720);
        engine::InputScript::Next().Attach(engine::InputDevice::Keyboard).Attach(engine::InputDevice::Mouse);
        eng.Step(Frame);
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        engine::Gui::ResetForTests();
        engine::ScreenCapture::ResetForTests();
        QELT::World::DayNightCycle::ResetForTests();
        engine::ui::Screen::ResetForTests();
    }
    // Opens a registered lab scene: it is built at the end of the frame and starts in the next.
    void Open(std::string_view scene) {
        QELT::Content::RegisterLabScenes();
        engine::SceneManager::LoadScene(std::string(scene));
        eng.Step(Frame);
        eng.Step(Frame);
    }
    // A key pressed in the next frame and let go in the one after.
    void Press(engine::Key key) {
        engine::InputScript::Next().KeyDown(key);
        eng.Step(Frame);
        engine::InputScript::Next().KeyUp(key);
        eng.Step(Frame);
    }
    // A click on the caption of the panel's last pass; false when no control shows it.
    bool Click(std::string_view caption) {
        const engine::GuiControl* control = engine::Gui::Find(caption);
        if (!control) return false;
        engine::InputScript::Next()
            .MoveMouse(engine::Gui::ToMouse(control->rect.Center()))
            .PressMouse(engine::MouseButton::Left);
        eng.Step(Frame);
        engine::InputScript::Next().ReleaseMouse(engine::MouseButton::Left);
        eng.Step(Frame);
        return true;
    }
    static std::string LabelText(const engine::ui::Text* label) { return label ? label->GetText() : std::string(); }
    // Runs frames until the game clock has moved on by at least `seconds`.
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds / Frame + 0.5);
        for (int i = 0; i < frames; ++i) eng.Step(Frame);
    }

    engine::TestEngine eng;
};

}  // namespace labtest
