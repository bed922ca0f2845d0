/*
 * Keeps the guild-owned islands: their bastions on the map, the silver in their treasury, their
 * contributors and the owner's bonus. All of it lives in _islands, which is only added to here; an
 * island without an owner stays in the list with an empty guild tag. Client requests come in
 * through Handle, while GiveIsland and SetOwnerFaction change the owner or its faction from the
 * server's side. Changes show in two ways: ShowBastions sends entities to the players on the
 * island's map, and PushState sends the treasury to the guild's members on any map.
 */
#include "server/LocalServerTreasury.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/Log.h"
#include "engine/Rounding.h"
#include "engine/SaturatingMath.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/PacketType.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerEconomy.h"
#include "world/GameConstants.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;

LocalServerTreasury::LocalServerTreasury(const LocalServerConfig& config, LocalServerEconomy& economy,
                                         ServerOutput& output)
    : _settings(config.Treasury), _economy(economy), _output(output) {
    for (const LocalIslandSeed& seed : config.Islands) {
        // The seed names its owner by tag only; the guild's own seed supplies the faction that the
        // bastions show.
        const auto guild = std::find_if(config.Guilds.begin(), config.Guilds.end(),
                                        [&](const LocalGuildSeed& g) { return g.Tag == seed.GuildTag; });
        if (guild == config.Guilds.end()) {
            engine::Log::Warning("[LocalServer] The island on map " + std::to_string(seed.MapId) +
                                 " names no seeded guild; left out");
            continue;
        }
        _islands.push_back(MakeIsland(seed, guild->FactionId));
    }
}

// The ids come from the present length of _islands, so the result must be added to the list before
// the next island is made. Ids count downwards: the first island starts at FirstBastionId, the
// third at FirstBastionId - 2 * IdsPerIsland.
LocalServerTreasury::Island LocalServerTreasury::MakeIsland(const LocalIslandSeed& seed, std::uint8_t factionId) {
    Island island;
    island.BastionId = FirstBastionId - static_cast<std::int32_t>(_islands.size()) * IdsPerIsland;
    island.Seed = seed;
    island.FactionId = factionId;
    // Every bastion starts at tier 1. The clamp keeps the count within the island's block of ids;
    // one more bastion would take the first id of the next island.
    island.Tiers.assign(static_cast<std::size_t>(std::clamp(_settings.Bastions, 1, static_cast<int>(IdsPerIsland))),
                        1);
    // The first configured option is the bonus until an officer chooses another.
    if (!_settings.BonusOptions.empty())
        island.OwnerBonus = static_cast<Packets::IslandOwnerBonusKind>(_settings.BonusOptions.front().first);
    return island;
}

std::int32_t LocalServerTreasury::BastionDesign(std::uint8_t tier) {
    using Ids = World::GameConstants::DesignIds;
    static constexpr std::int32_t Designs[MaxTier] = {Ids::BastionT1, Ids::BastionT2, Ids::BastionT3, Ids::BastionT4,
                                                      Ids::BastionT5};
    // Tier 1 is entry 0. The clamp keeps a tier outside the table from reading past it: tier 0
    // looks like tier 1.
    return Designs[std::clamp<int>(tier, 1, MaxTier) - 1];
}

// The bastions stand in a row along x: index 2 is two spacings from the island's seed point, at
// the same y. The distance checks of Deposit and Upgrade use this too, so they measure to the
// place the client is shown.
engine::Vector2 LocalServerTreasury::BastionAt(const Island& island, std::size_t index) {
    return {island.Seed.X + BastionSpacing * static_cast<float>(index), island.Seed.Y};
}

Packets::EntityEnterAOI LocalServerTreasury::BastionEntry(const Island& island, std::size_t index) const {
    Packets::EntityEnterAOI entry;
    // Deposit turns this id back into an index, so the two must count in the same direction.
    entry.EntityId = island.BastionId - static_cast<std::int32_t>(index);
    entry.Position = BastionAt(island, index);
    // A destination equal to the position keeps the bastion standing still.
    entry.Destination = entry.Position;
    entry.DesignId = BastionDesign(island.Tiers[index]);
    entry.Timestamp = static_cast<std::uint64_t>(_output.NowMs());
    // The hit points are only there to fill the entry, as the bastion cannot be attacked.
    entry.CurrentHp = 1;
    entry.MaxHp = 1;
    entry.FactionId = island.FactionId;
    entry.GuildTag = island.Seed.GuildTag;
    entry.Attackable = false;
    entry.IbSide = 255;
    return entry;
}

