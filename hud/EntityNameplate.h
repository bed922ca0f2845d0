#pragma once
// The nameplate over a ship: name, health bar and marks. Only what the network
// session needs so far: the values it was given.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "state/FactionCatalog.h"
#include "state/RelationRules.h"

namespace QELT::Hud {

class EntityNameplate : public engine::Component {
public:
    std::string_view TypeName() const override { return "EntityNameplate"; }

    void Setup(const std::string& displayName, std::int32_t currentHp, std::int32_t maxHp, bool isLocalPlayer,
               bool isNpc, std::uint8_t factionId, const std::string& guildTag, bool showHealthBar, bool attackable,
               std::uint8_t ibSide, std::int32_t designId, std::uint8_t rankTier, std::uint8_t bandera);
    void UpdateHP(std::int32_t currentHp, std::int32_t maxHp);
    // Stores both (a missing tag is the empty text).
    void UpdateFactionGuild(std::uint8_t factionId, const std::string& guildTag);
    // Ignored for computer-controlled ships and when both are unchanged.
    void SetRank(std::uint8_t tier, std::uint8_t bandera);
    void SetName(const std::string& displayName) { _displayName = displayName; }
    // Gives the view back before the ship goes to the pool.
    void ReleaseForPool() { ++_releasedForPool; }
    int ReleasedForPoolCount() const { return _releasedForPool; }

    const std::string& DisplayName() const { return _displayName; }
    std::int32_t CurrentHP() const { return _currentHp; }
    std::int32_t MaxHP() const { return _maxHp; }
    bool IsLocalPlayer() const { return _isLocalPlayer; }
    bool IsNpc() const { return _isNpc; }
    std::uint8_t FactionId() const { return _factionId; }
    const std::string& GuildTag() const { return _guildTag; }
    bool ShowsHealthBar() const { return _showHealthBar; }
    bool Attackable() const { return _attackable; }
    std::uint8_t IbSide() const { return _ibSide; }
    std::int32_t DesignId() const { return _designId; }
    std::uint8_t RankTier() const { return _rankTier; }
    std::uint8_t Bandera() const { return _bandera; }
    int SetupCount() const { return _setupCount; }
    // While true the nameplate widget stays hidden (teleports, sinking, cloaking).
    bool Suppressed() const { return _suppressed; }
    void SetSuppressed(bool suppressed) { _suppressed = suppressed; }
    // Whether the relation rules count the entity as an ally of the own player
    // (set by whoever knows the relation; none yet: not an ally).
    bool IsAllyOfLocal() const { return _allyOfLocal; }
    void SetAllyOfLocal(bool ally) { _allyOfLocal = ally; }
    // The colour of the entity's relation to the own player: self, bot, ally,
    // untouchable (not attackable) or enemy.
    engine::Color RelationColor() const {
        if (_isLocalPlayer) return State::FactionCatalog::NickSelf;
        if (_isNpc) return State::FactionCatalog::NickBot;
        if (_allyOfLocal) return State::FactionCatalog::NickAlly;
        if (!_attackable) return State::FactionCatalog::NickUntouchable;
        return State::FactionCatalog::NickEnemy;
    }
    // An island-battle participant seen by a player outside that battle (never the own player).
    bool IsBattleParticipantSeenFromOutside() const {
        return !_isLocalPlayer && State::RelationRules::IsBattleParticipantSeenFromOutside(_isNpc, _ibSide);
    }

private:
    std::string _displayName;
    std::int32_t _currentHp = 0;
    std::int32_t _maxHp = 0;
    bool _isLocalPlayer = false;
    bool _isNpc = false;
    std::uint8_t _factionId = 0;
    std::string _guildTag;
    bool _showHealthBar = false;
    bool _attackable = false;
    std::uint8_t _ibSide = 0;
    std::int32_t _designId = 0;
    std::uint8_t _rankTier = 0;
    std::uint8_t _bandera = 0;
    int _setupCount = 0;
    bool _suppressed = false;
    int _releasedForPool = 0;
    bool _allyOfLocal = false;
};

}  // namespace QELT::Hud
