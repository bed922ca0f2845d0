#pragma once
// MapChartRegionView: one room's card on the world map overlay: map code and
// name, the map-mode icon, an information line with a lock, an owner line and
// the live events. Every element is a template reference and may be missing.
// A fogged (unreleased) room shows its code, name and icon at half brightness,
// always from the template's colours captured when the card wakes.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace QELT::Maps {

class MapChartRegionView : public engine::Component {
public:
    static constexpr float FogDim = 0.5f;

    struct Model {
        std::string Code;
        std::string Name;
        engine::ui::SpriteRef Icon;
        engine::Color IconColor{1, 1, 1, 1};
        std::optional<std::string> Info;
        engine::Color InfoColor{1, 1, 1, 1};
        bool Locked = false;
        std::optional<std::string> Owner;
        engine::Color OwnerColor{1, 1, 1, 1};
        bool Fogged = false;
        std::optional<std::string> Live;
    };

    std::string_view TypeName() const override { return "MapChartRegionView"; }

    engine::Ref<engine::ui::Image> _icon;
    engine::Ref<engine::ui::Text> _code;
    engine::Ref<engine::ui::Text> _name;
    engine::Ref<engine::Object> _infoRow;
    engine::Ref<engine::ui::Image> _lockIcon;
    engine::Ref<engine::ui::Text> _info;
    engine::Ref<engine::ui::Text> _owner;
    engine::Ref<engine::ui::Text> _live;

    void Awake() override;
    void Bind(const Model& model);
    // The rectangle of the icon image, or none.
    engine::ui::RectTransform* Icon() const;
    static engine::Color Dim(engine::Color color, bool fogged);
    // Upper case by the invariant rules for the Latin letters (ASCII, Latin-1,
    // Latin Extended-A: the Polish letters included); other text unchanged.
    static std::string UpperInvariant(std::string_view text);

private:
    engine::Color _codeColor{1, 1, 1, 1};
    engine::Color _nameColor{1, 1, 1, 1};
};

}  // namespace QELT::Maps
