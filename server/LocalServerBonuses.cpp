/*
 * Spends a player's waiting bonus picks on stats, with all state held in the account: Handle
 * changes the account and SendProgression then answers with a snapshot that ProgressionOf takes of
 * it.
 */
#include "server/LocalServerBonuses.h"

#include "engine/Log.h"
#include "protocol/PacketType.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"
#include "state/SkillCatalog.h"

namespace QELT::Server {

using Network::PacketType;
using State::SkillCatalog;

LocalServerBonuses::LocalServerBonuses(ServerOutput& output) : _output(output) {}

Network::Packets::PlayerProgressionUpdate LocalServerBonuses::ProgressionOf(const LocalAccount& account) {
    Network::Packets::PlayerProgressionUpdate update;
    update.Level = account.Level;
    update.PendingTiers = account.PendingBonusTiers;
    update.OwnedSkillsMask = account.OwnedSkillsMask;
    return update;
}

void LocalServerBonuses::SendProgression(ServerConnection& connection) {
    if (!connection.IsLoggedIn()) return;
    _output.Send(connection, PacketType::PlayerProgressionUpdate, ProgressionOf(*connection.Account));
}

bool LocalServerBonuses::Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body) {
    if (static_cast<PacketType>(type) != PacketType::ClaimBonus) return false;
    if (!connection.HasSessionFor(type)) return true;
    Network::Packets::ClaimBonusPacket claim;
    claim.Deserialize(body);
    LocalAccount& account = *connection.Account;
    const std::int32_t tier = claim.Tier, stat = claim.StatIndex;
    const bool valid = tier >= 1 && tier <= SkillCatalog::TierCount && stat < SkillCatalog::StatsPerTier;
    // Tiers count from 1 and slots from 0. Tier 0 would wrap to a huge index here, which does no
    // harm because valid is tested before slot is used.
    const auto slot = static_cast<std::size_t>(tier - 1);
    if (valid && slot < account.PendingBonusTiers.size() && account.PendingBonusTiers[slot] > 0 &&
        !SkillCatalog::Owns(account.OwnedSkillsMask, tier, stat)) {
        // The count and the bit change together: with two picks waiting, a claim leaves one, and
        // repeating the same claim finds the stat owned and takes nothing more.
        --account.PendingBonusTiers[slot];
        account.OwnedSkillsMask |= std::int32_t{1} << SkillCatalog::BitFor(tier, stat);
    }
    SendProgression(connection);
    return true;
}

}  // namespace QELT::Server
