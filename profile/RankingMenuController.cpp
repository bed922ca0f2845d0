#include "profile/RankingMenuController.h"

#include <utility>

namespace QELT::UI::Ranking {

namespace {
std::shared_ptr<const engine::Template>& Slot() {
    static std::shared_ptr<const engine::Template> slot;
    return slot;
}
}  // namespace

void RankingMenuController::SetTemplate(std::shared_ptr<const engine::Template> windowTemplate) {
    Slot() = std::move(windowTemplate);
}

std::shared_ptr<const engine::Template> RankingMenuController::Template() {
    return Slot();
}

bool RankingMenuController::IsOpen() {
    return false;
}

void RankingMenuController::Toggle() {}

}  // namespace QELT::UI::Ranking
