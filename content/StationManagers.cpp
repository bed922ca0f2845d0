/*
 * Creates one object that carries the managers of the haven's stations and gives each the window
 * templates or ship designs it works with. The object is switched off while it is filled and on
 * again at the end, so the managers wake with their fields set.
 */
#include "content/StationManagers.h"

#include <string>

#include "content/EconomyTemplates.h"
#include "content/ShipParts.h"
#include "content/TimedEventTemplates.h"
#include "economy/BankMenuController.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "maps/stations/BankInteractionManager.h"
#include "maps/stations/PlatformInteractionManager.h"
#include "maps/stations/RuneShrineInteractionManager.h"
#include "maps/stations/SkillTreeInteractionManager.h"
#include "maps/stations/TimedEventLobbyInteractionManager.h"
#include "maps/stations/WorkshopInteractionManager.h"

namespace QELT::Content {

// Templates are looked up at once, so they must be registered before this runs; one registered
// later does not reach the managers. There is no check for an earlier call, so a second one makes
// a second set.
void BuildStationManagers(engine::Object& root) {
    using engine::Resources;
    // Made asleep, so that each manager hands over its templates when it wakes.
    engine::Object* stations = engine::Object::Create("Stations", &root);
    stations->SetActive(false);
    stations->AddComponent<Maps::BankInteractionManager>()->bankMenuPrefab =
        Resources::LoadTemplate(Economy::BankMenuController::ResourcePath);
    stations->AddComponent<Maps::PlatformInteractionManager>()->shipDesigns = ShipDesigns();
    stations->AddComponent<Maps::RuneShrineInteractionManager>()->runesMenuPrefab =
        Resources::LoadTemplate(RunesMenuPath);
    stations->AddComponent<Maps::SkillTreeInteractionManager>()->skillTreeMenuPrefab =
        Resources::LoadTemplate(SkillTreeMenuPath);
    stations->AddComponent<Maps::WorkshopInteractionManager>()->workshopMenuPrefab =
        Resources::LoadTemplate(WorkshopMenuPath);
    auto* portal = stations->AddComponent<Maps::TimedEventLobbyInteractionManager>();
    portal->lobbyWindowPrefab = Resources::LoadTemplate(TimedEventLobbyPath);
    portal->instanceHudPrefab = Resources::LoadTemplate(TimedEventInstanceHudPath);
    portal->lavaPoolPrefab = Resources::LoadTemplate(LavaPoolPath);
    portal->lavaProjectilePrefab = Resources::LoadTemplate(LavaShotPath);
    // Must stay the last step: a manager added or filled after this line would wake without its
    // templates.
    stations->SetActive(true);
}

}  // namespace QELT::Content
