#include "world/ShipAppearanceManager.h"

#include "engine/SceneGraph.h"
#include "world/BastionFortressView.h"

namespace QELT::World {

void ShipAppearanceManager::ApplyDesign(std::int32_t designId) {
    if (designId == _designId && _modelChanges > 0) return;
    _designId = designId;
    ++_modelChanges;
    const auto model = designModels.find(designId);
    const std::int32_t tier = model == designModels.end() ? 0 : model->second.fortressTier;
    BastionFortressView* view = FortressView();
    if (tier <= 0) {
        if (view) engine::Destroy(view);
        return;
    }
    if (!view) view = GetObject().AddComponent<BastionFortressView>();
    view->SetTier(tier);
}

BastionFortressView* ShipAppearanceManager::FortressView() const {
    return GetObject().GetComponent<BastionFortressView>();
}

void ShipAppearanceManager::ApplyProjectileDesign(std::int32_t projectileDesignId) {
    _projectileChosen = projectileDesignId > 0;
    _projectileDesignId = projectileDesignId > 0 ? projectileDesignId : 1;
}

}  // namespace QELT::World
