#pragma once
// The portrait frame of another ship on the HUD: thumbnail, name, guild tag and
// its hit points as a bar and a text, in one of two kinds: Target (the last
// ship the own ship hit) or Attacker (the last ship that hit the own ship).
// The kind gives the accent colour, the header text and the bar's material.
// The frame is shown and hidden by its controller; CombatFrameBinding fills it
// with a ship's identity. Show only activates the visual root; Hide also ends a
// running punch. The punch (game time) jumps the root's scale to PunchScale and
// eases it back to 1 over PunchDuration.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace QELT::World {
class NetworkShipController;
class ShipDesignDatabase;
}  // namespace QELT::World

namespace QELT::UI {
class UiHpBarFx;
}

namespace QELT::Hud {

class CombatFrameView : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    enum class Kind : std::int32_t { Target = 0, Attacker = 1 };
    static constexpr float PunchScale = 1.35f;
    static constexpr float PunchDuration = 0.15f;

    std::string_view TypeName() const override { return "CombatFrameView"; }

    // Template parts.
    Kind kind = Kind::Target;
    engine::Ref<engine::Object> visualRoot;
    engine::Ref<engine::ui::Image> thumbnailImage;
    engine::Ref<engine::ui::Text> headerText;
    engine::Ref<engine::ui::Text> guildText;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> hpText;
    engine::Ref<UI::UiHpBarFx> hpBar;
    engine::Ref<engine::Object> hpTrough;
    engine::Ref<engine::ui::Image> accentBar;
    engine::Ref<engine::Object> attackerGlow;
    engine::Color targetAccent{0.922f, 0.78f, 0.451f, 1.0f};
    engine::Color attackerAccent{0.941f, 0.141f, 0.306f, 1.0f};
    std::shared_ptr<engine::Material> targetBarMaterial;
    std::shared_ptr<engine::Material> attackerBarMaterial;
    std::string targetHeaderKey = "hud.combat_target";
    std::string attackerHeaderKey = "hud.combat_attacker";

    // Raised by a click on the frame while it is visible.
    engine::Event<> Clicked;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerClick(engine::ui::PointerEventData&) override;

    // Name (none: empty), guild tag shown as "[tag]" only when not empty, the
    // thumbnail shown only when there is one, and whether the frame shows its
    // hit points at all. The name and the tag come from other players and show
    // literally. The next hit points belong to the new ship: they jump the bar.
    void SetIdentity(const std::string& displayName, const std::string& guildTag, engine::ui::SpriteRef thumbnail,
                     bool showHpBar);
    // Stores both and redraws the bar and the "hud.health_format" text.
    void SetHp(std::int32_t hp, std::int32_t maxHp);
    void Show();
    void Hide();
    void Punch();

    // The kind's accent on the accent bar and the header, the glow, the bar's material.
    void ApplyKind();
    void RenderHeader();
    void RenderHp();
    static std::string FormatHp(std::int64_t value);

    bool IsVisible() const;
    std::int32_t Hp() const { return _hp; }
    std::int32_t MaxHp() const { return _maxHp; }
    bool HasHpBar() const { return _hasHpBar; }
    float PunchTimer() const { return _punchTimer; }

private:
    std::int32_t _hp = 0;
    std::int32_t _maxHp = 0;
    bool _hasHpBar = true;
    bool _freshSubject = true;
    float _punchTimer = -1.0f;
    engine::EventToken _localeToken = 0;
    bool _localeSubscribed = false;
};

class CombatFrameBinding {
public:
    CombatFrameBinding() = delete;

    // Fills the frame with the ship's display name, guild tag, the thumbnail of
    // its current design (from the database when one is given) and, by its
    // attackable flag, whether the hit points show. Without a frame or a ship
    // nothing changes.
    static void BindIdentity(CombatFrameView* view, World::NetworkShipController* ship,
                             const World::ShipDesignDatabase* database);
};

}  // namespace QELT::Hud
