/*
 * Adjusts running ship effects to their strength: frost flakes on or off, pillar height from the
 * total buff, plus count from the power level. Child objects found in an instance are cached and
 * checked against the current instance before use.
 */
#include "world/ShipStatusVfx.h"

#include <cmath>

namespace QELT::World {

void ShipFrostVfx::SetDecor(bool on) {
    engine::Object* instance = Instance();
    if (!instance) return;
    // A failed search is not repeated until the instance's children change, which keeps a call in
    // every Tick cheap.
    if ((!_flakes || _flakes->Parent() != instance) &&
        (!_searched || _searchedVersion != instance->ChildrenVersion())) {
        _flakes.Reset();
        if (engine::Object* found = instance->FindChild(DecorChild)) _flakes = found;
        _searched = true;
        _searchedVersion = instance->ChildrenVersion();
    }
    if (engine::Object* flakes = _flakes.Get(); flakes && flakes->ActiveSelf() != on) flakes->SetActive(on);
}

float ShipDamageBuffPillar::K(float percent) {
    // Growth flattens out: K(100) is about 2.58 and K(200) about 3.16, so doubling the buff from
    // 100 to 200 raises the height only from 1 to about 1.23.
    return 1.0f + Rise * (1.0f - std::exp(-percent / Scale));
}

float ShipDamageBuffPillar::HeightFor(float totalPercent) {
    return K(engine::Mathf::Max(totalPercent, 0.0f)) / K(ReferencePercent);
}

void ShipDamageBuffPillar::SetTotalPercent(float totalPercent) {
    const float h = HeightFor(totalPercent);
    if (engine::Mathf::Approximately(h, _height)) return;
    _height = h;
    ApplyTransform();
}

int ShipRepairBurst::PlusesFor(int powerLevel) const {
    // With the defaults, level 2 gives 6 + 3 * 2 = 12; a negative level counts as 0.
    return powerLevel >= 0 ? basePluses + plusesPerLevel * powerLevel : basePluses;
}

void ShipRepairBurst::Play(int powerLevel) {
    ShipAttachedVfx::Play();
    engine::Object* instance = Instance();
    if (!instance) return;
    if (!_plus || _plus->GetObject().Parent() != instance) {
        _plus.Reset();
        if (engine::Object* child = instance->FindChild(PlusChild))
            _plus = child->GetComponent<engine::ParticleSystem>();
    }
    engine::ParticleSystem* plus = _plus.Get();
    if (!plus || plus->Emission().bursts.empty()) return;
    plus->Emission().bursts[0].count = engine::MinMaxCurve(static_cast<float>(PlusesFor(powerLevel)));
}

}  // namespace QELT::World
