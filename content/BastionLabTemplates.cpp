/*
 * Supplies the vortex bastion's template together with the shaders and materials it is drawn with.
 * Registering the template creates none of them: the first vortex built calls Materials, which
 * makes the shaders and then the eight materials. Later vortices are given the same materials, so
 * a change to one of these shows on all of them.
 */
#include "content/BastionLabTemplates.h"

#include <memory>
#include <string>

#include "effects/labs/BastionVortexVisual.h"
#include "engine/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace QELT::Content {

namespace {

using engine::ShaderPropertyType;
using engine::Vector4;

// Unlit parts tinted by "_TintColor" (HDR); the gauge also hides "_ClockWipe" of its ring.
std::shared_ptr<engine::Shader> TintShader() {
    // Looks the shader up by name first, so that the four further calls for tinted materials get
    // the one already registered.
    if (auto known = engine::Shader::Find("QELT/Lab/ConceptTint")) return known;
    return engine::Shader::Register("QELT/Lab/ConceptTint",
                                    {{"_Color", ShaderPropertyType::Color, Vector4{1, 1, 1, 1}},
                                     {"_TintColor", ShaderPropertyType::Color, Vector4{1, 1, 1, 1},
                                      engine::ShaderPropertyFlagHDR | engine::ShaderPropertyFlagPerRendererData}},
                                    3000);
}
// Here the per-renderer flag is on "_ClockWipe" and not on "_TintColor" as in the tint shader.
// Each gauge can thus show its own value while sharing one material.
std::shared_ptr<engine::Shader> GaugeShader() {
    if (auto known = engine::Shader::Find("QELT/Lab/ConceptGauge")) return known;
    return engine::Shader::Register(
        "QELT/Lab/ConceptGauge",
        {{"_Color", ShaderPropertyType::Color, Vector4{1, 1, 1, 1}},
         {"_TintColor", ShaderPropertyType::Color, Vector4{1, 1, 1, 1}, engine::ShaderPropertyFlagHDR},
         {"_ClockWipe", ShaderPropertyType::Range, 0.0f, engine::ShaderPropertyFlagPerRendererData}},
        3000);
}
// Lit crystal: base and emission colours.
std::shared_ptr<engine::Shader> CrystalShader() {
    if (auto known = engine::Shader::Find("QELT/Lab/ConceptCrystal")) return known;
    return engine::Shader::Register(
        "QELT/Lab/ConceptCrystal",
        {{"_Color", ShaderPropertyType::Color, Vector4{1, 1, 1, 1}},
         {"_BaseColor", ShaderPropertyType::Color, Vector4{1, 1, 1, 1}},
         {"_EmissionColor", ShaderPropertyType::Color, Vector4{0, 0, 0, 1}, engine::ShaderPropertyFlagHDR}});
}

// Accepts a null shader, which the stone material uses, and passes it on to the material as it is.
std::shared_ptr<engine::Material> Made(std::shared_ptr<engine::Shader> shader, std::string name, engine::Color c) {
    auto m = std::make_shared<engine::Material>(std::move(shader), std::move(name));
    m->SetMainColor(c);
    return m;
}

// The order of the members matters: Materials fills them by position, and since they share one
// type the compiler would not notice two that are swapped.
struct VortexMaterials {
    std::shared_ptr<engine::Material> dark, caustics, arm, rim, glow, gauge, stone, crystal;
};

// Built on the first call and kept until the program ends. A new material needs a member in the
// struct, an entry at the same position here and an assignment in the template's builder.
const VortexMaterials& Materials() {
    static const VortexMaterials m{
        Made(TintShader(), "VortexDark", {0.04f, 0.02f, 0.08f, 0.9f}),
        Made(TintShader(), "VortexCaustics", {0.3f, 0.22f, 0.9f, 0.5f}),
        Made(TintShader(), "VortexArm", {0.75f, 0.35f, 1.0f, 0.8f}),
        Made(TintShader(), "VortexRim", {0.8f, 0.75f, 1.0f, 0.6f}),
        Made(TintShader(), "VortexGlow", {1.0f, 0.22f, 0.85f, 0.6f}),
        Made(GaugeShader(), "VortexGauge", {1.0f, 0.75f, 1.0f, 0.9f}),
        // The stone is drawn in the flat-shaded meshes' own vertex colours.
        Made(nullptr, "VortexStone", engine::Color::White()),
        Made(CrystalShader(), "VortexCrystal", {0.9f, 0.3f, 0.8f, 1.0f}),
    };
    return m;
}

// Leaves a template that is already found at the path alone, so repeated calls change nothing.
void Register(std::string_view path, engine::TemplateBuilder builder) {
    if (!engine::Resources::LoadTemplate(path)) engine::Resources::RegisterTemplate(std::string(path), std::move(builder));
}

}  // namespace

void RegisterBastionLabTemplates() {
    // The builder captures nothing and fetches the materials when it runs, so it can be stored for
    // as long as needed.
    Register(BastionVortexTemplatePath, [](engine::Object& root) {
        auto* v = root.AddComponent<Effects::BastionVortexVisual>();
        const VortexMaterials& m = Materials();
        v->darkMaterial = m.dark;
        v->causticsMaterial = m.caustics;
        v->armMaterial = m.arm;
        v->rimMaterial = m.rim;
        v->glowMaterial = m.glow;
        v->gaugeMaterial = m.gauge;
        v->stoneMaterial = m.stone;
        v->crystalMaterial = m.crystal;
        // Polish text with letters outside ASCII, so the source has to keep its encoding.
        v->caption = "Wir z kryształowym okiem: ramiona spirali, szczątki opadające do środka, pierścień HP";
    });
}

}  // namespace QELT::Content
