#pragma once
// The effects gallery: a display-only ship and a display-only bastion side by
// side, and the effects of a list fired on both, one at a time, at the hull's
// strike point (hit mode) or the gun's muzzle (shot mode), or as a salvo around
// the ship. The keys step through the list; the label names the effect and the
// keys. It uses the ship's own effect spawning, so an effect behaves as in
// battle. Nothing in the game loads the scene ("VfxGallery", content/LabScenes.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Routine.h"

namespace engine::ui {
class Text;
}

namespace QELT::World {
class ShipController;
}

namespace QELT::VFX {

class VfxGalleryPlayer : public engine::Component {
public:
    std::string_view TypeName() const override { return "VfxGalleryPlayer"; }

    static constexpr int BastionSortingOrder = 10;

    // Settings.
    std::shared_ptr<const engine::Template> shipBasePrefab;
    std::int32_t shipDesignId = 1;
    std::int32_t bastionDesignId = 100004;
    float separation = 9.0f;
    std::vector<std::shared_ptr<const engine::Template>> effects;
    std::vector<std::string> captions;
    bool hitMode = true;
    std::int32_t salvoCount = 6;
    float salvoSpread = 1.0f;
    std::pair<float, float> salvoInterval{0.08f, 0.15f};
    engine::Ref<engine::ui::Text> label;

    void Start() override;
    void Update() override;

    World::ShipController* Ship() const { return _ship.Get(); }
    World::ShipController* Bastion() const { return _bastion.Get(); }
    int Index() const { return _index; }

private:
    World::ShipController* SpawnRig(std::int32_t designId, engine::Vector3 position);
    void Fire();
    void Step(int delta);
    engine::Routine FireSalvo();
    engine::Vector3 ShipPoint();

    engine::Ref<World::ShipController> _ship;
    engine::Ref<World::ShipController> _bastion;
    int _index = 0;
};

}  // namespace QELT::VFX
