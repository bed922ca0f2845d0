#include "hud/EntityNameplate.h"

namespace QELT::Hud {

void EntityNameplate::Setup(const std::string& displayName, std::int32_t currentHp, std::int32_t maxHp,
                            bool isLocalPlayer, bool isNpc, std::uint8_t factionId, const std::string& guildTag,
                            bool showHealthBar, bool attackable, std::uint8_t ibSide, std::int32_t designId,
                            std::uint8_t rankTier, std::uint8_t bandera) {
    _displayName = displayName;
    _currentHp = currentHp;
    _maxHp = maxHp;
    _isLocalPlayer = isLocalPlayer;
    _isNpc = isNpc;
    _factionId = factionId;
    _guildTag = guildTag;
    _showHealthBar = showHealthBar;
    _attackable = attackable;
    _ibSide = ibSide;
    _designId = designId;
    _rankTier = rankTier;
    _bandera = bandera;
    ++_setupCount;
}

void EntityNameplate::UpdateFactionGuild(std::uint8_t factionId, const std::string& guildTag) {
    _factionId = factionId;
    _guildTag = guildTag;
}

void EntityNameplate::SetRank(std::uint8_t tier, std::uint8_t bandera) {
    if (_isNpc || (tier == _rankTier && bandera == _bandera)) return;
    _rankTier = tier;
    _bandera = bandera;
}

void EntityNameplate::UpdateHP(std::int32_t currentHp, std::int32_t maxHp) {
    _currentHp = currentHp;
    _maxHp = maxHp;
}

}  // namespace QELT::Hud
