/*
 * Tracks the existing volumes in a registry and folds those that count for a camera into one
 * stack. Evaluate blends the pipeline's default profile first, then the volumes from VolumesFor,
 * so later ones pull on the result of earlier ones.
 */
#include "engine/render/post/Volume.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/CameraPipelineData.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

namespace {
std::vector<Volume*>& Registry() {
    // Never deleted, so a volume destroyed during process exit can still remove itself.
    static auto* volumes = new std::vector<Volume*>();  // read until process exit
    return *volumes;
}
}  // namespace

Volume::Volume() {
    Registry().push_back(this);
}

Volume::~Volume() {
    auto& v = Registry();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<Volume*>& Volume::AllVolumes() {
    return Registry();
}

void VolumeStack::Blend(const VolumeProfile& profile, float weight) {
    if (weight <= 0.0f) return;
    for (const auto& c : profile.Components()) {
        if (!c->Active()) continue;
        // Each component is offered to every stack entry; BlendInto ignores entries of another
        // type.
        std::apply([&](auto&... target) { (c->BlendInto(target, weight), ...); }, _components);
    }
}

std::vector<Volume*> VolumeManager::VolumesFor(const Camera& camera) {
    std::uint32_t mask = 0xFFFFFFFFu;
    if (auto* data = camera.GetComponent<CameraPipelineData>()) mask = data->VolumeLayerMask();
    std::vector<Volume*> out;
    for (Volume* v : Registry()) {
        if (v->IsDestroyed() || !v->IsActiveAndEnabled() || !v->IsGlobal() || v->Weight() <= 0.0f ||
            !v->SharedProfile())
            continue;
        int layer = v->GetObject().Layer();
        // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
        if (layer < 0 || layer > 31 || (mask & (1u << layer)) == 0) continue;
        out.push_back(v);
    }
    // Stability keeps creation order among equal priorities.
    std::stable_sort(out.begin(), out.end(),
                     [](const Volume* a, const Volume* b) { return a->Priority() < b->Priority(); });
    return out;
}

VolumeStack VolumeManager::Evaluate(const Camera& camera) {
    VolumeStack stack;
    if (const auto& asset = RenderPipeline::ActiveAsset(); asset && asset->DefaultVolumeProfile())
        stack.Blend(*asset->DefaultVolumeProfile(), 1.0f);
    // Two volumes at weight 0.5 that both override postExposure with 2 take it from 0 to 1, then
    // to 1.5.
    for (Volume* v : VolumesFor(camera)) stack.Blend(*v->SharedProfile(), v->Weight());
    return stack;
}

}  // namespace engine
