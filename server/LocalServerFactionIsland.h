#pragma once
// The faction island of the local server: the island on map 16 that the
// factions fight over, seeded from the configuration's [faction_island]
// section, with its owner, treasury, towers, the damage each faction dealt and
// the treasury's contributors. Nothing here fights for it: the owner, the
// towers' hit points and the damage stay as seeded.
//
// The state (17) is answered by 18 with every field. A player of the owning
// faction on map 16 may order upgrades (CanUpgrade): a tower upgrade (19)
// names the tower number, is paid from the treasury at the price of the
// tower's tier and raises the tier by one. It is answered by an
// IslandTreasuryResult (198) of action FactionUpgrade whose key says what
// happened, refused without a change when the island is not in play, the
// player is not on map 16 or not of the owner, the tower does not exist, is at
// its top tier or the treasury is short of the price; then a fresh 18 follows.
//
// While the island is in play its towers stand on map 16 as bastions that
// cannot be attacked (their design shows their tier), so that a click on one
// opens the island's window; an upgrade shows the new tier to the map.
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

class LocalServerFactionIsland {
public:
    static constexpr std::int32_t MapId = 16;
    static constexpr std::uint8_t MaxTier = 5;
    static constexpr float TowerSpacing = 30.0f;
    // Entity id of tower number i: FirstTowerId - i.
    static constexpr std::int32_t FirstTowerId = -4001;

    // Keys of the upgrade's result.
    static constexpr const char* UpgradedKey = "faction_island.upgraded";  // {0} tower number, {1} tier
    static constexpr const char* InactiveKey = "faction_island.inactive";
    static constexpr const char* NotHereKey = "faction_island.upgrade_not_here";
    static constexpr const char* NotOwnerKey = "faction_island.upgrade_not_owner";
    static constexpr const char* NoTowerKey = "faction_island.upgrade_no_tower";
    static constexpr const char* MaxKey = "faction_island.upgrade_max";
    static constexpr const char* ShortKey = "faction_island.upgrade_short";  // {0} price

    // A seeded OwnerSinceMs of 0 becomes the output's time at construction.
    LocalServerFactionIsland(const LocalFactionIslandSettings& settings, ServerOutput& output);

    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // The towers, to a player who entered map 16.
    void Enter(ServerConnection& connection);

    // The state a player is answered with.
    Network::Packets::FactionIslandState StateFor(const ServerConnection& connection) const;
    // The price of a tier's next upgrade; 0 at the top tier.
    std::int64_t NextCost(std::uint8_t tier) const;
    // Where a tower stands.
    engine::Vector2 TowerAt(std::uint8_t index) const;

    // The island, for tests: another member's spending is made here.
    LocalFactionIslandSettings& State() { return _island; }
    const LocalFactionIslandSettings& State() const { return _island; }

private:
    void Upgrade(ServerConnection& connection, std::uint8_t index);
    void SendResult(ServerConnection& connection, std::string key, std::vector<std::string> args = {});
    Network::Packets::EntityEnterAOI TowerEntry(const LocalFactionIslandTower& tower) const;
    bool MayUpgrade(const ServerConnection& connection) const;

    LocalFactionIslandSettings _island;
    ServerOutput& _output;
};

}  // namespace QELT::Server
