/*
 * Keeps the own player's record in one function-local CacheState that the getters read and the
 * writers change. Server data enters through the Apply functions, which write their fields first
 * and raise OnUpdated last, so listeners see a finished change. The plain setters write silently
 * and leave the raise to NotifyUpdated. Getters that return a reference point into the shared
 * record, so what they show changes with the next write or Reset; copy the value to keep it.
 */
#include "state/LocalPlayerCache.h"

#include <algorithm>

#include "input/audio/Sfx.h"
#include "net/NetworkTime.h"
#include "state/EmoteClientState.h"
#include "state/GuildClientState.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

using Network::Packets::StatBreakdownEntry;

// These defaults are also the state after Reset, which assigns a fresh CacheState; a new field
// with a proper default is therefore reset without further code. Level 0 stands for not yet known,
// and ApplyProgression relies on that to stay quiet at the first level it receives.
struct CacheState {
    std::int32_t maxHP = 0;
    std::int32_t damage = 0;
    std::int32_t level = 0;
    std::int32_t ownedSkillsMask = 0;
    std::set<std::int32_t> ownedDesigns;
    std::vector<std::uint8_t> pendingTiers;
    std::int32_t designId = 0;
    std::int32_t speedDesignId = 0;
    std::set<std::int32_t> ownedSpeedDesigns;
    std::int32_t projectileDesignId = 0;
    std::set<std::int32_t> ownedProjectileDesigns;
    std::int32_t teleportDesignId = 0;
    std::set<std::int32_t> ownedTeleportDesigns;
    float speed = 0.0f;
    float attackRange = 0.0f;
    float reloadTime = 0.0f;
    float critChance = 0.0f;
    float critMultiplier = LocalPlayerCache::InitialCritMultiplier;
    std::vector<StatBreakdownEntry> breakdown;
    std::int32_t levelPoints = 0;
    std::int32_t battlePoints = 0;
    std::string playerName;
    std::uint8_t activeBook = LocalPlayerCache::BookNone;
    std::int64_t registeredAtUnixMs = 0;
    std::int64_t silver = 0;
    std::int64_t gold = 0;
    std::int64_t shards = 0;
    std::map<std::uint8_t, std::int64_t> entitlementExpiry;
    bool tutorialPerks = false;
};

// Built on the first call, so the record is ready even when another source file's static
// initialisation asks for it.
CacheState& S() {
    static CacheState state;
    return state;
}

// Replaces the set instead of merging: an id absent from the new list is no longer owned, and
// duplicate ids collapse into one.
void Refill(std::set<std::int32_t>& set, const std::vector<std::int32_t>& ids) {
    set.clear();
    set.insert(ids.begin(), ids.end());
}

}  // namespace

std::int32_t LocalPlayerCache::MaxHP() {
    return S().maxHP;
}
std::int32_t LocalPlayerCache::Damage() {
    return S().damage;
}
std::int32_t LocalPlayerCache::Level() {
    return S().level;
}
std::int32_t LocalPlayerCache::OwnedSkillsMask() {
    return S().ownedSkillsMask;
}
const std::vector<std::uint8_t>& LocalPlayerCache::PendingTiers() {
    return S().pendingTiers;
}
std::int32_t LocalPlayerCache::LevelPoints() {
    return S().levelPoints;
}
std::int32_t LocalPlayerCache::BattlePoints() {
    return S().battlePoints;
}
float LocalPlayerCache::Speed() {
    return S().speed;
}
float LocalPlayerCache::AttackRange() {
    return S().attackRange;
}
float LocalPlayerCache::ReloadTime() {
    return S().reloadTime;
}
float LocalPlayerCache::CritChance() {
    return S().critChance;
}
float LocalPlayerCache::CritMultiplier() {
    return S().critMultiplier;
}
const std::vector<StatBreakdownEntry>& LocalPlayerCache::Breakdown() {
    return S().breakdown;
}
const std::string& LocalPlayerCache::PlayerName() {
    return S().playerName;
}
std::uint8_t LocalPlayerCache::ActiveBook() {
    return S().activeBook;
}
std::int64_t LocalPlayerCache::RegisteredAtUnixMs() {
    return S().registeredAtUnixMs;
}

std::int32_t LocalPlayerCache::DesignId() {
    return S().designId;
}
const std::set<std::int32_t>& LocalPlayerCache::OwnedDesigns() {
    return S().ownedDesigns;
}
std::int32_t LocalPlayerCache::SpeedDesignId() {
    return S().speedDesignId;
}
const std::set<std::int32_t>& LocalPlayerCache::OwnedSpeedDesigns() {
    return S().ownedSpeedDesigns;
}
std::int32_t LocalPlayerCache::ProjectileDesignId() {
    return S().projectileDesignId;
}
const std::set<std::int32_t>& LocalPlayerCache::OwnedProjectileDesigns() {
    return S().ownedProjectileDesigns;
}
std::int32_t LocalPlayerCache::TeleportDesignId() {
    return S().teleportDesignId;
}
const std::set<std::int32_t>& LocalPlayerCache::OwnedTeleportDesigns() {
    return S().ownedTeleportDesigns;
}

