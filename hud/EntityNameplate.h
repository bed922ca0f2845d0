#pragma once
// The nameplate of a ship or structure: it holds the identity the world gives
// it, follows the ship on screen with a widget from NameplateManager's pool and
// answers the relation questions (ally, battle participant seen from outside,
// name colour) by State::RelationRules. The widget sits under the ship (below a
// fortress's tower), fades with the area-of-interest fog and hides behind the
// camera and while the ship's teleport visual suppresses it.
//
// Values set while the nameplate has no widget are kept: the widget it gets
// later (a manager placed after the ship came, a pool that had no template)
// shows them.
//
// Without a widget, a nameplate that wants none (before Setup, given back to
// the pool) or has no manager to ask sleeps out of the update pass: Setup and
// a manager that sets itself current wake it.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "state/RelationRules.h"

namespace QELT::World {
class BastionFortressView;
class HealthSystem;
class ShipAppearanceManager;
}  // namespace QELT::World

namespace QELT::Hud {

class EntityNameplateView;

class EntityNameplate : public engine::Component {
public:
    static constexpr float BelowRadius = 2.6f;
    static constexpr float BillboardMargin = 0.3f;

    std::string_view TypeName() const override { return "EntityNameplate"; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Setup(const std::string& displayName, std::int32_t currentHp, std::int32_t maxHp, bool isLocalPlayer,
               bool isNpc, std::uint8_t factionId, const std::string& guildTag, bool showHealthBar, bool attackable,
               std::uint8_t ibSide, std::int32_t designId, std::uint8_t rankTier, std::uint8_t bandera);
    // Sets the bar, animated.
    void UpdateHP(std::int32_t currentHp, std::int32_t maxHp);
    void UpdateFactionGuild(std::uint8_t factionId, const std::string& guildTag);
    // Ignored for computer-controlled ships and when both are unchanged.
    void SetRank(std::uint8_t tier, std::uint8_t bandera);
    void SetName(const std::string& displayName);
    // Gives the widget back before the ship goes to the pool.
    void ReleaseForPool();
    // A manager became current: the nameplates that wait for one are woken.
    static void WakeThoseWaitingForManager();

    engine::Color RelationColor() const;
    bool IsAllyOfLocal() const;
    // An island-battle participant seen by a player outside that battle (never the own player).
    bool IsBattleParticipantSeenFromOutside() const;

    // While true the widget stays hidden (the ship's teleport visual hides the ship).
    bool Suppressed() const { return _suppressed; }
    void SetSuppressed(bool suppressed) { _suppressed = suppressed; }

    const std::string& DisplayName() const { return _name; }
    std::int32_t CurrentHP() const { return _currentHp; }
    std::int32_t MaxHP() const { return _maxHp; }
    bool IsLocalPlayer() const { return _isLocal; }
    bool IsNpc() const { return _isNpc; }
    std::uint8_t FactionId() const { return _factionId; }
    const std::string& GuildTag() const { return _guildTag; }
    bool ShowsHealthBar() const { return _showHealthBar; }
    bool Attackable() const { return _attackable; }
    std::uint8_t IbSide() const { return _ibSide; }
    std::int32_t DesignId() const { return _designId; }
    std::uint8_t RankTier() const { return _rankTier; }
    std::uint8_t Bandera() const { return _bandera; }
    EntityNameplateView* View() const { return _view.Get(); }
    int Redraws() const { return _redraws; }
    World::BastionFortressView* Fortress() const { return _bastion.Get(); }

private:
    // Takes a widget from the current manager's pool when it has none; true with one.
    bool EnsureView();
    void ApplyVisual();
    void ApplyHealthBar(bool animate);
    void FindFortress();
    void ReturnView();
    void Follow();
    // Sleeps until a manager is current.
    void WaitForManager();

    engine::Ref<EntityNameplateView> _view;
    engine::Ref<World::HealthSystem> _healthSystem;
    engine::Ref<World::ShipAppearanceManager> _appearance;
    engine::Ref<World::BastionFortressView> _bastion;
    std::string _name;
    std::string _guildTag;
    std::int32_t _currentHp = 0;
    std::int32_t _maxHp = 0;
    bool _isLocal = false;
    bool _isNpc = false;
    std::uint8_t _factionId = 0;
    std::int32_t _designId = 0;
    bool _attackable = true;
    bool _showHealthBar = true;
    std::uint8_t _ibSide = State::RelationRules::NoSide;
    std::uint8_t _rankTier = 0;
    std::uint8_t _bandera = 0;
    bool _subscribed = false;
    bool _suppressed = false;
    // Set up and not given back to the pool: it wants a widget.
    bool _wantsView = false;
    // In the list of those a manager wakes.
    bool _waitingForManager = false;
    int _redraws = 0;
    engine::EventToken _guildToken = 0;
    engine::EventToken _healthToken = 0;
    engine::EventToken _scaleToken = 0;
};

}  // namespace QELT::Hud
