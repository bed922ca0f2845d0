#pragma once
// A tutorial anchor on an object of the world: the guide points at it and
// rings it with Radius.
#include <string_view>

#include "guidance/TutorialAnchor.h"

namespace QELT::Guidance {

class TutorialWorldAnchor : public TutorialAnchor {
public:
    std::string_view TypeName() const override { return "TutorialWorldAnchor"; }

    // The world radius of the target.
    float Radius = 0.0f;
};

}  // namespace QELT::Guidance
