#pragma once
// The coins that fly from a depositing ship into the bank's vault, and the
// vault dial that they light up.
//
// BankDepositView is one flight, made from the bank's coin-flight template and
// destroyed when done: its coins are the particles of one particle system,
// launched one after another from a disc above the ship along raised
// quadratic Bézier arcs to the target, weaving sideways; each coin that lands
// calls the flight's callback with the number of coins of the flight. No
// object is made per coin and a frame allocates nothing.
//
// BankDialSpin is the vault dial on the bank station: rings that turn step by
// step in a loop and flash as they land and when a sequence completes, and a
// core and glow renderers that swell with the deposit glow fed by CoinArrived.
//
// Both run on the scaled game clock (engine::Time::ScaledTime).
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace QELT::Effects {

class BankDepositView : public engine::Component {
public:
    using CoinArrived = std::function<void(std::int32_t total)>;

    std::string_view TypeName() const override { return "BankDepositView"; }

    // --- settings (the template's) ---
    engine::Ref<engine::ParticleSystem> coins;
    std::int32_t coinCount = 15;
    std::int32_t mobileCoinCount = 9;
    float launchSpread = 0.68f;
    engine::Vector2 flightTime{1.05f, 1.43f};
    float shipHeight = 1.2f;
    float shipSpread = 0.9f;
    float arcHeight = 3.0f;
    float coinSize = 0.55f;

    struct Coin {
        float launch = 0.0f;  // game-clock seconds
        float flight = 1.0f;  // seconds
        float side = 0.0f;    // signed weave amplitude
        engine::Vector3 offset{};
        bool arrived = false;
    };

    // Nothing without template, ship or target, or while extra effects are off;
    // otherwise makes the flight from the template and begins it. Returns the flight (or nullptr).
    static BankDepositView* Play(const std::shared_ptr<const engine::Template>& coinTemplate, engine::Object* ship,
                                 engine::Object* target, CoinArrived onCoinArrived);

    void LateUpdate() override;

    const std::vector<Coin>& Coins() const { return _coins; }
    // Game-clock time at which the flight destroys itself.
    float EndTime() const { return _end; }

private:
    void Begin(engine::Object* ship, engine::Object* target);
    void Track();
    void Step();

    std::vector<Coin> _coins;
    std::vector<engine::Particle> _particles;
    engine::Ref<engine::Object> _ship;
    engine::Ref<engine::Object> _target;
    engine::Vector3 _shipPos{};
    engine::Vector3 _targetPos{};
    float _end = 0.0f;
    CoinArrived _onCoinArrived;
};

class BankDialSpin : public engine::Component {
public:
    struct Ring {
        engine::Ref<engine::SpriteRenderer> sprite;
        std::vector<float> steps;  // degrees turned in each step of the sequence
    };

    // The shader property that the glow renderers' brightness is written to.
    static int BrightnessId();

    std::string_view TypeName() const override { return "BankDialSpin"; }

    // --- settings (the template's) ---
    std::vector<Ring> rings;
    float stepSeconds = 0.55f;
    float ringStagger = 0.22f;
    float pauseSeconds = 0.9f;
    float openPauseSeconds = 2.2f;
    float baseAlpha = 0.55f;
    float flashSeconds = 0.35f;
    engine::Ref<engine::Object> core;
    std::vector<engine::Ref<engine::Renderer>> glowRenderers;
    float openGlow = 0.3f;
    float depositBrightness = 1.8f;
    float depositScale = 0.3f;
    float fullGlowAt = 0.65f;
    float depositFadeSeconds = 1.5f;

    // One coin of a flight of total coins has landed.
    void CoinArrived(std::int32_t total);
    // The deposit glow faded to a game-clock time.
    float CurrentDepositGlow(float now) const;

    // The glow level the last frame applied (deposit or sequence flash, whichever is larger).
    float AppliedGlow() const { return _applied; }
    std::int32_t CurrentStep() const { return _step; }
    // Game-clock time of the last sequence-complete flash; -10 before the first.
    float OpenAt() const { return _openAt; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    float Flash(float since) const;

    std::vector<engine::Quaternion> _lie;
    std::vector<float> _flashAt;
    float _cycleStart = 0.0f;
    float _openAt = -10.0f;
    std::int32_t _step = 0;
    std::int32_t _steps = 0;
    engine::Vector3 _coreScale{1.0f, 1.0f, 1.0f};
    std::vector<float> _baseBrightness;
    engine::MaterialPropertyBlock _block;
    float _glow = 0.0f;
    float _lastCoinAt = -10.0f;
    float _applied = 0.0f;
};

}  // namespace QELT::Effects
