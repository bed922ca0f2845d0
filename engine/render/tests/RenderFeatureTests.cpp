/*
 * Tests that renderer features can add passes to a camera's frame and that rendering leaves a
 * record of them as plain data. The pipeline asset holds the features; RenderPipeline::Render()
 * asks the active ones for passes once per camera, then each queued pass describes its textures,
 * attachments and commands through the render graph. The tests read the result from the records,
 * in order of injection point. Two features defined here supply the passes, and one of them counts
 * its life-cycle calls so that the tests can check when they happen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine;

// An outline in the shape the game's hover outline uses: for game cameras with
// targets, a mask pass into a downsampled one-channel texture and a composite
// pass from the mask onto the camera's colour target.
class OutlineFeature : public RendererFeature {
public:
    // The feature owns this object and queues a plain pointer to it, so it has to live until the
    // frame is recorded. Its fields are filled in just before queueing.
    class Pass : public RenderPass {
    public:
        std::shared_ptr<Material> mask, composite;
        std::vector<Renderer*> targets;
        // A divisor, so it must not be 0.
        int downsample = 1;
        void RecordRenderGraph(RenderGraph& graph, const CameraFrame&) override {
            TextureHandle color = graph.ActiveColorTexture();
            // A camera with an empty viewport has no valid colour target. Leaving here, before a
            // texture or pass is made, keeps its record empty.
            if (!color.IsValid()) return;
            const TextureDesc& target = graph.Describe(color);
            TextureDesc desc;
            desc.name = "_OutlineMask";
            // Integer division rounds down: 1920 / 2 = 960, but 1 / 2 = 0, and the lower limit of
            // 1 keeps a tiny target from asking for an empty texture.
            desc.width = std::max(1, target.width / downsample);
            desc.height = std::max(1, target.height / downsample);
            desc.format = GraphicsFormat::R8_UNorm;
            desc.filter = FilterMode::Point;
            desc.clearOnCreate = true;
            TextureHandle maskTexture = graph.CreateTexture(desc);

            auto m = graph.AddRasterPass("Outline Mask");
            m.SetRenderAttachment(maskTexture);
            m.AllowPassCulling(false);
            // Captures copies of the material pointer and the target list, so later changes to the
            // pass's fields do not reach this function. The renderers themselves are not kept
            // alive by it.
            m.SetRenderFunc([mat = mask, list = targets](RasterCommandBuffer& cmd) {
                cmd.ClearRenderTarget(Color::Clear());
                for (Renderer* r : list) {
                    // One draw per material slot, with the slot number as the sub-mesh. A renderer
                    // without materials still gets one draw, for sub-mesh 0, so it is not left out
                    // of the mask.
                    for (int i = 0; i < std::max(1, r->MaterialCount()); ++i) cmd.DrawRenderer(*r, i, mat, 0);
                }
            });
            auto c = graph.AddRasterPass("Outline Composite");
            // Declares the mask as an input, which puts it in the pass's recorded reads and ties
            // the composite to the pass that wrote it.
            c.UseTexture(maskTexture);
            c.SetRenderAttachment(color);
            c.AllowPassCulling(false);
            c.SetRenderFunc([mat = composite, maskTexture](RasterCommandBuffer& cmd) {
                cmd.DrawFullScreen(maskTexture, {1, 1, 0, 0}, mat, 0);
            });
        }
    };

    // Counts of the life-cycle calls, read by the tests.
    int created = 0, scheduled = 0, disposed = 0;
    std::vector<Renderer*> targets;
    Pass pass;
    std::shared_ptr<Material> mask = std::make_shared<Material>(nullptr, "Mask");
    std::shared_ptr<Material> composite = std::make_shared<Material>(nullptr, "Composite");

    // Runs when the asset takes the feature in. The injection point is set here once, before the
    // pass is queued for the first time.
    void Create() override {
        ++created;
        pass.SetEvent(RenderPassEvent::AfterRenderingTransparents);
    }
    void AddRenderPasses(CameraFrame& frame) override {
        // Counted ahead of the early return, so the number shows how often the feature was asked,
        // even when it queued nothing.
        ++scheduled;
        // The check on the camera kind is what keeps previews without an outline.
        if (targets.empty() || !frame.GetCamera().IsGameCamera()) return;
        pass.mask = mask;
        pass.composite = composite;
        // Copied for every camera, so the pass follows the feature's current targets.
        pass.targets = targets;
        pass.downsample = 2;
        frame.EnqueuePass(&pass);
        frame.EnqueuePass(&pass);  // twice: still once
    }
    void Dispose() override { ++disposed; }
};

// A pass at an earlier injection point, to show the ordering.
class EarlyFeature : public RendererFeature {
public:
    class Pass : public RenderPass {
    public:
        void RecordRenderGraph(RenderGraph& graph, const CameraFrame&) override {
            auto b = graph.AddRasterPass("Early");
            // Sets no render function: the pass exists for its name and its place in the order.
            b.SetRenderAttachment(graph.ActiveColorTexture());
        }
    } pass;
    void Create() override { pass.SetEvent(RenderPassEvent::BeforeRenderingOpaques); }
    void AddRenderPasses(CameraFrame& frame) override { frame.EnqueuePass(&pass); }
};

// Sets up two cameras, one of them a preview, and a ship with two materials. The outline is
// already added but has no targets, so tests that want it drawn must fill them first.
class RenderFeatureTest : public ::testing::Test {
protected:
    TestEngine eng;
    std::shared_ptr<RenderPipelineAsset> asset = std::make_shared<RenderPipelineAsset>();
    std::shared_ptr<OutlineFeature> outline = std::make_shared<OutlineFeature>();
    Camera* game = nullptr;
    Camera* preview = nullptr;
    MeshRenderer* hull = nullptr;

    void SetUp() override {
        Camera::SetScreenSize(1920, 1080);
        game = Object::Create("Game")->AddComponent<Camera>();
        preview = Object::Create("Preview")->AddComponent<Camera>();
        preview->SetKind(CameraKind::Preview);
        preview->SetDepth(-1.0f);  // renders first
        preview->SetTargetSize(128, 128);
        Object* ship = Object::Create("Ship");
        ship->AddComponent<MeshFilter>();
        hull = ship->AddComponent<MeshRenderer>();
        // Two materials give the mask pass two draws, one for each sub-mesh.
        hull->SetSharedMaterials(
            {std::make_shared<Material>(nullptr, "Hull"), std::make_shared<Material>(nullptr, "Sail")});
        RenderPipeline::SetActiveAsset(asset);
        // Adding the feature also calls its Create(), so every test starts with created at 1.
        ASSERT_TRUE(asset->AddRendererFeature(outline));
    }
    void TearDown() override { Engine::DestroyAllObjects(); }
};

TEST_F(RenderFeatureTest, NothingIsRecordedWhileNothingIsQueued) {
    EXPECT_EQ(outline->created, 1);
    const auto& frame = RenderPipeline::Render();
    // An ASSERT, since the next lines index both records.
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].camera.Get(), preview);  // ascending depth
    EXPECT_EQ(frame[1].camera.Get(), game);
    for (const auto& record : frame) {
        EXPECT_TRUE(record.passes.empty());
        EXPECT_TRUE(record.transientTextures.empty());
    }
    EXPECT_EQ(outline->scheduled, 2);  // asked once per camera and frame
}

TEST_F(RenderFeatureTest, PassesAreRecordedPerCameraAsData) {
    // Targets are set before Render(), because AddRenderPasses() copies them while the frame is
    // put together.
    outline->targets = {hull};
    asset->AddRendererFeature(std::make_shared<EarlyFeature>());
    RenderPipeline::Render();

    // The record belongs to the last rendered frame, so it is fetched again after the later
    // Render() instead of being kept.
    const CameraFrameRecord* p = RenderPipeline::LastFrameOf(*preview);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->passes.size(), 1u);  // previews get no outline
    EXPECT_EQ(p->passes[0].name, "Early");

    const CameraFrameRecord* g = RenderPipeline::LastFrameOf(*game);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, CameraKind::Game);
    // One early pass plus the mask and composite passes. The outline was queued twice, and
    // recording it twice would give five.
    ASSERT_EQ(g->passes.size(), 3u);
    EXPECT_EQ(g->passes[0].name, "Early");  // earlier injection point first, though added later
    ASSERT_EQ(g->transientTextures.size(), 1u);
    const TextureDesc& mask = g->transientTextures[0];
    EXPECT_EQ(mask.name, "_OutlineMask");
    // Half of the 1920 x 1080 screen, by the downsample of 2 set in the feature.
    EXPECT_EQ(mask.width, 960);
    EXPECT_EQ(mask.height, 540);
    EXPECT_EQ(mask.format, GraphicsFormat::R8_UNorm);
    EXPECT_EQ(mask.filter, FilterMode::Point);
    EXPECT_TRUE(mask.clearOnCreate);

    const RecordedPass& m = g->passes[1];
    EXPECT_EQ(m.name, "Outline Mask");
    EXPECT_FALSE(m.allowCulling);
    EXPECT_TRUE(m.reads.empty());
    ASSERT_EQ(m.writes.size(), 1u);
    ASSERT_EQ(m.commands.size(), 3u);  // clear, then one draw per sub-mesh
    EXPECT_EQ(m.commands[0].kind, RenderCommandKind::ClearRenderTarget);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(m.commands[i].kind, RenderCommandKind::DrawRenderer);
        EXPECT_EQ(m.commands[i].renderer.Get(), hull);
        // Command 0 is the clear, so command i draws sub-mesh i - 1.
        EXPECT_EQ(m.commands[i].subMesh, i - 1);
        EXPECT_EQ(m.commands[i].material, outline->mask);
        EXPECT_EQ(m.commands[i].shaderPass, 0);
    }
    const RecordedPass& c = g->passes[2];
    EXPECT_EQ(c.name, "Outline Composite");
    ASSERT_EQ(c.reads.size(), 1u);
    // Texture handles can be compared, so this shows that it is the same texture and not just one
    // of the same shape.
    EXPECT_EQ(c.reads[0], m.writes[0]);  // reads the mask the first pass wrote
    ASSERT_EQ(c.writes.size(), 1u);
    ASSERT_EQ(c.commands.size(), 1u);
    EXPECT_EQ(c.commands[0].kind, RenderCommandKind::DrawFullScreen);
    EXPECT_EQ(c.commands[0].source, m.writes[0]);
    EXPECT_EQ(c.commands[0].material, outline->composite);

    // The next frame without targets records nothing for the outline again.
    outline->targets.clear();
    RenderPipeline::Render();
    // Just the early pass is left, and the mask texture is gone together with the passes that
    // needed it.
    ASSERT_EQ(RenderPipeline::LastFrameOf(*game)->passes.size(), 1u);
    EXPECT_TRUE(RenderPipeline::LastFrameOf(*game)->transientTextures.empty());
}

// Goes from an invalid target through a disabled camera and an inactive feature to removal. Each
// step keeps the state of the one before.
TEST_F(RenderFeatureTest, FeaturesLiveFromAddingToRemovingAndSkipInvalidTargets) {
    outline->targets = {hull};
    game->SetViewportRect({0, 0, 0, 0});  // no pixels: its colour target is not valid
    RenderPipeline::Render();
    // The camera still renders and has a record; it is the pass itself that stops at the invalid
    // target.
    EXPECT_TRUE(RenderPipeline::LastFrameOf(*game)->passes.empty());

    game->SetEnabled(false);
    RenderPipeline::Render();
    EXPECT_EQ(RenderPipeline::LastFrameOf(*game), nullptr);  // disabled cameras do not render

    outline->SetActive(false);
    // The preview camera still renders, so an active feature would be asked again and the count
    // would rise.
    int before = outline->scheduled;
    RenderPipeline::Render();
    EXPECT_EQ(outline->scheduled, before);

    EXPECT_FALSE(asset->AddRendererFeature(outline));  // already held: not created again
    EXPECT_EQ(outline->created, 1);
    // Removal calls Dispose() once, and the failed second removal must not call it again. The
    // fixture's own shared_ptr keeps the feature alive, so its counters can still be read.
    EXPECT_TRUE(asset->RemoveRendererFeature(outline.get()));
    EXPECT_EQ(outline->disposed, 1);
    EXPECT_FALSE(asset->RemoveRendererFeature(outline.get()));
    EXPECT_EQ(outline->disposed, 1);
}

}  // namespace
