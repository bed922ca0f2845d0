#pragma once
// What lies under the world pointer: the kind of thing hit with its collider,
// its ship (ships, bastions, wrecks and chests are all ship entities) or the
// root of its usable prop, and the world point of the hit.
#include <cstdint>

#include "engine/Math.h"

namespace engine {
class Collider;
class Object;
}  // namespace engine

namespace QELT::World {
class ShipController;
}

namespace QELT::Input {

enum class PickKind : std::int32_t { None = 0, Bastion = 1, Npc = 2, Wreck = 3, Player = 4, Usable = 5, Chest = 6 };

struct PickResult {
    PickKind Kind = PickKind::None;
    engine::Collider* Collider = nullptr;
    World::ShipController* Ship = nullptr;
    engine::Object* UsableRoot = nullptr;
    engine::Vector3 Point{};

    static const PickResult None;
    bool Is(PickKind kind) const { return Kind == kind; }
};

inline const PickResult PickResult::None{};

}  // namespace QELT::Input
