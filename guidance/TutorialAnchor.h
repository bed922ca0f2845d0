#pragma once
// A point the tutorial guide can show the player: an id on a scene object,
// optionally pulsing. Only the marking is here so far; the guide that reads the
// anchors comes with the tutorial.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace QELT::Guidance {

class TutorialAnchor : public engine::Component {
public:
    std::string_view TypeName() const override { return "TutorialAnchor"; }

    std::string anchorId;
    bool pulse = false;
    // While it answers true the anchored step's action is still pending (may be empty).
    std::function<bool()> PendingProvider;

    // Gives the object an anchor with that id (adding the component when it has
    // none) and sets its pulse; nullptr for no object or an empty id.
    static TutorialAnchor* Ensure(engine::Object* target, std::string_view id, bool pulse);
};

}  // namespace QELT::Guidance
