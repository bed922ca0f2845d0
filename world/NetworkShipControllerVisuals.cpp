// The visuals that ride on a ship, driven from its per-frame step: bobbing
// (with the user's setting), the status effects, and the wake while the ship
// moves with extra effects on.
#include "input/SettingsData.h"
#include "world/NetworkShipController.h"
#include "world/ShipBobbing.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipWake.h"

namespace QELT::World {

void NetworkShipController::SetIbSpawnBuff(std::int32_t remainingMs) {
    _ibSpawnBuffMs = remainingMs;
    if (ShipSkillEffects* effects = SkillEffects()) effects->SetIbSpawnBuff(remainingMs);
}

void NetworkShipController::TickVisuals(float dt) {
    if (ShipBobbing* bobbing = Bobbing()) {
        const bool apply = Input::SettingsData::ShipBobbingEnabled();
        bobbing->Tick(dt, _visualSpeed, apply);
        if (apply) {
            _bobbingReset = false;
        } else if (!_bobbingReset) {
            bobbing->ResetToBase();
            _bobbingReset = true;
        }
    }
    if (ShipSkillEffects* effects = SkillEffects()) effects->Tick(dt);
    if (ShipWake* wake = Wake()) {
        const bool wanted = IsMoving() && Input::SettingsData::ExtraVfxEnabled();
        if (wanted != _wakeOn) {
            _wakeOn = wanted;
            if (wanted)
                wake->Play();
            else
                wake->Stop();
        }
        wake->Tick(dt, _visualSpeed, _wakeOn);
    }
}

void NetworkShipController::OnTeleportedVisuals() {
    if (ShipSkillEffects* effects = SkillEffects()) effects->OnTeleported();
    if (ShipWake* wake = Wake()) wake->OnTeleported();
}

}  // namespace QELT::World
