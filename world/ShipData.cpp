/*
 * Checks a ship template's figures and reports every broken rule in one pass, so a bad asset shows
 * all its errors at once.
 */
#include "world/ShipData.h"

#include <string_view>

#include "engine/Format.h"
#include "engine/Log.h"

namespace QELT::World {

bool ShipData::Validate() const {
    bool ok = true;
    // Takes integer and float fields alike. Exactly 0 fails, and so does NaN, because no
    // comparison with it holds.
    auto positive = [&](std::string_view field, auto value) {
        if (value > 0) return;
        ok = false;
        engine::Log::Error(
            engine::Format("[ShipData] {0}: {1} musi być większe od 0! Aktualna wartość: {2}", name, field, value));
    };
    positive("maxHP", maxHP);
    positive("damage", damage);
    positive("reloadTime", reloadTime);
    positive("attackRange", attackRange);
    positive("projectileSpeed", projectileSpeed);
    positive("projectileMinFlightTime", projectileMinFlightTime);
    // Zero passes for both. They share one message, so a negative arc also prints the gravity
    // beside it.
    if (projectileGravity < 0.0f || projectileMaxArc < 0.0f) {
        ok = false;
        engine::Log::Error(engine::Format(
            "[ShipData] {0}: projectileGravity i projectileMaxArc nie mogą być ujemne! Aktualne wartości: {1}, {2}",
            name, projectileGravity, projectileMaxArc));
    }
    return ok;
}

}  // namespace QELT::World
