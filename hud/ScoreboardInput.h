#pragma once
// The hold-to-show query of the event scoreboards: the island-battle,
// bounty-raid and grand-battle HUDs show their board while the scoreboard key
// is held, and their top bars name that key.
#include <optional>
#include <string>

namespace QELT::Hud {

class ScoreboardInput {
public:
    ScoreboardInput() = delete;

    // The key manager exists, the scoreboard action is held (a touch layout's
    // virtual hold counts; nothing while a key is being rebound) and the player
    // is not typing in the chat.
    static bool IsHeld();
    // The key's label; none on a phone or tablet or without the key manager.
    static std::optional<std::string> KeyHintLabel();
};

}  // namespace QELT::Hud
