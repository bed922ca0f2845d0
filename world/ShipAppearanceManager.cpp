#include "world/ShipAppearanceManager.h"

#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "world/BastionFortressView.h"

namespace QELT::World {

void ShipAppearanceManager::ApplyDesign(std::int32_t designId) {
    if (designId == _designId && _modelChanges > 0) return;
    _designId = designId;
    ++_modelChanges;
    const auto model = designModels.find(designId);
    if (model == designModels.end() || !model->second) return;
    engine::Object* container = ModelContainer();
    if (engine::Object* old = CurrentModel()) engine::Destroy(old);
    engine::Instantiate(*model->second, container);
    OnModelScaleChanged.Raise();
}

BastionFortressView* ShipAppearanceManager::FortressView() const {
    engine::Object* shown = CurrentModel();
    return shown ? shown->GetComponentInChildren<BastionFortressView>() : nullptr;
}

void ShipAppearanceManager::ApplyProjectileDesign(std::int32_t projectileDesignId) {
    _projectileChosen = projectileDesignId > 0;
    _projectileDesignId = projectileDesignId > 0 ? projectileDesignId : 1;
}

engine::Object* ShipAppearanceManager::ModelContainer() {
    if (!_container) {
        engine::Object* found = GetObject().FindChild("ModelContainer");
        _container = found ? found : engine::Object::Create("ModelContainer", &GetObject());
    }
    return _container.Get();
}

engine::Object* ShipAppearanceManager::CurrentModel() const {
    engine::Object* container = _container.Get();
    return container && container->ChildCount() > 0 ? container->GetChild(0) : nullptr;
}

}  // namespace QELT::World
