#include "guidance/LevelUpBonusMenu.h"

namespace QELT::Guidance {

namespace {

bool& Open() {
    static bool open = false;
    return open;
}

}  // namespace

bool LevelUpBonusMenu::IsOpen() {
    return Open();
}
void LevelUpBonusMenu::Show(const World::ShipDesignDatabase*) {
    Open() = true;
}
void LevelUpBonusMenu::Close() {
    Open() = false;
}

}  // namespace QELT::Guidance