// Shows one player the bastions of the map its account is on, so that map must be set before the
// call. Islands without an owner stay hidden.
void LocalServerTreasury::Enter(ServerConnection& connection) {
    if (!connection.Account) return;
    for (const Island& island : _islands) {
        if (island.Seed.MapId != connection.Account->MapId || island.Seed.GuildTag.empty()) continue;
        for (std::size_t i = 0; i < island.Tiers.size(); ++i)
            _output.Send(connection, PacketType::EntityEnterAOI, BastionEntry(island, i));
    }
}

// Does not look at the owner; callers decide whether the island should be seen. A leave goes out
// by id alone, so the number of bastions must not change between an entry and its leave.
void LocalServerTreasury::ShowBastions(const Island& island, bool leaving) {
    for (const auto& connection : _output.Connections()) {
        if (!connection->InWorld || !connection->IsLoggedIn() || connection->Account->MapId != island.Seed.MapId)
            continue;
        for (std::size_t i = 0; i < island.Tiers.size(); ++i) {
            if (leaving) {
                Packets::EntityLeaveAOI leave;
                leave.EntityId = island.BastionId - static_cast<std::int32_t>(i);
                _output.Send(*connection, PacketType::EntityLeaveAOI, leave);
            } else {
                _output.Send(*connection, PacketType::EntityEnterAOI, BastionEntry(island, i));
            }
        }
    }
}

// Hands the map's island to a guild, making one if the map has none. Balance, tiers and bonus pass
// to the new owner; the contributors do not, as they belong to the old guild.
void LocalServerTreasury::GiveIsland(std::int32_t mapId, const std::string& guildTag, std::uint8_t factionId) {
    auto it = std::find_if(_islands.begin(), _islands.end(), [&](const Island& i) { return i.Seed.MapId == mapId; });
    if (it == _islands.end()) {
        LocalIslandSeed seed;
        seed.MapId = mapId;
        seed.Cap = _settings.WonIslandCap;
        _islands.push_back(MakeIsland(seed, factionId));
        // Adding to the vector may move its elements, so the iterator is taken anew.
        it = std::prev(_islands.end());
    } else {
        // The old entities go first, since the new ones come back under the same ids with another
        // tag and faction.
        ShowBastions(*it, true);
    }
    // A copy, because the next line overwrites the tag and the former owner must still be told at
    // the end.
    const std::string previous = it->Seed.GuildTag;
    it->Seed.GuildTag = guildTag;
    it->FactionId = factionId;
    it->Contributors.clear();
    ShowBastions(*it, false);
    PushState(guildTag);
    // An island won by the guild that already holds it needs no second push.
    if (!previous.empty() && previous != guildTag) PushState(previous);
}

void LocalServerTreasury::SetOwnerFaction(const std::string& guildTag, std::uint8_t factionId) {
    for (Island& island : _islands) {
        // The empty tag is refused because it would match the islands without an owner. An
        // unchanged faction sends nothing.
        if (guildTag.empty() || island.Seed.GuildTag != guildTag || island.FactionId == factionId) continue;
        island.FactionId = factionId;
        ShowBastions(island, false);
    }
}

void LocalServerTreasury::PushState(const std::string& guildTag) {
    // Without this check an empty tag would match every logged-in player who has no guild.
    if (guildTag.empty()) return;
    // The state is built for each member separately: in a guild with several islands it depends on
    // the map the member is on.
    for (const auto& connection : _output.Connections())
        if (connection->IsLoggedIn() && connection->Account->GuildTag == guildTag)
            _output.Send(*connection, PacketType::IslandTreasuryState, StateFor(*connection));
}

// Deposits and upgrades also need the player in the world, as they measure from its ship; the
// other requests only need a login. A request that fails these conditions gets no answer, but
// still counts as handled.
bool LocalServerTreasury::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
        case PacketType::IslandTreasuryStateRequest:
            if (connection.IsLoggedIn()) _output.Send(connection, PacketType::IslandTreasuryState, StateFor(connection));
            return true;
        case PacketType::TreasuryDepositRequest: {
            Packets::TreasuryDepositRequest request;
            request.Deserialize(body);
            if (connection.InWorld && connection.IsLoggedIn()) Deposit(connection, request);
            return true;
        }
        case PacketType::BastionUpgradeRequest: {
            Packets::BastionUpgradeRequest request;
            request.Deserialize(body);
            if (connection.InWorld && connection.IsLoggedIn()) Upgrade(connection, request.BastionIndex);
            return true;
        }
        case PacketType::IslandAbandonRequest: {
            Packets::IslandAbandonRequest request;
            request.Deserialize(body);
            if (connection.IsLoggedIn()) Abandon(connection, request.MapId);
            return true;
        }
        case PacketType::IslandOwnerBonusSelectRequest: {
            Packets::IslandOwnerBonusSelectRequest request;
            request.Deserialize(body);
            if (connection.IsLoggedIn()) SelectBonus(connection, request.Kind);
            return true;
        }
        default:
            return false;
    }
}

