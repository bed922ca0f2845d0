#pragma once
// The per-ship driver of the status effects the server reports and of the
// island-battle spawn buff: one end time per effect (-1 off, +infinity until
// cleared, else the game time it ends), the eased frost and gold amounts of
// the hull overlay, and the switching of the frost, slow-resist and
// damage-pillar effects. Purely visual: nothing here changes a game value.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "protocol/AbilityPackets.h"

namespace QELT::World {

class ShipAttachedVfx;
class ShipDamageBuffPillar;
class ShipFrostVfx;
class ShipRepairBurst;
class ShipResistVfx;
class ShipStatusOverlay;

class ShipSkillEffects : public engine::Component {
public:
    static constexpr float FrostFadeInSec = 0.35f;
    static constexpr float FrostCutSec = 0.25f;
    static constexpr float GoldFadeInSec = 0.2f;
    static constexpr float GoldFadeOutSec = 1.0f;
    static constexpr float IbSpawnPercent = 100.0f;

    std::string_view TypeName() const override { return "ShipSkillEffects"; }

    // The extra-effects preference.
    static bool DecorEnabled();

    void Set(Network::Packets::ShipEffectKind kind, std::int32_t remainingMs, std::int32_t strength);
    void SetIbSpawnBuff(std::int32_t remainingMs);
    void Tick(float dt);
    void StopAll();
    void OnTeleported();

    float DamageBuffPercent() const;
    float FrostAmount() const { return _frostAmount; }
    float GoldAmount() const { return _goldAmount; }
    bool FrostVfxOn() const { return _frostVfxOn; }
    bool ResistVfxOn() const { return _resistVfxOn; }
    bool PillarOn() const { return _pillarOn; }
    float FrostThawFrom() const { return _frostThawFrom; }

    // Off makes every Tick take the full path, for comparing the two.
    bool skipWhenSettled = true;
    // Settled with skipping on: a Tick of dt >= 0 changes nothing until the
    // next Set, SetIbSpawnBuff or Awake (each raises the ShipStepEpoch).
    bool SkipsTicks() const { return skipWhenSettled && Settled(); }

    // The overlay and the effects this driver switches, handed over by the
    // builder that has just added them as the object's only ones: Awake looks
    // up only the ones not given (or gone since).
    void UseParts(ShipStatusOverlay* overlay, ShipFrostVfx* frostVfx, ShipResistVfx* resistVfx,
                  ShipDamageBuffPillar* pillar, ShipRepairBurst* repairBurst);

    void Awake() override;

private:
    // Nothing active and nothing left to ease, switch or clear: a full Tick
    // would change nothing.
    bool Settled() const;

    static void SetVfx(ShipAttachedVfx* effect, bool& flag, bool want);

    engine::Ref<ShipStatusOverlay> _overlay;
    engine::Ref<ShipFrostVfx> _frostVfx;
    engine::Ref<ShipResistVfx> _resistVfx;
    engine::Ref<ShipDamageBuffPillar> _pillar;
    engine::Ref<ShipRepairBurst> _repairBurst;
    float _frostEndsAt = -1.0f;
    float _frostThawTotal = 0.0f;
    float _frostThawFrom = 0.0f;
    float _frostAmount = 0.0f;
    bool _frostVfxOn = false;
    float _resistEndsAt = -1.0f;
    float _goldAmount = 0.0f;
    bool _resistVfxOn = false;
    float _ibSpawnEndsAt = -1.0f;
    float _counterEndsAt = -1.0f;
    float _counterPercent = 0.0f;
    bool _pillarOn = false;
    // The overlay last got 0 for both amounts (it has no other writer).
    bool _overlayCleared = false;
};

}  // namespace QELT::World
