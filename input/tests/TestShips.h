#pragma once
// A ship of the program's template, as the entity manager makes one: its
// entity id, own or remote, and its design applied.
#include "content/ShipTemplate.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::Testing {

inline World::NetworkShipController* MakeShip(std::int32_t id, std::int32_t design, engine::Vector3 at,
                                              bool local = false) {
    engine::Object* o = engine::Instantiate(*Content::ShipTemplate(), at, engine::Quaternion::Identity());
    auto* ship = o->GetComponent<World::NetworkShipController>();
    ship->Initialize(id, local);
    o->GetComponent<World::ShipAppearanceManager>()->ApplyDesign(design);
    return ship;
}

}  // namespace QELT::Testing
