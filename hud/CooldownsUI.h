#pragma once
// The timers over the skill bar: gun reload, speed boost, the two ability
// slots (by the tree each holds) and regeneration, read every frame from the
// own ship and the ability stores. The whole-second labels rewrite their text
// only when the number changes and switch their object only when they appear
// or disappear. Nothing is drawn until the own ship is known.
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "protocol/SkillPackets.h"

namespace QELT::Network {
class GameplaySceneContext;
}
namespace QELT::World {
class NetworkEntityManager;
class NetworkShipController;
}  // namespace QELT::World

namespace QELT::Hud {

class CooldownsUI : public engine::Component {
public:
    std::string_view TypeName() const override { return "CooldownsUI"; }

    engine::Ref<engine::ui::Slider> reloadSlider;
    engine::Ref<engine::ui::Slider> repairSlider;
    engine::Ref<engine::ui::Slider> speedCooldownSlider;
    engine::Ref<engine::ui::Image> attackReloadOverlay;
    engine::Ref<engine::ui::Image> speedActiveOverlay;
    engine::Ref<engine::ui::Image> repairActiveOverlay;
    engine::Ref<engine::ui::Text> speedCooldownText;
    engine::Ref<engine::ui::Text> slotFCooldownText;
    engine::Ref<engine::ui::Text> slotVCooldownText;
    engine::Ref<engine::ui::Image> slotFActiveOverlay;
    engine::Ref<engine::ui::Image> slotVActiveOverlay;
    engine::Ref<Network::GameplaySceneContext> sceneContext;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    World::NetworkShipController* PlayerShip() const { return _playerShip.Get(); }

    // A cooldown label: shown exactly while left is above 0, with the seconds
    // left rounded up, rewritten only when that number changes.
    struct CooldownLabel {
        bool visible = false;
        std::int32_t lastShown = std::numeric_limits<std::int32_t>::min();
        void Apply(engine::ui::Text* text, float left);
    };

private:
    void UpdateReload(World::NetworkShipController& ship);
    void UpdateSpeed(World::NetworkShipController& ship);
    void UpdateSlot(World::NetworkShipController& ship, std::int32_t slot, engine::ui::Image* overlay,
                    engine::ui::Text* label, CooldownLabel& state);
    void UpdateRegen(World::NetworkShipController& ship);

    engine::Ref<World::NetworkShipController> _playerShip;
    engine::Ref<World::NetworkEntityManager> _entityManager;
    engine::EventToken _spawnToken = 0;
    bool _subscribed = false;
    CooldownLabel _speedCd, _slotFCd, _slotVCd;
};

}  // namespace QELT::Hud
