#include "profile/JournalMenuController.h"

#include <utility>

namespace QELT::UI::Journal {

namespace {
std::shared_ptr<const engine::Template>& Slot() {
    static std::shared_ptr<const engine::Template> slot;
    return slot;
}
}  // namespace

void JournalMenuController::SetTemplate(std::shared_ptr<const engine::Template> windowTemplate) {
    Slot() = std::move(windowTemplate);
}

std::shared_ptr<const engine::Template> JournalMenuController::Template() {
    return Slot();
}

bool JournalMenuController::IsOpen() {
    return false;
}

void JournalMenuController::Toggle() {}

}  // namespace QELT::UI::Journal
