#include "hud/CombatFrameView.h"

#include <algorithm>

#include "engine/ui/RichText.h"
#include "ui/Loc.h"
#include "ui/UiFormat.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDesignDatabase.h"

namespace QELT::Hud {

namespace {

// Other players' text as it must show in the given text component.
std::string Literal(const engine::ui::Text& text, const std::string& value) {
    return text.RichTextEnabled() ? engine::ui::RichText::Escape(value) : value;
}

}  // namespace

void CombatFrameView::SetIdentity(const std::string& displayName, const std::string& guildTag,
                                  engine::ui::SpriteRef thumbnail, bool showHpBar) {
    if (engine::ui::Text* t = nameText.Get()) t->SetText(Literal(*t, displayName));
    if (engine::ui::Text* t = guildText.Get()) {
        const bool shown = !guildTag.empty();
        t->SetText(shown ? "[" + Literal(*t, guildTag) + "]" : std::string());
        t->SetEnabled(shown);
    }
    if (engine::ui::Image* image = thumbnailImage.Get()) {
        const bool has = thumbnail != nullptr;
        image->SetSprite(std::move(thumbnail));
        image->SetEnabled(has);
    }
    _hasHpBar = showHpBar;
    if (engine::Object* trough = hpTrough.Get()) trough->SetActive(showHpBar);
}

void CombatFrameView::SetHp(std::int32_t hp, std::int32_t maxHp) {
    _hp = hp;
    _maxHp = maxHp;
    RenderHp();
}

void CombatFrameView::RenderHp() {
    if (!_hasHpBar) return;
    if (engine::ui::Image* bar = hpBar.Get()) {
        const float fraction =
            _maxHp > 0 ? std::clamp(static_cast<float>(_hp) / static_cast<float>(_maxHp), 0.0f, 1.0f) : 0.0f;
        bar->SetFillAmount(fraction);
    }
    if (engine::ui::Text* t = hpText.Get()) {
        t->SetText(UI::Loc::L("hud.health_format", UI::UiFormat::Thousands(_hp), UI::UiFormat::Thousands(_maxHp)));
    }
}

void CombatFrameView::Show() {
    if (engine::Object* root = visualRoot.Get()) root->SetActive(true);
}

void CombatFrameView::Hide() {
    if (engine::Object* root = visualRoot.Get()) {
        root->SetLocalScale({1.0f, 1.0f, 1.0f});
        root->SetActive(false);
    }
}

bool CombatFrameView::IsVisible() const {
    const engine::Object* root = visualRoot.Get();
    return root && root->ActiveSelf();
}

void CombatFrameBinding::BindIdentity(CombatFrameView* view, World::NetworkShipController* ship,
                                      const World::ShipDesignDatabase* database) {
    if (!view || !ship) return;
    const World::ShipAppearanceManager* appearance = ship->Appearance();
    const std::int32_t designId = appearance ? appearance->GetCurrentDesignId() : 0;
    engine::ui::SpriteRef thumbnail;
    if (database) {
        if (const std::shared_ptr<engine::Sprite> picture = database->GetThumbnail(designId)) {
            thumbnail = engine::ui::MakeSprite(*picture);
        }
    }
    view->SetIdentity(ship->DisplayName(), ship->GuildTag(), std::move(thumbnail), ship->Attackable());
}

}  // namespace QELT::Hud
