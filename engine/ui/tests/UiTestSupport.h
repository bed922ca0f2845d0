#pragma once
// Shared setup of the interface toolkit tests: a fresh engine on a fake clock,
// a 1920 x 1080 screen, and a few builders.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::ui::UiTestDriver driver{eng};

    // Objects go while the fixture's members (logs the handlers write to) still live.
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    // A screen-space root canvas with a ray caster, scaled like the game's layers.
    engine::ui::Canvas* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0, bool scaled = false) {
        using namespace engine::ui;
        engine::Object* o = CreateUiObject(name, nullptr);
        auto* canvas = o->AddComponent<Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        if (scaled) {
            auto* scaler = o->AddComponent<CanvasScaler>();
            scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
            scaler->SetReferenceResolution({1920.0f, 1080.0f});
            scaler->SetMatchWidthOrHeight(0.5f);
        }
        o->AddComponent<GraphicRaycaster>();
        Canvas::ForceUpdateCanvases();
        return canvas;
    }

    // A child with a rect: anchors, pivot, position and size.
    static engine::ui::RectTransform* Place(engine::Object* parent, const char* name, engine::Vector2 anchorMin,
                                            engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                                            engine::Vector2 size) {
        using namespace engine::ui;
        engine::Object* o = CreateUiObject(name, parent);
        auto* rt = o->GetComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }
};

}  // namespace uitest
