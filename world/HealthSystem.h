#pragma once
// The ship's hit points as the server last reported them, with the change
// event for nameplates and HUD bars, and the regeneration settings and timing
// the own ship uses to ask the server for repairs. Game time (scaled seconds).
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"

namespace QELT::World {

class HealthSystem : public engine::Component {
public:
    std::string_view TypeName() const override { return "HealthSystem"; }

    // (current, maximum), after every server update or heal.
    engine::Event<std::int32_t, std::int32_t> OnHPChanged;
    // After every server update that leaves 0 or less (also when already at 0).
    engine::Event<> OnDeath;

    // Current = maximum = maxHP; raises nothing.
    void Initialize(std::int32_t maxHP);
    // Current clamped to 0 .. maxHP; raises OnHPChanged, then OnDeath when at 0.
    void SetHPFromServer(std::int32_t maxHP, std::int32_t currentHP);
    // As SetHPFromServer without OnDeath.
    void ApplyServerHeal(std::int32_t newHP, std::int32_t newMaxHP);
    void NotifyDamageReceived();
    // The regeneration delay runs again from a respawn.
    void NotifyRespawned();
    // Only values above 0 replace the stored ones.
    void SetRegenDataFromServer(float amount, float interval, float delay);
    void SetRegenEnabled(bool enabled) { _isRegenEnabled = enabled; }

    std::int32_t CurrentHP() const { return _currentHP; }
    std::int32_t MaxHP() const { return _maxHP; }
    bool IsDead() const { return _currentHP <= 0; }
    // How many hit-point reports of the server arrived (set or heal), so that
    // older news held elsewhere can tell that it has been overtaken.
    std::uint32_t ServerReports() const { return _serverReports; }
    // 0 when the maximum is 0 or less.
    float HPPercentage() const {
        return _maxHP <= 0 ? 0.0f : static_cast<float>(_currentHP) / static_cast<float>(_maxHP);
    }
    bool IsRegenEnabled() const { return _isRegenEnabled; }
    float RegenAmount() const { return _regenAmount; }
    float RegenInterval() const { return _regenInterval; }
    float RegenDelay() const { return _regenDelay; }
    float LastDamageTime() const { return _lastDamageTime; }

private:
    std::int32_t _currentHP = 0;
    std::int32_t _maxHP = 0;
    std::uint32_t _serverReports = 0;
    bool _isRegenEnabled = true;
    float _regenAmount = 500.0f;
    float _regenInterval = 5.0f;
    float _regenDelay = 8.0f;
    float _lastDamageTime = -999.0f;
};

}  // namespace QELT::World