std::int64_t LocalPlayerCache::Silver() {
    return S().silver;
}
std::int64_t LocalPlayerCache::Gold() {
    return S().gold;
}
std::int64_t LocalPlayerCache::Shards() {
    return S().shards;
}
const std::map<std::uint8_t, std::int64_t>& LocalPlayerCache::EntitlementExpiry() {
    return S().entitlementExpiry;
}
bool LocalPlayerCache::TutorialPerks() {
    return S().tutorialPerks;
}

// Changes the selected id alone and leaves the owned set as it is; the next ship data overwrites
// it with the server's value. The projectile and teleport setters work the same way.
void LocalPlayerCache::SetSpeedDesignId(std::int32_t id) {
    S().speedDesignId = id;
}
void LocalPlayerCache::SetProjectileDesignId(std::int32_t id) {
    S().projectileDesignId = id;
}
void LocalPlayerCache::SetTeleportDesignId(std::int32_t id) {
    S().teleportDesignId = id;
}
// Stores an empty name too, unlike Apply, which keeps the known one.
void LocalPlayerCache::SetPlayerName(const std::string& name) {
    S().playerName = name;
}
void LocalPlayerCache::SetActiveBook(std::uint8_t book) {
    S().activeBook = book;
}
void LocalPlayerCache::SetAttackRange(float range) {
    S().attackRange = range;
}
void LocalPlayerCache::SetDamage(std::int32_t damage) {
    S().damage = damage;
}
// Adds or overwrites this one item and leaves the others alone. The entry lasts until the next
// snapshot, which rebuilds the whole map.
void LocalPlayerCache::SetEntitlementExpiry(std::uint8_t item, std::int64_t expiryMs) {
    S().entitlementExpiry[item] = expiryMs;
}

// A level that rises here is stored without a sound, and a progression push that repeats it stays
// silent too: held 4, ship data brings 5, then a push with 5 finds no rise.
void LocalPlayerCache::Apply(const Network::Packets::PlayerShipDataResponse& data) {
    CacheState& s = S();
    s.maxHP = data.MaxHP;
    s.damage = data.DefaultDamage;
    s.level = data.Level;
    s.ownedSkillsMask = data.OwnedSkillsMask;
    Refill(s.ownedDesigns, data.OwnedDesigns);
    s.pendingTiers = data.PendingTiers;
    s.designId = data.DesignId;
    s.speedDesignId = data.SpeedDesignId;
    Refill(s.ownedSpeedDesigns, data.OwnedSpeedDesigns);
    s.projectileDesignId = data.ProjectileDesignId;
    Refill(s.ownedProjectileDesigns, data.OwnedProjectileDesigns);
    s.teleportDesignId = data.TeleportDesignId;
    Refill(s.ownedTeleportDesigns, data.OwnedTeleportDesigns);
    s.speed = data.DefaultSpeed;
    s.attackRange = data.AttackRange;
    s.reloadTime = data.ReloadTime;
    s.critChance = data.CritChance;
    s.critMultiplier = data.CritMultiplier;
    s.breakdown = data.Breakdown;
    s.levelPoints = data.LevelPoints;
    s.battlePoints = data.BattlePoints;
    s.activeBook = data.ActiveBook;
    s.registeredAtUnixMs = data.RegisteredAtUnixMs;
    if (!data.PlayerName.empty()) s.playerName = data.PlayerName;

    // Both stores get the record before the raise, so a listener of OnUpdated runs after they have
    // handled the same ship data.
    GuildClientState::ApplyShipData(data);
    Network::EmoteClientState::ApplyShipData(data);
    OnUpdated.Raise();
}

void LocalPlayerCache::ApplyProgression(std::int32_t levelPoints, std::int32_t level,
                                        const std::vector<std::uint8_t>& pendingTiers, std::int32_t ownedSkillsMask,
                                        std::int32_t battlePoints) {
    CacheState& s = S();
    // Must run before s.level is overwritten, or no rise could be seen. From 0 to 7 is silent, 7
    // to 8 plays, 3 to 6 plays once, and an equal or lower level is silent.
    if (s.level > 0 && s.level < level) Audio::Sfx::Play(Audio::SfxId::LevelUp);
    s.level = level;
    s.levelPoints = levelPoints;
    s.battlePoints = battlePoints;
    s.pendingTiers = pendingTiers;
    s.ownedSkillsMask = ownedSkillsMask;
    OnUpdated.Raise();
}

