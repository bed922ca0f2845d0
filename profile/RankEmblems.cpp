/*
 * Turns a tier number into its icon, text key, localised name and, for banderas, a flag colour.
 * Each icon set is loaded by the first Instance call and kept in a cache along with the fact that
 * loading was tried. Tiers count from 1 and the icon lists from 0, so lookups check the range
 * before subtracting 1. Outside the range a rank has an empty name, while a bandera gets the name
 * and colour of none.
 */
#include "profile/RankEmblems.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "ui/Loc.h"

namespace QELT::UI::Rank {

namespace {
constexpr std::string_view KeyPrefix = "rank.name_";

// The flag is needed beside the pointer, since a null set alone could mean either not tried yet or
// missing.
struct RankSetCache {
    std::shared_ptr<const RankIconSet> set;
    bool loaded = false;
};
RankSetCache& RankCache() {
    static RankSetCache cache;
    return cache;
}
}  // namespace

const RankIconSet* RankIconSet::Instance() {
    RankSetCache& cache = RankCache();
    if (!cache.loaded) {
        // Set whatever the load returns, so a missing asset is neither searched for nor warned
        // about again.
        cache.loaded = true;
        cache.set = engine::Resources::Load<RankIconSet>(ResourcePath);
        if (!cache.set) engine::Log::Warning("[RankIconSet] The rank icon set asset is missing; ranks show without icons");
    }
    return cache.set.get();
}

engine::ui::SpriteRef RankIconSet::IconFor(int tier) const {
    // The list comes from the asset and may hold fewer than 16 icons, so its size is checked as
    // well.
    if (tier < 1 || tier > TierCount || static_cast<std::size_t>(tier) > icons.size()) return nullptr;
    return icons[static_cast<std::size_t>(tier - 1)];
}

engine::ui::SpriteRef RankIconSet::PlateIconFor(int tier) const {
    if (tier >= 1 && tier <= TierCount && static_cast<std::size_t>(tier) <= plateIcons.size()) {
        // An empty slot falls through to the normal icon, as does a list that is too short: with
        // two plate icons, tier 3 gets IconFor(3).
        if (const auto& plate = plateIcons[static_cast<std::size_t>(tier - 1)]) return plate;
    }
    return IconFor(tier);
}

// Pointers from earlier Instance calls must not be used afterwards, as the cache may have held the
// last reference.
void RankIconSet::ResetForTests() {
    RankCache() = RankSetCache{};
}

std::string RankTierNames::Key(int tier) {
    if (tier < 1 || tier > RankIconSet::TierCount) return {};
    return std::string(KeyPrefix) + std::to_string(tier);
}

std::string RankTierNames::Name(int tier) {
    const std::string key = Key(tier);
    // The empty key of an unknown tier is not passed to the text lookup.
    return key.empty() ? std::string() : Loc::L(key);
}

}  // namespace QELT::UI::Rank

namespace QELT::UI::Bandera {

namespace {
constexpr std::string_view NoneKey = "bandera.none";
constexpr std::string_view TierPrefix = "bandera.tier_";

struct BanderaSetCache {
    std::shared_ptr<const BanderaIconSet> _instance;
    bool _loaded = false;
};
BanderaSetCache& BanderaCache() {
    static BanderaSetCache cache;
    return cache;
}
}  // namespace

const BanderaIconSet* BanderaIconSet::Instance() {
    BanderaSetCache& cache = BanderaCache();
    if (!cache._loaded) {
        cache._loaded = true;
        cache._instance = engine::Resources::Load<BanderaIconSet>(ResourcePath);
        if (!cache._instance)
            engine::Log::Warning("[BanderaIconSet] Missing asset \"BanderaIconSet\"; banderas show without flags");
    }
    return cache._instance.get();
}

engine::ui::SpriteRef BanderaIconSet::IconFor(int tier) const {
    if (tier < 1 || tier > BanderaNames::Count) return nullptr;
    // The array has a fixed five entries, equal to Count, so the range check above is enough.
    return icons[static_cast<std::size_t>(tier - 1)];
}

void BanderaIconSet::ResetForTests() {
    BanderaCache() = BanderaSetCache{};
}

std::string BanderaNames::Key(int tier) {
    if (tier < 1 || tier > Count) return std::string(NoneKey);
    return std::string(TierPrefix) + std::to_string(tier);
}

std::string BanderaNames::Name(int tier) {
    return Loc::L(Key(tier));
}

engine::Color BanderaNames::FlagColor(int tier) {
    if (tier < 0 || tier > Count) return Flags[0];
    // Index 0 is the colour of none, so the tier is the index without subtracting 1: tier 5 reads
    // Flags[5], the last of six.
    return Flags[static_cast<std::size_t>(tier)];
}

}  // namespace QELT::UI::Bandera
