#pragma once
// ShipDissolveVisual: swaps a hull's materials for the dissolve materials of
// ShipDissolveSettings and drives the dissolve edge, for ships cloaking away
// or reappearing. The hull's own ghost and translucent shaders take the
// dissolve properties themselves and keep their materials. Restore puts the
// hull's own materials back; the owner must call it before it drops the
// visual or reuses the ship.
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "world/ShipDissolveSettings.h"
#include "world/ShipTeleportVisual.h"

namespace QELT::World {

// The hull a visual changes: the appearance's model, else its container, else the ship itself.
engine::Object& ResolveHullModel(engine::Component& ship);
// The renderers of that hull that are enabled, on its active objects.
std::vector<engine::Renderer*> EnabledHullRenderers(engine::Component& ship);

class ShipDissolveVisual {
public:
    // The standard lit shader of the renderer.
    static constexpr std::string_view LitShaderName = "QELT/Lit";
    static constexpr std::array<std::string_view, 2> OwnDissolveShaders = {"QELT/GhostHull", "QELT/TranslucentHull"};

    struct Slot {
        engine::Ref<engine::Renderer> Renderer;
        std::vector<std::shared_ptr<engine::Material>> Original;
        std::vector<engine::MaterialPropertyBlock> Blocks;
    };

    // None without ship, settings or either dissolve material, when the hull has
    // no enabled solid renderer, or when one of them has a material missing, without
    // a shader, or of a shader that is neither the lit shader nor an own hull shader.
    // hideNameplate: a departure (the attached particles fade with the hull);
    // false: an arrival (the attached particles start afresh).
    static std::optional<ShipDissolveVisual> TryCreate(engine::Component* ship,
                                                       std::shared_ptr<const ShipDissolveSettings> settings,
                                                       bool hideNameplate);

    // Dissolve progress: 0 the whole hull, 1 the hull gone.
    void Set(float t);
    void Restore();

private:
    ShipDissolveVisual(engine::Component& ship, std::shared_ptr<const ShipDissolveSettings> settings,
                       bool hideNameplate);

    ShipTeleportVisual _extras;
    std::shared_ptr<const ShipDissolveSettings> _settings;
    engine::Ref<engine::Object> _root;
    std::vector<Slot> _slots;
    std::vector<engine::Ref<engine::Renderer>> _hiddenInModel;
    float _minYFromRoot = 0.0f;
    float _maxYFromRoot = 0.0f;
};

}  // namespace QELT::World
