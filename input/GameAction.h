#pragma once
// The bindable player actions. The member names are external: they form the
// preference keys of the bindings and server texts name actions by them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace QELT::Input {

enum class GameAction : std::int32_t {
    None = 0,
    AutoAttackOn = 1,
    AutoAttackOff = 2,
    Repair = 3,
    SpeedBoost = 4,
    SlowField = 5,
    CameraLock = 6,
    CameraPanUp = 7,
    CameraPanDown = 8,
    CameraPanLeft = 9,
    CameraPanRight = 10,
    WorldMap = 11,
    MapJump = 12,
    MoveToPosition = 13,
    BookDamage = 14,
    BookRange = 15,
    OpenProfile = 16,
    RetiredOpenInventory = 17,
    OpenChat = 18,
    OpenShop = 19,
    OpenGuild = 20,
    IslandBattleScoreboard = 21,
    OpenSettings = 22,
    ToggleAllyTargetBlock = 23,
    Move = 24,
    SelectTarget = 25,
    ClearTarget = 26,
    Invisibility = 27,
    OpenCalendar = 28,
    OpenMissions = 29,
    OpenRanking = 30,
    OpenJournal = 31,
    Emote = 32,
};

// The member name; "" for a value without a member.
std::string_view EnumName(GameAction action);
// A member name (case-sensitive) or a decimal member value, with optional
// surrounding white space and sign; nothing for anything else.
std::optional<GameAction> ParseGameAction(std::string_view text);

}  // namespace QELT::Input
