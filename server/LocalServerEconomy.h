#pragma once
// The economy side of the local server: a wallet per player (seeded with
// fixed development sums), the buy-now shop of timed items, one running
// auction of two lots and the bank deposit of silver. Held in memory for the
// life of the process; every player who deposits is shown to the players on
// the same map.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/transport/ByteReader.h"
#include "protocol/EconomyPackets.h"

namespace QELT::Server {

struct ServerConnection;
class ServerOutput;

class LocalServerEconomy {
public:
    static constexpr std::int64_t StartSilver = 5000;
    static constexpr std::int64_t StartGold = 1000;
    static constexpr std::int32_t MaxDays = 30;
    static constexpr std::int64_t DayMs = 24LL * 60 * 60 * 1000;
    static constexpr std::int64_t AuctionLengthMs = 60LL * 60 * 1000;
    static constexpr std::size_t LotCount = 2;

    // Reasons of a refused buy-now purchase (the shop's texts).
    static constexpr std::uint8_t NotEnoughCurrency = 1;
    static constexpr std::uint8_t DayCapReached = 2;
    static constexpr std::uint8_t InvalidPurchase = 3;

    // Texts of the deposit's ActionResult.
    static constexpr const char* DepositDoneKey = "bank.deposit_done";
    static constexpr const char* DepositInvalidKey = "bank.deposit_invalid";

    struct Wallet {
        std::int64_t Silver = StartSilver;
        std::int64_t Gold = StartGold;
        std::int64_t Shards = 0;
        std::int64_t Banked = 0;  // silver deposited at the bank
        std::map<std::uint8_t, std::int64_t> ExpiriesMs;
    };

    explicit LocalServerEconomy(ServerOutput& output);

    // Handles one message of the economy family; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);

    // A player's wallet (made with the starting sums on first use).
    const Wallet& WalletOf(std::int32_t playerId);
    // Takes silver from the player's wallet (never below 0) and sends the wallet.
    void ChargeSilver(ServerConnection& connection, std::int64_t silver);
    Wallet& MutableWallet(std::int32_t playerId) { return Mutable(playerId); }
    // Adds to a player's wallet (tests, rewards); tells the player's online sessions.
    void Credit(std::int32_t playerId, std::int64_t silver, std::int64_t gold);
    // The wallet message (121) to one session: when the player enters the world and after every change.
    void SendWallet(ServerConnection& connection);

private:
    struct Lot {
        std::int32_t PrizeHp = 0;
        std::int32_t PrizeDays = 0;
        // The leading bid holds its gold; an outbid leader gets it back at once.
        std::int32_t LeaderId = 0;
        std::string LeaderNick;
        std::int64_t LeaderBid = 0;
    };

    void HandleDeposit(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleBuyNow(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleAuctionState(ServerConnection& connection);
    void HandleBid(ServerConnection& connection, engine::transport::ByteReader& body);

    Wallet& Mutable(std::int32_t playerId);
    // Every online player's wallet message, for a player whose gold changed elsewhere.
    void SendWalletTo(std::int32_t playerId);
    Network::Packets::AuctionStatePacket StateFor(std::int32_t playerId);
    void StartAuctionIfDue();

    ServerOutput& _output;
    std::map<std::int32_t, Wallet> _wallets;
    std::array<Lot, LotCount> _lots{};
    std::int64_t _auctionEndsAtMs = 0;
};

}  // namespace QELT::Server
