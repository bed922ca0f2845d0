#pragma once
// The guild window's controller: so far only the static entries that others
// call: the guild cards and the profile's guild row open a guild's public view,
// and the HUD's menu bar hands over the window's template and opens, closes and
// asks about the window. The window itself is not built yet, so nothing opens
// and IsOpen stays false.
#include <cstdint>
#include <memory>

#include "engine/Resources.h"

namespace QELT::Guild {

class GuildMenuController {
public:
    GuildMenuController() = delete;
    // Opens that guild's public view; nothing without the window.
    static void InspectGuild(std::int32_t guildId);
    // The template the window is made from on first use.
    static void SetTemplate(std::shared_ptr<const engine::Template> windowTemplate);
    static std::shared_ptr<const engine::Template> Template();
    static bool IsOpen();
    static void Show();
    static void Close();
};

}  // namespace QELT::Guild