LocalServerTreasury::Island* LocalServerTreasury::IslandOf(const ServerConnection& connection) {
    // One search serves both versions. This object is not const here, so taking the const off
    // again is allowed.
    return const_cast<Island*>(std::as_const(*this).IslandOf(connection));
}

// The guild's island on the player's own map comes first, otherwise the first one in the list. If
// a guild holds maps 3 and 7, in that order, a player on 7 gets 7 and a player on 5 gets 3.
// StateFor, Upgrade and SelectBonus share this choice, so an order applies to the island that the
// state shows.
const LocalServerTreasury::Island* LocalServerTreasury::IslandOf(const ServerConnection& connection) const {
    const LocalAccount* account = connection.Account;
    if (!account || account->GuildTag.empty()) return nullptr;
    const Island* found = nullptr;
    for (const Island& island : _islands) {
        if (island.Seed.GuildTag != account->GuildTag) continue;
        if (island.Seed.MapId == account->MapId) return &island;
        if (!found) found = &island;
    }
    return found;
}

// Without an island the packet goes out with its default values, which is also how members learn
// that they lost theirs.
Packets::IslandTreasuryState LocalServerTreasury::StateFor(const ServerConnection& connection) const {
    Packets::IslandTreasuryState state;
    const Island* island = IslandOf(connection);
    if (!island) return state;
    state.Owns = true;
    state.MapId = island->Seed.MapId;
    state.Balance = island->Seed.Balance;
    state.Cap = island->Seed.Cap;
    state.Tiers = island->Tiers;
    // Prices go by bastion index. A bastion at the highest tier needs none (0);
    // one below it without a configured price has none: the list stops there.
    for (std::uint8_t tier : island->Tiers) {
        // The price to leave tier 1 is entry 0. With two prices configured and tiers 1, 3 and 2,
        // the first bastion gets its price, the second needs entry 2 and ends the list, and the
        // third is left out as well: skipping only the second would put the third's price at the
        // wrong index.
        const std::size_t step = tier >= 1 ? static_cast<std::size_t>(tier - 1) : 0;
        if (tier >= MaxTier) {
            state.NextCosts.push_back(0);
            continue;
        }
        if (step >= _settings.UpgradeCosts.size()) break;
        state.NextCosts.push_back(_settings.UpgradeCosts[step]);
    }
    state.LevelPointsPerSilver = island->Seed.LevelPointsPerSilver;
    state.Contributors = island->Contributors;
    state.AbandonLocked = _settings.AbandonLocked;
    state.OwnerBonus = island->OwnerBonus;
    for (const auto& [kind, percent] : _settings.BonusOptions)
        state.BonusOptions.push_back({static_cast<Packets::IslandOwnerBonusKind>(kind), percent});
    return state;
}

void LocalServerTreasury::SendResult(ServerConnection& connection, std::string key, std::vector<std::string> args,
                                     Packets::IslandTreasuryAction action) {
    Packets::IslandTreasuryResult result;
    result.Action = action;
    result.LocKey = std::move(key);
    result.LocArgs = std::move(args);
    _output.Send(connection, PacketType::IslandTreasuryResult, result);
}

