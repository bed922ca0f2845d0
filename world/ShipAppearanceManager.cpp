#include "world/ShipAppearanceManager.h"

namespace QELT::World {

void ShipAppearanceManager::ApplyDesign(std::int32_t designId) {
    if (designId == _designId && _modelChanges > 0) return;
    _designId = designId;
    ++_modelChanges;
}

void ShipAppearanceManager::ApplyProjectileDesign(std::int32_t projectileDesignId) {
    _projectileChosen = projectileDesignId > 0;
    _projectileDesignId = projectileDesignId > 0 ? projectileDesignId : 1;
}

}  // namespace QELT::World
