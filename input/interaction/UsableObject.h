#pragma once
// Marks a prop that the player uses by clicking it (stations, gates): a
// collider on this object or below it is picked as a usable prop, and this
// object is the pick's usable root.
#include <string_view>

#include "engine/Component.h"

namespace QELT::Interaction {

class UsableObject : public engine::Component {
public:
    std::string_view TypeName() const override { return "UsableObject"; }
};

}  // namespace QELT::Interaction
