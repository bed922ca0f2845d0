/*
 * Outlines the hovered renderers in two raster passes: their silhouettes go into a mask, then a
 * full-screen draw combines that mask with the camera's colour. Register, SetMuted and Unregister
 * edit one static state shared by all instances, and AddRenderPasses hands it with the settings to
 * the pass for each game or scene-view camera. RecordRenderGraph works from that snapshot and
 * records neither pass when no target is drawn or their area is off screen. Create has to run
 * first, as without the pass object nothing is enqueued.
 */
#include "input/render/HoverOutlineFeature.h"

#include <algorithm>
#include <array>

#include "engine/HideFlags.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace QELT::Rendering {

namespace {

struct State {
    std::vector<engine::Ref<engine::Renderer>> targets;
    bool muted = false;
};
State& S() {
    static State state;
    return state;
}

// The ids are looked up together on the first call of Ids() and kept from then on.
struct PropertyIds {
    int screenTexelSize = engine::Shader::PropertyToID("_ScreenTexelSize");
    int outlineRect = engine::Shader::PropertyToID("_OutlineRect");
    int outlineWidth = engine::Shader::PropertyToID("_OutlineWidth");
    int outlineMuted = engine::Shader::PropertyToID("_OutlineMuted");
};
const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

// Checked when the area is computed and again when the mask is drawn, so a registered renderer
// that is disabled takes part in neither.
bool Drawn(const engine::Renderer* r) { return r && r->IsActiveAndEnabled(); }

}  // namespace

// --- the hovered renderers -----------------------------------------------------------------

void HoverOutlineFeature::Register(const std::vector<engine::Renderer*>* renderers, bool muted) {
    // The new list replaces the old one. A null list leaves no targets but still stores the mute
    // flag, and null entries are dropped.
    S().targets.clear();
    S().muted = muted;
    if (!renderers) return;
    for (engine::Renderer* r : *renderers) {
        if (r) S().targets.emplace_back(r);
    }
}

void HoverOutlineFeature::Unregister() {
    S().targets.clear();
    S().muted = false;
}

void HoverOutlineFeature::SetMuted(bool muted) { S().muted = muted; }

bool HoverOutlineFeature::Muted() { return S().muted; }

std::vector<engine::Renderer*> HoverOutlineFeature::Targets() {
    std::vector<engine::Renderer*> out;
    for (const auto& r : S().targets) {
        if (r) out.push_back(r.Get());
    }
    return out;
}

// --- width and area ------------------------------------------------------------------------

float HoverOutlineFeature::OutlineWidthPx(const engine::Camera& camera, float worldWidth, float minPx, float maxPx) {
    const float pixelHeight = static_cast<float>(camera.PixelHeight());
    // The pixel limits are meant for the reference height and grow with the camera: at twice that
    // height both double.
    const float scale = pixelHeight / ReferenceHeightPx;
    const float lo = minPx * scale, hi = maxPx * scale;
    // An orthographic view shows twice its size in world units over its height, so a width of 0.05
    // at size 5 and 1080 pixels is 0.05 x 1080 / 10 = 5.4 pixels. In perspective that ratio
    // changes with depth, so the upper limit is used.
    const float w = camera.Orthographic() ? worldWidth * pixelHeight / (2.0f * std::max(camera.OrthographicSize(), 0.0001f))
                                          : hi;
    // std::clamp needs ordered bounds; if the minimum exceeds the maximum, the minimum wins.
    return std::clamp(w, lo, std::max(lo, hi));
}

bool HoverOutlineFeature::OutlineRect(const engine::Camera& camera,
                                      const std::vector<engine::Ref<engine::Renderer>>& targets, float widthPx,
                                      engine::Vector4& rect) {
    bool any = false;
    engine::Bounds united;
    for (const auto& ref : targets) {
        const engine::Renderer* r = ref.Get();
        if (!Drawn(r)) continue;
        if (!any) {
            // The first box replaces the default bounds instead of joining them, so only drawn
            // renderers shape the union.
            united = r->WorldBounds();
            any = true;
        } else {
            united.Encapsulate(r->WorldBounds());
        }
    }
    if (!any) return false;

    const engine::Vector3 lo = united.Min(), hi = united.Max();
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // The three bits of i choose the low or high side per axis: 5 is high x, low y, high z. All
    // eight corners are needed because a turned camera can put any of them at the edge of the
    // view.
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const engine::Vector3 v = camera.WorldToViewportPoint(corner);
        // A corner at or behind the camera plane has no usable projection, so it cannot take part
        // in the minimum and maximum.
        if (v.z <= 0.0f) {
            // Partly behind the camera: the whole viewport.
            rect = {0.0f, 0.0f, 1.0f, 1.0f};
            return true;
        }
        if (i == 0) {
            xMin = xMax = v.x;
            yMin = yMax = v.y;
        } else {
            xMin = std::min(xMin, v.x);
            xMax = std::max(xMax, v.x);
            yMin = std::min(yMin, v.y);
            yMax = std::max(yMax, v.y);
        }
    }
    // The margin is the outline width plus 2 pixels, as a fraction of the viewport: a width of 4
    // on 1920 pixels adds 6 / 1920 = 0.003125 on each side.
    const float growX = (widthPx + 2.0f) / static_cast<float>(std::max(camera.PixelWidth(), 1));
    const float growY = (widthPx + 2.0f) / static_cast<float>(std::max(camera.PixelHeight(), 1));
    rect = {std::clamp(xMin - growX, 0.0f, 1.0f), std::clamp(yMin - growY, 0.0f, 1.0f),
            std::clamp(xMax + growX, 0.0f, 1.0f), std::clamp(yMax + growY, 0.0f, 1.0f)};
    // Clamping flattens a box that lies outside the view: x from 1.2 to 1.4 becomes 1 to 1, and
    // the result is false.
    return rect.x < rect.z && rect.y < rect.w;
}

