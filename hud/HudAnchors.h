#pragma once
// Tutorial anchors on HUD parts. The tutorial guide sits above the HUD, so a
// HUD part asks through a hook that the layer holding the guide installs
// (content/ does, with the templates); without a hook nothing is marked.
#include <functional>
#include <string_view>

#include "engine/Ref.h"

namespace engine {
class Object;
}
namespace engine::ui {
class RectTransform;
}

namespace QELT::Hud {

struct AnchorRequest {
    engine::Object* target = nullptr;
    std::string_view id;
    bool pulse = false;
    // The anchored step's action is still pending while this returns true (none: never pending).
    std::function<bool()> pending;
    // A rectangle the guide's bubble must not cover (none: anywhere).
    engine::Ref<engine::ui::RectTransform> bubbleAvoid;
};

class HudAnchors {
public:
    HudAnchors() = delete;
    using Hook = std::function<void(const AnchorRequest&)>;

    static void Install(Hook hook);
    // Marks the target as an anchor through the installed hook; nothing without a target or a hook.
    static void Ensure(const AnchorRequest& request);
};

}  // namespace QELT::Hud
