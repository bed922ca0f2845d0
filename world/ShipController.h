#pragma once
// Base component of every ship. Only what the network session needs so far.
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class ShipController : public engine::Component {
public:
    std::string_view TypeName() const override { return "ShipController"; }

    bool IsDead() const { return _isDead; }

protected:
    bool _isDead = false;
};

}  // namespace QELT::World
