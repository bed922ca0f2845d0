#pragma once
// The level-up windows' templates: the bonus menu with its row, and the
// stat-choice screen with its six options.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view LevelUpBonusRowPath = "UI/LevelUpBonusRow";

// Registers each of them that is not registered yet.
void RegisterLevelUpTemplates();

}  // namespace QELT::Content
