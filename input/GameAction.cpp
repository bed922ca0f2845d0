/*
 * Converts actions to names and back through one table indexed by the enum value. Parsing tries
 * the names first and then reads the text as a number.
 */
#include "input/GameAction.h"

#include <array>
#include <charconv>

namespace QELT::Input {

namespace {

// The order must match the enum values: entry 3 is "Repair" because Repair = 3. An array size
// larger than the list would add empty names, and blank text would then match one.
constexpr std::array<std::string_view, 33> Names = {
    "None",           "AutoAttackOn",
    "AutoAttackOff",  "Repair",
    "SpeedBoost",     "SlowField",
    "CameraLock",     "CameraPanUp",
    "CameraPanDown",  "CameraPanLeft",
    "CameraPanRight", "WorldMap",
    "MapJump",        "MoveToPosition",
    "BookDamage",     "BookRange",
    "OpenProfile",    "RetiredOpenInventory",
    "OpenChat",       "OpenShop",
    "OpenGuild",      "IslandBattleScoreboard",
    "OpenSettings",   "ToggleAllyTargetBlock",
    "Move",           "SelectTarget",
    "ClearTarget",    "Invisibility",
    "OpenCalendar",   "OpenMissions",
    "OpenRanking",    "OpenJournal",
    "Emote",
};

std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view EnumName(GameAction action) {
    const auto i = static_cast<std::int32_t>(action);
    return i >= 0 && i < static_cast<std::int32_t>(Names.size()) ? Names[static_cast<size_t>(i)] : std::string_view();
}

std::optional<GameAction> ParseGameAction(std::string_view text) {
    text = Trim(text);
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == text) return static_cast<GameAction>(i);
    // from_chars accepts a minus but no plus, so "+3" needs this step to become Repair.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12abc" stops early and is refused, and a value too
    // large for 32 bits sets ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 0 || value >= static_cast<std::int32_t>(Names.size())) return std::nullopt;
    return static_cast<GameAction>(value);
}

}  // namespace QELT::Input
