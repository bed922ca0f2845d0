#pragma once
// The emote catalogue: each emote's name key and picture, the name keys of the
// emote packs (an emote's pack is its id / 100), and the popup template shown
// over a ship that plays one. Loaded once from its resource path.
#include <cstdint>
#include <string>
#include <vector>

namespace QELT::Guild {

struct EmoteEntry {
    std::int32_t emoteId = 0;
    std::string nameKey;
    std::string sprite;  // picture path
    std::int32_t Pack() const { return emoteId / 100; }
};

struct PackEntry {
    std::int32_t pack = 0;
    std::string nameKey;
};

struct EmoteDatabase {
    static constexpr const char* ResourcePath = "EmoteDatabase";

    std::string popupTemplate;  // template path of the popup over a ship; may be empty
    std::vector<PackEntry> packs;
    std::vector<EmoteEntry> emotes;

    // Loaded on first use; a failed load is tried once, logged as an error, and gives nullptr.
    static const EmoteDatabase* Instance();
    // The first entry with the id, or nullptr; its picture and name key.
    const EmoteEntry* Find(std::int32_t emoteId) const;
    const std::string* SpriteOf(std::int32_t emoteId) const;
    const std::string* NameKeyOf(std::int32_t emoteId) const;
    // The name key of the first pack entry with the number, or nullptr.
    const std::string* PackNameKeyOf(std::int32_t pack) const;

    static void ResetForTests();
};

}  // namespace QELT::Guild
