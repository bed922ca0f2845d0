#pragma once
// The own ship's health bar with its text of current and maximum hit points.
// It binds to every newly spawned own ship: the first value after a spawn
// jumps the bar, later ones animate it.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace QELT::Network {
class GameplaySceneContext;
}
namespace QELT::World {
class HealthSystem;
class NetworkEntityManager;
class NetworkShipController;
}  // namespace QELT::World
namespace QELT::UI {
class UiHpBarFx;
}

namespace QELT::Hud {

class HealthBarUI : public engine::Component {
public:
    std::string_view TypeName() const override { return "HealthBarUI"; }

    engine::Ref<UI::UiHpBarFx> hpBar;
    engine::Ref<engine::ui::Text> healthBarText;
    // May be left empty: the first context of the loaded scenes is taken.
    engine::Ref<Network::GameplaySceneContext> sceneContext;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnLocalPlayerSpawned(World::NetworkShipController* ship);
    void OnHpChanged(std::int32_t current, std::int32_t max);
    static std::string FormatHP(std::int64_t value);

    bool HasHp() const { return _hasHp; }

private:
    void WriteText();
    void DropHealth();

    engine::Ref<World::NetworkEntityManager> _entityManager;
    engine::Ref<World::HealthSystem> _trackedHealthSystem;
    engine::EventToken _healthToken = 0;
    engine::EventToken _spawnToken = 0;
    engine::EventToken _localeToken = 0;
    bool _spawnSubscribed = false;
    bool _localeSubscribed = false;
    std::int32_t _hp = 0;
    std::int32_t _maxHp = 0;
    bool _hasHp = false;
};

}  // namespace QELT::Hud
