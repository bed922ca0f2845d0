#include "guild/GuildMenuController.h"

namespace QELT::Guild {

void GuildMenuController::InspectGuild(std::int32_t) {}

}  // namespace QELT::Guild
