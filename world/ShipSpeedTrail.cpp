/*
 * Picks the trail's template from the speed design catalogue and hands it to the effect base.
 */
#include "world/ShipSpeedTrail.h"

#include "engine/Format.h"
#include "engine/Log.h"

namespace QELT::World {

void ShipSpeedTrail::ApplyDesign(std::int32_t designId) {
    _designId = designId;
    if (!speedDesignDatabase) {
        engine::Log::WriteFormat(engine::LogLevel::Warning,
                                 "[ShipSpeedTrail] Brak SpeedDesignDatabase na {0} — zostaje wygląd domyślny z prefabu",
                                 GetObject().Name());
        return;
    }
    std::shared_ptr<const engine::Template> prefab;
    // An id of 0 or less passes on an empty pointer; a positive id without a template keeps the
    // present look.
    if (designId > 0) {
        prefab = speedDesignDatabase->GetPrefab(designId);
        if (!prefab) return;
    }
    SetEffectPrefab(std::move(prefab));
}

}  // namespace QELT::World
