/*
 * Answers from the key manager whether the scoreboard key is held and what it is called. The
 * manager is looked up on each call and nothing is stored, so a manager that appears later or a
 * rebound key takes effect at once.
 */
#include "hud/ScoreboardInput.h"

#include "hud/ChatController.h"
#include "input/GameAction.h"
#include "input/KeybindManager.h"
#include "input/mobile/PlatformHud.h"

namespace QELT::Hud {

bool ScoreboardInput::IsHeld() {
    const Input::KeybindManager* keys = Input::KeybindManager::Instance();
    return keys && keys->IsKeyPressed(Input::GameAction::IslandBattleScoreboard) && !ChatController::IsTyping();
}

std::optional<std::string> ScoreboardInput::KeyHintLabel() {
    if (Mobile::PlatformHud::IsMobile()) return std::nullopt;
    const Input::KeybindManager* keys = Input::KeybindManager::Instance();
    if (!keys) return std::nullopt;
    return keys->GetKeyLabel(Input::GameAction::IslandBattleScoreboard);
}

}  // namespace QELT::Hud
