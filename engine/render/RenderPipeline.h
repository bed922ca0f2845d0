#pragma once
// The render pipeline: its active asset (render scale, an optional default
// post-processing profile, the renderer features) and the recording of each
// camera's frame.
//
// Features: the asset creates a feature once when it is added (Create), asks it
// once per camera and frame to schedule its passes (AddRenderPasses, which may
// enqueue none), and disposes it once when it is removed or the asset goes.
// RenderPipeline::Render records, for every enabled camera on an active object
// (ascending camera depth, creation order among equals), the enqueued passes in
// the order of their injection point, each recording into the camera's frame
// graph (RenderGraph.h), which then runs. The window backend calls Render once
// per frame; tests call it when they want a frame's record.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPipelineData.h"
#include "engine/render/RenderGraph.h"
#include "engine/render/post/VolumeProfile.h"

namespace engine {

// Where in a camera's frame a pass runs (ascending order).
enum class RenderPassEvent : int {
    BeforeRendering = 0,
    BeforeRenderingOpaques = 100,
    AfterRenderingOpaques = 200,
    BeforeRenderingTransparents = 300,
    AfterRenderingTransparents = 400,
    BeforeRenderingPostProcessing = 500,
    AfterRenderingPostProcessing = 600,
    AfterRendering = 1000,
};

class RenderPass;

// What a feature sees of one camera's frame.
class CameraFrame {
public:
    CameraFrame(Camera& camera, std::int64_t frame) : _camera(camera), _frame(frame) {}
    Camera& GetCamera() const { return _camera; }
    CameraKind Kind() const { return _camera.Kind(); }
    // The camera's pipeline data, or nullptr.
    CameraPipelineData* Data() const { return _camera.GetComponent<CameraPipelineData>(); }
    // Size of the camera's colour target in pixels.
    int TargetWidth() const { return _camera.PixelWidth(); }
    int TargetHeight() const { return _camera.PixelHeight(); }
    std::int64_t Frame() const { return _frame; }

    // Schedules a pass for this frame (a pass given twice runs once; nullptr is ignored).
    void EnqueuePass(RenderPass* pass);
    const std::vector<RenderPass*>& Queued() const { return _queued; }

private:
    Camera& _camera;
    std::int64_t _frame;
    std::vector<RenderPass*> _queued;
};

class RenderPass {
public:
    virtual ~RenderPass() = default;
    RenderPassEvent Event() const { return _event; }
    void SetEvent(RenderPassEvent e) { _event = e; }
    // Records this pass's work into the camera's graph.
    virtual void RecordRenderGraph(RenderGraph& graph, const CameraFrame& frame) = 0;

private:
    RenderPassEvent _event = RenderPassEvent::AfterRenderingOpaques;
};

class RendererFeature {
public:
    virtual ~RendererFeature() = default;
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // An inactive feature schedules nothing.
    bool IsActive() const { return _active; }
    void SetActive(bool on) { _active = on; }

    virtual void Create() {}
    virtual void AddRenderPasses(CameraFrame& frame) = 0;
    virtual void Dispose() {}

private:
    std::string _name;
    bool _active = true;
};

class RenderPipelineAsset {
public:
    RenderPipelineAsset() = default;
    // Disposes the features it still holds.
    ~RenderPipelineAsset();
    RenderPipelineAsset(const RenderPipelineAsset&) = delete;
    RenderPipelineAsset& operator=(const RenderPipelineAsset&) = delete;

    // Resolution scale of the cameras' targets, 0.1..2 (clamped).
    float RenderScale() const { return _renderScale; }
    void SetRenderScale(float scale);
    // The profile under every volume (nullptr when none).
    const std::shared_ptr<VolumeProfile>& DefaultVolumeProfile() const { return _defaultProfile; }
    void SetDefaultVolumeProfile(std::shared_ptr<VolumeProfile> profile) { _defaultProfile = std::move(profile); }

    // Adds a feature and creates it (a feature already held, or nullptr, is refused: false).
    bool AddRendererFeature(std::shared_ptr<RendererFeature> feature);
    // Disposes and removes it; false when the asset does not hold it.
    bool RemoveRendererFeature(const RendererFeature* feature);
    const std::vector<std::shared_ptr<RendererFeature>>& RendererFeatures() const { return _features; }

private:
    float _renderScale = 1.0f;
    std::shared_ptr<VolumeProfile> _defaultProfile;
    std::vector<std::shared_ptr<RendererFeature>> _features;
};

// One camera's recorded frame.
struct CameraFrameRecord {
    Ref<Camera> camera;
    CameraKind kind = CameraKind::Game;
    std::int64_t frame = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    // The textures the passes made (size and format), and the passes in order.
    std::vector<TextureDesc> transientTextures;
    std::vector<RecordedPass> passes;
};

class RenderPipeline {
public:
    // nullptr when no asset is active.
    static const std::shared_ptr<RenderPipelineAsset>& ActiveAsset();
    static void SetActiveAsset(std::shared_ptr<RenderPipelineAsset> asset);

    // Records every camera's frame now; the result stays readable until the next Render.
    static const std::vector<CameraFrameRecord>& Render();
    static const std::vector<CameraFrameRecord>& LastFrame();
    // The record of one camera in the last frame, or nullptr.
    static const CameraFrameRecord* LastFrameOf(const Camera& camera);

    // No asset, no record.
    static void ResetForTests();
};

}  // namespace engine
