#pragma once
// The server-confirmed speed boost of a ship: whether it runs, its multiplier,
// duration and cooldown, and the short window during which a boost request
// awaits confirmation. Game time (scaled seconds).
//
// idle -> requested (MarkPendingSent; CanActivate false for 0.5 s) -> active
// (ApplyServerConfirmed; the cooldown starts) -> idle at the end time or on Cancel.
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace QELT::World {

class SpeedBoostSystem : public engine::Component {
public:
    static constexpr float PendingTimeoutSec = 0.5f;

    std::string_view TypeName() const override { return "SpeedBoostSystem"; }

    engine::Event<float> OnBoostActivated;
    engine::Event<> OnBoostDeactivated;

    // Only values above 0 replace the stored ones.
    void SetDataFromServer(float multiplier, float duration, float cooldown);
    // Above 0: the cooldown is seeded so that CooldownLeft reads remainingSeconds.
    void InitializeCooldown(float remainingSeconds);
    bool CanActivate(bool isDead) const;
    void MarkPendingSent();
    // Starts (or extends) a boost; ignored for a multiplier or duration of 0 or less.
    void ApplyServerConfirmed(float multiplier, float duration);
    // After a reconnect: runs what is left of a boost judged from the cooldown left.
    void RestoreActiveFromCooldown(float cooldownRemainingSec);
    // Ends a running boost; the cooldown keeps running.
    void Cancel();

    bool IsActive() const { return _isActive; }
    float Multiplier() const { return _multiplier; }
    float Duration() const { return _duration; }
    float Cooldown() const { return _cooldown; }
    float CooldownLeft() const;
    float TimeLeft() const;

private:
    void StartEndRoutine();
    engine::Routine EndOfBoost();

    float _multiplier = 1.5f;
    float _duration = 5.0f;
    float _cooldown = 20.0f;
    bool _isActive = false;
    float _endTime = 0.0f;
    float _confirmedActivationTime = -999.0f;
    float _pendingSentAt = -999.0f;
    engine::RoutineHandle _boostCoroutine;
};

}  // namespace QELT::World
