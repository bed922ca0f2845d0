#pragma once
// LocalPlayerCache: the own player's ship stats, progression, owned designs,
// wallet and timed-item entitlements, as the server last sent them. Fed by the
// own ship data at login and by pushes; its OnUpdated drives most windows.
//
// Main thread only. OnUpdated is raised after the change is complete.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "protocol/EconomyPackets.h"
#include "protocol/ProgressionEncodings.h"
#include "protocol/ProgressionPackets.h"
#include "protocol/SessionPackets.h"

namespace QELT::State {

class LocalPlayerCache {
public:
    // The book stances (ActiveBook): None 0, Damage 1, Range 2.
    static constexpr std::uint8_t BookNone = 0;
    static constexpr float InitialCritMultiplier = 1.15f;

    LocalPlayerCache() = delete;

    // Raised after each Apply... and NotifyUpdated (Reset raises nothing).
    static inline engine::Event<> OnUpdated;

    // --- ship and progression -----------------------------------------------------
    static std::int32_t MaxHP();
    // Damage per shot before bonuses (the ship data's DefaultDamage).
    static std::int32_t Damage();
    static std::int32_t Level();
    // Claimed level-up stat bonuses.
    static std::int32_t OwnedSkillsMask();
    // Element 0 is tier 1: non-zero while a bonus of that tier waits to be claimed.
    static const std::vector<std::uint8_t>& PendingTiers();
    static std::int32_t LevelPoints();
    static std::int32_t BattlePoints();
    // Base speed (the ship data's DefaultSpeed).
    static float Speed();
    static float AttackRange();
    static float ReloadTime();
    static float CritChance();
    static float CritMultiplier();
    static const std::vector<Network::Packets::StatBreakdownEntry>& Breakdown();
    // The own display name; "" until known.
    static const std::string& PlayerName();
    static std::uint8_t ActiveBook();
    static std::int64_t RegisteredAtUnixMs();

    // --- designs --------------------------------------------------------------------
    static std::int32_t DesignId();
    static const std::set<std::int32_t>& OwnedDesigns();
    static std::int32_t SpeedDesignId();
    static const std::set<std::int32_t>& OwnedSpeedDesigns();
    static std::int32_t ProjectileDesignId();
    static const std::set<std::int32_t>& OwnedProjectileDesigns();
    static std::int32_t TeleportDesignId();
    static const std::set<std::int32_t>& OwnedTeleportDesigns();

    // --- wallet and entitlements --------------------------------------------------------
    static std::int64_t Silver();
    static std::int64_t Gold();
    static std::int64_t Shards();
    // Expiry (server Unix ms) per timed shop item id.
    static const std::map<std::uint8_t, std::int64_t>& EntitlementExpiry();
    // The player still has the tutorial's free items.
    static bool TutorialPerks();

    // --- writers outside the replies (they raise nothing; NotifyUpdated does) -------------
    // The profile window after it asked for a change.
    static void SetSpeedDesignId(std::int32_t id);
    static void SetProjectileDesignId(std::int32_t id);
    static void SetTeleportDesignId(std::int32_t id);
    // The entity-name handler when the own entity gets a new name.
    static void SetPlayerName(const std::string& name);
    // The book store on every book-stance event.
    static void SetActiveBook(std::uint8_t book);
    // The buy-now store after a successful purchase.
    static void SetEntitlementExpiry(std::uint8_t item, std::int64_t expiryMs);
    // The first battle's book, which answers the stance itself.
    static void SetAttackRange(float range);
    static void SetDamage(std::int32_t damage);

    // --- replies --------------------------------------------------------------------------
    // The own ship data (login and every resend): everything but the wallet and
    // the entitlements; an empty player name keeps the known one. Passes the
    // record on to the guild and emote stores, then raises OnUpdated.
    static void Apply(const Network::Packets::PlayerShipDataResponse& data);
    // A progression push; plays the level-up sound when a known level (above 0) rises.
    static void ApplyProgression(const Network::Packets::PlayerProgressionUpdate& update);
    static void ApplyProgression(std::int32_t levelPoints, std::int32_t level,
                                 const std::vector<std::uint8_t>& pendingTiers, std::int32_t ownedSkillsMask,
                                 std::int32_t battlePoints);
    static void ApplyWallet(const Network::Packets::WalletUpdate& wallet);
    static void ApplyWallet(std::int64_t silver, std::int64_t gold, std::int64_t shards);
    // Replaces every expiry with the snapshot's (item i expires at expiry i; a
    // later duplicate wins; entries past the shorter list are ignored).
    static void ApplyEntitlementSnapshot(const Network::Packets::EntitlementSnapshot& snapshot);
    static void ApplyEntitlementSnapshot(const std::vector<std::uint8_t>& itemIds,
                                         const std::vector<std::int64_t>& expiriesMs, bool tutorialPerks);
    // Nothing when the id is already the one in use.
    static void ApplyTeleportDesign(std::int32_t designId);
    static void NotifyUpdated();

    // --- requests ------------------------------------------------------------------------------
    // Sends ClaimBonus with both values narrowed to one byte when a network
    // client exists, then plays the reward-claim sound (also without a client).
    // The cache itself changes only with the server's progression update.
    static void SendClaimBonus(std::int32_t tier, std::int32_t statIndex);

    // --- queries ----------------------------------------------------------------------------
    // 0 for a tier outside 1 .. PendingTiers().size().
    static std::int32_t PendingTier(std::int32_t tier);
    // 0 when the item has none.
    static std::int64_t GetEntitlementExpiry(std::uint8_t item);
    // Free through the tutorial perks, or an expiry still ahead of the server clock.
    static bool IsEntitlementActive(std::uint8_t item);
    // TutorialPerks and the item is tutorial-free in BuyItemCatalog.
    static bool IsTutorialFree(std::uint8_t item);

    // Everything back to its initial value; raises no event.
    static void Reset();
};

}  // namespace QELT::State
