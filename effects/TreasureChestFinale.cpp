/*
 * Drives the finale of the chest copy it sits on, deriving the lid angle, glow and sinking each
 * frame from the scaled time since Start. Init must come first, as it supplies the lid, gold,
 * coins and targets. Start then records the pose that the sinking is measured from, and Update
 * does nothing until that has happened.
 */
#include "effects/TreasureChestFinale.h"

#include <algorithm>

#include "effects/BankDepositView.h"
#include "effects/TransientFx.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Shader.h"
#include "world/NetworkShipController.h"

namespace QELT::VFX::Treasure {

using engine::Vector3;

int TreasureChestFinale::EmissionId() {
    static const int id = engine::Shader::PropertyToID("_EmissionColor");
    return id;
}

// Runs from 0 at x = 0 to 1 at x = 1 but overshoots to about 1.1 near x = 0.58, so the lid swings
// to about 121 degrees and settles back to 110.
float TreasureChestFinale::EaseOutBack(float x) {
    const float d = x - 1.0f;
    return 1.0f + 2.70158f * d * d * d + 1.70158f * d * d;
}

void TreasureChestFinale::Init(engine::Object* lid, engine::Quaternion lidRest, engine::Renderer* gold, int goldIndex,
                               engine::Vector4 baseGlow, std::shared_ptr<const engine::Template> coins,
                               const std::vector<World::NetworkShipController*>& rewarded) {
    _lid = lid;
    _lidRest = lidRest;
    _gold = gold;
    _goldIndex = goldIndex;
    _baseGlow = baseGlow;
    _coins = std::move(coins);
    _targets.clear();
    for (World::NetworkShipController* ship : rewarded)
        if (ship && !ship->IsDestroyed()) _targets.emplace_back(&ship->GetObject());
}

void TreasureChestFinale::Start() {
    _mpb.Clear();
    _start = engine::Time::ScaledTime();
    _startPos = GetObject().Position();
    _startRot = GetObject().Rotation();
    _started = true;
}

void TreasureChestFinale::ApplyGlow(float k) {
    _applied = k;
    if (engine::Renderer* gold = _gold.Get())
        Effects::ScaleVectorProperty(*gold, _goldIndex, _mpb, EmissionId(), _baseGlow, k);
}

void TreasureChestFinale::Update() {
    if (!_started) return;
    const float t = engine::Time::ScaledTime() - _start;
    if (t >= TotalSeconds) {
        engine::Destroy(&GetObject());
        return;
    }
    const float o = std::clamp(t / OpenSeconds, 0.0f, 1.0f);
    if (engine::Object* lid = _lid.Get())
        lid->SetLocalRotation(_lidRest * engine::Quaternion::AngleAxis(-OpenAngle * EaseOutBack(o), Vector3::Right()));
    if (!_coinsLaunched && t >= CoinsDelay) {
        _coinsLaunched = true;
        engine::Object* source = _gold.Get() ? &_gold.Get()->GetObject() : &GetObject();
        for (const auto& target : _targets)
            Effects::BankDepositView::Play(_coins, source, target.Get(), {});
    }
    // Rises from 1 to 7 while the lid opens, then drops to 3 over 0.6 s: at t = 0.65 it is 7 - 4 *
    // 0.5 = 5.
    float k = t < OpenSeconds ? 1.0f + (GlowPeak - 1.0f) * o
                              : GlowPeak - (GlowPeak - GlowHold) * std::clamp((t - OpenSeconds) / 0.6f, 0.0f, 1.0f);
    if (t > SinkDelay) {
        const float s = std::clamp((t - SinkDelay) / SinkSeconds, 0.0f, 1.0f);
        // Squaring s makes the chest start down slowly. The offset is taken from the recorded
        // pose, so nothing accumulates: at t = 3.2, s is 0.5 and the chest is 0.875 lower, rolled
        // by 3.5 degrees.
        GetObject().SetPositionAndRotation(
            _startPos + Vector3{0.0f, -SinkDepth * s * s, 0.0f},
            _startRot * engine::Quaternion::AngleAxis(SinkRoll * s * s, Vector3::Forward()));
        k *= 1.0f - s;
    }
    ApplyGlow(k);
}

}  // namespace QELT::VFX::Treasure
