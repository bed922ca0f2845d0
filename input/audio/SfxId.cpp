/*
 * Maps sound ids and categories to their names and sound names back to ids, from tables fixed at
 * compile time. The sound table comes from the same macro list as the enum, so the two can't drift
 * apart.
 */
#include "input/audio/SfxId.h"

namespace QELT::Audio {

namespace {

struct SfxEntry {
    std::string_view name;
    int number;
};

constexpr std::array<SfxEntry, SfxIdCount> SfxEntries{{
#define QELT_SFX_ENTRY(name, number) {#name, number},
    QELT_SFX_IDS(QELT_SFX_ENTRY)
#undef QELT_SFX_ENTRY
}};

// Lets EnumName use the id as an index. A list shorter than SfxIdCount fails too, since the
// unfilled last slots hold number 0.
constexpr bool NumbersRunWithoutGaps() {
    for (size_t i = 0; i < SfxEntries.size(); ++i) {
        if (SfxEntries[i].number != static_cast<int>(i)) return false;
    }
    return true;
}
static_assert(NumbersRunWithoutGaps(), "sound ids must be listed in number order from 0 without gaps");

// Position is the category's value, so the order must follow the enum.
constexpr std::array<std::string_view, AudioCategoryCount> CategoryNames = {
    "Master", "Music", "Ambient", "Combat", "Skills", "UI", "Notifications",
};

}  // namespace

std::string_view EnumName(AudioCategory category) {
    const auto i = static_cast<std::int32_t>(category);
    return i >= 0 && i < AudioCategoryCount ? CategoryNames[static_cast<size_t>(i)] : std::string_view();
}

std::string_view EnumName(SfxId id) {
    const auto i = static_cast<std::int32_t>(id);
    return i >= 0 && i < SfxIdCount ? SfxEntries[static_cast<size_t>(i)].name : std::string_view();
}

std::optional<SfxId> ParseSfxId(std::string_view name) {
    for (const SfxEntry& entry : SfxEntries) {
        if (entry.name == name) return static_cast<SfxId>(entry.number);
    }
    return std::nullopt;
}

}  // namespace QELT::Audio
