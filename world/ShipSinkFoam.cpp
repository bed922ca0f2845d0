/*
 * Lays a patch of foam plates on the water plane (y = 0) and lets it die out by itself. Spawn
 * instantiates the template named by the ship's wake and calls Begin, which fixes the patch's
 * frame and emits a first burst. Update goes on emitting for the duration, then destroys the
 * object once its last particle is gone. Begin enters the emitter in one static list; OnDestroy or
 * ClearAll takes it out.
 */
#include "world/ShipSinkFoam.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "input/mobile/PlatformHud.h"
#include "input/settings/SettingsData.h"
#include "world/ShipWake.h"

namespace QELT::World {

using engine::Vector3;
using engine::GlobalRandom::Range;

namespace {
std::vector<ShipSinkFoam*>& LiveList() {
    static std::vector<ShipSinkFoam*> live;
    return live;
}
}  // namespace

const std::vector<ShipSinkFoam*>& ShipSinkFoam::Live() {
    return LiveList();
}

ShipSinkFoam* ShipSinkFoam::Spawn(engine::Component* ship, float seconds, float density) {
    if (!ship || !Settings::SettingsData::ExtraVfxEnabled()) return nullptr;
    engine::Object& object = ship->GetObject();
    const ShipWake* wake = object.GetComponent<ShipWake>();
    if (!wake || !wake->SinkFoamPrefab()) return nullptr;
    Vector3 c, h, right, forward;
    ShipWake::HullFrame(object, object.GetComponent<engine::BoxCollider>(), c, h, right, forward);
    // Only the sideways and lengthwise offsets of the hull centre count; the height is dropped so
    // that a ship already below the surface still foams on it.
    Vector3 centre = object.Position() + right * c.x + forward * c.z;
    centre.y = 0.0f;
    engine::Object* foam = engine::Instantiate(*wake->SinkFoamPrefab(), centre, engine::Quaternion::Identity());
    if (!foam) return nullptr;
    ShipSinkFoam* emitter = foam->GetComponent<ShipSinkFoam>();
    if (!emitter) {
        engine::Destroy(foam);
        return nullptr;
    }
    emitter->Begin(centre, right, forward, h, seconds, density);
    return emitter;
}

void ShipSinkFoam::ClearAll() {
    auto& live = LiveList();
    while (!live.empty()) {
        // Leaving the list and clearing _live before Destroy makes OnDestroy return at once, so it
        // never edits the list this loop is emptying.
        ShipSinkFoam* last = live.back();
        live.pop_back();
        last->_live = false;
        engine::Destroy(last->GetObject());
    }
}

void ShipSinkFoam::Begin(Vector3 centre, Vector3 right, Vector3 forward, Vector3 hull, float seconds, float density) {
    // The flag keeps a second Begin on the same emitter from listing it twice.
    if (!_live) LiveList().push_back(this);
    _live = true;
    _ps = GetComponent<engine::ParticleSystem>();
    _center = centre;
    _right = right;
    _fwd = forward;
    _hull = hull;
    // The floor keeps the division by _duration in Update valid for zero or negative seconds.
    _duration = std::max(seconds, 0.1f);
    _sizeK = hull.z / BaseHullLength;
    _startTime = engine::Time::ScaledTime();
    _density = density * (Mobile::PlatformHud::IsMobile() ? mobileDensity : 1.0f);
    _acc = 0.0f;
    engine::ParticleSystem* ps = _ps.Get();
    if (!ps) return;
    // Particles must age out of view too, or IsAlive could stay true and Update would not destroy
    // the object.
    ps->Main().cullingMode = engine::ParticleCullingMode::AlwaysSimulate;
    const int burst = std::max(1, engine::Mathf::RoundToInt(_density * static_cast<float>(initialBurst)));
    for (int i = 0; i < burst; ++i) EmitPlate();
}

void ShipSinkFoam::EmitPlate() {
    engine::ParticleSystem* ps = _ps.Get();
    if (!ps) return;
    const float a = Range(0.0f, 2.0f * engine::Mathf::PI);
    // The square root spreads plates evenly over the ellipse: a draw of 0.25 gives half the
    // radius, which encloses a quarter of the area.
    const float r = std::sqrt(Range(0.0f, 1.0f));
    const float lx = _hull.x * spawnArea.x * 0.5f * r * std::cos(a);
    const float lz = _hull.z * spawnArea.y * 0.5f * r * std::sin(a);
    const Vector3 o = _right * lx + _fwd * lz;
    Vector3 at = _center + o;
    at.y = 0.0f;
    // A plate almost at the centre has no usable outward direction, so it drifts to the right.
    const Vector3 dir = o.SqrMagnitude() > 0.0001f ? o / o.Magnitude() : _right;
    _emit.position = at;
    _emit.velocity = dir * Range(spreadSpeed.x, spreadSpeed.y) * _sizeK;
    const float q = Range(plateSize.x, plateSize.y) * _hull.z;
    const float sx = q * Range(0.85f, 1.15f);
    const float sy = q * Range(0.85f, 1.15f);
    _emit.startSize3D = Vector3{sx, sy, 1.0f};
    _emit.startLifetime = Range(lifetime.x, lifetime.y);
    _emit.rotation = Range(0.0f, 360.0f);
    _emit.startColor = engine::Color32{255, 255, 255, static_cast<std::uint8_t>(alpha * 255.0f)};
    ps->Emit(_emit, 1);
}

void ShipSinkFoam::Update() {
    engine::ParticleSystem* ps = _ps.Get();
    if (!ps) return;
    const float t = (engine::Time::ScaledTime() - _startTime) / _duration;
    if (t < 1.0f) {
        // Fractions of a plate carry over between frames. With the default rates and density 1,
        // halfway through gives 4.5 plates a second, so a 0.1 s frame adds 0.45.
        _acc += _density * engine::Time::DeltaTime() *
                (ratePerSecond.x + engine::Mathf::Clamp01(t) * (ratePerSecond.y - ratePerSecond.x));
        while (_acc >= 1.0f) {
            _acc -= 1.0f;
            EmitPlate();
        }
    } else if (!ps->IsAlive(true)) {
        engine::Destroy(GetObject());
    }
}

void ShipSinkFoam::OnDestroy() {
    if (!_live) return;
    _live = false;
    auto& live = LiveList();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

}  // namespace QELT::World
