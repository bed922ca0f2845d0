/*
 * Swaps the materials of the solid hull renderers for the ghost material and switches the other
 * renderers off, keeping what is needed to undo both. The object returned by TryCreate holds that
 * record, so it must be kept until Restore is called.
 */
#include "world/ShipCloakGhostVisual.h"

#include <algorithm>

#include "world/ShipDissolveVisual.h"

namespace QELT::World {

std::optional<ShipCloakGhostVisual> ShipCloakGhostVisual::TryCreate(engine::Component* ship,
                                                                    std::shared_ptr<engine::Material> ghostMaterial) {
    if (!ship || !ghostMaterial) return std::nullopt;
    const std::vector<engine::Renderer*> renderers = EnabledHullRenderers(*ship);
    // Checked before the first change, so a refused ship keeps its look.
    if (std::none_of(renderers.begin(), renderers.end(), [](const engine::Renderer* r) { return r->IsSolid(); })) {
        return std::nullopt;
    }
    ShipCloakGhostVisual ghost;
    for (engine::Renderer* renderer : renderers) {
        if (!renderer->IsSolid()) {
            renderer->SetEnabled(false);
            ghost._hidden.emplace_back(renderer);
            continue;
        }
        // The originals are stored before the swap below overwrites them.
        ghost._slots.push_back({renderer, renderer->SharedMaterials(), renderer->ShadowCasting()});
        // One ghost entry per material keeps the renderer's material count.
        renderer->SetSharedMaterials(
            std::vector<std::shared_ptr<engine::Material>>(renderer->SharedMaterials().size(), ghostMaterial));
        renderer->SetShadowCasting(engine::ShadowCastingMode::Off);
    }
    return ghost;
}

void ShipCloakGhostVisual::Restore() {
    for (Slot& slot : _slots) {
        engine::Renderer* renderer = slot.Renderer.Get();
        if (!renderer) continue;
        renderer->SetSharedMaterials(slot.Original);
        renderer->SetShadowCasting(slot.Shadows);
    }
    // Emptied lists make a second Restore do nothing.
    _slots.clear();
    for (auto& hidden : _hidden) {
        if (engine::Renderer* renderer = hidden.Get()) renderer->SetEnabled(true);
    }
    _hidden.clear();
}

}  // namespace QELT::World
