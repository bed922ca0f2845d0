/*
 * Configure writes the name and its colour, switches and fits the icons, and finishes by laying
 * the widget out again through ResizeToText. That layout reads the three visibility flags and the
 * current icon sizes, so both must be settled before it runs. The hit-point bar and the fog fade
 * are set through their own calls and leave the layout alone.
 */
#include "hud/EntityNameplateView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Rounding.h"
#include "hud/UiHpBarFx.h"

namespace QELT::Hud {

void EntityNameplateView::Configure(const std::string& displayText, engine::Color nameColor, bool showBattleIcon,
                                    engine::ui::SpriteRef rankSprite, engine::ui::SpriteRef banderaSprite) {
    engine::ui::Text* name = _nameText.Get();
    if (!name) return;
    name->SetText(displayText);
    name->SetColor(nameColor);

    // A missing image counts as not wanted, so the flag never reserves room for an icon that
    // cannot show.
    ShowIcon(_battleIcon.Get(), _battleIconVisible, showBattleIcon && _battleIcon);

    engine::ui::Image* rank = _rankIcon.Get();
    const bool rankShown = rankSprite && rank;
    // Fitting is needed only when the sprite changes; a hidden icon keeps its sprite and size and
    // can be shown again as it is.
    if (rankShown && rank->GetSprite() != rankSprite)
        Fit(*rank, rankSprite, _rankIconHeight, std::numeric_limits<float>::infinity());
    ShowIcon(rank, _rankIconVisible, rankShown);

    engine::ui::Image* bandera = _banderaIcon.Get();
    const bool banderaShown = banderaSprite && bandera;
    if (banderaShown && bandera->GetSprite() != banderaSprite)
        Fit(*bandera, banderaSprite, _banderaIconHeight, IconMaxWidth);
    ShowIcon(bandera, _banderaIconVisible, banderaShown);

    ResizeToText();
}

// Compares with the remembered flag, not with the object, so an icon has to start inactive in the
// template to match the flag's initial false.
void EntityNameplateView::ShowIcon(engine::ui::Image* icon, bool& visible, bool wanted) {
    if (!icon || visible == wanted) return;
    visible = wanted;
    icon->GetObject().SetActive(wanted);
}

// The slot height is read once, while the template's size is still there, because the size set
// below overwrites it and later fits would start from a shrunken icon. A 128 by 64 sprite in a
// slot 24 high would be 48 wide; with a limit of 32 it becomes 32 by 16.
void EntityNameplateView::Fit(engine::ui::Image& icon, const engine::ui::SpriteRef& sprite, float& slotHeight,
                              float widthLimit) {
    engine::ui::RectTransform* rect = icon.Rect();
    if (slotHeight < 0.0f) slotHeight = rect ? rect->SizeDelta().y : 0.0f;
    icon.SetSprite(sprite);
    const float aspect = sprite->size.y != 0.0f ? sprite->size.x / sprite->size.y : 1.0f;
    const float width = std::min(widthLimit, aspect * slotHeight);
    const float height = aspect != 0.0f ? width / aspect : slotHeight;
    if (rect) rect->SetSizeDelta({width, height});
}

float EntityNameplateView::IconWidth(const engine::Ref<engine::ui::Image>& icon) {
    const engine::ui::Image* image = icon.Get();
    const engine::ui::RectTransform* rect = image ? image->Rect() : nullptr;
    return rect ? rect->SizeDelta().x : 0.0f;
}

// With a rank icon 24 wide and a name 80 wide, the left side needs 24 + 7 = 31, so the width is 2
// * 31 + 80 + 14 = 156. The icon's centre then lies at -40 - 7 - 12 = -59.
void EntityNameplateView::ResizeToText() {
    engine::ui::RectTransform* root = _root.Get();
    engine::ui::Text* name = _nameText.Get();
    if (!root || !name) return;
    const float battle = _battleIconVisible ? IconWidth(_battleIcon) : 0.0f;
    const float rank = _rankIconVisible ? IconWidth(_rankIcon) : 0.0f;
    float left = battle + rank;
    if (_battleIconVisible || _rankIconVisible) left += TextGap;
    if (_battleIconVisible && _rankIconVisible) left += IconGap;
    const float right = _banderaIconVisible ? IconWidth(_banderaIcon) + TextGap : 0.0f;
    const float side = std::max(left, right);
    const float preferred = name->PreferredWidth();
    const float width = std::clamp(2.0f * side + preferred + PadX, MinWidth, MaxWidth);
    root->SetSizeDelta({width, root->SizeDelta().y});
    if (engine::ui::RectTransform* nameRect = name->Rect()) {
        nameRect->SetOffsetMin({side + NameInsetX, nameRect->OffsetMin().y});
        nameRect->SetOffsetMax({-(side + NameInsetX), nameRect->OffsetMax().y});
    }
    if (side == 0.0f) return;
    // A name cut by MaxWidth fills its box, so the icons keep to the box's edge and not to the
    // longer text.
    const float half = std::min(preferred, width - 2.0f * (side + NameInsetX)) * 0.5f;
    float edge = -half - TextGap;
    // The battle icon comes first and sits next to the name; the rank icon goes further left.
    for (engine::ui::Image* icon :
         {_battleIconVisible ? _battleIcon.Get() : nullptr, _rankIconVisible ? _rankIcon.Get() : nullptr}) {
        engine::ui::RectTransform* rect = icon ? icon->Rect() : nullptr;
        if (!rect) continue;
        const float w = rect->SizeDelta().x;
        rect->SetAnchoredPosition({edge - w * 0.5f, rect->AnchoredPosition().y});
        edge -= w + IconGap;
    }
    if (engine::ui::RectTransform* rect = _banderaIconVisible && _banderaIcon ? _banderaIcon->Rect() : nullptr) {
        rect->SetAnchoredPosition({half + TextGap + rect->SizeDelta().x * 0.5f, rect->AnchoredPosition().y});
    }
}

void EntityNameplateView::SetHealthBarVisible(bool visible) {
    UI::UiHpBarFx* bar = _hpBar.Get();
    if (!bar || bar->GetObject().ActiveSelf() == visible) return;
    bar->GetObject().SetActive(visible);
}

void EntityNameplateView::SetHp(std::int32_t current, std::int32_t max, bool animate) {
    UI::UiHpBarFx* bar = _hpBar.Get();
    // A maximum of zero or less keeps the last fill and avoids a division by zero.
    if (!bar || max <= 0) return;
    bar->SetFill(static_cast<float>(current) / static_cast<float>(max), animate);
}

void EntityNameplateView::SetFogAlpha(float alpha) {
    engine::ui::CanvasGroup* group = _fogGroup.Get();
    // A widget that was never faded needs no canvas group.
    if (!group && alpha >= 1.0f) return;
    if (!group) {
        group = GetObject().GetComponent<engine::ui::CanvasGroup>();
        if (!group) group = GetObject().AddComponent<engine::ui::CanvasGroup>();
        _fogGroup = group;
    }
    const float clamped = std::clamp(std::isnan(alpha) ? 1.0f : alpha, 0.0f, 1.0f);
    // Steps of 1/64 keep tiny fog changes from touching the group: 0.3 becomes 19/64, and so does
    // 0.295. NaN counts as opaque.
    const float stepped = static_cast<float>(engine::Rounding::HalfToEven(static_cast<double>(clamped) * 64.0)) / 64.0f;
    if (group->Alpha() != stepped) group->SetAlpha(stepped);
}

}  // namespace QELT::Hud
