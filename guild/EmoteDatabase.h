#pragma once
// The emote table: the picture of each emote id and the bubble template.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace QELT::Guild {

struct EmoteDatabase {
    static constexpr const char* ResourcePath = "EmoteDatabase";

    // Picture (sprite path) by emote id.
    std::map<std::int32_t, std::string> sprites;
    // Path of the bubble template; may be empty.
    std::string bubbleTemplate;

    // Loaded once on first use; nullptr (logged once) when the resource is missing.
    static const EmoteDatabase* Instance();
    // The emote's picture, or nullptr for an id the table does not hold.
    const std::string* SpriteOf(std::int32_t emoteId) const;

    static void ResetForTests();
};

}  // namespace QELT::Guild
