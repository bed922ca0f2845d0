#pragma once
// The guild window's template (its frame, the eleven tabs with their pages) and
// the templates of its rows: a member, a role section's header, and a player or
// guild row with its accept, cancel and profile buttons. All made in code.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view GuildWindowPath = "UI/GuildWindow";
inline constexpr std::string_view GuildMemberRowPath = "UI/GuildMemberRow";
inline constexpr std::string_view GuildSectionHeaderPath = "UI/GuildSectionHeader";
inline constexpr std::string_view GuildPlayerActionRowPath = "UI/GuildPlayerActionRow";

void RegisterGuildTemplates();

}  // namespace QELT::Content
