/*
 * Builds the hover outline feature and hooks it into a render pipeline asset. Each call creates a
 * fresh feature with two materials of its own, while the shaders beneath them are looked up by
 * name and shared between calls.
 */
#include "content/HoverOutlineContent.h"

#include "engine/render/Material.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "input/render/HoverOutlineFeature.h"

namespace QELT::Content {

namespace {

// The property list counts only on the first registration; if the name is already known, the
// existing shader is returned and the defaults passed here are dropped.
std::shared_ptr<engine::Shader> ShaderNamed(const char* name, std::vector<engine::ShaderProperty> properties) {
    if (auto known = engine::Shader::Find(name)) return known;
    return engine::Shader::Register(name, std::move(properties));
}

}  // namespace

std::shared_ptr<Rendering::HoverOutlineFeature> MakeHoverOutlineFeature() {
    auto feature = std::make_shared<Rendering::HoverOutlineFeature>();
    feature->SetName("HoverOutline");
    feature->maskMaterial = std::make_shared<engine::Material>(ShaderNamed("QELT/Rendering/HoverOutlineMask", {}),
                                                               "HoverOutlineMask");
    using T = engine::ShaderPropertyType;
    // Defaults are written as four components even for a Float, so the width of 2.2 sits in the
    // first one.
    feature->compositeMaterial = std::make_shared<engine::Material>(
        ShaderNamed("QELT/Rendering/HoverOutlineComposite",
                    {{"_ScreenTexelSize", T::Vector, {}},
                     {"_OutlineRect", T::Vector, {0.0f, 0.0f, 1.0f, 1.0f}},
                     {"_OutlineWidth", T::Float, {2.2f, 0.0f, 0.0f, 0.0f}},
                     {"_OutlineMuted", T::Float, {}},
                     {"_OutlineColor", T::Color, {1.0f, 0.93f, 0.62f, 1.0f}},
                     {"_OutlineMutedColor", T::Color, {0.7f, 0.72f, 0.75f, 0.55f}}}),
        "HoverOutlineComposite");
    return feature;
}

void AddHoverOutline(engine::RenderPipelineAsset& asset) { asset.AddRendererFeature(MakeHoverOutlineFeature()); }

}  // namespace QELT::Content
