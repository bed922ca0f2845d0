/*
 * Keeps one island's owner, silver balance and towers, and lets the owning faction raise the
 * towers from that balance. The state is a copy of the settings that changes as upgrades are paid.
 * Enter shows the towers to a player on the map, and Handle answers requests for the state and for
 * upgrades. Upgrade reports its outcome to the asking player and the new design to the whole map,
 * after which Handle sends the asking player the fresh state.
 */
#include "server/LocalServerFactionIsland.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/PacketType.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerTreasury.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;

LocalServerFactionIsland::LocalServerFactionIsland(const LocalFactionIslandSettings& settings, ServerOutput& output)
    : _island(settings), _output(output) {
    // An owner configured without a time counts as owner from the server's start; an unowned
    // island keeps 0.
    if (_island.OwnerSinceMs == 0 && _island.OwnerFaction != 0) _island.OwnerSinceMs = _output.NowMs();
    if (_island.Active) {
        engine::Log::Info("[LocalServer] Faction island on map " + std::to_string(MapId) + ": " +
                          std::to_string(_island.Towers.size()) + " tower(s), owner faction " +
                          std::to_string(_island.OwnerFaction));
    }
}

// The list starts with the step from tier 1 to 2, so tier 3 reads UpgradeCosts[2]; tier 0 shares
// the first price, as subtracting 1 would give a huge index. The result 0 means that no upgrade is
// on offer, at MaxTier or past the end of the list.
std::int64_t LocalServerFactionIsland::NextCost(std::uint8_t tier) const {
    const std::size_t step = tier >= 1 ? static_cast<std::size_t>(tier - 1) : 0;
    if (tier >= MaxTier || step >= _island.UpgradeCosts.size()) return 0;
    return _island.UpgradeCosts[step];
}

engine::Vector2 LocalServerFactionIsland::TowerAt(std::uint8_t index) const {
    return {_island.X + TowerSpacing * static_cast<float>(index), _island.Y};
}

// Faction 0 stands for no owner, so it is ruled out first; otherwise an account with faction 0
// would match an unowned island.
bool LocalServerFactionIsland::MayUpgrade(const ServerConnection& connection) const {
    const LocalAccount* account = connection.Account;
    return _island.Active && account && _island.OwnerFaction != 0 && account->FactionId == _island.OwnerFaction &&
           account->MapId == MapId;
}

Packets::FactionIslandState LocalServerFactionIsland::StateFor(const ServerConnection& connection) const {
    Packets::FactionIslandState state;
    state.MapId = MapId;
    if (!_island.Active) return state;
    state.Active = true;
    state.OwnerFaction = _island.OwnerFaction;
    state.OwnerSinceMs = _island.OwnerSinceMs;
    state.Balance = _island.Balance;
    state.Cap = _island.Cap;
    // Tiers and prices go by tower number; a number without a tower holds 0 in both.
    std::size_t slots = 0;
    // Sized by the highest index, not the number of towers, since the indexes may have gaps:
    // towers 0 and 3 need 4 slots, or the writes below would run past the end.
    for (const auto& tower : _island.Towers) slots = std::max<std::size_t>(slots, tower.Index + 1u);
    state.Tiers.assign(slots, 0);
    state.NextCosts.assign(slots, 0);
    for (const auto& tower : _island.Towers) {
        state.Tiers[tower.Index] = tower.Tier;
        state.NextCosts[tower.Index] = NextCost(tower.Tier);
        state.Towers.push_back({tower.Index, tower.Hp, tower.MaxHp});
    }
    for (const auto& [faction, damage] : _island.Damage) state.Damage.push_back({faction, damage});
    state.CanUpgrade = MayUpgrade(connection);
    for (const auto& c : _island.Contributors) state.Contributors.push_back({c.PlayerId, c.Nick, c.Silver});
    return state;
}

