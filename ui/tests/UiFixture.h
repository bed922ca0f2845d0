#pragma once
// A test engine with the screen, the platform switches and the interface scale
// back at their defaults (1920 x 1080 desktop, scale 1).
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "input/settings/SettingsData.h"
#include "ui/UiScale.h"

namespace QELT::UI::Testing {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        engine::ui::Screen::ResetForTests();
        engine::ui::Canvas::ResetForTests();
        engine::Device::SetMobile(false);
        Settings::SettingsData::ResetForTests();
        UiScale::ResetForTests();
    }
    // A phone build with a screen and a safe area.
    static void Phone(int w, int h, engine::ui::Rect safe) {
        engine::Device::SetMobile(true);
        engine::ui::Screen::SetSize(w, h);
        engine::ui::Screen::SetSafeArea(safe);
    }
    // A root overlay canvas scaled by the interface scale.
    static engine::Object* MakeCanvas(const char* name) {
        engine::Object* o = engine::ui::CreateUiObject(name, nullptr);
        o->AddComponent<engine::ui::Canvas>();
        o->AddComponent<engine::ui::CanvasScaler>();
        o->AddComponent<UiScaledCanvas>();
        return o;
    }

    engine::TestEngine eng;
    engine::LogCapture log;
};

}  // namespace QELT::UI::Testing
