/*
 * Replaces the solid materials of a hull with dissolving ones, moves the dissolve edge through
 * property blocks and later undoes it all. TryCreate inspects the whole hull before the
 * constructor touches anything, so a refusal leaves the hull unchanged. The constructor records
 * the original materials and one block per material index, Set rewrites the dissolve values in
 * those blocks, and Restore works from the same records and then empties them. Renderers are held
 * by Ref, and those gone in the meantime are skipped.
 */
#include "world/ShipDissolveVisual.h"

#include <algorithm>
#include <string>

#include "engine/render/Shader.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::World {

namespace {

// Goes by shader name; TryCreate and the constructor both ask here, so they agree on which
// materials stay in place.
bool IsOwnDissolveShader(const engine::Shader& shader) {
    const auto& own = ShipDissolveVisual::OwnDissolveShaders;
    return std::find(own.begin(), own.end(), shader.Name()) != own.end();
}

// The look of the replaced material, for the replacement that takes its place.
engine::MaterialPropertyBlock CopyLook(const engine::Material& from, const engine::Material& to) {
    // Copies just the properties that both shaders have. The values go into a block rather than
    // the replacement material, because that material is shared by every hull using these
    // settings.
    engine::MaterialPropertyBlock block;
    if (const engine::Shader* shader = from.GetShader().get()) {
        for (int i = 0; i < shader->GetPropertyCount(); ++i) {
            const int id = shader->GetPropertyNameId(i);
            if (!to.HasProperty(id)) continue;
            const std::uint32_t flags = shader->GetPropertyFlags(i);
            switch (shader->GetPropertyType(i)) {
            case engine::ShaderPropertyType::Color:
                // An HDR colour goes in as a raw vector, so whatever SetColor does to a colour is
                // not applied to it.
                if (flags & engine::ShaderPropertyFlagHDR) {
                    const engine::Color c = from.GetColor(id);
                    block.SetVector(id, {c.r, c.g, c.b, c.a});
                } else {
                    block.SetColor(id, from.GetColor(id));
                }
                break;
            case engine::ShaderPropertyType::Vector:
                block.SetVector(id, from.GetVector(id));
                break;
            case engine::ShaderPropertyType::Float:
            case engine::ShaderPropertyType::Range:
                block.SetFloat(id, from.GetFloat(id));
                break;
            case engine::ShaderPropertyType::Texture: {
                // An empty texture writes nothing, which leaves the replacement's own texture in
                // effect.
                if (auto texture = from.GetTexture(id)) block.SetTexture(id, std::move(texture));
                // Tiling and offset share one vector: scale (2, 2) with offset (0.5, 0) becomes
                // (2, 2, 0.5, 0).
                if (!(flags & engine::ShaderPropertyFlagNoScaleOffset)) {
                    const std::string& name = shader->GetPropertyName(i);
                    const engine::Vector2 scale = from.GetTextureScale(name);
                    const engine::Vector2 offset = from.GetTextureOffset(name);
                    block.SetVector(name + "_ST", {scale.x, scale.y, offset.x, offset.y});
                }
                break;
            }
            case engine::ShaderPropertyType::Int:
                block.SetInt(id, from.GetInt(id));
                break;
            }
        }
    }
    // With the keyword off the source does not glow, whatever emission colour it stores. Black is
    // written after the loop so that it overrides a copied colour.
    if (!from.IsKeywordEnabled("_EMISSION")) block.SetColor("_EmissionColor", engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    return block;
}

}  // namespace

// Renderers that were already disabled are left out, so the constructor does not record them and
// Restore does not switch them on.
std::vector<engine::Renderer*> EnabledHullRenderers(engine::Component& ship) {
    std::vector<engine::Renderer*> out = ResolveHullModel(ship).GetComponentsInChildren<engine::Renderer>(false);
    std::erase_if(out, [](const engine::Renderer* r) { return !r->Enabled(); });
    return out;
}

engine::Object& ResolveHullModel(engine::Component& ship) {
    if (ShipAppearanceManager* appearance = ship.GetComponent<ShipAppearanceManager>()) {
        if (engine::Object* model = appearance->CurrentModel()) return *model;
        if (engine::Object* container = appearance->ModelContainer()) return *container;
    }
    return ship.GetObject();
}

std::optional<ShipDissolveVisual> ShipDissolveVisual::TryCreate(engine::Component* ship,
                                                                std::shared_ptr<const ShipDissolveSettings> settings,
                                                                bool hideNameplate) {
    if (!ship || !settings || !settings->matteMaterial || !settings->pbrMaterial) return std::nullopt;
    const std::vector<engine::Renderer*> renderers = EnabledHullRenderers(*ship);
    bool anySolid = false;
    for (const engine::Renderer* renderer : renderers) {
        // Renderers that are not solid need no suitable shader, since the constructor hides them
        // instead of dissolving them.
        if (!renderer->IsSolid()) continue;
        anySolid = true;
        for (const auto& material : renderer->SharedMaterials()) {
            const engine::Shader* shader = material ? material->GetShader().get() : nullptr;
            // One unsuitable material refuses the whole hull, so it never dissolves in part. The
            // constructor relies on this test when it dereferences materials and shaders
            // unchecked.
            if (!shader || (shader->Name() != LitShaderName && !IsOwnDissolveShader(*shader))) return std::nullopt;
        }
    }
    // At least one solid renderer is also needed for the bounds that give the dissolve its height
    // range.
    if (!anySolid) return std::nullopt;
    return ShipDissolveVisual(*ship, std::move(settings), hideNameplate);
}

// Changes the ship at once: the replacement materials are in place before the first Set, which
// supplies the dissolve values.
ShipDissolveVisual::ShipDissolveVisual(engine::Component& ship, std::shared_ptr<const ShipDissolveSettings> settings,
                                       bool hideNameplate)
    : _extras(ship, hideNameplate,
              hideNameplate ? ShipTeleportVisual::ExtrasMode::FadeOut : ShipTeleportVisual::ExtrasMode::FadeIn),
      _settings(std::move(settings)),
      _root(ship.GetObject()) {
    bool anyBounds = false;
    engine::Bounds hull;
    for (engine::Renderer* renderer : EnabledHullRenderers(ship)) {
        if (!renderer->IsSolid()) {
            renderer->SetEnabled(false);
            _hiddenInModel.emplace_back(renderer);
            continue;
        }
        Slot slot{renderer, renderer->SharedMaterials(), {}};
        // A copy to edit, so slot.Original keeps the materials that Restore hands back.
        std::vector<std::shared_ptr<engine::Material>> swapped = slot.Original;
        for (auto& material : swapped) {
            if (IsOwnDissolveShader(*material->GetShader())) {
                // The empty block keeps Blocks in step with the material indices: for lit, ghost,
                // lit the ghost hull still owns index 1, and Set later adds the dissolve values
                // there.
                slot.Blocks.emplace_back();
                continue;
            }
            const bool pbr =
                material->IsKeywordEnabled("_METALLICSPECGLOSSMAP") || material->IsKeywordEnabled("_NORMALMAP");
            std::shared_ptr<engine::Material> replacement = pbr ? _settings->pbrMaterial : _settings->matteMaterial;
            // The look must be read before the next line overwrites the material with its
            // replacement.
            slot.Blocks.push_back(CopyLook(*material, *replacement));
            material = std::move(replacement);
        }
        renderer->SetSharedMaterials(std::move(swapped));
        for (std::size_t i = 0; i < slot.Blocks.size(); ++i)
            renderer->SetPropertyBlock(slot.Blocks[i], static_cast<int>(i));
        const engine::Bounds b = renderer->WorldBounds();
        // The first solid renderer seeds the box, so the initial value of hull never counts
        // towards it.
        if (!anyBounds) {
            hull = b;
            anyBounds = true;
        } else {
            hull.Encapsulate(b);
        }
        _slots.push_back(std::move(slot));
    }
    // Heights are kept relative to the root so that Set can follow a ship that rises or sinks. A
    // root at 2 with a hull from 1 to 6 stores -1 and 4; with the root at 3, Set sends 2 and 7.
    const float rootY = ship.GetObject().Position().y;
    _minYFromRoot = hull.Min().y - rootY;
    _maxYFromRoot = hull.Max().y - rootY;
}

void ShipDissolveVisual::Set(float t) {
    t = engine::Mathf::Clamp01(t);
    const ShipDissolveSettings& s = *_settings;
    // Starts a full edge width below 0 and ends just past 1. With edgeWidth 0.1, t = 0 gives -0.1,
    // t = 0.5 gives 0.4505 and t = 1 gives 1.001.
    const float d = t * (s.edgeWidth + 1.001f) - s.edgeWidth;
    const engine::Object* root = _root.Get();
    const float rootY = root ? root->Position().y : 0.0f;
    // The ids are looked up on the first call and shared by all visuals after that.
    static const int dissolveId = engine::Shader::PropertyToID("_Dissolve");
    static const int boundsId = engine::Shader::PropertyToID("_DissolveBoundsY");
    static const int edgeColorId = engine::Shader::PropertyToID("_DissolveEdgeColor");
    static const int edgeWidthId = engine::Shader::PropertyToID("_DissolveEdgeWidth");
    static const int noiseId = engine::Shader::PropertyToID("_DissolveNoiseScale");
    static const int dirWeightId = engine::Shader::PropertyToID("_DissolveDirWeight");
    for (Slot& slot : _slots) {
        engine::Renderer* renderer = slot.Renderer.Get();
        if (!renderer) continue;
        for (std::size_t i = 0; i < slot.Blocks.size(); ++i) {
            engine::MaterialPropertyBlock& block = slot.Blocks[i];
            block.SetFloat(dissolveId, d);
            block.SetVector(boundsId, {rootY + _minYFromRoot, rootY + _maxYFromRoot, 0.0f, 0.0f});
            block.SetColor(edgeColorId, s.edgeColor);
            block.SetFloat(edgeWidthId, s.edgeWidth);
            block.SetFloat(noiseId, s.noiseScale);
            block.SetFloat(dirWeightId, s.heightWeight);
            // The block still holds the look copied by the constructor, so sending it whole keeps
            // the hull's colours and textures beside the new dissolve values.
            renderer->SetPropertyBlock(block, static_cast<int>(i));
        }
    }
    // Runs against the dissolve: at t = 0.25 the particles get 0.75.
    _extras.SetParticleVisibility(1.0f - t);
}

void ShipDissolveVisual::Restore() {
    for (Slot& slot : _slots) {
        engine::Renderer* renderer = slot.Renderer.Get();
        if (!renderer) continue;
        // Clears every index the constructor set; otherwise the copied look and the dissolve
        // values would go on overriding the original materials.
        for (std::size_t i = 0; i < slot.Blocks.size(); ++i) renderer->SetPropertyBlock(nullptr, static_cast<int>(i));
        renderer->SetSharedMaterials(slot.Original);
    }
    // With both lists emptied, a second Restore leaves the hull's renderers alone, and so does a
    // later Set.
    _slots.clear();
    for (auto& hidden : _hiddenInModel) {
        if (engine::Renderer* renderer = hidden.Get()) renderer->SetEnabled(true);
    }
    _hiddenInModel.clear();
    _extras.Restore();
}

}  // namespace QELT::World
