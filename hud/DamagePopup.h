#pragma once
// The floating damage numbers. Only what the teleport and the hits need so far.
#include <cstdint>
#include <functional>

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

    // Shows a floating number at the position, following the anchor when one is given.
    static void Create(engine::Vector3 position, std::int32_t damageAmount, bool isCrit, const engine::Object* anchor);
    // What shows the numbers (none: they are only counted).
    using Shower =
        std::function<void(engine::Vector3 position, std::int32_t amount, bool isCrit, const engine::Object* anchor)>;
    static void SetShower(Shower shower);
    static int CreatedCount();
};

}  // namespace QELT::Hud
