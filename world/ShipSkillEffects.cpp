/*
 * Turns reported durations into end times on the scaled game clock, and those into overlay amounts
 * and effect switches. Set and SetIbSpawnBuff store the times, except that a repair burst plays at
 * once. Tick then expires them, switches the effects through SetVfx and hands both amounts to the
 * overlay. When everything is off and zeros have been handed over, Tick returns early; the setters
 * raise ShipStepEpoch so that the ship's step looks at this driver again.
 */
#include "world/ShipSkillEffects.h"

#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "input/settings/SettingsData.h"
#include "input/audio/Sfx.h"
#include "world/ShipStatusOverlay.h"
#include "world/ShipStepEpoch.h"
#include "world/ShipStatusVfx.h"

namespace QELT::World {

using engine::Mathf::Clamp01;
using engine::Mathf::MoveTowards;
using Kind = Network::Packets::ShipEffectKind;

namespace {
constexpr float Forever = std::numeric_limits<float>::infinity();
}

bool ShipSkillEffects::DecorEnabled() {
    return Settings::SettingsData::ExtraVfxEnabled();
}

void ShipSkillEffects::UseParts(ShipStatusOverlay* overlay, ShipFrostVfx* frostVfx, ShipResistVfx* resistVfx,
                                ShipDamageBuffPillar* pillar, ShipRepairBurst* repairBurst) {
    _overlay = overlay;
    _frostVfx = frostVfx;
    _resistVfx = resistVfx;
    _pillar = pillar;
    _repairBurst = repairBurst;
}

void ShipSkillEffects::Awake() {
    if (!_overlay) _overlay = GetComponent<ShipStatusOverlay>();
    if (!_frostVfx) _frostVfx = GetComponent<ShipFrostVfx>();
    if (!_resistVfx) _resistVfx = GetComponent<ShipResistVfx>();
    if (!_pillar) _pillar = GetComponent<ShipDamageBuffPillar>();
    if (!_repairBurst) _repairBurst = GetComponent<ShipRepairBurst>();
    // Forces at least one full Tick after waking, so that the overlay receives the current amounts
    // before the driver can count as settled.
    _overlayCleared = false;
    ShipStepEpoch::Raise();
}

void ShipSkillEffects::Set(Kind kind, std::int32_t remainingMs, std::int32_t strength) {
    ShipStepEpoch::Raise();
    const float now = engine::Time::ScaledTime();
    const float sec = static_cast<float>(remainingMs) / 1000.0f;
    switch (kind) {
    case Kind::Frost:
        if (remainingMs == 0) {
            _frostEndsAt = -1.0f;
            break;
        }
        // The sound marks a fresh frost only: a running or endless one has an end time that is not
        // below now, and a hull still visibly frosted fails the first test.
        if (_frostAmount < 0.05f && _frostEndsAt < now)
            Audio::Sfx::PlayAt(Audio::SfxId::FrostOn, GetObject().Position(), false);
        if (remainingMs < 0) {
            _frostEndsAt = Forever;
        } else {
            // A timed frost never deepens; it thaws from the amount reached so far. With amount 1
            // and 2000 ms, Tick gives 0.75 after half a second.
            _frostThawFrom = engine::Mathf::Max(_frostAmount, 0.001f);
            _frostEndsAt = now + sec;
            _frostThawTotal = sec;
        }
        break;
    case Kind::SlowResist:
        // Unlike frost, a negative time here means off, not endless.
        _resistEndsAt = remainingMs <= 0 ? -1.0f : now + sec;
        break;
    case Kind::Counter:
        _counterEndsAt = remainingMs <= 0 ? -1.0f : now + sec;
        _counterPercent = static_cast<float>(strength);
        break;
    case Kind::RepairBurst:
        if (remainingMs <= 0) break;
        if (ShipRepairBurst* burst = _repairBurst.Get()) burst->Play(strength);
        Audio::Sfx::PlayAt(Audio::SfxId::Repair, GetObject().Position(), false);
        break;
    default:
        break;
    }
}

void ShipSkillEffects::SetIbSpawnBuff(std::int32_t remainingMs) {
    ShipStepEpoch::Raise();
    if (remainingMs < 0)
        _ibSpawnEndsAt = Forever;
    else if (remainingMs == 0)
        _ibSpawnEndsAt = -1.0f;
    else
        _ibSpawnEndsAt = engine::Time::ScaledTime() + static_cast<float>(remainingMs) / 1000.0f;
}

// The flag stores the wish even when the effect is absent, so Play and Stop are called once per
// change and a ship lacking the effect can still settle.
void ShipSkillEffects::SetVfx(ShipAttachedVfx* effect, bool& flag, bool want) {
    if (want == flag) return;
    flag = want;
    if (!effect) return;
    if (want)
        effect->Play();
    else
        effect->Stop();
}

float ShipSkillEffects::DamageBuffPercent() const {
    // The two buffs add up: the spawn buff with a counter of 25 gives 125. Only the sign of each
    // end time is tested, so a buff that has run out still counts until Tick resets it to -1.
    return (_ibSpawnEndsAt >= 0.0f ? IbSpawnPercent : 0.0f) + (_counterEndsAt >= 0.0f ? _counterPercent : 0.0f);
}

bool ShipSkillEffects::Settled() const {
    return _frostEndsAt < 0.0f && _resistEndsAt < 0.0f && _ibSpawnEndsAt < 0.0f && _counterEndsAt < 0.0f &&
           _frostAmount == 0.0f && _goldAmount == 0.0f && !_frostVfxOn && !_resistVfxOn && !_pillarOn &&
           _overlayCleared;
}

void ShipSkillEffects::Tick(float dt) {
    // Settled, a step of dt >= 0 keeps both amounts at 0 and every switch off,
    // and the overlay draws nothing at 0.
    if (skipWhenSettled && dt >= 0.0f && Settled()) return;
    // A step back in time may stir even a settled driver.
    if (dt < 0.0f) ShipStepEpoch::Raise();
    const float now = engine::Time::ScaledTime();
    bool wantFrost;
    // Infinity never satisfies now >= end, so an endless frost falls through to the next branch.
    if (_frostEndsAt >= 0.0f && now >= _frostEndsAt) {
        _frostEndsAt = -1.0f;
        wantFrost = false;
        _frostAmount = MoveTowards(_frostAmount, 0.0f, dt / FrostCutSec);
    } else if (_frostEndsAt == Forever) {
        wantFrost = true;
        _frostAmount = MoveTowards(_frostAmount, 1.0f, dt / FrostFadeInSec);
    } else if (_frostEndsAt >= 0.0f) {
        wantFrost = true;
        // The amount follows the clock, not dt: from 0.8 with a total of 2 s and 0.5 s left it is
        // 0.2. The lower bound on the total avoids a division by zero.
        _frostAmount = _frostThawFrom * Clamp01((_frostEndsAt - now) / engine::Mathf::Max(_frostThawTotal, 0.001f));
    } else {
        wantFrost = false;
        _frostAmount = MoveTowards(_frostAmount, 0.0f, dt / FrostCutSec);
    }
    SetVfx(_frostVfx.Get(), _frostVfxOn, wantFrost);
    if (ShipFrostVfx* frost = _frostVfx.Get(); frost && _frostVfxOn) frost->SetDecor(DecorEnabled());

    bool active;
    float target;
    if (_resistEndsAt >= 0.0f && now >= _resistEndsAt) {
        _resistEndsAt = -1.0f;
        active = false;
        target = 0.0f;
    } else {
        active = _resistEndsAt >= 0.0f;
        // Gold is held at 1 until the last second and then equals the seconds left, such as 0.4 at
        // 0.4 s before the end.
        target = active ? Clamp01((_resistEndsAt - now) / GoldFadeOutSec) : 0.0f;
    }
    // Only the rise is eased; a falling target is taken at once because it is already a ramp, or
    // an effect that was cut off.
    _goldAmount = target <= _goldAmount ? target : MoveTowards(_goldAmount, target, dt / GoldFadeInSec);
    // The preference switches the whole resist effect, whereas for frost it only governs the
    // decor.
    SetVfx(_resistVfx.Get(), _resistVfxOn, active && DecorEnabled());

    if (_ibSpawnEndsAt >= 0.0f && now >= _ibSpawnEndsAt) _ibSpawnEndsAt = -1.0f;
    if (_counterEndsAt >= 0.0f && now >= _counterEndsAt) _counterEndsAt = -1.0f;
    const float total = DamageBuffPercent();
    // The height is set before the switch, so the pillar starts at its proper size. At a total of
    // 0 it keeps its last height while stopping.
    if (ShipDamageBuffPillar* pillar = _pillar.Get(); pillar && total > 0.0f) pillar->SetTotalPercent(total);
    SetVfx(_pillar.Get(), _pillarOn, total > 0.0f);

    if (ShipStatusOverlay* overlay = _overlay.Get()) {
        // Zeros are passed on as well, or the overlay would keep the last tint.
        overlay->Frost = _frostAmount;
        overlay->Gold = _goldAmount;
        overlay->Tick();
    }
    // Set even without an overlay, since otherwise such a ship would never settle.
    _overlayCleared = _frostAmount == 0.0f && _goldAmount == 0.0f;
}

void ShipSkillEffects::StopAll() {
    _frostAmount = 0.0f;
    _goldAmount = 0.0f;
    _frostEndsAt = _resistEndsAt = _ibSpawnEndsAt = _counterEndsAt = -1.0f;
    // The flags are reset directly because SetVfx would call Stop, while here each effect is
    // stopped and cleared. Everything Settled tests is then at rest, so the next Tick can be
    // skipped.
    _frostVfxOn = _resistVfxOn = _pillarOn = false;
    if (ShipFrostVfx* v = _frostVfx.Get()) v->StopAndClear();
    if (ShipResistVfx* v = _resistVfx.Get()) v->StopAndClear();
    if (ShipDamageBuffPillar* v = _pillar.Get()) v->StopAndClear();
    if (ShipRepairBurst* v = _repairBurst.Get()) v->StopAndClear();
    if (ShipStatusOverlay* overlay = _overlay.Get()) overlay->Clear();
    _overlayCleared = true;
}

// The overlay needs no call, as it reads the renderers' matrices at each draw.
void ShipSkillEffects::OnTeleported() {
    if (ShipFrostVfx* v = _frostVfx.Get()) v->OnTeleported();
    if (ShipResistVfx* v = _resistVfx.Get()) v->OnTeleported();
    if (ShipDamageBuffPillar* v = _pillar.Get()) v->OnTeleported();
    if (ShipRepairBurst* v = _repairBurst.Get()) v->OnTeleported();
}

}  // namespace QELT::World
