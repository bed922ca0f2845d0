#pragma once
// The level-up bonus menu's entry points as the upgrade platform calls them.
// So far they only record whether the menu is meant to be shown; the menu
// itself comes later.
namespace QELT::World {
class ShipDesignDatabase;
}

namespace QELT::Guidance {

class LevelUpBonusMenu {
public:
    LevelUpBonusMenu() = delete;

    static bool IsOpen();
    static void Show(const World::ShipDesignDatabase* designs);
    static void Close();
};

}  // namespace QELT::Guidance
