#include "server/LocalServerTreasury.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Rounding.h"
#include "engine/SaturatingMath.h"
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
    : _economy(economy), _output(output) {
    std::int32_t nextId = FirstBastionId;
    for (const LocalIslandSeed& seed : config.Islands) {
        const auto guild = std::find_if(config.Guilds.begin(), config.Guilds.end(),
                                        [&](const LocalGuildSeed& g) { return g.Tag == seed.GuildTag; });
        if (guild == config.Guilds.end()) {
            engine::Log::Warning("[LocalServer] The island on map " + std::to_string(seed.MapId) +
                                 " names no seeded guild; left out");
            continue;
        }
        _islands.push_back({nextId--, seed, guild->FactionId, {}});
    }
}

void LocalServerTreasury::Enter(ServerConnection& connection) {
    if (!connection.Account) return;
    for (const Island& island : _islands) {
        if (island.Seed.MapId != connection.Account->MapId) continue;
        Packets::EntityEnterAOI entry;
        entry.EntityId = island.BastionId;
        entry.Position = {island.Seed.X, island.Seed.Y};
        entry.Destination = entry.Position;
        entry.DesignId = World::GameConstants::DesignIds::BastionT1;
        entry.Timestamp = static_cast<std::uint64_t>(_output.NowMs());
        entry.CurrentHp = 1;
        entry.MaxHp = 1;
        entry.FactionId = island.FactionId;
        entry.GuildTag = island.Seed.GuildTag;
        entry.Attackable = false;
        entry.IbSide = 255;
        _output.Send(connection, PacketType::EntityEnterAOI, entry);
    }
}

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
        default:
            return false;
    }
}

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

Packets::IslandTreasuryState LocalServerTreasury::StateFor(const ServerConnection& connection) const {
    Packets::IslandTreasuryState state;
    const Island* island = IslandOf(connection);
    if (!island) return state;
    state.Owns = true;
    state.MapId = island->Seed.MapId;
    state.Balance = island->Seed.Balance;
    state.Cap = island->Seed.Cap;
    state.Tiers = {1};
    state.LevelPointsPerSilver = island->Seed.LevelPointsPerSilver;
    state.Contributors = island->Contributors;
    return state;
}

void LocalServerTreasury::SendResult(ServerConnection& connection, std::string key, std::vector<std::string> args) {
    Packets::IslandTreasuryResult result;
    result.Action = Packets::IslandTreasuryAction::Deposit;
    result.LocKey = std::move(key);
    result.LocArgs = std::move(args);
    _output.Send(connection, PacketType::IslandTreasuryResult, result);
}

void LocalServerTreasury::Deposit(ServerConnection& connection, const Packets::TreasuryDepositRequest& request) {
    const LocalAccount& account = *connection.Account;
    const auto it = std::find_if(_islands.begin(), _islands.end(),
                                 [&](const Island& i) { return i.BastionId == request.TargetNpcId; });
    if (it == _islands.end() || account.GuildTag.empty() || it->Seed.GuildTag != account.GuildTag ||
        it->Seed.MapId != account.MapId || request.Amount <= 0) {
        SendResult(connection, InvalidKey);
        return;
    }
    Island& island = *it;
    float x = 0.0f, y = 0.0f;
    connection.Ship.PositionAt(_output.NowMs(), x, y);
    if (std::hypot(island.Seed.X - x, island.Seed.Y - y) > RangeUnits + RangeLeeway) {
        SendResult(connection, TooFarKey);
        return;
    }
    if (request.Amount > _economy.WalletOf(account.PlayerId).Silver) {
        SendResult(connection, NotEnoughSilverKey);
        return;
    }
    const std::int64_t room = std::max<std::int64_t>(0, engine::SaturatingSub(island.Seed.Cap, island.Seed.Balance));
    if (request.Amount > room) {
        SendResult(connection, FullKey);
        return;
    }
    island.Seed.Balance += request.Amount;
    auto contributor = std::find_if(island.Contributors.begin(), island.Contributors.end(),
                                    [&](const Packets::TreasuryContributor& c) { return c.PlayerId == account.PlayerId; });
    if (contributor == island.Contributors.end() && island.Contributors.size() < MaxContributors) {
        contributor = island.Contributors.insert(island.Contributors.end(), {account.PlayerId, account.Nickname, 0, 0});
    }
    if (contributor != island.Contributors.end()) contributor->Deposited += request.Amount;
    const std::int64_t levelPoints = engine::Rounding::HalfAwayFromZeroToInt64(
        island.Seed.LevelPointsPerSilver * static_cast<double>(request.Amount));
    SendResult(connection, DepositedKey, {std::to_string(request.Amount), std::to_string(levelPoints)});
    _economy.ChargeSilver(connection, request.Amount);
}

}  // namespace QELT::Server