void LocalPlayerCache::ApplyProgression(const Network::Packets::PlayerProgressionUpdate& update) {
    // Level points come before the level here. Both are std::int32_t, so swapped arguments would
    // still compile.
    ApplyProgression(update.LevelPoints, update.Level, update.PendingTiers, update.OwnedSkillsMask,
                     update.BattlePoints);
}

void LocalPlayerCache::ApplyWallet(const Network::Packets::WalletUpdate& wallet) {
    ApplyWallet(wallet.Silver, wallet.Gold, wallet.Shards);
}

void LocalPlayerCache::ApplyEntitlementSnapshot(const Network::Packets::EntitlementSnapshot& snapshot) {
    ApplyEntitlementSnapshot(snapshot.ItemIds, snapshot.ExpiriesMs, snapshot.TutorialPerks);
}

// The amounts are new totals, not changes: with 100 silver held, an update of 30 leaves 30.
void LocalPlayerCache::ApplyWallet(std::int64_t silver, std::int64_t gold, std::int64_t shards) {
    CacheState& s = S();
    s.silver = silver;
    s.gold = gold;
    s.shards = shards;
    OnUpdated.Raise();
}

void LocalPlayerCache::ApplyEntitlementSnapshot(const std::vector<std::uint8_t>& itemIds,
                                                const std::vector<std::int64_t>& expiriesMs, bool tutorialPerks) {
    CacheState& s = S();
    // Cleared first so that an item missing from the snapshot loses its expiry, including one
    // written by SetEntitlementExpiry.
    s.entitlementExpiry.clear();
    // Three ids with two expiries give n = 2, so the loop stays inside both lists.
    const std::size_t n = std::min(itemIds.size(), expiriesMs.size());
    for (std::size_t i = 0; i < n; ++i) s.entitlementExpiry[itemIds[i]] = expiriesMs[i];
    s.tutorialPerks = tutorialPerks;
    OnUpdated.Raise();
}

void LocalPlayerCache::ApplyTeleportDesign(std::int32_t designId) {
    // When SetTeleportDesignId has already stored this id, the call ends here without an event, so
    // listeners hear of that change through NotifyUpdated or another Apply.
    if (S().teleportDesignId == designId) return;
    S().teleportDesignId = designId;
    OnUpdated.Raise();
}

void LocalPlayerCache::NotifyUpdated() {
    OnUpdated.Raise();
}

void LocalPlayerCache::SendClaimBonus(std::int32_t tier, std::int32_t statIndex) {
    Network::Packets::ClaimBonusPacket claim;
    claim.Tier = static_cast<std::uint8_t>(tier);
    claim.StatIndex = static_cast<std::uint8_t>(statIndex);
    SendToServer(Network::PacketType::ClaimBonus, claim);
    Audio::Sfx::Play(Audio::SfxId::RewardClaim);
}

std::int32_t LocalPlayerCache::PendingTier(std::int32_t tier) {
    const auto& tiers = S().pendingTiers;
    // Tier 1 reads element 0, so with three elements tier 3 reads the last and tier 4 gives 0.
    // Tier 0 has to be caught by the first test: it would pass the size test, and subtracting 1
    // would wrap to a huge index.
    if (tier <= 0 || static_cast<std::size_t>(tier) > tiers.size()) return 0;
    return tiers[static_cast<std::size_t>(tier) - 1];
}

std::int64_t LocalPlayerCache::GetEntitlementExpiry(std::uint8_t item) {
    // Looked up with find because operator[] would insert an entry for an unknown item, which
    // EntitlementExpiry would then show.
    const auto it = S().entitlementExpiry.find(item);
    return it == S().entitlementExpiry.end() ? 0 : it->second;
}

bool LocalPlayerCache::IsTutorialFree(std::uint8_t item) {
    // The catalog tells which items qualify, the flag whether this player still has the perks; a
    // snapshot with the flag off ends them for all items at once.
    return S().tutorialPerks &&
           Network::Packets::BuyItemCatalog::IsTutorialFree(static_cast<Network::Packets::BuyItemId>(item));
}

bool LocalPlayerCache::IsEntitlementActive(std::uint8_t item) {
    // Asked first because a tutorial-free item counts as active without any stored expiry.
    if (IsTutorialFree(item)) return true;
    const std::int64_t expiry = GetEntitlementExpiry(item);
    // A missing item gives 0 and is inactive whatever the clock says. The end itself is excluded:
    // an expiry of 5000 is active at 4999 and over at 5000.
    return expiry > 0 && Network::NetworkTime::ServerNowMs() < expiry;
}

void LocalPlayerCache::Reset() {
    // Assigns into the same object, so references handed out by the getters stay bound to its
    // members, while iterators into the old contents do not survive. Listeners are not told, so
    // anything drawn from the cache keeps its old look until the next raise or read.
    S() = CacheState{};
}

}  // namespace QELT::State
