#pragma once
// The skill bar of the gameplay HUD: seven buttons (auto attack, repair, speed
// boost, the ability slots F and V, the damage and range books), the hotkeys
// that press them, the request each one sends, and their look every frame
// (interactable, bright or dimmed), with tutorial anchors and hover tooltips.
// Every press goes through a store or the own ship; the HUD only gates
// repeated presses and shows whether a skill can be used now. Every reference
// may be absent; each use tests for it.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "protocol/AbilityPackets.h"
#include "protocol/EconomyPackets.h"
#include "protocol/SkillPackets.h"

namespace QELT::Input {
class ShipTargetingSystem;
}
namespace QELT::Network {
class GameplaySceneContext;
}
namespace QELT::World {
class NetworkEntityManager;
class NetworkShipController;
}  // namespace QELT::World

namespace QELT::UI {
class SkillIconState;
}

namespace QELT::Hud {

using UI::SkillIconState;
class SkillKeybindBadge;
class SkillToggleIndicator;

class HUDController : public engine::Component {
public:
    static constexpr float InvisibilityPendingSec = 0.5f;
    using SkillTreeId = Network::Packets::SkillTreeId;
    using BookStance = Network::Packets::BookStance;

    // The seven buttons in the order their icon states are recorded.
    enum Slot : int { Attack, Repair, Speed, SlotF, SlotV, RangeBook, DamageBook, ButtonCount };

    std::string_view TypeName() const override { return "HUDController"; }

    engine::Ref<engine::ui::Button> attackButton;
    engine::Ref<engine::ui::Button> repairButton;
    engine::Ref<engine::ui::Button> speedButton;
    engine::Ref<engine::ui::Button> abilitySlotFButton;
    engine::Ref<engine::ui::Button> abilitySlotVButton;
    engine::ui::SpriteRef slowFieldIcon, invisibilityIcon, selfHealIcon;
    engine::Ref<engine::ui::Button> bookRangeButton;
    engine::Ref<engine::ui::Button> bookDamageButton;
    engine::Ref<SkillToggleIndicator> attackToggleIndicator;
    engine::Ref<SkillToggleIndicator> repairToggleIndicator;
    engine::Ref<SkillKeybindBadge> attackKeyBadge;
    engine::Ref<Network::GameplaySceneContext> sceneContext;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- clicks and hotkeys ---
    void SetAutoAttack(bool enable);
    void OnAttackButtonClick();
    void OnRepairButtonClick();
    void OnSpeedButtonClick();
    void UseSlot(std::int32_t slot);
    void OnInvisibilityButtonClick();
    void OnBookButtonClick(BookStance stance);

    // --- the look ---
    void UpdateButtonStates();
    void UpdateSlotState(engine::ui::Button* button, SkillTreeId tree, bool isDead);
    void SetAvailable(engine::ui::Button* button, bool available);
    bool CanUseInvisibility() const;
    void ApplySlotIcons();

    // --- events ---
    void OnLocalPlayerSpawned(World::NetworkShipController* ship);
    void OnInvisibilityChanged();

    engine::ui::Button* SlotButton(std::int32_t slot) const;
    engine::ui::SpriteRef IconFor(SkillTreeId tree) const;
    SkillIconState* IconStateOf(const engine::ui::Button* button) const;

    World::NetworkShipController* PlayerShip() const { return _playerShip.Get(); }
    Input::ShipTargetingSystem* TargetingSystem() const { return _targetingSystem.Get(); }
    float InvisibilitySentAt() const { return _invisibilitySentAt; }

private:
    void FindPlayerShip();
    void SetupButtonListeners();
    void SetupTutorialAnchors();
    void SetupTooltips();
    void AddTooltip(engine::ui::Button* button, const char* nameKey, const char* descKey);
    void AddTooltip(engine::ui::Button* button, Network::Packets::BuyItemId item);
    void ReadHotkeys();
    bool IsNetworkedOwnShip() const;

    engine::Ref<World::NetworkShipController> _playerShip;
    engine::Ref<Input::ShipTargetingSystem> _targetingSystem;
    engine::Ref<World::NetworkEntityManager> _entityManager;
    std::array<engine::Ref<engine::ui::Button>, ButtonCount> _buttons{};
    std::array<engine::Ref<SkillIconState>, ButtonCount> _iconStates{};
    float _invisibilitySentAt = -10.0f;
    bool _wasInvisible = false;
    engine::EventToken _spawnToken = 0, _invisibilityToken = 0, _skillTreeToken = 0;
    bool _spawnSubscribed = false, _storesSubscribed = false;
    std::array<engine::EventToken, ButtonCount> _clickTokens{};
};

}  // namespace QELT::Hud
