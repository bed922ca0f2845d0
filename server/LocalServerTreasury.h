#pragma once
// The islands that seeded guilds hold: each is one bastion on its map that
// cannot be attacked, shown to the players on that map with its owner's tag,
// and a treasury the owner's members fill with silver.
//
// The treasury state (143) answers with the own guild's island, the one on the
// player's map first; a player whose guild holds none hears Owns false. A
// deposit (146) names the bastion and an amount: it is taken when the bastion
// is the own guild's on the player's map, the ship within the bastion's range
// (with the same half-unit leeway as the wrecks), and the amount above 0,
// within the player's silver and within the treasury's free room. Either way
// the answer is an IslandTreasuryResult (198) of action Deposit whose key says
// what happened; a deposit taken also sends the wallet.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "protocol/FactionPackets.h"
#include "server/LocalServerConfig.h"

namespace QELT::Server {

struct ServerConnection;
class ServerOutput;
class LocalServerEconomy;

class LocalServerTreasury {
public:
    static constexpr float RangeUnits = 12.0f;
    static constexpr float RangeLeeway = 0.5f;
    // Entity ids of the bastions: FirstBastionId, then one less for each island.
    static constexpr std::int32_t FirstBastionId = -2001;
    // The state's list holds at most this many (its count is one byte).
    static constexpr std::size_t MaxContributors = 255;

    // Keys of the deposit's result.
    static constexpr const char* DepositedKey = "chat.sys.treasury_deposited";  // {0} silver, {1} level points
    static constexpr const char* InvalidKey = "treasury.deposit_invalid";
    static constexpr const char* TooFarKey = "treasury.deposit_too_far";
    static constexpr const char* NotEnoughSilverKey = "treasury.deposit_not_enough_silver";
    static constexpr const char* FullKey = "treasury.deposit_full";

    struct Island {
        std::int32_t BastionId = 0;
        LocalIslandSeed Seed;
        std::uint8_t FactionId = 0;  // the owner guild's
        std::vector<Network::Packets::TreasuryContributor> Contributors;
    };

    LocalServerTreasury(const LocalServerConfig& config, LocalServerEconomy& economy, ServerOutput& output);

    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // The bastions of the player's map, to a player who entered it.
    void Enter(ServerConnection& connection);

    const std::vector<Island>& Islands() const { return _islands; }
    // The treasury state a player is answered with.
    Network::Packets::IslandTreasuryState StateFor(const ServerConnection& connection) const;

private:
    const Island* IslandOf(const ServerConnection& connection) const;
    void Deposit(ServerConnection& connection, const Network::Packets::TreasuryDepositRequest& request);
    void SendResult(ServerConnection& connection, std::string key, std::vector<std::string> args = {});

    LocalServerEconomy& _economy;
    ServerOutput& _output;
    std::vector<Island> _islands;
};

}  // namespace QELT::Server
