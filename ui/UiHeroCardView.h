#pragma once
// The card at the top of a page (icon, title, subtitle, accent colour and a row
// of stat tiles), and one stat tile (label and value).
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class UiStatTileView : public engine::Component {
public:
    std::string_view TypeName() const override { return "UiStatTileView"; }

    engine::Ref<engine::ui::Text> _label;
    engine::Ref<engine::ui::Text> _value;

    void Bind(std::string_view label, std::string_view value);
};

class UiHeroCardView : public engine::Component {
public:
    // The accent of a card without a faction or rank colour.
    static constexpr engine::Color NeutralAccent{0.62f, 0.62f, 0.62f, 1.0f};

    std::string_view TypeName() const override { return "UiHeroCardView"; }

    engine::Ref<engine::ui::Image> _accentBar;
    engine::Ref<engine::ui::Image> _background;
    engine::Ref<engine::ui::Image> _icon;
    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::Text> _subtitle;
    std::vector<engine::Ref<UiStatTileView>> _tiles;
    float _backgroundAlpha = 0.18f;
    engine::Ref<engine::ui::Graphic> _glow;
    float _glowStrength = 0.6f;

    void SetTexts(std::string_view title, std::string_view subtitle);
    // Empty hides the subtitle line.
    void SetSubtitle(std::string_view text);
    // The icon object is active exactly when there is a picture.
    void SetIcon(engine::ui::SpriteRef picture);
    void SetAccent(engine::Color color);
    // A tile by index: shown with a label (even an empty one), hidden with none;
    // an index out of range or a missing tile is ignored.
    void SetTile(int index, std::optional<std::string_view> label, std::string_view value);
    int TileCount() const { return static_cast<int>(_tiles.size()); }
};

}  // namespace QELT::UI
