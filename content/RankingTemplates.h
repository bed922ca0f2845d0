#pragma once
// The rankings window's template (the tab strip in three sections, a page per
// tab, the search row and the my-battles page) and its four row templates,
// made in code.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view RankingWindowPath = "UI/RankingWindow";
inline constexpr std::string_view RankingPlayerRowPath = "UI/RankingPlayerRow";
inline constexpr std::string_view RankingGuildRowPath = "UI/RankingGuildRow";
inline constexpr std::string_view RankingHistoryRowPath = "UI/RankingHistoryRow";
inline constexpr std::string_view RankingResultRowPath = "UI/RankingResultRow";

void RegisterRankingTemplates();

}  // namespace QELT::Content
