#pragma once
// The islands that guilds hold (seeded, or won in a battle between guilds):
// each is a row of bastions on its map that cannot be attacked, shown to the
// players on that map with its owner's tag, and a treasury the owner's members
// fill with silver.
//
// The treasury state (143) answers with the own guild's island, the one on the
// player's map first; a player whose guild holds none hears Owns false. A
// deposit (146) names the bastion and an amount: it is taken when the bastion
// is the own guild's on the player's map, the ship within the bastion's range
// (with the same half-unit leeway as the wrecks), and the amount above 0,
// within the player's silver and within the treasury's free room. Either way
// the answer is an IslandTreasuryResult (198) of action Deposit whose key says
// what happened; a deposit taken also sends the wallet.
//
// Officers of the owner (captain and lieutenants) upgrade a bastion (145) for
// the price of its next tier, paid from the treasury, while their ship is
// within 23 units (with the leeway) of one of the island's bastions on the
// player's map; choose the owner bonus among the configured options (214); and
// abandon the island (207) unless abandoning is locked. Each is answered by an
// IslandTreasuryResult of its action; a change also sends the new state to the
// owner's online members.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/transport/ByteReader.h"
#include "protocol/FactionPackets.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerConfig.h"

namespace QELT::Server {

struct ServerConnection;
class ServerOutput;
class LocalServerEconomy;

class LocalServerTreasury {
public:
    static constexpr float RangeUnits = 12.0f;
    static constexpr float UpgradeRangeUnits = 23.0f;
    static constexpr float BastionSpacing = 30.0f;
    static constexpr std::uint8_t MaxTier = 5;
    // The tower model of a bastion of a tier (below 1 the first, above MaxTier the last).
    static std::int32_t BastionDesign(std::uint8_t tier);
    // Each island's bastion ids take this many numbers.
    static constexpr std::int32_t IdsPerIsland = 8;
    static constexpr float RangeLeeway = 0.5f;
    // Entity ids of the bastions: FirstBastionId for the first island's first,
    // then one less for each further bastion, IdsPerIsland less for each island.
    static constexpr std::int32_t FirstBastionId = -2001;
    // The state's list holds at most this many (its count is one byte).
    static constexpr std::size_t MaxContributors = 255;

    // Keys of the deposit's result.
    static constexpr const char* DepositedKey = "chat.sys.treasury_deposited";  // {0} silver, {1} level points
    static constexpr const char* InvalidKey = "treasury.deposit_invalid";
    static constexpr const char* TooFarKey = "treasury.deposit_too_far";
    static constexpr const char* NotEnoughSilverKey = "treasury.deposit_not_enough_silver";
    static constexpr const char* FullKey = "treasury.deposit_full";
    // Keys of the other actions' results.
    static constexpr const char* UpgradedKey = "bastion.upgraded";  // {0} bastion, {1} tier
    static constexpr const char* NotOfficerKey = "bastion.not_officer";
    static constexpr const char* UpgradeTooFarKey = "bastion.upgrade_need_near";
    static constexpr const char* UpgradeMaxKey = "bastion.upgrade_max";
    static constexpr const char* UpgradeShortKey = "bastion.upgrade_short";  // {0} price
    static constexpr const char* AbandonedKey = "bastion.abandoned";         // {0} map
    static constexpr const char* AbandonLockedKey = "chat.sys.island_abandon_locked";
    static constexpr const char* BonusSelectedKey = "guild.bastions.bonus.selected";  // {0} bonus, {1} percent
    static constexpr const char* NoIslandKey = "bastion.no_island";

    struct Island {
        std::int32_t BastionId = 0;  // the first bastion's; the others count down from it
        LocalIslandSeed Seed;
        std::uint8_t FactionId = 0;  // the owner guild's
        std::vector<Network::Packets::TreasuryContributor> Contributors;
        std::vector<std::uint8_t> Tiers;  // one per bastion
        Network::Packets::IslandOwnerBonusKind OwnerBonus = Network::Packets::IslandOwnerBonusKind::None;
    };

    LocalServerTreasury(const LocalServerConfig& config, LocalServerEconomy& economy, ServerOutput& output);

    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // The bastions of the player's map, to a player who entered it.
    void Enter(ServerConnection& connection);

    const std::vector<Island>& Islands() const { return _islands; }
    // The treasury state a player is answered with.
    Network::Packets::IslandTreasuryState StateFor(const ServerConnection& connection) const;
    // The winner of a battle for a map's island holds it from now on: the
    // island (made with an empty treasury when the map has none) changes hands
    // with its tiers, its contributors start afresh, and the players on the map
    // see its bastions under the new owner.
    void GiveIsland(std::int32_t mapId, const std::string& guildTag, std::uint8_t factionId);
    // The owner guild moved to another faction: its island's bastions show it.
    void SetOwnerFaction(const std::string& guildTag, std::uint8_t factionId);
    // Where a bastion stands.
    static engine::Vector2 BastionAt(const Island& island, std::size_t index);

private:
    Island* IslandOf(const ServerConnection& connection);
    const Island* IslandOf(const ServerConnection& connection) const;
    void Deposit(ServerConnection& connection, const Network::Packets::TreasuryDepositRequest& request);
    void Upgrade(ServerConnection& connection, std::uint8_t index);
    void Abandon(ServerConnection& connection, std::int32_t mapId);
    void SelectBonus(ServerConnection& connection, Network::Packets::IslandOwnerBonusKind kind);
    void SendResult(ServerConnection& connection, std::string key, std::vector<std::string> args = {},
                    Network::Packets::IslandTreasuryAction action = Network::Packets::IslandTreasuryAction::Deposit);
    // The island's bastions as entries, or leaving, to every player on its map.
    void ShowBastions(const Island& island, bool leaving);
    Network::Packets::EntityEnterAOI BastionEntry(const Island& island, std::size_t index) const;
    // The state to every online member of the owner.
    void PushState(const std::string& guildTag);
    Island MakeIsland(const LocalIslandSeed& seed, std::uint8_t factionId);

    LocalTreasurySettings _settings;
    LocalServerEconomy& _economy;
    ServerOutput& _output;
    std::vector<Island> _islands;
};

}  // namespace QELT::Server
