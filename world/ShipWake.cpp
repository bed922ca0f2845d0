/*
 * Lays down a ship's wake each frame. Tick compares the ship's position with that of the previous
 * emitting frame, turns speed into strength factors, and passes them to the two bow ribbons and
 * then to the stern particle system. The first emitting frame after a pause only records the
 * position, so laying starts one frame later. OnInstanceCreated has to find the ribbons and the
 * stern system first; a missing one is skipped and the others still work.
 */
#include "world/ShipWake.h"

#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/WorldMatrix.h"
#include "input/mobile/PlatformHud.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipStepEpoch.h"

namespace QELT::World {

using engine::Vector3;
using engine::Mathf::Clamp01;

namespace {
// Equal to the bit (the vectors' operator== is approximate).
template <typename T>
bool SameBits(const T& a, const T& b) {
    // A bitwise test can call equal values different (0 and -0), which here only costs a second
    // matrix; it never lets two differing transforms share one.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Drops the height and normalises what is left; a vector pointing almost straight up gives zero
// instead of a division by nearly nothing.
Vector3 Flat(Vector3 v) {
    const Vector3 f{v.x, 0.0f, v.z};
    const float m = f.Magnitude();
    return m > 0.00001f ? f / m : Vector3::Zero();
}
}  // namespace

// The offsets run along the flattened axes from the hull centre, and the result lies at sea level.
// With root (10, 0, 20), centre zero, right +x and forward +z, side 1 and along 2 give (11, 0,
// 22).
Vector3 ShipWake::HullPoint(Vector3 root, Vector3 centre, Vector3 right, Vector3 forward, float side, float along) {
    return {root.x + right.x * (centre.x + side) + forward.x * (centre.z + along), 0.0f,
            root.z + right.z * (centre.x + side) + forward.z * (centre.z + along)};
}

// Heading in degrees from +z towards +x: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float ShipWake::AlongDeg(Vector3 direction) {
    return std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
}

void ShipWake::HullFrame(const engine::Object& ship, const engine::BoxCollider* box, Vector3& centre, Vector3& size,
                         Vector3& right, Vector3& forward) {
    centre = box ? box->Center() : Vector3::Zero();
    size = box ? box->Size() : DefaultHull;
    const engine::Quaternion rotation = ship.Rotation();
    right = Flat(rotation * Vector3::Right());
    forward = Flat(rotation * Vector3::Forward());
}

void ShipWake::OnInstanceCreated() {
    // Idle's answer holds only until a new instance appears, so the epoch is raised here.
    ShipStepEpoch::Raise();
    engine::Object* instance = Instance();
    if (engine::Object* stern = instance->FindChild("SternFoam"))
        _stern = stern->GetComponent<engine::ParticleSystem>();
    if (!_stern) {
        engine::Log::Warning(std::string("[ShipWake] Prefab kilwatera bez podsystemu „") + "SternFoam" +
                             "” — ta warstwa nie zagra");
    }
    // Destroy settles a mesh build still put off and releases the mesh before the old ribbons are
    // dropped.
    if (_ribbonL) _ribbonL->Destroy();
    if (_ribbonR) _ribbonR->Destroy();
    _ribbonL.reset();
    _ribbonR.reset();
    auto makeArm = [&](const char* name) -> std::unique_ptr<WakeRibbon> {
        engine::Object* arm = instance->FindChild(name);
        engine::MeshFilter* filter = arm ? arm->GetComponent<engine::MeshFilter>() : nullptr;
        // An arm needs both the filter that takes the mesh and a renderer to draw it; otherwise
        // its pointer stays null, which every later use checks.
        if (!filter || !arm->GetComponent<engine::Renderer>()) {
            engine::Log::Warning(std::string("[ShipWake] Prefab kilwatera bez wstęgi „") + name +
                                 "” (MeshFilter + MeshRenderer) — ramię nie zagra");
            return nullptr;
        }
        return std::make_unique<WakeRibbon>(*filter);
    };
    _ribbonL = makeArm("BowRibbonL");
    _ribbonR = makeArm("BowRibbonR");
    _mobile = Mobile::PlatformHud::IsMobile();
    engine::ParticleSystem* root = Particles();
    for (engine::ParticleSystem* ps : instance->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // Foam goes on ageing while off screen.
        ps->Main().cullingMode = engine::ParticleCullingMode::AlwaysSimulate;
        if (_mobile && ps != root) {
            // Scales the present limit, so this must run once per instance: 100 becomes 50 at
            // density 0.5, and a second pass would make it 25. The root system keeps its limit.
            const int n = engine::Mathf::RoundToInt(static_cast<float>(ps->Main().maxParticles) * mobileDensity);
            ps->Main().maxParticles = std::max(4, n);
        }
    }
    _hasLastPos = false;
}

// Empties the ribbons but keeps them and their meshes for further use, and forgets the last
// position so that the next emission starts afresh.
void ShipWake::OnInstanceCleared() {
    if (_ribbonL) _ribbonL->Clear();
    if (_ribbonR) _ribbonR->Clear();
    _hasLastPos = false;
    _sternAcc = 0.0f;
}

void ShipWake::OnVfxDestroyed() {
    if (_ribbonL) _ribbonL->Destroy();
    if (_ribbonR) _ribbonR->Destroy();
    ShipAttachedVfx::OnVfxDestroyed();
}

// Only ribbon points count; stern plates already emitted live on in their particle system without
// Tick.
bool ShipWake::Idle() const {
    return !Instance() || !((_ribbonL && _ribbonL->Alive()) || (_ribbonR && _ribbonR->Alive()));
}

void ShipWake::Tick(float dt, float speed, bool emitting) {
    if (!Instance()) return;
    const bool anyPoints = (_ribbonL && _ribbonL->Alive()) || (_ribbonR && _ribbonR->Alive());
    if (!anyPoints && !emitting) {
        _lastTickFrame = -10;
        return;
    }
    const std::int64_t frame = engine::Time::FrameCount();
    if (emitting) {
        // A stored position is good only if the previous frame also emitted. A second call within
        // one frame would fail this test too, so Tick is to run once per frame. The -10 set
        // elsewhere never matches a real frame.
        if (_lastTickFrame != frame - 1) _hasLastPos = false;
        _lastTickFrame = frame;
    } else {
        _hasLastPos = false;
        _lastTickFrame = -10;
    }
    const Vector3 pos = GetObject().Position();
    bool continuous = false;
    if (emitting) {
        if (_hasLastPos) {
            const float dx = pos.x - _lastPos.x, dz = pos.z - _lastPos.z;
            _lastPos = pos;
            // More than 3 units in one tick counts as a jump: the ribbons are cleared so that no
            // strip stretches across the gap. The new position is already stored, so laying can
            // resume on the next tick.
            if (dx * dx + dz * dz > MaxStepPerTick * MaxStepPerTick) {
                if (_ribbonL) _ribbonL->Clear();
                if (_ribbonR) _ribbonR->Clear();
            } else {
                continuous = true;
            }
        } else {
            _lastPos = pos;
            _hasLastPos = true;
        }
    }
    // s rises from 0 at speed 1.84 to 1 at 8.28 and shapes the arms; p rises from 0 at 0.69 to 1
    // at 2.07 and fades the wake in. Speed 5.06 gives s 0.5 and p 1.
    const float s = Clamp01((speed - 1.84f) / 6.44f);
    const float p = Clamp01((speed - 0.69f) / 1.38f);
    const float density = _mobile ? mobileDensity : 1.0f;
    const bool emitNow = continuous && p > 0.0f;
    Vector3 c, h, right, forward;
    HullFrame(GetObject(), Hitbox(), c, h, right, forward);
    // Runs even when nothing is emitted, because points already laid must still drift, age and
    // die.
    TickRibbons(emitNow, dt, speed, s, p, density, pos, c, h, right, forward);
    if (emitNow) EmitSternPlates(dt, speed, p, density, pos, c, h, right, forward);
}

void ShipWake::TickRibbons(bool emitNow, float dt, float speed, float s, float p, float density, Vector3 pos, Vector3 c,
                           Vector3 h, Vector3 right, Vector3 forward) {
    const float sizeK = h.z / BaseHullLength;
    const float angle = bowArmAngle.x + s * (bowArmAngle.y - bowArmAngle.x);
    // Sideways speed that opens the arm at the given angle to the course. With the default angles,
    // s 0.5 gives 13.5 degrees, and speed 5.06 then gives about 1.21 units per second before drag.
    const float k = std::tan(angle * engine::Mathf::Deg2Rad) * speed;
    const ShipAppearanceManager* appearance = Appearance();
    // A positive bow offset from the appearance is used as it is; otherwise it comes from the hull
    // box, 0 + 5.4 * 0.26 = 1.404 for the default hull.
    const float along =
        appearance && appearance->CurrentWakeBowZ() > 0.0f ? appearance->CurrentWakeBowZ() : c.z + h.z * bowOrigin;
    const float side = h.x * bowSpread;
    const float alpha = (bowAlpha.x + s * (bowAlpha.y - bowAlpha.x)) * p;
    const float life = bowLifetime.x + s * (bowLifetime.y - bowLifetime.x);
    // Longer hulls and lower density space the points wider: a hull of 10.8 at density 0.5 gives
    // 0.25 * 2 / 0.5 = 1.
    const float spacing = bowSpacing * sizeK / density;
    const float widthHead = bowWidth.x * sizeK;
    const float widthTail = bowWidth.y * sizeK;
    Vector3 portPoint = pos + right * (c.x - side) + forward * along;
    Vector3 starPoint = pos + right * (c.x + side) + forward * along;
    portPoint.y = 0.0f;
    starPoint.y = 0.0f;
    // Arms placed alike under one parent (as the wake templates make them)
    // share one world-to-local matrix: the same levels give the same product.
    engine::Matrix4x4 shared;
    // Stays null when the arms differ, and each ribbon then works out its own matrix.
    const engine::Matrix4x4* toLocal = nullptr;
    const engine::Object* armL = _ribbonL ? _ribbonL->Arm() : nullptr;
    const engine::Object* armR = _ribbonR ? _ribbonR->Arm() : nullptr;
    if (armL && armR && armL->Parent() == armR->Parent() && SameBits(armL->LocalPosition(), armR->LocalPosition()) &&
        SameBits(armL->LocalRotation(), armR->LocalRotation()) && SameBits(armL->LocalScale(), armR->LocalScale())) {
        shared = engine::WorldToLocalMatrix(*armL);
        toLocal = &shared;
    }
    if (_ribbonL)
        _ribbonL->Tick(emitNow, dt, portPoint, -right * k, spacing, life, bowDrag, widthHead, widthTail, alpha,
                       toLocal);
    if (_ribbonR)
        _ribbonR->Tick(emitNow, dt, starPoint, right * k, spacing, life, bowDrag, widthHead, widthTail, alpha, toLocal);
}

void ShipWake::EmitSternPlates(float dt, float speed, float p, float density, Vector3 pos, Vector3 c, Vector3 h,
                               Vector3 right, Vector3 forward) {
    engine::ParticleSystem* stern = _stern.Get();
    if (!stern) return;
    // Fractions of a plate carry over between ticks, keeping the rate independent of frame length.
    // Speed 9.2, dt 0.02 and density 1 add 2 * 5 * 0.02 = 0.2, about one plate every fifth tick.
    // Density counts as at least 0.6 here.
    _sternAcc += engine::Mathf::Max(speed / 4.6f, 1.0f) * sternRatePerSecond * dt * engine::Mathf::Max(density, 0.6f);
    const int n = static_cast<int>(_sternAcc);
    if (n < 1) return;
    _sternAcc -= static_cast<float>(n);
    const float heading = AlongDeg(forward);
    const float along = c.z - 0.12f * h.z;
    const std::uint8_t a = static_cast<std::uint8_t>(Clamp01(sternAlpha * p) * 255.0f);
    for (int i = 0; i < n; ++i) {
        const float side = c.x + h.x * engine::GlobalRandom::Range(-0.06f, 0.06f);
        Vector3 at = pos + right * side + forward * along;
        at.y = 0.0f;
        _emit.position = at;
        _emit.velocity = Vector3::Zero();
        // Plates scale with the hull's width and length, each varied by up to 10 percent so that
        // repeats don't look alike.
        _emit.startSize3D = Vector3{h.x * sternPlate.x * engine::GlobalRandom::Range(0.9f, 1.1f),
                                    h.z * sternPlate.y * engine::GlobalRandom::Range(0.9f, 1.1f), 1.0f};
        _emit.rotation = heading + engine::GlobalRandom::Range(-8.0f, 8.0f);
        _emit.startLifetime = engine::GlobalRandom::Range(sternLifetime.x, sternLifetime.y);
        _emit.startColor = engine::Color32{255, 255, 255, a};
        stern->Emit(_emit, 1);
    }
}

}  // namespace QELT::World
