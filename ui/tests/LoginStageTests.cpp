// The login scene's ground squash from the camera's pitch.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "ui/LoginStage.h"

namespace {

// The expected squash is the sine of the pitch with a floor of 0.05: 30 degrees gives 0.5 and 90
// gives 1. A pitch of 2 degrees has a sine of about 0.035, so it lands on the floor, as do 0 and
// -20.
TEST(LoginStageTest, SquashFollowsThePitchOfTheCamera) {
    engine::TestEngine eng;
    struct Row {
        float pitchDeg, squash;
    };
    for (Row row : {Row{30.0f, 0.5f}, Row{90.0f, 1.0f}, Row{0.0f, 0.05f}, Row{-20.0f, 0.05f}, Row{2.0f, 0.05f}}) {
        auto* camObject = engine::Object::Create("Camera");
        // The yaw of 40 is the same in every row and must not enter the result.
        camObject->SetEulerAngles({row.pitchDeg, 40.0f, 0.0f});
        auto* cam = camObject->AddComponent<engine::Camera>();
        auto* stage = engine::Object::Create("Stage")->AddComponent<QELT::UI::LoginStage>();
        stage->stageCamera = cam;
        stage->Apply();
        EXPECT_NEAR(engine::Shader::GetGlobalFloat("_GroundViewSquash"), row.squash, 1e-5f) << row.pitchDeg;
        engine::Engine::DestroyAllObjects();
    }
}

}  // namespace
