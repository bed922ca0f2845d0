#include "world/ShipSpeedTrail.h"

#include "engine/Format.h"
#include "engine/Log.h"

namespace QELT::World {

void ShipSpeedTrail::ApplyDesign(std::int32_t designId) {
    _designId = designId;
    if (!speedDesignDatabase) {
        engine::Log::Warning(engine::Concat("[ShipSpeedTrail] Brak SpeedDesignDatabase na ", GetObject().Name(),
                                            " — zostaje wygląd domyślny z prefabu"));
        return;
    }
    std::shared_ptr<const engine::Template> prefab;
    if (designId > 0) {
        prefab = speedDesignDatabase->GetPrefab(designId);
        if (!prefab) return;
    }
    SetEffectPrefab(std::move(prefab));
}

}  // namespace QELT::World
