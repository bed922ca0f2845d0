#pragma once
// The pooled widget of a nameplate: the name, an optional hit-point bar and up
// to three icons (the island-battle marker and the rank plate left of the
// name, the bandera right of it). Its width follows the name and the icons
// between MinWidth and MaxWidth; both sides reserve the wider side's room, so
// the name stays centred. The fog fade is a canvas group added on first need.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class UiHpBarFx;
}

namespace QELT::Hud {

class EntityNameplateView : public engine::Component {
public:
    static constexpr float MinWidth = 100.0f;
    static constexpr float MaxWidth = 220.0f;
    static constexpr float PadX = 14.0f;
    static constexpr float IconGap = 3.0f;
    static constexpr float TextGap = 7.0f;
    static constexpr float NameInsetX = 4.0f;
    static constexpr float IconMaxWidth = 32.0f;

    std::string_view TypeName() const override { return "EntityNameplateView"; }

    // Template parts.
    engine::Ref<engine::ui::RectTransform> _root;
    engine::Ref<engine::ui::Text> _nameText;
    engine::Ref<UI::UiHpBarFx> _hpBar;
    engine::Ref<engine::ui::Image> _battleIcon;
    engine::Ref<engine::ui::Image> _rankIcon;
    engine::Ref<engine::ui::Image> _banderaIcon;

    // The text is shown as given (the caller escapes what others wrote).
    void Configure(const std::string& displayText, engine::Color nameColor, bool showBattleIcon,
                   engine::ui::SpriteRef rankSprite, engine::ui::SpriteRef banderaSprite);
    void SetHealthBarVisible(bool visible);
    void SetHp(std::int32_t current, std::int32_t max, bool animate);
    void SetFogAlpha(float alpha);
    engine::ui::RectTransform* Rect() const { return _root.Get(); }

    bool BattleIconVisible() const { return _battleIconVisible; }
    bool RankIconVisible() const { return _rankIconVisible; }
    bool BanderaIconVisible() const { return _banderaIconVisible; }
    engine::ui::CanvasGroup* FogGroup() const { return _fogGroup.Get(); }

private:
    // Sets the sprite and fits the icon into its slot; false when the image is missing.
    static void Fit(engine::ui::Image& icon, const engine::ui::SpriteRef& sprite, float& slotHeight, float widthLimit);
    static float IconWidth(const engine::Ref<engine::ui::Image>& icon);
    static void ShowIcon(engine::ui::Image* icon, bool& visible, bool wanted);
    void ResizeToText();

    bool _battleIconVisible = false;
    bool _rankIconVisible = false;
    bool _banderaIconVisible = false;
    float _rankIconHeight = -1.0f;
    float _banderaIconHeight = -1.0f;
    engine::Ref<engine::ui::CanvasGroup> _fogGroup;
};

}  // namespace QELT::Hud
