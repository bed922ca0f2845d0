#pragma once
// The portrait frame of another ship on the HUD: thumbnail, name, guild tag and
// its hit points as a bar and a text. The frame is shown and hidden by its
// controller (the target frame follows the own ship's landed hits);
// CombatFrameBinding fills it with a ship's identity.
//
// Only what the target frame uses is here so far: identity, hit points, show
// and hide. The bar is a filled image whose fill is the share of hit points.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace QELT::World {
class NetworkShipController;
class ShipDesignDatabase;
}  // namespace QELT::World

namespace QELT::Hud {

class CombatFrameView : public engine::Component {
public:
    std::string_view TypeName() const override { return "CombatFrameView"; }

    // Template parts.
    engine::Ref<engine::Object> visualRoot;
    engine::Ref<engine::ui::Image> thumbnailImage;
    engine::Ref<engine::ui::Text> guildText;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> hpText;
    engine::Ref<engine::ui::Image> hpBar;
    engine::Ref<engine::Object> hpTrough;

    // Name (none: empty), guild tag shown as "[tag]" only when not empty, the
    // thumbnail shown only when there is one, and whether the frame shows its
    // hit points at all. The name and the tag come from other players and show
    // literally.
    void SetIdentity(const std::string& displayName, const std::string& guildTag, engine::ui::SpriteRef thumbnail,
                     bool showHpBar);
    // Stores both and redraws the bar and the "hud.health_format" text.
    void SetHp(std::int32_t hp, std::int32_t maxHp);
    // Activates the visual root.
    void Show();
    // Puts the visual root's scale back to 1 and deactivates it.
    void Hide();

    bool IsVisible() const;
    std::int32_t Hp() const { return _hp; }
    std::int32_t MaxHp() const { return _maxHp; }
    bool HasHpBar() const { return _hasHpBar; }

private:
    void RenderHp();

    std::int32_t _hp = 0;
    std::int32_t _maxHp = 0;
    bool _hasHpBar = true;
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
