#include "guild/GuildMenuController.h"

#include <utility>

namespace QELT::Guild {

namespace {
std::shared_ptr<const engine::Template>& Slot() {
    static std::shared_ptr<const engine::Template> slot;
    return slot;
}
}  // namespace

void GuildMenuController::InspectGuild(std::int32_t) {}

void GuildMenuController::SetTemplate(std::shared_ptr<const engine::Template> windowTemplate) {
    Slot() = std::move(windowTemplate);
}

std::shared_ptr<const engine::Template> GuildMenuController::Template() {
    return Slot();
}

bool GuildMenuController::IsOpen() {
    return false;
}

void GuildMenuController::Show() {}

void GuildMenuController::Close() {}

}  // namespace QELT::Guild
