#include "guild/EmoteDatabase.h"

#include "engine/Log.h"
#include "engine/Resources.h"

namespace QELT::Guild {

namespace {
struct Cache {
    bool loaded = false;
    std::shared_ptr<const EmoteDatabase> table;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
}  // namespace

const EmoteDatabase* EmoteDatabase::Instance() {
    Cache& cache = TheCache();
    if (!cache.loaded) {
        cache.loaded = true;
        cache.table = engine::Resources::Load<EmoteDatabase>(ResourcePath);
        if (!cache.table) {
            engine::Log::Warning("[EmoteDatabase] Brak Resources/EmoteDatabase.asset — emotki nie zadziałają.");
        }
    }
    return cache.table.get();
}

const std::string* EmoteDatabase::SpriteOf(std::int32_t emoteId) const {
    auto it = sprites.find(emoteId);
    return it == sprites.end() ? nullptr : &it->second;
}

void EmoteDatabase::ResetForTests() {
    TheCache() = Cache{};
}

}  // namespace QELT::Guild