// Entity ids count down from FirstTowerId, so tower 2 is FirstTowerId - 2. Upgrade names the tower
// by the same formula, and the two must agree for the design change to reach the right entity.
Packets::EntityEnterAOI LocalServerFactionIsland::TowerEntry(const LocalFactionIslandTower& tower) const {
    Packets::EntityEnterAOI entry;
    entry.EntityId = FirstTowerId - tower.Index;
    entry.Position = TowerAt(tower.Index);
    entry.Destination = entry.Position;
    entry.DesignId = LocalServerTreasury::BastionDesign(tower.Tier);
    entry.Timestamp = static_cast<std::uint64_t>(_output.NowMs());
    entry.CurrentHp = std::max(0, tower.Hp);
    entry.MaxHp = tower.MaxHp;
    entry.FactionId = _island.OwnerFaction;
    entry.Attackable = false;
    entry.IbSide = 255;
    return entry;
}

// The account's MapId must already be the new map when this is called, or no towers are sent.
void LocalServerFactionIsland::Enter(ServerConnection& connection) {
    if (!_island.Active || !connection.Account || connection.Account->MapId != MapId) return;
    for (const auto& tower : _island.Towers) _output.Send(connection, PacketType::EntityEnterAOI, TowerEntry(tower));
}

bool LocalServerFactionIsland::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::FactionIslandStateRequest:
        if (connection.HasSessionFor(type))
            _output.Send(connection, PacketType::FactionIslandState, StateFor(connection));
        return true;
    case PacketType::FactionIslandUpgradeRequest: {
        Packets::FactionIslandUpgradeRequest request;
        request.Deserialize(body);
        if (connection.HasSessionFor(type)) {
            // The state follows a refused upgrade too, so the client's view is renewed either way.
            // Upgrade reads the account without a null test and relies on the caller for it.
            Upgrade(connection, request.BastionIndex);
            _output.Send(connection, PacketType::FactionIslandState, StateFor(connection));
        }
        return true;
    }
    default:
        return false;
    }
}

void LocalServerFactionIsland::SendResult(ServerConnection& connection, std::string key,
                                          std::vector<std::string> args) {
    Packets::IslandTreasuryResult result;
    result.Action = Packets::IslandTreasuryAction::FactionUpgrade;
    result.LocKey = std::move(key);
    result.LocArgs = std::move(args);
    _output.Send(connection, PacketType::IslandTreasuryResult, result);
}

void LocalServerFactionIsland::Upgrade(ServerConnection& connection, std::uint8_t index) {
    const LocalAccount& account = *connection.Account;
    if (!_island.Active) return SendResult(connection, InactiveKey);
    if (account.MapId != MapId) return SendResult(connection, NotHereKey);
    // MayUpgrade repeats the two tests above, so what can still fail here is the ownership.
    if (!MayUpgrade(connection)) return SendResult(connection, NotOwnerKey);
    const auto tower = std::find_if(_island.Towers.begin(), _island.Towers.end(),
                                    [&](const LocalFactionIslandTower& t) { return t.Index == index; });
    if (tower == _island.Towers.end()) return SendResult(connection, NoTowerKey);
    const std::int64_t cost = NextCost(tower->Tier);
    if (cost <= 0) return SendResult(connection, MaxKey);
    if (_island.Balance < cost) return SendResult(connection, ShortKey, {std::to_string(cost)});
    // Nothing changes before this point, so a refusal costs nothing. A balance equal to the price
    // is enough: 300 silver pays a price of 300 and leaves 0.
    _island.Balance -= cost;
    ++tower->Tier;
    engine::Log::Info("[LocalServer] Faction island tower " + std::to_string(index + 1) + " raised to tier " +
                      std::to_string(tower->Tier) + " by player " + std::to_string(account.PlayerId) + "; " +
                      std::to_string(_island.Balance) + " silver left");
    // Texts count towers from 1 while requests count from 0, so index 0 is reported as tower 1.
    SendResult(connection, UpgradedKey, {std::to_string(index + 1), std::to_string(tower->Tier)});
    // The map sees the tower's new tier as a change of its design, as every
    // structure's upgrade reaches the client: its model is rebuilt to the tier.
    const Packets::DesignChangedEvent changed{FirstTowerId - tower->Index,
                                              LocalServerTreasury::BastionDesign(tower->Tier)};
    // The tier was raised before the design was looked up, so the event carries the new one. The
    // player who paid is on this map and receives it as well.
    for (const auto& other : _output.Connections())
        if (other->InWorld && other->IsLoggedIn() && other->Account->MapId == MapId)
            _output.Send(*other, PacketType::DesignChangedEvent, changed);
}

}  // namespace QELT::Server
