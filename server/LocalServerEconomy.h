#pragma once
// The economy side of the local server: a wallet per player (seeded with
// fixed development sums), the buy-now shop of timed items, the auction (its
// lots from the configuration; after each auction a pause without one, then
// the next, whose lots show the last one's winners), the cosmetic shop paid in
// shards and the bank deposit of silver, which becomes gold at 10 silver for 1. Held in memory for the life of the
// process; every player who deposits is shown to the players on the same map.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "protocol/EconomyPackets.h"
#include "server/LocalServerConfig.h"

namespace QELT::Server {

struct ServerConnection;
class ServerOutput;

class LocalServerEconomy {
public:
    static constexpr std::int64_t StartSilver = 5000;
    static constexpr std::int64_t StartGold = 1000;
    static constexpr std::int32_t MaxDays = 30;
    static constexpr std::int64_t DayMs = 24LL * 60 * 60 * 1000;
    static constexpr std::int64_t StartShards = 500;
    // The bank's rate: a deposit of silver becomes this many times less gold in the vault.
    static constexpr std::int64_t SilverPerGold = 10;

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
        std::int64_t Shards = StartShards;
        std::int64_t Banked = 0;  // silver deposited at the bank
        std::map<std::uint8_t, std::int64_t> ExpiriesMs;
    };

    explicit LocalServerEconomy(ServerOutput& output);

    // The auction's lots and times and the shards of new wallets; before the first message.
    void Configure(const LocalServerConfig& config);
    // A purchase added to what the player owns (the ship data carries the owned lists).
    std::function<void(ServerConnection&)> OnOwnershipChanged;
    // The player's rune discount level, which lowers gold prices as the shop shows them; none: level 0.
    std::function<std::int32_t(std::int32_t playerId)> DiscountLevelOf;

    // Off: a bank deposit is dropped without an answer (the client's time-out is tested against it).
    bool AnswerDeposits = true;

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
        bool HasPrevResult = false;
        std::string PrevWinnerNick;
    };

    void HandleDeposit(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleBuyNow(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleAuctionState(ServerConnection& connection);
    void HandleBid(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleCosmeticBuy(ServerConnection& connection, engine::transport::ByteReader& body);

    Wallet& Mutable(std::int32_t playerId);
    // Every online player's wallet message, for a player whose gold changed elsewhere.
    void SendWalletTo(std::int32_t playerId);
    Network::Packets::AuctionStatePacket StateFor(std::int32_t playerId);
    // Ends the running auction at its end time and starts the next after the pause.
    void StartAuctionIfDue();
    bool AuctionRunning() const;

    ServerOutput& _output;
    std::map<std::int32_t, Wallet> _wallets;
    std::vector<LocalAuctionLot> _lotConfig;
    // The lots of the running auction, or of the last one during a pause.
    std::vector<Lot> _lots;
    std::int64_t _auctionLengthMs = 60LL * 60 * 1000;
    std::int64_t _auctionPauseMs = 0;
    std::int64_t _startShards = StartShards;
    bool _auctionStarted = false;  // an auction has run (or runs)
    std::int64_t _auctionEndsAtMs = 0;
    std::int64_t _nextAuctionAtMs = 0;
};

}  // namespace QELT::Server
