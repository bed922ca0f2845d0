#pragma once
// The profile window's template (its frame, the ten tabs with their pages, the
// design tile, the item row and the two ladder rows) and the two emblem sets, all made in code.
#include <string_view>

namespace QELT::UI {
class ProfileMenuController;
}

namespace QELT::Content {

inline constexpr std::string_view ProfileWindowPath = "UI/ProfileWindow";
inline constexpr std::string_view ProfileDesignSlotPath = "UI/ProfileDesignSlot";
inline constexpr std::string_view ProfileItemRowPath = "UI/ProfileItemRow";
inline constexpr std::string_view RankLadderRowPath = "UI/RankLadderRow";
inline constexpr std::string_view BanderaLadderRowPath = "UI/BanderaLadderRow";

void RegisterProfileTemplates();
// The gameplay scene's profile window: made hidden on the Modal layer and
// given the design tables; none (logged) without the template.
UI::ProfileMenuController* MakeProfileWindow();

}  // namespace QELT::Content
