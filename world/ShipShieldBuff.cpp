/*
 * Keeps a ring object with a pool of shards and shows as many as the last push asks for.
 * SetShieldCount clamps the numbers and then either toggles existing shards or goes through
 * Rebuild, which creates the ring and missing shards on demand. Update advances one orbit angle,
 * and PositionShards derives all the shard places from it. A slot index means the same shard in
 * _shards and _shardSystems, so both lists must change together.
 */
#include "world/ShipShieldBuff.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipAttachedVfx.h"

namespace QELT::World {

void ShipShieldBuff::Awake() {
    if (!appearanceManager) appearanceManager = GetComponent<ShipAppearanceManager>();
    _hitbox = GetComponent<engine::BoxCollider>();
}

engine::Object* ShipShieldBuff::Shard(int i) const {
    // Gives null for an index out of range as well as for an empty slot, which lets the callers
    // skip both with one test.
    return i >= 0 && static_cast<size_t>(i) < _shards.size() ? _shards[static_cast<size_t>(i)].Get() : nullptr;
}

void ShipShieldBuff::SetShieldCount(int required, int missing, bool shieldMode) {
    _required = required;
    _missing = missing;
    ++_pushes;
    _hard = shieldMode;
    // With maxShards 5, a push of 3 required and 2 missing gives 3 slots with 2 lit. A push of 8
    // and 7 gives 5 and 5.
    const int slots = engine::Mathf::Clamp(required, 0, std::max(maxShards, 0));
    const int visible = engine::Mathf::Clamp(missing, 0, slots);
    if (slots <= 1) {
        _visible = 0;
        // A ship that needs one attacker or none shows no shards. The test keeps such a push from
        // creating a ring that was never needed; with slots in use, Rebuild hides them all.
        if (_slots != 0) {
            _slots = 0;
            Rebuild();
        }
        return;
    }
    // The two modes can use different templates, so a change of mode discards the shards and lets
    // Rebuild create new ones. _hard is already set by then, because both methods read it.
    if (shieldMode != _builtHard) {
        DestroyShards();
    } else if (slots == _slots) {
        _visible = visible;
        for (int i = 0; i < _slots; ++i) SetShardOn(i, i < _visible);
        return;
    }
    _slots = slots;
    Rebuild();
    _visible = visible;
    for (int i = 0; i < _slots; ++i) SetShardOn(i, i < _visible);
}

void ShipShieldBuff::EnsureRing() {
    if (_ring) return;
    engine::Object* ring = engine::Object::Create("ShieldRing", &GetObject());
    _ring = ring;
    WakeUpdates();
    // The lists get their size here, once per ring, so raising maxShards later adds no room to an
    // existing ring.
    const size_t n = static_cast<size_t>(maxShards < 2 ? 1 : maxShards);
    _shards.assign(n, {});
    _shardSystems.assign(n, {});
    // The flag prevents a second subscription if the ring has to be made again.
    if (ShipAppearanceManager* appearance = appearanceManager.Get(); appearance && !_subscribed) {
        _scaleToken = appearance->OnModelScaleChanged.Subscribe([this](float) { Anchor(); });
        _subscribedTo = appearance;
        _subscribed = true;
    }
    Anchor();
}

void ShipShieldBuff::Anchor() {
    const ShipAppearanceManager* appearance = appearanceManager.Get();
    ShipVfxAnchor::Apply(_ring.Get(), _hitbox.Get(), appearance ? appearance->CurrentModelScale() : 1.0f, false);
}

void ShipShieldBuff::Rebuild() {
    EnsureRing();
    for (size_t i = 0; i < _shards.size(); ++i) {
        // Surplus shards are hidden but kept, so going from 4 slots to 2 and back creates nothing
        // new.
        if (static_cast<int>(i) >= _slots) {
            HideNow(static_cast<int>(i));
            continue;
        }
        if (_shards[i]) continue;
        if (!shardPrefab) {
            engine::Log::Warning("[ShipShieldBuff] Brak przypisanego shardPrefab na " + GetObject().Name());
            return;
        }
        _builtHard = _hard;
        // Shield mode without a template of its own falls back to the normal one.
        const auto& prefab = _hard && shardPrefabHard ? shardPrefabHard : shardPrefab;
        engine::Object* shard = engine::Instantiate(*prefab, _ring.Get());
        _shards[i] = shard;
        _shardSystems[i].clear();
        for (engine::ParticleSystem* ps : shard->GetComponentsInChildren<engine::ParticleSystem>(true))
            _shardSystems[i].emplace_back(ps);
        // Shards start inactive because SetShardOn takes an active shard as already lit and would
        // not play its particles.
        shard->SetActive(false);
    }
    PositionShards();
}

void ShipShieldBuff::DestroyShards() {
    _builtHard = _hard;
    for (size_t i = 0; i < _shards.size(); ++i) {
        if (engine::Object* shard = _shards[i].Get()) engine::Destroy(shard);
        // The slot is emptied at once, since Rebuild fills just the slots without a shard.
        _shards[i].Reset();
        _shardSystems[i].clear();
    }
}

void ShipShieldBuff::SetShardOn(int i, bool on) {
    engine::Object* shard = Shard(i);
    if (!shard) return;
    if (!on) {
        HideNow(i);
        return;
    }
    // A repeated push leaves a lit shard's particles running instead of restarting them.
    if (shard->ActiveSelf()) return;
    shard->SetActive(true);
    for (const auto& ps : _shardSystems[static_cast<size_t>(i)]) {
        if (!ps) continue;
        ps->Clear(true);
        ps->Play(true);
    }
}

void ShipShieldBuff::HideNow(int i) {
    engine::Object* shard = Shard(i);
    if (!shard) return;
    for (const auto& ps : _shardSystems[static_cast<size_t>(i)]) {
        if (ps) ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    }
    shard->SetActive(false);
}

// Camera facing takes the camera's yaw alone and gives all shards the same rotation. The other
// modes turn by the shard's orbit angle, with Inward adding half a turn, and tilt by the pitch.
engine::Quaternion ShipShieldBuff::ShardRotation(float thetaDeg) const {
    switch (shardFacing) {
    case ShardFacing::Camera: {
        const engine::Camera* cam = engine::Camera::Main();
        return cam ? engine::Quaternion::AngleAxis(cam->GetObject().EulerAngles().y, engine::Vector3::Up())
                   : engine::Quaternion::Identity();
    }
    case ShardFacing::Inward:
        thetaDeg += 180.0f;
        [[fallthrough]];
    case ShardFacing::Outward:
    default:
        return engine::Quaternion::AngleAxis(thetaDeg, engine::Vector3::Up()) *
               engine::Quaternion::AngleAxis(-shardPitchDeg, engine::Vector3::Right());
    }
}

void ShipShieldBuff::PositionShards() {
    engine::Object* ring = _ring.Get();
    if (!ring) return;
    // The ring is reset to the world axes because the ship may have turned it. Local shard angles
    // then equal world angles, which the camera yaw relies on.
    ring->SetRotation(engine::Quaternion::Identity());
    for (int i = 0; i < _slots; ++i) {
        engine::Object* shard = Shard(i);
        if (!shard) continue;
        // Spacing uses the slot count and not the lit count, so hidden shards leave gaps and the
        // lit ones keep their places. Four slots at an orbit of 10 stand at 10, 100, 190 and 280
        // degrees.
        const float theta = _orbitDeg + static_cast<float>(i) * 360.0f / static_cast<float>(_slots);
        const float rad = theta * engine::Mathf::Deg2Rad;
        shard->SetLocalPosition({std::sin(rad) * radius, 0.0f, std::cos(rad) * radius});
        shard->SetLocalScale({shardScale, shardScale, shardScale});
        shard->SetLocalRotation(ShardRotation(theta));
    }
}

void ShipShieldBuff::Update() {
    if (!_ring) {
        SleepUpdates();  // until EnsureRing makes one
        return;
    }
    _orbitDeg = engine::Mathf::Repeat(_orbitDeg + rotationSpeedDeg * engine::Time::DeltaTime(), 360.0f);
    PositionShards();
}

void ShipShieldBuff::OnDestroy() {
    if (_subscribed) {
        // Unsubscribes from the manager that was actually subscribed to, as the public
        // appearanceManager may have been reassigned since. The handler captures this component
        // and must not outlive it.
        if (ShipAppearanceManager* appearance = _subscribedTo.Get())
            appearance->OnModelScaleChanged.Unsubscribe(_scaleToken);
    }
    _subscribed = false;
}

}  // namespace QELT::World
