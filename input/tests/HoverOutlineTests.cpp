// The hover outline as the render pipeline records it: the width in pixels
// at several camera sizes and target heights, the outline's screen area, the
// mask and composite passes with what they draw, and the targets' register.
// Every figure is read from engine::RenderPipeline::Render's record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/HoverOutlineContent.h"
#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "input/render/HoverOutlineFeature.h"

namespace {

using engine::Vector3;
using engine::Vector4;
using QELT::Rendering::HoverOutlineFeature;

// Checks an outline feature by rendering one camera and reading back what was recorded, with no
// pixels drawn or compared. Each test puts renderers into the feature's static register, asks
// Frame for a new record and inspects its passes, commands and material values. The register, the
// active pipeline asset and the scene objects outlive a single render, so SetUp and TearDown reset
// them, while changes to the camera or the feature inside a test show in the next Frame call.
class HoverOutlineTest : public ::testing::Test {
protected:
    // Declared first so that the engine is built before the feature and destroyed after it.
    engine::TestEngine eng;
    std::shared_ptr<HoverOutlineFeature> feature = QELT::Content::MakeHoverOutlineFeature();
    engine::Camera* camera = nullptr;

    // Starts from an empty register and a pipeline with this one feature. The camera stands 10
    // units in front of the origin, so a box at (0, 0, 0) lands in the middle of a 1920 x 1080
    // view. The tests' pixel figures rest on this size.
    void SetUp() override {
        HoverOutlineFeature::ResetForTests();
        auto asset = std::make_shared<engine::RenderPipelineAsset>();
        asset->AddRendererFeature(feature);
        engine::RenderPipeline::SetActiveAsset(asset);
        engine::Object* o = engine::Object::Create("Camera");
        camera = o->AddComponent<engine::Camera>();
        o->SetPosition({0.0f, 0.0f, -10.0f});
        camera->SetTargetSize(1920, 1080);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(7.82f);
    }
    // The pipeline and the register are reset before the objects they refer to are destroyed.
    void TearDown() override {
        engine::RenderPipeline::ResetForTests();
        HoverOutlineFeature::ResetForTests();
        engine::Engine::DestroyAllObjects();
    }
    // Makes an enabled renderer around a unit cube centred on the given point. Two opposite
    // corners are enough, since only the bounds matter to the outline's area and no triangles are
    // set. The number of materials decides how many sub-meshes the mask pass draws.
    engine::MeshRenderer* Box(Vector3 at, int materials = 1) {
        engine::Object* o = engine::Object::Create("Box");
        o->SetPosition(at);
        auto mesh = std::make_shared<engine::Mesh>("Cube");
        const std::vector<Vector3> v = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
        mesh->SetVertices(v);
        // The bounds are taken from the vertices, so this has to follow SetVertices.
        mesh->RecalculateBounds();
        o->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        std::vector<std::shared_ptr<engine::Material>> list;
        for (int i = 0; i < materials; ++i)
            list.push_back(std::make_shared<engine::Material>(engine::Shader::Find("QELT/Rendering/HoverOutlineMask")));
        r->SetSharedMaterials(list);
        return r;
    }
    // Renders once and returns the only camera's record. Each call is a full new render, so a test
    // that changes a setting has to call it again to see the effect.
    const engine::CameraFrameRecord& Frame() {
        const auto& frames = engine::RenderPipeline::Render();
        EXPECT_EQ(frames.size(), 1u);
        return frames.front();
    }
    // The result points into the record passed in and is valid only as long as that record is.
    // Null means that no such pass was recorded.
    static const engine::RecordedPass* PassNamed(const engine::CameraFrameRecord& f, const std::string& name) {
        for (const auto& p : f.passes)
            if (p.name == name) return &p;
        return nullptr;
    }
    // Reads the width from the material of the composite's last command. Minus one stands for
    // nothing drawn and can't be mistaken for a width.
    float RecordedWidth() {
        const engine::CameraFrameRecord& f = Frame();
        const engine::RecordedPass* composite = PassNamed(f, "Hover Outline Composite");
        if (!composite || composite->commands.empty()) return -1.0f;
        return composite->commands.back().material->GetFloat("_OutlineWidth");
    }
};

// The figures fit a width of 0.1 world units turned into pixels. At size 20 and height 1080 a unit
// covers 1080 / (2 * 20) = 27 pixels, which gives 2.7. The limits of 2.2 and 5.5 scale with height
// / 1080, so at size 40 and height 2160 the same 2.7 is raised to 4.4.
TEST_F(HoverOutlineTest, TheWidthFollowsTheCameraAndStaysWithinItsLimits) {
    HoverOutlineFeature::Register({Box({0, 0, 0})}, false);
    struct Case {
        bool orthographic;
        float size;
        int height;
        float width;
    };
    const Case cases[] = {
        {true, 7.82f, 1080, 5.5f},  // 6.9 px, held at the maximum
        {true, 20.0f, 1080, 2.7f},  //
        {true, 30.0f, 1080, 2.2f},  // 1.8 px, held at the minimum
        {true, 7.82f, 2160, 11.0f}, // twice the limits on a twice as high target
        {true, 40.0f, 2160, 4.4f},  //
        {false, 7.82f, 1080, 5.5f}, // a perspective camera takes the maximum
        {false, 7.82f, 2160, 11.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.orthographic ? "ortho " : "persp ") << c.size << " at " << c.height);
        camera->SetOrthographic(c.orthographic);
        camera->SetOrthographicSize(c.size);
        // Keeps the view at 16:9 with exact integers: 1080 gives 1920 and 2160 gives 3840.
        camera->SetTargetSize(c.height * 16 / 9, c.height);
        EXPECT_NEAR(RecordedWidth(), c.width, 0.01f);
    }
}

