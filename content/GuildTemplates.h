#pragma once
// The guild window's template (its frame, the eleven tabs with their pages) and
// the templates of its rows: a member, a role section's header, a player or
// guild row with its accept, cancel and profile buttons, and the island-battle
// tabs' event, sign-up, roster and roster-divider rows, the faction tab's
// choice and condition rows, and the bastions tab's bastion and contributor rows. All made in code.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view GuildWindowPath = "UI/GuildWindow";
inline constexpr std::string_view GuildMemberRowPath = "UI/GuildMemberRow";
inline constexpr std::string_view GuildSectionHeaderPath = "UI/GuildSectionHeader";
inline constexpr std::string_view GuildPlayerActionRowPath = "UI/GuildPlayerActionRow";
inline constexpr std::string_view IbRegisterRowPath = "UI/IbRegisterRow";
inline constexpr std::string_view IbSignupRowPath = "UI/IbSignupRow";
inline constexpr std::string_view IbRosterRowPath = "UI/IbRosterRow";
inline constexpr std::string_view IbRosterDividerPath = "UI/IbRosterDivider";
inline constexpr std::string_view GuildFactionChoiceRowPath = "UI/GuildFactionChoiceRow";
inline constexpr std::string_view GuildConditionRowPath = "UI/GuildConditionRow";
inline constexpr std::string_view GuildBastionRowPath = "UI/GuildBastionRow";
inline constexpr std::string_view GuildContributorRowPath = "UI/GuildContributorRow";

void RegisterGuildTemplates();

}  // namespace QELT::Content
