#include "economy/BankMenuController.h"

#include <utility>

namespace QELT::Economy {

namespace {

struct BankWindow {
    bool open = false;
    std::shared_ptr<const engine::Template> prefab;
};

BankWindow& Window() {
    static BankWindow window;
    return window;
}

}  // namespace

bool BankMenuController::IsOpen() {
    return Window().open;
}
void BankMenuController::Show() {
    Window().open = true;
}
void BankMenuController::Close() {
    Window().open = false;
}
void BankMenuController::SetPrefab(std::shared_ptr<const engine::Template> prefab) {
    Window().prefab = std::move(prefab);
}

}  // namespace QELT::Economy