// Moves silver from the player's wallet into the treasury of its guild's island. Any member may
// deposit, without being an officer. An amount is taken whole or refused, and nothing changes
// until every check has passed.
void LocalServerTreasury::Deposit(ServerConnection& connection, const Packets::TreasuryDepositRequest& request) {
    const LocalAccount& account = *connection.Account;
    const auto it = std::find_if(_islands.begin(), _islands.end(), [&](const Island& i) {
        // The ids of an island run down from BastionId. With BastionId -500 and 3 bastions, -500,
        // -501 and -502 match and -503 does not.
        return request.TargetNpcId <= i.BastionId &&
               request.TargetNpcId > i.BastionId - static_cast<std::int32_t>(i.Tiers.size());
    });
    // The map must match because the distance below compares bare coordinates, which mean nothing
    // between two maps. A negative amount would pass the wallet and room checks and lower the
    // balance, so it is stopped here.
    if (it == _islands.end() || account.GuildTag.empty() || it->Seed.GuildTag != account.GuildTag ||
        it->Seed.MapId != account.MapId || request.Amount <= 0) {
        SendResult(connection, InvalidKey);
        return;
    }
    Island& island = *it;
    float x = 0.0f, y = 0.0f;
    connection.Ship.PositionAt(_output.NowMs(), x, y);
    // The range test above guarantees an index from 0 to the number of bastions less one.
    const engine::Vector2 at = BastionAt(island, static_cast<std::size_t>(island.BastionId - request.TargetNpcId));
    if (std::hypot(at.x - x, at.y - y) > RangeUnits + RangeLeeway) {
        SendResult(connection, TooFarKey);
        return;
    }
    if (request.Amount > _economy.WalletOf(account.PlayerId).Silver) {
        SendResult(connection, NotEnoughSilverKey);
        return;
    }
    // A balance above the cap counts as no room rather than as negative room. With a cap of 1000
    // and a balance of 900, a deposit of 150 is refused, not cut to 100.
    const std::int64_t room = std::max<std::int64_t>(0, engine::SaturatingSub(island.Seed.Cap, island.Seed.Balance));
    if (request.Amount > room) {
        SendResult(connection, FullKey);
        return;
    }
    // Cannot overflow or pass the cap, since the amount is no larger than the room just computed.
    island.Seed.Balance += request.Amount;
    auto contributor = std::find_if(island.Contributors.begin(), island.Contributors.end(),
                                    [&](const Packets::TreasuryContributor& c) { return c.PlayerId == account.PlayerId; });
    // Once the list is full, a new contributor's silver still reaches the balance but gets no
    // entry of its own; those already listed keep adding up.
    if (contributor == island.Contributors.end() && island.Contributors.size() < MaxContributors) {
        contributor = island.Contributors.insert(island.Contributors.end(), {account.PlayerId, account.Nickname, 0, 0});
    }
    if (contributor != island.Contributors.end())
        contributor->Deposited = engine::SaturatingAdd(contributor->Deposited, request.Amount);
    // Halves round away from zero: at 0.5 points per silver, 25 silver gives 12.5 and is reported
    // as 13.
    const std::int64_t levelPoints = engine::Rounding::HalfAwayFromZeroToInt64(
        island.Seed.LevelPointsPerSilver * static_cast<double>(request.Amount));
    SendResult(connection, DepositedKey, {std::to_string(request.Amount), std::to_string(levelPoints)});
    _economy.ChargeSilver(connection, request.Amount);
}

namespace {

// Guards the orders that spend or change what the guild owns: upgrade, abandon and bonus.
bool IsOfficer(const LocalAccount& account) {
    const auto role = static_cast<Packets::GuildRole>(account.GuildRole);
    return role == Packets::GuildRole::Captain || role == Packets::GuildRole::Lieutenant;
}

}  // namespace

// Raises one bastion by a tier, paid from the island's treasury and not from the officer's wallet.
// The checks run from who is asking, through which bastion and from where, to the price, and the
// first failure is the one answered.
void LocalServerTreasury::Upgrade(ServerConnection& connection, std::uint8_t index) {
    using Action = Packets::IslandTreasuryAction;
    const LocalAccount& account = *connection.Account;
    Island* island = IslandOf(connection);
    if (!island) return SendResult(connection, NoIslandKey, {}, Action::Upgrade);
    if (!IsOfficer(account)) return SendResult(connection, NotOfficerKey, {}, Action::Upgrade);
    if (index >= island->Tiers.size()) return SendResult(connection, InvalidKey, {}, Action::Upgrade);
    float x = 0.0f, y = 0.0f;
    connection.Ship.PositionAt(_output.NowMs(), x, y);
    bool near = false;
    // Being near any bastion of the island is enough, not just the one to be raised. On another
    // map the loop never runs, so the answer is that the player is too far away.
    for (std::size_t i = 0; i < island->Tiers.size() && island->Seed.MapId == account.MapId; ++i) {
        const engine::Vector2 at = BastionAt(*island, i);
        near = near || std::hypot(at.x - x, at.y - y) <= UpgradeRangeUnits + RangeLeeway;
    }
    if (!near) return SendResult(connection, UpgradeTooFarKey, {}, Action::Upgrade);
    // A reference into the island, so the increment below changes the stored tier.
    std::uint8_t& tier = island->Tiers[index];
    const std::size_t step = tier >= 1 ? static_cast<std::size_t>(tier - 1) : 0;
    // A tier without a configured price is answered like the highest one, and this also keeps the
    // lookup below inside the price list.
    if (tier >= MaxTier || step >= _settings.UpgradeCosts.size())
        return SendResult(connection, UpgradeMaxKey, {}, Action::Upgrade);
    const std::int64_t cost = _settings.UpgradeCosts[step];
    if (island->Seed.Balance < cost)
        return SendResult(connection, UpgradeShortKey, {std::to_string(cost)}, Action::Upgrade);
    island->Seed.Balance -= cost;
    ++tier;
    // The player reads bastions counted from 1: index 0 raised from tier 1 is reported as bastion
    // 1, tier 2.
    SendResult(connection, UpgradedKey, {std::to_string(index + 1), std::to_string(tier)}, Action::Upgrade);
    // The map sees the bastion rebuilt to its new tier: a change of its design.
    const Packets::DesignChangedEvent changed{island->BastionId - static_cast<std::int32_t>(index),
                                              BastionDesign(tier)};
    // Everyone on the map gets the new look, whatever their guild; the new balance and prices go
    // to the guild's members only.
    for (const auto& other : _output.Connections())
        if (other->InWorld && other->IsLoggedIn() && other->Account->MapId == island->Seed.MapId)
            _output.Send(*other, PacketType::DesignChangedEvent, changed);
    PushState(island->Seed.GuildTag);
}

