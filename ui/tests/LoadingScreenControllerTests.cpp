// The loading overlay's visibility as the network session uses it.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "ui/LoadingScreenController.h"
#include "ui/ResultDialog.h"

namespace {

using QELT::UI::LoadingScreenController;
using QELT::UI::LoadingStage;

TEST(LoadingScreenController, ShowHideAndHideImmediate) {
    engine::TestEngine eng;
    engine::LogCapture log;
    EXPECT_EQ(LoadingScreenController::Instance(), nullptr);
    engine::Object* host = engine::Object::Create("Loading");
    auto* overlay = host->AddComponent<LoadingScreenController>();
    EXPECT_EQ(LoadingScreenController::Instance(), overlay);
    EXPECT_FALSE(overlay->IsVisible());

    overlay->Show(LoadingStage::ShipData, 2.0f);  // sub-progress clamped to 1
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_TRUE(log.Contains("[LoadingScreenController] Showing loading screen: ShipData"));
    EXPECT_FLOAT_EQ(overlay->Progress(), 3.0f / 6.0f);

    overlay->Hide();  // fades out 0.45 s later
    eng.Step(0.3);
    EXPECT_TRUE(overlay->IsVisible());
    eng.Step(0.2);
    EXPECT_FALSE(overlay->IsVisible());

    overlay->Show(LoadingStage::LoadingScene, 0.0f);
    overlay->HideImmediate();
    EXPECT_FALSE(overlay->IsVisible());
    EXPECT_TRUE(log.Contains("[LoadingScreenController] Hiding loading screen (immediate)"));
    log.Clear();
    overlay->HideImmediate();  // already hidden: nothing
    EXPECT_TRUE(log.Entries().empty());

    // A second copy destroys itself.
    engine::Object* other = engine::Object::Create("Loading2");
    other->AddComponent<LoadingScreenController>();
    EXPECT_TRUE(other->IsDestroyed());
    EXPECT_EQ(LoadingScreenController::Instance(), overlay);
}

TEST(ResultDialog, QueuesDistinctTextsAndClears) {
    QELT::UI::ResultDialog::Clear();
    QELT::UI::ResultDialog::Show("");
    QELT::UI::ResultDialog::Show("a");
    QELT::UI::ResultDialog::Show("a");
    QELT::UI::ResultDialog::Show("b");
    EXPECT_EQ(QELT::UI::ResultDialog::Queue().size(), 2u);
    QELT::UI::ResultDialog::Clear();
    EXPECT_TRUE(QELT::UI::ResultDialog::Queue().empty());
    EXPECT_FALSE(QELT::UI::ResultDialog::Current());
}

}  // namespace
