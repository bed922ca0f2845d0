#pragma once
// The floating damage numbers. Only what the teleport needs so far.
#include "engine/Math.h"
#include "engine/SceneGraph.h"

namespace QELT::Hud {

class DamagePopup {
public:
    DamagePopup() = delete;

    // Moves the numbers anchored to the transform by the offset and returns all
    // others to their pool (none are shown yet: it only notes the call).
    static void OnTeleported(const engine::Object* anchor, engine::Vector3 offset);
    static engine::Vector3 LastOffset();
};

}  // namespace QELT::Hud
