/*
 * Awake builds the ring as a child object, and LateUpdate toggles it, keeps it level and rebuilds
 * its points when the ship's range changes.
 */
#include "world/AttackRangeRing.h"

#include <algorithm>
#include <cmath>

#include "engine/render/LineRenderer.h"
#include "state/LocalMissionCache.h"
#include "world/GroundBorderUtil.h"
#include "world/ShipController.h"

namespace QELT::World {

namespace {
bool g_forceVisible = false;
}

bool AttackRangeRing::ForceVisible() {
    return g_forceVisible;
}

void AttackRangeRing::SetForceVisible(bool force) {
    g_forceVisible = force;
}

void AttackRangeRing::Awake() {
    _ship = GetComponent<ShipController>();
    engine::Object* ring = engine::Object::Create("AttackRangeRing", &GetObject());
    ring->SetLocalPosition({0.0f, -0.02f, 0.0f});
    ring->SetLocalRotation(engine::Quaternion::AngleAxis(-90.0f, engine::Vector3::Right()));
    _ringObject = ring;
    _line = GroundBorderUtil::ConfigureLine(*ring, RingColor, 2.0f);
    GroundBorderUtil::SetRingPoints(_line.Get(), 1.0f, Segments);
    ring->SetActive(false);
}

void AttackRangeRing::LateUpdate() {
    engine::Object* ring = _ringObject.Get();
    if (!ring) return;
    const ShipController* ship = _ship.Get();
    const bool visible = ship && !ship->IsDead() && (g_forceVisible || State::LocalMissionCache::IsTutorialPending());
    if (ring->ActiveSelf() != visible) ring->SetActive(visible);
    if (!visible) return;
    // Set in world space on each visible frame, so the ring stays flat however the ship turns or
    // tilts.
    ring->SetRotation(engine::Quaternion::AngleAxis(-90.0f, engine::Vector3::Right()));
    const float range = ship->GetAttackRange();
    // The tolerance is relative, so at range 20 a change of up to 0.00002 is ignored. _radius
    // starts at -1, which makes the first visible frame replace the unit ring from Awake.
    if (std::fabs(range - _radius) > 1e-6f * std::max(std::fabs(range), std::fabs(_radius))) {
        GroundBorderUtil::SetRingPoints(_line.Get(), range, Segments);
        _radius = range;
        ++_rebuilds;
    }
}

}  // namespace QELT::World