TEST_F(HoverOutlineTest, TheMaskAndTheCompositeCoverTheTargetsAndNoMore) {
    engine::MeshRenderer* two = Box({0, 0, 0}, 2);
    engine::MeshRenderer* hidden = Box({3, 0, 0});
    // Registered but disabled. It has to be missing from the mask's draws and from the rectangle,
    // whose right edge it would otherwise push out to x = 3.5.
    hidden->SetEnabled(false);
    HoverOutlineFeature::Register({two, hidden}, true);
    // Halves both sides of the mask, 1920 x 1080 to 960 x 540. The composite's texel size further
    // down still refers to the full target.
    feature->maskDownsample = 2;
    const engine::CameraFrameRecord& f = Frame();
    ASSERT_EQ(f.passes.size(), 2u);
    ASSERT_EQ(f.transientTextures.size(), 1u);
    const engine::TextureDesc& mask = f.transientTextures[0];
    EXPECT_EQ(mask.name, "_HoverOutlineMask");
    EXPECT_EQ(mask.width, 960);
    EXPECT_EQ(mask.height, 540);
    EXPECT_EQ(mask.format, engine::GraphicsFormat::R8_UNorm);
    EXPECT_EQ(mask.filter, engine::FilterMode::Point);
    EXPECT_TRUE(mask.clearOnCreate);

    const engine::RecordedPass& maskPass = f.passes[0];
    EXPECT_EQ(maskPass.name, "Hover Outline Mask");
    EXPECT_FALSE(maskPass.allowCulling);
    // A clear, then each sub-mesh of the one drawn renderer with the mask material's pass 0.
    ASSERT_EQ(maskPass.commands.size(), 3u);
    EXPECT_EQ(maskPass.commands[0].kind, engine::RenderCommandKind::ClearRenderTarget);
    // Command 0 is the clear, so sub-mesh 0 is command 1 and sub-mesh 1 is command 2.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(maskPass.commands[i].renderer.Get(), two);
        EXPECT_EQ(maskPass.commands[i].subMesh, i - 1);
        EXPECT_EQ(maskPass.commands[i].material, feature->maskMaterial);
    }

    const engine::RecordedPass& composite = f.passes[1];
    EXPECT_EQ(composite.name, "Hover Outline Composite");
    ASSERT_EQ(composite.reads.size(), 1u);
    ASSERT_EQ(composite.commands.size(), 1u);
    const engine::RenderCommand& draw = composite.commands[0];
    EXPECT_EQ(draw.kind, engine::RenderCommandKind::DrawFullScreen);
    // Drawn with the private copy, never with the pipeline's own material.
    EXPECT_EQ(draw.material, feature->CompositeInstance());
    EXPECT_NE(draw.material, feature->compositeMaterial);
    EXPECT_EQ(draw.material->GetFloat("_OutlineMuted"), 1.0f);
    // The x part is one over the width and the w part is the height itself.
    const Vector4 texel = draw.material->GetVector("_ScreenTexelSize");
    EXPECT_NEAR(texel.x, 1.0f / 1920.0f, 1e-7f);
    EXPECT_EQ(texel.w, 1080.0f);
    // The unit box at the centre of a 7.82-high view, grown by 5.5 + 2 pixels on each side.
    const Vector4 rect = draw.material->GetVector("_OutlineRect");
    // The orthographic size is half the view's height, so the view is 15.64 units high and about
    // 27.8 wide. Horizontally the box's half unit is 0.018 of the view and 7.5 pixels are 0.0039,
    // which puts the edges near 0.478 and 0.522.
    const float halfViewWidth = 7.82f * 16.0f / 9.0f;
    EXPECT_NEAR(rect.x, 0.5f - 0.5f / (2.0f * halfViewWidth) - 7.5f / 1920.0f, 1e-4f);
    EXPECT_NEAR(rect.z, 0.5f + 0.5f / (2.0f * halfViewWidth) + 7.5f / 1920.0f, 1e-4f);
    EXPECT_NEAR(rect.y, 0.5f - 0.5f / (2.0f * 7.82f) - 7.5f / 1080.0f, 1e-4f);
    EXPECT_NEAR(rect.w, 0.5f + 0.5f / (2.0f * 7.82f) + 7.5f / 1080.0f, 1e-4f);
}