// --- the feature ---------------------------------------------------------------------------

void HoverOutlineFeature::Create() {
    _pass = std::make_unique<OutlinePass>();
    _pass->SetEvent(injectionPoint);
}

void HoverOutlineFeature::AddRenderPasses(engine::CameraFrame& frame) {
    // Counts registered targets even if they are disabled; whether one is really drawn is decided
    // when the pass is recorded.
    if (S().targets.empty() || !maskMaterial || !compositeMaterial || !_pass) return;
    if (frame.Kind() != engine::CameraKind::Game && frame.Kind() != engine::CameraKind::SceneView) return;
    // The outline values are written to a private copy, so the assigned material keeps its own.
    // The copy is remade only when a different material is assigned or after Dispose.
    if (!_compositeInstance || _compositeSource != compositeMaterial) {
        _compositeInstance = std::make_shared<engine::Material>(*compositeMaterial);
        _compositeInstance->SetName(compositeMaterial->Name() + " (Hover Outline)");
        _compositeInstance->SetHideFlags(engine::HideFlags::HideAndDontSave);
        _compositeSource = compositeMaterial;
    }
    _pass->SetEvent(injectionPoint);
    // The downsample factor is raised to at least 1 here because the pass divides the target size
    // by it.
    _pass->Setup({maskMaterial, _compositeInstance, std::max(1, maskDownsample), outlineWorldWidth, minWidthPx,
                  maxWidthPx, S().muted, S().targets});
    frame.EnqueuePass(_pass.get());
}

void HoverOutlineFeature::Dispose() {
    _compositeInstance.reset();
    _compositeSource.reset();
}

void HoverOutlineFeature::OutlinePass::RecordRenderGraph(engine::RenderGraph& graph,
                                                         const engine::CameraFrame& frame) {
    const engine::Camera& camera = frame.GetCamera();
    const float widthPx = OutlineWidthPx(camera, _snapshot.worldWidth, _snapshot.minWidthPx, _snapshot.maxWidthPx);
    engine::Vector4 rect;
    // Left before the mask texture is created, so a camera that sees no target adds nothing to the
    // graph.
    if (!OutlineRect(camera, _snapshot.targets, widthPx, rect)) return;
    const engine::TextureHandle color = graph.ActiveColorTexture();
    if (!color.IsValid()) return;
    const engine::TextureDesc target = graph.Describe(color);  // a copy: making the mask grows the list

    engine::TextureDesc desc;
    desc.name = "_HoverOutlineMask";
    // Integer division rounds down, 1081 / 2 being 540, and the lower bound keeps at least one
    // texel on a tiny target.
    desc.width = std::max(1, target.width / _snapshot.downsample);
    desc.height = std::max(1, target.height / _snapshot.downsample);
    desc.format = engine::GraphicsFormat::R8_UNorm;
    // Without a depth attachment, the mask pass has no scene depth to test the silhouettes
    // against.
    desc.depthBits = 0;
    desc.msaaSamples = 1;
    desc.filter = engine::FilterMode::Point;
    desc.wrap = engine::TextureWrapMode::Clamp;
    desc.clearOnCreate = true;
    const engine::TextureHandle mask = graph.CreateTexture(desc);

    MaskPassData maskData{_snapshot.mask, _snapshot.targets};
    auto maskPass = graph.AddRasterPass("Hover Outline Mask");
    maskPass.SetRenderAttachment(mask);
    maskPass.AllowPassCulling(false);
    // The function runs later, when the graph executes, so it owns its data instead of reaching
    // back into the pass, and tests each renderer again.
    maskPass.SetRenderFunc([data = std::move(maskData)](engine::RasterCommandBuffer& cmd) {
        cmd.ClearRenderTarget(engine::Color::Clear());
        for (const auto& ref : data.Targets) {
            const engine::Renderer* r = ref.Get();
            if (!Drawn(r)) continue;
            // One draw per material slot, so that every part of a multi-material renderer reaches
            // the mask; a renderer reporting no materials is still drawn once.
            for (int i = 0; i < std::max(1, r->MaterialCount()); ++i) cmd.DrawRenderer(*r, i, data.Material, 0);
        }
    });

    const float w = static_cast<float>(target.width), h = static_cast<float>(target.height);
    // The texel vector describes the colour target, not the smaller mask: 1920 x 1080 gives
    // (1/1920, 1/1080, 1920, 1080).
    CompositePassData compositeData{_snapshot.composite, mask, {1.0f / w, 1.0f / h, w, h}, rect, widthPx,
                                    _snapshot.muted ? 1.0f : 0.0f};
    auto composite = graph.AddRasterPass("Hover Outline Composite");
    // Declares the read, which tells the graph that this pass depends on the mask pass.
    composite.UseTexture(mask);
    composite.SetRenderAttachment(color);
    composite.AllowPassCulling(false);
    composite.SetRenderFunc([data = compositeData](engine::RasterCommandBuffer& cmd) {
        const PropertyIds& ids = Ids();
        data.Material->SetVector(ids.screenTexelSize, data.ScreenTexel);
        data.Material->SetVector(ids.outlineRect, data.Rect);
        data.Material->SetFloat(ids.outlineWidth, data.WidthPx);
        data.Material->SetFloat(ids.outlineMuted, data.Muted);
        cmd.DrawFullScreen(data.Mask, {1.0f, 1.0f, 0.0f, 0.0f}, data.Material, 0);
    });
}

}  // namespace QELT::Rendering
