/*
 * Checks that key numbers and names match in both directions against a second table written out by
 * hand. KeyName and KeyFromName are each tested against that table and not only against each
 * other, so a renumbered or renamed key fails here even if the two functions still agree. Adding a
 * key means extending this table and the expected counts too.
 */
#include "engine/input/Key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using engine::Key;
using engine::KeyFromName;
using engine::KeyName;

namespace {

// The stored key numbers, written out as the key-binding table gives them (singles and
// runs), independently of the enumeration's own list.
std::vector<std::pair<std::string, int>> StoredKeyNumbers() {
    std::vector<std::pair<std::string, int>> keys = {
        {"Space", 1},         {"Enter", 2},
        {"Tab", 3},           {"Backquote", 4},
        {"Quote", 5},         {"Semicolon", 6},
        {"Comma", 7},         {"Period", 8},
        {"Slash", 9},         {"Backslash", 10},
        {"LeftBracket", 11},  {"RightBracket", 12},
        {"Minus", 13},        {"Equals", 14},
        {"Digit0", 50},       {"LeftShift", 51},
        {"RightShift", 52},   {"LeftAlt", 53},
        {"RightAlt", 54},     {"LeftCtrl", 55},
        {"RightCtrl", 56},    {"LeftMeta", 57},
        {"RightMeta", 58},    {"ContextMenu", 59},
        {"Escape", 60},       {"LeftArrow", 61},
        {"RightArrow", 62},   {"UpArrow", 63},
        {"DownArrow", 64},    {"Backspace", 65},
        {"PageDown", 66},     {"PageUp", 67},
        {"Home", 68},         {"End", 69},
        {"Insert", 70},       {"Delete", 71},
        {"CapsLock", 72},     {"NumLock", 73},
        {"PrintScreen", 74},  {"ScrollLock", 75},
        {"Pause", 76},        {"NumpadEnter", 77},
        {"NumpadDivide", 78}, {"NumpadMultiply", 79},
        {"NumpadPlus", 80},   {"NumpadMinus", 81},
        {"NumpadPeriod", 82}, {"NumpadEquals", 83},
        {"IMESelected", 111}, {"MediaPlayPause", 124},
        {"MediaRewind", 125}, {"MediaForward", 126},
    };
    // Letters run from A = 15 to Z = 15 + 25 = 40.
    for (int i = 0; i < 26; ++i) keys.push_back({std::string(1, static_cast<char>('A' + i)), 15 + i});
    // Digit1 is 41 and Digit9 is 49. Digit0 comes after them as 50, so it stands among the singles
    // above.
    for (int i = 1; i <= 9; ++i) keys.push_back({"Digit" + std::to_string(i), 40 + i});
    // Here zero comes first: Numpad0 is 84, Numpad9 is 93.
    for (int i = 0; i <= 9; ++i) keys.push_back({"Numpad" + std::to_string(i), 84 + i});
    // The F keys need two runs: F1 to F12 are 94 to 105, while F13 to F24 are 112 to 123, with the
    // OEM keys and IMESelected between them.
    for (int i = 1; i <= 12; ++i) keys.push_back({"F" + std::to_string(i), 93 + i});
    for (int i = 1; i <= 5; ++i) keys.push_back({"OEM" + std::to_string(i), 105 + i});
    for (int i = 13; i <= 24; ++i) keys.push_back({"F" + std::to_string(i), 99 + i});
    return keys;
}

TEST(KeyNumbers, EveryStoredNumberNamesItsKey) {
    const auto keys = StoredKeyNumbers();
    std::set<int> numbers;
    for (const auto& [name, number] : keys) {
        numbers.insert(number);
        EXPECT_EQ(KeyName(static_cast<Key>(number)), name) << number;
        // Stops the test on a missing name, because the next line dereferences the result.
        ASSERT_TRUE(KeyFromName(name).has_value()) << name;
        EXPECT_EQ(static_cast<int>(*KeyFromName(name)), number) << name;
    }
    EXPECT_EQ(keys.size(), 126u);
    // As many distinct numbers as entries means no number occurs twice. 126 distinct numbers with
    // 1 as the lowest and 126 as the highest leave no gap.
    EXPECT_EQ(numbers.size(), 126u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), engine::KeyCount);
}

TEST(KeyNumbers, NamesOutsideTheTable) {
    EXPECT_EQ(KeyName(Key::None), "None");
    EXPECT_EQ(KeyName(static_cast<Key>(127)), "");
    EXPECT_EQ(KeyName(static_cast<Key>(-3)), "");
    // "None" is given out by KeyName but not accepted back. "space" differs only in case, "F25" is
    // one past the last F key, and "Digit10" starts with the valid name "Digit1".
    for (const char* text : {"None", "", "space", "F25", "Digit10", "Mouse0"}) {
        EXPECT_FALSE(KeyFromName(text).has_value()) << text;
    }
}

}  // namespace
