#pragma once
// The journal window's template (three tabs, a page per category with its
// header, note, placeholder and list) and its row, made in code.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view JournalWindowPath = "UI/JournalWindow";
inline constexpr std::string_view JournalRowPath = "UI/JournalRow";

void RegisterJournalTemplates();

}  // namespace QELT::Content
