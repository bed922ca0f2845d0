#pragma once
// The component of every networked ship: its entity id and whether it is the own ship.
#include <cstdint>
#include <string_view>

#include "world/ShipController.h"

namespace QELT::World {

class NetworkShipController : public ShipController {
public:
    std::string_view TypeName() const override { return "NetworkShipController"; }

    std::int32_t networkPlayerId = 0;
    bool isLocalPlayer = false;
};

}  // namespace QELT::World
