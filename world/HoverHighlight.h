#pragma once
// Hands an entity's renderers to the hover outline while the pointer is over
// it. The cursor keeps at most one entity hovered: it unhovers the previous
// one and hovers the next; for the same entity it only changes the muting.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/render/Renderer.h"

namespace QELT::World {

class ShipAppearanceManager;

class HoverHighlight : public engine::Component {
public:
    std::string_view TypeName() const override { return "HoverHighlight"; }

    void SetHovered(bool hovered, bool muted);
    void SetMuted(bool muted);
    bool Hovered() const { return _hovered; }
    // The outline targets: every renderer of the model but particle systems and excluded ones.
    std::vector<engine::Renderer*> CollectRenderers();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnModelChanged();

    std::vector<engine::Ref<engine::Renderer>> _renderers;
    engine::Ref<ShipAppearanceManager> _appearance;
    engine::EventToken _modelToken = 0;
    bool _hovered = false;
    bool _muted = false;
};

}  // namespace QELT::World
