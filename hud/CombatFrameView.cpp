/*
 * Fills and animates the combat frame. BindIdentity reads a ship and passes its details to
 * SetIdentity, which marks the subject as fresh; SetHp then stores the values and RenderHp draws
 * them, so a change of language can redraw without the ship. Show, Hide and Punch act on the
 * visual root, and Update carries a punch to its end. Template parts are optional: each one is
 * checked before use, and a missing one is skipped.
 */
#include "hud/CombatFrameView.h"

#include <algorithm>

#include "engine/Localisation.h"
#include "engine/Time.h"
#include "engine/ui/RichText.h"
#include "hud/UiHpBarFx.h"
#include "ui/Loc.h"
#include "ui/UiFormat.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDesignDatabase.h"

namespace QELT::Hud {

namespace {

// Other players' text as it must show in the given text component.
std::string Literal(const engine::ui::Text& text, const std::string& value) {
    // Escaping depends on the component: one that does not parse tags would show the escape
    // characters themselves.
    return text.RichTextEnabled() ? engine::ui::RichText::Escape(value) : value;
}

}  // namespace

void CombatFrameView::Awake() {
    ApplyKind();
}

void CombatFrameView::OnEnable() {
    // Drawn at each enable, because a language change is not heard while the component is
    // disabled.
    RenderHeader();
    if (_localeSubscribed) return;
    // The handler captures this, so the subscription must end in OnDisable, before the object can
    // go away. The flag keeps a repeated enable from subscribing twice and losing the first token.
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        RenderHeader();
        if (IsVisible()) RenderHp();
    });
    _localeSubscribed = true;
}

void CombatFrameView::OnDisable() {
    if (_localeSubscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _localeSubscribed = false;
}

// Awake is the only caller here, so code that changes the kind later has to call this again, and
// RenderHeader for the title.
void CombatFrameView::ApplyKind() {
    const engine::Color accent = kind == Kind::Attacker ? attackerAccent : targetAccent;
    if (engine::ui::Image* bar = accentBar.Get()) bar->SetColor(accent);
    if (engine::ui::Text* header = headerText.Get()) header->SetColor(accent);
    if (engine::Object* glow = attackerGlow.Get()) {
        const bool on = kind == Kind::Attacker;
        if (glow->ActiveSelf() != on) glow->SetActive(on);
    }
    const std::shared_ptr<engine::Material>& material =
        kind == Kind::Attacker ? attackerBarMaterial : targetBarMaterial;
    // A kind without a material leaves the bar with the one it has.
    if (UI::UiHpBarFx* bar = hpBar.Get(); bar && material && bar->material != material) bar->material = material;
}

void CombatFrameView::RenderHeader() {
    engine::ui::Text* header = headerText.Get();
    const std::string& key = kind == Kind::Attacker ? attackerHeaderKey : targetHeaderKey;
    if (!header || key.empty()) return;
    header->SetText(UI::Loc::L(key));
}

std::string CombatFrameView::FormatHp(std::int64_t value) {
    return UI::UiFormat::Thousands(value);
}

void CombatFrameView::SetIdentity(const std::string& displayName, const std::string& guildTag,
                                  engine::ui::SpriteRef thumbnail, bool showHpBar) {
    if (engine::ui::Text* t = nameText.Get()) t->SetText(Literal(*t, displayName));
    if (engine::ui::Text* t = guildText.Get()) {
        const bool shown = !guildTag.empty();
        t->SetText(shown ? "[" + Literal(*t, guildTag) + "]" : std::string());
        t->SetEnabled(shown);
    }
    if (engine::ui::Image* image = thumbnailImage.Get()) {
        // Read before the move on the next line, which may leave the reference empty.
        const bool has = thumbnail != nullptr;
        image->SetSprite(std::move(thumbnail));
        image->SetEnabled(has);
    }
    _hasHpBar = showHpBar;
    if (engine::Object* trough = hpTrough.Get()) trough->SetActive(showHpBar);
    _freshSubject = true;
}

void CombatFrameView::SetHp(std::int32_t hp, std::int32_t maxHp) {
    _hp = hp;
    _maxHp = maxHp;
    RenderHp();
}

void CombatFrameView::RenderHp() {
    // Without a bar the values are stored but not drawn, and the subject stays fresh.
    if (!_hasHpBar) return;
    if (UI::UiHpBarFx* bar = hpBar.Get()) {
        // 50 of 200 fills 0.25. Values beyond the ends are clamped, and a maximum of 0 or less
        // gives an empty bar instead of a division by zero. The text below shows the stored
        // numbers unclamped.
        const float fraction =
            _maxHp > 0 ? std::clamp(static_cast<float>(_hp) / static_cast<float>(_maxHp), 0.0f, 1.0f) : 0.0f;
        bar->SetFill(fraction, !_freshSubject);
        // Cleared after one draw, so only the first hit points of a new ship jump and later ones
        // animate.
        _freshSubject = false;
    }
    if (engine::ui::Text* t = hpText.Get()) {
        t->SetText(UI::Loc::L("hud.health_format", FormatHp(_hp), FormatHp(_maxHp)));
    }
}

void CombatFrameView::Show() {
    if (engine::Object* root = visualRoot.Get()) root->SetActive(true);
}

void CombatFrameView::Hide() {
    // A negative timer means that no punch runs. Update then no longer touches the scale, so it
    // has to be put back to 1 here or the frame would reappear enlarged.
    _punchTimer = -1.0f;
    if (engine::Object* root = visualRoot.Get()) {
        root->SetLocalScale({1.0f, 1.0f, 1.0f});
        root->SetActive(false);
    }
}

void CombatFrameView::Punch() {
    _punchTimer = 0.0f;
    // The jump shows at once, without waiting for Update. A punch during another starts over from
    // the full size.
    if (engine::Object* root = visualRoot.Get()) root->SetLocalScale({PunchScale, PunchScale, PunchScale});
}

void CombatFrameView::Update() {
    if (_punchTimer < 0.0f) return;
    _punchTimer += engine::Time::DeltaTime();
    float scale = 1.0f;
    if (_punchTimer >= PunchDuration) {
        _punchTimer = -1.0f;
    } else {
        // k falls from 1 to 0, which makes the scale 1 + (PunchScale - 1) * k * k: quick at first,
        // then slowing. Halfway, at 0.075 s, k is 0.5 and the scale 1.0875. Once the time is up
        // the branch above leaves exactly 1, however long the frame took.
        const float k = 1.0f - _punchTimer / PunchDuration;
        scale = PunchScale - (PunchScale - 1.0f) * (1.0f - k * k);
    }
    if (engine::Object* root = visualRoot.Get()) root->SetLocalScale({scale, scale, scale});
}

void CombatFrameView::OnPointerClick(engine::ui::PointerEventData&) {
    if (IsVisible()) Clicked.Raise();
}

// Looks only at the root's own active flag, not at its parents. Without a root the frame counts as
// hidden, so clicks raise nothing.
bool CombatFrameView::IsVisible() const {
    const engine::Object* root = visualRoot.Get();
    return root && root->ActiveSelf();
}

void CombatFrameBinding::BindIdentity(CombatFrameView* view, World::NetworkShipController* ship,
                                      const World::ShipDesignDatabase* database) {
    if (!view || !ship) return;
    const World::ShipAppearanceManager* appearance = ship->Appearance();
    // A ship without an appearance is looked up as design 0. If no picture is found the reference
    // stays empty, and SetIdentity then switches the image off, so the previous ship's picture
    // does not linger.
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
