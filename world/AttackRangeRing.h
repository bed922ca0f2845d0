#pragma once
// AttackRangeRing: the own ship's attack range drawn on the sea. Only what the
// entity manager needs so far: being there.
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class AttackRangeRing : public engine::Component {
public:
    std::string_view TypeName() const override { return "AttackRangeRing"; }
};

}  // namespace QELT::World
