#include "economy/ShopMenuController.h"

#include <utility>

namespace QELT::UI::Shop {

namespace {
std::shared_ptr<const engine::Template>& Slot() {
    static std::shared_ptr<const engine::Template> slot;
    return slot;
}
}  // namespace

void ShopMenuController::SetTemplate(std::shared_ptr<const engine::Template> windowTemplate) {
    Slot() = std::move(windowTemplate);
}

std::shared_ptr<const engine::Template> ShopMenuController::Template() {
    return Slot();
}

bool ShopMenuController::IsOpen() {
    return false;
}

void ShopMenuController::Show() {}

void ShopMenuController::Close() {}

}  // namespace QELT::UI::Shop
