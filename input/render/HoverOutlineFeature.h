#pragma once
// The hover outline: a renderer feature of the render pipeline that draws a
// screen-space outline around the renderers of the one hovered world object,
// in a full or a muted look. The hover highlight hands the renderers over
// through the static Register / SetMuted / Unregister (renderers carrying
// HoverOutlineExclude are left out by the highlight).
//
// For each game camera with targets, two passes go into the camera's frame
// graph: "Hover Outline Mask" draws the targets into a one-channel mask
// "_HoverOutlineMask" (the target's size divided by maskDownsample), and
// "Hover Outline Composite" draws the outline from the mask onto the camera's
// colour target, limited to the targets' screen rectangle ("_OutlineRect").
// The width is outlineWorldWidth in world units for an orthographic camera
// and the maximum for a perspective one, held within minWidthPx..maxWidthPx
// at a 1080-pixel-high target (scaled with the target's height).
//
// Static state and scheduling on the main thread; the recorded render
// functions read only the snapshot handed to the pass.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

namespace QELT::Rendering {

class HoverOutlineFeature : public engine::RendererFeature {
public:
    static constexpr float ReferenceHeightPx = 1080.0f;

    // The targets' list is replaced (missing renderers skipped) and the muted
    // flag set; with no list the targets stay empty.
    static void Register(const std::vector<engine::Renderer*>* renderers, bool muted);
    static void Register(const std::vector<engine::Renderer*>& renderers, bool muted) { Register(&renderers, muted); }
    static void SetMuted(bool muted);
    // Empties the targets and clears the muted flag.
    static void Unregister();
    static bool Muted();
    // The targets still alive, in order.
    static std::vector<engine::Renderer*> Targets();
    static void ResetForTests() { Unregister(); }

    // The outline's width in pixels for a camera.
    static float OutlineWidthPx(const engine::Camera& camera, float worldWidth, float minPx, float maxPx);
    // The outline's area in viewport units (x min, y min, x max, y max): the
    // projected box of the live targets grown by width + 2 pixels; false when
    // there is nothing to outline.
    static bool OutlineRect(const engine::Camera& camera, const std::vector<engine::Ref<engine::Renderer>>& targets,
                            float widthPx, engine::Vector4& rect);

    // Settings (the pipeline's data sets the materials).
    std::shared_ptr<engine::Material> maskMaterial;
    std::shared_ptr<engine::Material> compositeMaterial;
    int maskDownsample = 1;
    float outlineWorldWidth = 0.1f;
    float minWidthPx = 2.2f;
    float maxWidthPx = 5.5f;
    engine::RenderPassEvent injectionPoint = engine::RenderPassEvent::AfterRenderingTransparents;

    struct MaskPassData {
        std::shared_ptr<engine::Material> Material;
        std::vector<engine::Ref<engine::Renderer>> Targets;
    };
    struct CompositePassData {
        std::shared_ptr<engine::Material> Material;
        engine::TextureHandle Mask;
        engine::Vector4 ScreenTexel;  // 1 / width, 1 / height, width, height
        engine::Vector4 Rect;         // viewport x min, y min, x max, y max
        float WidthPx = 0.0f;
        float Muted = 0.0f;
    };

    class OutlinePass : public engine::RenderPass {
    public:
        struct Snapshot {
            std::shared_ptr<engine::Material> mask;
            std::shared_ptr<engine::Material> composite;
            int downsample = 1;
            float worldWidth = 0.1f;
            float minWidthPx = 2.2f;
            float maxWidthPx = 5.5f;
            bool muted = false;
            std::vector<engine::Ref<engine::Renderer>> targets;
        };
        void Setup(Snapshot snapshot) { _snapshot = std::move(snapshot); }
        void RecordRenderGraph(engine::RenderGraph& graph, const engine::CameraFrame& frame) override;

    private:
        Snapshot _snapshot;
    };

    void Create() override;
    void AddRenderPasses(engine::CameraFrame& frame) override;
    void Dispose() override;

    // The private copy of compositeMaterial the per-frame values go on (none before the first frame).
    const std::shared_ptr<engine::Material>& CompositeInstance() const { return _compositeInstance; }

private:
    std::unique_ptr<OutlinePass> _pass;
    std::shared_ptr<engine::Material> _compositeInstance;
    std::shared_ptr<engine::Material> _compositeSource;
};

// Marker: a renderer on an object carrying it never joins the hover outline
// (rings, halos and other decorations).
class HoverOutlineExclude : public engine::Component {
public:
    std::string_view TypeName() const override { return "HoverOutlineExclude"; }
};

}  // namespace QELT::Rendering
