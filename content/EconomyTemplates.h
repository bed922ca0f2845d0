#pragma once
// The station windows of the economy: the skill tree window with its node
// view, the runes window with its bonus row, the workshop window with its line
// row, the bank window, and the workshop station's gear train.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view SkillTreeMenuPath = "UI/SkillTreeMenu";
inline constexpr std::string_view SkillTreeNodePath = "UI/SkillTreeNode";
inline constexpr std::string_view RunesMenuPath = "UI/RunesMenu";
inline constexpr std::string_view RuneBonusRowPath = "UI/RuneBonusRow";
inline constexpr std::string_view WorkshopMenuPath = "UI/WorkshopMenu";
inline constexpr std::string_view WorkshopLineRowPath = "UI/WorkshopLineRow";
inline constexpr std::string_view WorkshopGearTrainPath = "World/WorkshopGearTrain";

// Registers each of them that is not registered yet.
void RegisterEconomyTemplates();

}  // namespace QELT::Content
