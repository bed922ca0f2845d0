/*
 * Loads the emote table at the first use and keeps it for later calls, then answers look-ups by
 * scanning its lists. A look-up that finds nothing returns null.
 */
#include "guild/EmoteDatabase.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace QELT::Guild {

namespace {
struct Cache {
    bool loadTried = false;
    std::shared_ptr<const EmoteDatabase> instance;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
}  // namespace

const EmoteDatabase* EmoteDatabase::Instance() {
    Cache& cache = TheCache();
    if (!cache.loadTried) {
        // Set before the load, so a missing asset is logged once and not tried again at each call.
        cache.loadTried = true;
        cache.instance = engine::Resources::Load<EmoteDatabase>(ResourcePath);
        if (!cache.instance) engine::Log::Error("[EmoteDatabase] Missing asset \"EmoteDatabase\" — emotes are off");
    }
    return cache.instance.get();
}

// With duplicate ids the first entry wins. The pointer leads into the table, so it is valid as
// long as the table is.
const EmoteEntry* EmoteDatabase::Find(std::int32_t emoteId) const {
    for (const EmoteEntry& entry : emotes)
        if (entry.emoteId == emoteId) return &entry;
    return nullptr;
}

const std::string* EmoteDatabase::SpriteOf(std::int32_t emoteId) const {
    const EmoteEntry* entry = Find(emoteId);
    return entry ? &entry->sprite : nullptr;
}

const std::string* EmoteDatabase::NameKeyOf(std::int32_t emoteId) const {
    const EmoteEntry* entry = Find(emoteId);
    return entry ? &entry->nameKey : nullptr;
}

const std::string* EmoteDatabase::PackNameKeyOf(std::int32_t pack) const {
    for (const PackEntry& entry : packs)
        if (entry.pack == pack) return &entry.nameKey;
    return nullptr;
}

void EmoteDatabase::ResetForTests() {
    // Clears the flag too, so the next Instance call loads again.
    TheCache() = Cache{};
}

}  // namespace QELT::Guild