TEST_F(HoverOutlineTest, AnAreaBehindTheCameraIsTheWholeViewAndNothingLiveDrawsNothing) {
    camera->SetOrthographic(false);
    // This box surrounds the camera, so some of its corners lie behind it and have no usable place
    // on the screen. The rectangle then falls back to the full 0 to 1 range.
    std::vector<engine::Ref<engine::Renderer>> straddling = {Box({0, 0, -10})};
    Vector4 rect;
    ASSERT_TRUE(HoverOutlineFeature::OutlineRect(*camera, straddling, 5.5f, rect));
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(rect.z, 1.0f);
    EXPECT_EQ(rect.w, 1.0f);

    // Only missing renderers: nothing registered, nothing drawn.
    engine::MeshRenderer* gone = Box({0, 0, 0});
    std::vector<engine::Renderer*> list = {gone, nullptr};
    // The list still holds the destroyed renderer's pointer beside a null, and neither may turn up
    // among the targets.
    engine::Destroy(gone->GetObject());
    HoverOutlineFeature::Register(list, false);
    EXPECT_TRUE(HoverOutlineFeature::Targets().empty());
    EXPECT_TRUE(Frame().passes.empty());
    // Without targets the muted flag is still taken over, yet no pass is recorded.
    HoverOutlineFeature::Register(nullptr, true);
    EXPECT_TRUE(HoverOutlineFeature::Muted());
    EXPECT_TRUE(Frame().passes.empty());

    // Muting changes the look on the next frame and keeps the targets; unregistering clears both.
    engine::MeshRenderer* box = Box({0, 0, 0});
    HoverOutlineFeature::Register({box}, false);
    EXPECT_EQ(PassNamed(Frame(), "Hover Outline Composite")->commands[0].material->GetFloat("_OutlineMuted"), 0.0f);
    HoverOutlineFeature::SetMuted(true);
    EXPECT_EQ(PassNamed(Frame(), "Hover Outline Composite")->commands[0].material->GetFloat("_OutlineMuted"), 1.0f);
    EXPECT_EQ(HoverOutlineFeature::Targets().size(), 1u);
    HoverOutlineFeature::Unregister();
    EXPECT_FALSE(HoverOutlineFeature::Muted());
    EXPECT_TRUE(Frame().passes.empty());

    // A preview camera is never outlined.
    HoverOutlineFeature::Register({box}, false);
    camera->SetKind(engine::CameraKind::Preview);
    EXPECT_TRUE(Frame().passes.empty());
}

}  // namespace
