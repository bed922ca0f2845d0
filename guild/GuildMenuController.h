#pragma once
// The guild window's controller: only the entry that guild cards and the
// profile's guild row call to open a guild's public view. Until the window
// exists it does nothing.
#include <cstdint>

namespace QELT::Guild {

class GuildMenuController {
public:
    GuildMenuController() = delete;
    // Opens that guild's public view; nothing without the window.
    static void InspectGuild(std::int32_t guildId);
};

}  // namespace QELT::Guild
