#pragma once
// ShipCloakGhostVisual: draws the own hull with one translucent ghost material
// (without shadows) while the own ship is invisible; Restore puts the hull's
// materials and shadow modes back.
#include <memory>
#include <optional>
#include <vector>

#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace QELT::World {

class ShipCloakGhostVisual {
public:
    struct Slot {
        engine::Ref<engine::Renderer> Renderer;
        std::vector<std::shared_ptr<engine::Material>> Original;
        engine::ShadowCastingMode Shadows = engine::ShadowCastingMode::On;
    };

    // None without ship or material, or when the hull has no enabled solid renderer.
    static std::optional<ShipCloakGhostVisual> TryCreate(engine::Component* ship,
                                                         std::shared_ptr<engine::Material> ghostMaterial);
    void Restore();

private:
    ShipCloakGhostVisual() = default;
    std::vector<Slot> _slots;
    std::vector<engine::Ref<engine::Renderer>> _hidden;
};

}  // namespace QELT::World