// Goes by the map asked for and not by IslandOf, as a guild may hold several islands and the
// officer need not be on this one.
void LocalServerTreasury::Abandon(ServerConnection& connection, std::int32_t mapId) {
    using Action = Packets::IslandTreasuryAction;
    const LocalAccount& account = *connection.Account;
    const auto it = std::find_if(_islands.begin(), _islands.end(), [&](const Island& i) {
        // An abandoned island has an empty tag, which would equal that of a player without a
        // guild; hence the test for an empty tag.
        return i.Seed.MapId == mapId && !account.GuildTag.empty() && i.Seed.GuildTag == account.GuildTag;
    });
    if (it == _islands.end()) return SendResult(connection, NoIslandKey, {}, Action::Abandon);
    if (!IsOfficer(account)) return SendResult(connection, NotOfficerKey, {}, Action::Abandon);
    if (_settings.AbandonLocked) return SendResult(connection, AbandonLockedKey, {}, Action::Abandon);
    // Copied before the tag is cleared, as the members are told last. By then the search no longer
    // finds this island, so they get another one of the guild's or none.
    const std::string tag = it->Seed.GuildTag;
    ShowBastions(*it, true);
    // The island stays on its map without an owner, out of sight, until a battle gives it again.
    it->Seed.GuildTag.clear();
    // Only the owner's marks are cleared. Balance, tiers and bonus stay for the guild that gets
    // the island next.
    it->FactionId = 0;
    it->Contributors.clear();
    SendResult(connection, AbandonedKey, {"map:" + std::to_string(mapId)}, Action::Abandon);
    PushState(tag);
}

// Changes the bonus of the island IslandOf picks, free of charge and from any map. Choosing the
// present kind again is accepted and answered like a change.
void LocalServerTreasury::SelectBonus(ServerConnection& connection, Packets::IslandOwnerBonusKind kind) {
    using Action = Packets::IslandTreasuryAction;
    Island* island = IslandOf(connection);
    if (!island) return SendResult(connection, NoIslandKey, {}, Action::SelectBonus);
    if (!IsOfficer(*connection.Account)) return SendResult(connection, NotOfficerKey, {}, Action::SelectBonus);
    // Only a kind listed in the settings can be chosen, and its percentage comes from there, not
    // from the request.
    const auto option = std::find_if(_settings.BonusOptions.begin(), _settings.BonusOptions.end(),
                                     [&](const auto& o) { return o.first == static_cast<std::uint8_t>(kind); });
    if (option == _settings.BonusOptions.end()) return SendResult(connection, InvalidKey, {}, Action::SelectBonus);
    island->OwnerBonus = kind;
    // Indexed by the number of the kind: kind 2 sends "loc:guild.bastions.bonus.silver". A new
    // kind in the settings needs its name added here at the same position.
    static constexpr const char* Names[] = {"", "guild.bastions.bonus.npc", "guild.bastions.bonus.silver",
                                            "guild.bastions.bonus.lp", "guild.bastions.bonus.bp"};
    SendResult(connection, BonusSelectedKey,
               {std::string("loc:") + Names[option->first], std::to_string(option->second)}, Action::SelectBonus);
    PushState(island->Seed.GuildTag);
}

}  // namespace QELT::Server
