/*
 * Turns the renderer features of the active asset into one recorded frame per enabled camera.
 * Render sorts the cameras by depth, lets the active features enqueue passes into a CameraFrame,
 * orders those passes by event, records them into a fresh RenderGraph and runs it, then keeps the
 * outcome as a CameraFrameRecord. The active asset and the last records sit in one process-wide
 * state shared by the static functions.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/Time.h"

namespace engine {

namespace {
struct PipelineState {
    std::shared_ptr<RenderPipelineAsset> asset;
    std::vector<CameraFrameRecord> last;
};
PipelineState& State() {
    static auto* state = new PipelineState();  // read until process exit
    return *state;
}
}  // namespace

void CameraFrame::EnqueuePass(RenderPass* pass) {
    if (!pass || std::find(_queued.begin(), _queued.end(), pass) != _queued.end()) return;
    _queued.push_back(pass);
}

RenderPipelineAsset::~RenderPipelineAsset() {
    for (auto& f : _features) f->Dispose();
}

void RenderPipelineAsset::SetRenderScale(float scale) {
    _renderScale = Mathf::Clamp(scale, 0.1f, 2.0f);
}

bool RenderPipelineAsset::AddRendererFeature(std::shared_ptr<RendererFeature> feature) {
    if (!feature || std::find(_features.begin(), _features.end(), feature) != _features.end()) return false;
    // Listed before Create runs, so a Create that looks at the asset's features already finds
    // itself there.
    _features.push_back(feature);
    feature->Create();
    return true;
}

bool RenderPipelineAsset::RemoveRendererFeature(const RendererFeature* feature) {
    auto it = std::find_if(_features.begin(), _features.end(), [&](const auto& f) { return f.get() == feature; });
    if (it == _features.end()) return false;
    // The list may own the last reference; this copy keeps the feature alive through Dispose,
    // which runs with the feature already off the list.
    std::shared_ptr<RendererFeature> held = *it;
    _features.erase(it);
    held->Dispose();
    return true;
}

const std::shared_ptr<RenderPipelineAsset>& RenderPipeline::ActiveAsset() {
    return State().asset;
}
void RenderPipeline::SetActiveAsset(std::shared_ptr<RenderPipelineAsset> asset) {
    State().asset = std::move(asset);
}

const std::vector<CameraFrameRecord>& RenderPipeline::Render() {
    PipelineState& st = State();
    // Records obtained from the previous Render, LastFrame or LastFrameOf end here, so a caller
    // that needs them longer must copy them.
    st.last.clear();
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::AllCameras()) {
        if (!c->IsDestroyed() && c->IsActiveAndEnabled()) cameras.push_back(c);
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    // Features may change the list while scheduling: walk a copy.
    std::vector<std::shared_ptr<RendererFeature>> features;
    // Without an active asset the copy stays empty, and the cameras still get records, just
    // without passes.
    if (st.asset) features = st.asset->RendererFeatures();
    const std::int64_t frameCount = Time::FrameCount();
    for (Camera* camera : cameras) {
        CameraFrame frame(*camera, frameCount);
        for (const auto& f : features) {
            if (f->IsActive()) f->AddRenderPasses(frame);
        }
        std::vector<RenderPass*> queued = frame.Queued();
        // Stable, so passes with equal events keep the order they were enqueued in: events 500,
        // 200, 200 record as the second, the third, then the first.
        std::stable_sort(queued.begin(), queued.end(), [](const RenderPass* a, const RenderPass* b) {
            return static_cast<int>(a->Event()) < static_cast<int>(b->Event());
        });
        RenderGraph graph(frame.TargetWidth(), frame.TargetHeight());
        for (RenderPass* pass : queued) pass->RecordRenderGraph(graph, frame);
        // The render functions issue their commands only now, so this has to come before
        // graph.Passes() is copied into the record.
        graph.Execute();
        CameraFrameRecord record;
        record.camera = camera;
        record.kind = camera->Kind();
        record.frame = frameCount;
        record.targetWidth = frame.TargetWidth();
        record.targetHeight = frame.TargetHeight();
        record.transientTextures = graph.TransientTextures();
        record.passes = graph.Passes();
        st.last.push_back(std::move(record));
    }
    return st.last;
}

const std::vector<CameraFrameRecord>& RenderPipeline::LastFrame() {
    return State().last;
}

const CameraFrameRecord* RenderPipeline::LastFrameOf(const Camera& camera) {
    for (const auto& r : State().last) {
        if (r.camera.Get() == &camera) return &r;
    }
    return nullptr;
}

void RenderPipeline::ResetForTests() {
    State().asset.reset();
    State().last.clear();
}

}  // namespace engine
