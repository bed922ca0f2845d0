/*
 * Maps keys to their names and back through one table, expanded at compile time from the
 * QELT_ENGINE_KEYS list.
 */
#include "engine/input/Key.h"

#include <array>

namespace engine {

namespace {

struct KeyEntry {
    std::string_view name;
    int number;
};

constexpr std::array<KeyEntry, KeyCount> Keys{{
#define QELT_ENGINE_KEY_ENTRY(name, number) {#name, number},
    QELT_ENGINE_KEYS(QELT_ENGINE_KEY_ENTRY)
#undef QELT_ENGINE_KEY_ENTRY
}};

constexpr bool NumbersRunWithoutGaps() {
    for (size_t i = 0; i < Keys.size(); ++i) {
        if (Keys[i].number != static_cast<int>(i) + 1) return false;
    }
    return true;
}
// KeyName depends on this: it finds key n at index n - 1 without searching.
static_assert(NumbersRunWithoutGaps(), "keys must be listed in number order from 1 without gaps");

}  // namespace

std::string_view KeyName(Key key) {
    const int number = static_cast<int>(key);
    // None has no table entry, so KeyFromName does not find "None" although this returns it.
    if (number == 0) return "None";
    if (!IsKeyNumber(number)) return {};
    return Keys[static_cast<size_t>(number - 1)].name;
}

// Compares exactly, case included.
std::optional<Key> KeyFromName(std::string_view name) {
    for (const KeyEntry& entry : Keys) {
        if (entry.name == name) return static_cast<Key>(entry.number);
    }
    return std::nullopt;
}

}  // namespace engine
