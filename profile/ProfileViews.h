#pragma once
// The two small views of the profile window: the selectable tile of the
// design tabs and the emote lists, and the row of the timed-items tab.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class ProfileDesignSlotView : public engine::Component {
public:
    std::string_view TypeName() const override { return "ProfileDesignSlotView"; }

    engine::Ref<engine::ui::Button> _button;
    engine::Ref<engine::ui::Image> _thumbnail;
    engine::Ref<engine::ui::Text> _nameLabel;
    engine::Ref<engine::Object> _selectedFrame;
    // The design (for emote tiles the emote) the tile shows.
    std::int32_t DesignId = 0;

    // Replaces the click action (none: no action) and leaves the tile unselected.
    void Bind(std::int32_t designId, std::string_view displayName, engine::ui::SpriteRef thumbnail,
              std::function<void()> onClick);
    void SetSelected(bool selected);
    bool IsSelected() const;
    // Plays the pop of the tile's pictures; nothing without a material.
    void Pop(const std::shared_ptr<engine::Material>& material);
};

class ProfileItemRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "ProfileItemRowView"; }

    engine::Ref<engine::ui::Text> _name;
    engine::Ref<engine::ui::Text> _remaining;

    void Bind(std::string_view itemName, std::string_view remaining, bool active);
    // The remaining text; its tone (when styled) Ink while active, Muted when not.
    void SetRemaining(std::string_view remaining, bool active);
};

}  // namespace QELT::UI
