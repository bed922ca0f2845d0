#include "content/HudTemplates.h"

#include <string>

#include "content/CombatHudTemplates.h"
#include "content/GameplayHudTemplate.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "hud/IslandBattleHudController.h"

namespace QELT::Content {

void RegisterHudTemplates() {
    if (!engine::Resources::LoadTemplate(Hud::IslandBattleHudController::TemplatePath)) {
        engine::Resources::RegisterTemplate(
            std::string(Hud::IslandBattleHudController::TemplatePath),
            [](engine::Object& hud) { hud.AddComponent<Hud::IslandBattleHudController>(); });
    }
    RegisterGameplayHudTemplates();
    RegisterCombatHudTemplates();
}

}  // namespace QELT::Content
