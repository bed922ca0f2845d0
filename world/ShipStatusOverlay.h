#pragma once
// Draws the meshes of the ship's current model a second time with an overlay
// material whose two amounts, frost and gold, tint the hull. One property
// block per ship and immediate draws, only while an amount is above 0.001;
// the overlay stays off a hull under a temporary (dissolve, materialise) material.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace QELT::World {

class ShipAppearanceManager;

class ShipStatusOverlay : public engine::Component {
public:
    struct Entry {
        engine::Ref<engine::MeshRenderer> Renderer;
        std::shared_ptr<engine::Mesh> Mesh;
        std::shared_ptr<engine::Material> SeenMaterial;
        bool Suppressed = false;
    };

    static constexpr std::string_view TransientShaders[2] = {"QELT/FX/BastionMaterialize", "QELT/FX/ShipDissolve"};

    std::string_view TypeName() const override { return "ShipStatusOverlay"; }

    std::shared_ptr<engine::Material> overlayMaterial;

    // Written only by the ship's ShipSkillEffects, which skips its writes
    // while both stay at 0.
    float Frost = 0.0f;
    float Gold = 0.0f;

    // Draws one frame of the overlay.
    void Tick();
    void Clear() {
        Frost = 0.0f;
        Gold = 0.0f;
    }
    const std::vector<Entry>& Entries() const { return _entries; }
    static bool IsTransient(const std::shared_ptr<engine::Material>& material);

    void Awake() override;

private:
    bool EnsureEntries();

    std::vector<Entry> _entries;
    engine::Ref<ShipAppearanceManager> _appearance;
    engine::Ref<engine::Object> _collectedModel;
    engine::MaterialPropertyBlock _block;
};

}  // namespace QELT::World
