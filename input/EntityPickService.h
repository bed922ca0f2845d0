#pragma once
// The one answer to "what did the player point at": the camera ray through the
// pointer, classified hit by hit. Props beat ships, ships beat bastions, and
// within a tier the hit whose centre lies nearest the pointer on screen wins
// (the earlier hit on a tie). Entities the player chose not to target are
// clicked through. One result is kept per frame and ray, so the cursor,
// targeting, click-to-move and the approaches that ask in one frame share it
// without casting again. Static; main thread only.
#include <array>
#include <cstdint>

#include "engine/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Ray.h"
#include "input/PickResult.h"

namespace engine {
class Camera;
}

namespace QELT::Input {

class EntityPickService {
public:
    EntityPickService() = delete;

    static constexpr int MaxHits = 32;

    // The main camera's pick at the pointer; None without either.
    static PickResult PickAtPointer();
    static PickResult Pick(const engine::Camera& camera, engine::Vector2 screenPosition);
    // Every physics layer but "Ground".
    static int Mask();
    // Whether a click on a ship of that kind passes through it.
    static bool IsClickThrough(PickKind kind, const World::ShipController* ship);
    // The same for a known ship: never for the own ship, bastions, wrecks and chests.
    static bool IsClickThrough(const World::ShipController* ship);

    // Forgets the cached result (tests, scene changes).
    static void ResetCache();
    // Ray casts made since start (the cache's hits make none).
    static std::int64_t CastCount() { return _castCount; }

private:
    static PickResult Classify(const engine::RaycastHit& hit);

    static inline std::array<engine::RaycastHit, MaxHits> _hits{};
    static inline std::int64_t _cachedFrame = -1;
    static inline engine::Ray _cachedRay{};
    static inline PickResult _cachedResult{};
    static inline std::int64_t _castCount = 0;
};

}  // namespace QELT::Input
