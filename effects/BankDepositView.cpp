/*
 * Draws a bank deposit as two effects: coins that fly in an arc from a ship to a target, and a
 * dial whose rings turn in steps while its core and glow brighten. Play() starts a flight; Begin()
 * fixes launch, duration and spread per coin, and LateUpdate() then rewrites the particles of one
 * system until the end time destroys the object. A landing calls the callback with the flight's
 * coin count, the value BankDialSpin::CoinArrived() takes to raise the glow. Both effects measure
 * scaled time.
 */
#include "effects/BankDepositView.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "input/mobile/PlatformHud.h"
#include "input/settings/SettingsData.h"

namespace QELT::Effects {
namespace {

constexpr float Pi = 3.14159265358979f;
// Turning each coin by this angle from the one before keeps the start points from lining up in
// spokes.
constexpr float GoldenAngleDegrees = 137.5f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// --- the coin flight ---

BankDepositView* BankDepositView::Play(const std::shared_ptr<const engine::Template>& coinTemplate,
                                       engine::Object* ship, engine::Object* target, CoinArrived onCoinArrived) {
    // On null no flight exists and the callback is never called, so a caller must not wait for it.
    if (!coinTemplate || !ship || !target || !Settings::SettingsData::ExtraVfxEnabled()) return nullptr;
    engine::Object* view = engine::Instantiate(*coinTemplate, ship->Position(), engine::Quaternion::Identity());
    if (!view) return nullptr;
    view->SetName(coinTemplate->name);
    auto* flight = view->GetComponent<BankDepositView>();
    if (!flight) flight = view->AddComponent<BankDepositView>();
    flight->_onCoinArrived = std::move(onCoinArrived);
    flight->Begin(ship, target);
    return flight;
}

void BankDepositView::Begin(engine::Object* ship, engine::Object* target) {
    _ship = ship;
    _target = target;
    _shipPos = ship->Position();
    _targetPos = target->Position();
    // A negative setting becomes zero coins; the loop and its division by n are then skipped and
    // Step() returns early.
    const std::int32_t n = std::max(0, Mobile::PlatformHud::IsMobile() ? mobileCoinCount : coinCount);
    _coins.assign(static_cast<std::size_t>(n), Coin{});
    _particles.assign(static_cast<std::size_t>(n), engine::Particle{});
    const float now = engine::Time::ScaledTime();
    // Dividing by n - 1 puts the last launch at the full spread: five coins start at 0, 1/4, 1/2,
    // 3/4 and 1 of it.
    const float m = n >= 3 ? static_cast<float>(n - 1) : 1.0f;
    const float f0 = flightTime.x, f1 = flightTime.y;
    for (std::int32_t i = 0; i < n; ++i) {
        Coin& c = _coins[static_cast<std::size_t>(i)];
        c.launch = now + launchSpread * static_cast<float>(i) / m;
        c.flight = f0 + (f1 - f0) * engine::GlobalRandom::Value();
        // Odd coins swing to the other side, and the least amount of 0.4 keeps any from flying
        // straight.
        c.side = engine::GlobalRandom::Range(0.4f, 1.0f) * (i % 2 == 1 ? -1.0f : 1.0f);
        const float angle = static_cast<float>(i) * GoldenAngleDegrees * Pi / 180.0f;
        // The square root spreads the coins evenly over the disc's area instead of crowding the
        // centre. With four coins the radii run from about 0.35 to 0.94 of shipSpread.
        const float radius = std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(n)) * shipSpread;
        c.offset = {std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
        c.arrived = false;
    }
    _end = now + launchSpread + f1 + 0.8f;
    if (engine::ParticleSystem* system = coins.Get()) {
        engine::EmitParams emit;
        emit.position = _shipPos;
        // Particles start at size zero and stay unseen until Step() sizes them. Their lifetime
        // passes _end by a second, so none runs out during the flight and particle i stays with
        // coin i.
        emit.startSize = 0.0f;
        emit.startLifetime = (_end - now) + 1.0f;
        emit.velocity = engine::Vector3{};
        emit.applyShapeToPosition = false;
        system->Emit(emit, n);
    }
    Step();
}

void BankDepositView::LateUpdate() {
    if (engine::Time::ScaledTime() > _end) {
        engine::Destroy(&GetObject());
        return;
    }
    Step();
}

// A ship that is gone or inactive leaves its last position in use, so coins under way still finish
// their arc.
void BankDepositView::Track() {
    if (engine::Object* ship = _ship.Get(); ship && ship->ActiveInHierarchy()) _shipPos = ship->Position();
    if (engine::Object* target = _target.Get()) _targetPos = target->Position();
}

void BankDepositView::Step() {
    engine::ParticleSystem* system = coins.Get();
    if (!system || _coins.empty()) return;
    Track();
    const int live = system->GetParticles(_particles);
    const float dx = _targetPos.x - _shipPos.x, dz = _targetPos.z - _shipPos.z;
    engine::Vector3 across{1.0f, 0.0f, 0.0f};
    // With ship and target at almost the same spot the division by length would fail, so the
    // sideways direction stays at its default.
    if (dx * dx + dz * dz > 0.0001f) {
        const float length = std::sqrt(dx * dx + dz * dz);
        // up x (dx, 0, dz) / length
        across = {dz / length, 0.0f, -dx / length};
    }
    const float now = engine::Time::ScaledTime();
    const std::int32_t n = static_cast<std::int32_t>(_coins.size());
    const std::size_t count = std::min(_coins.size(), static_cast<std::size_t>(std::max(live, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        Coin& c = _coins[i];
        engine::Particle& p = _particles[i];
        const float f = (now - c.launch) / c.flight;
        if (f < 0.0f || c.arrived) {
            p.startSize3D = {0.0f, 0.0f, 0.0f};
            continue;
        }
        if (f >= 1.0f) {
            // Set before the callback, so a coin reports its landing once. The callback gets the
            // total, not a running number.
            c.arrived = true;
            p.startSize3D = {0.0f, 0.0f, 0.0f};
            if (_onCoinArrived) _onCoinArrived(n);
            continue;
        }
        const engine::Vector3 p0 = _shipPos + c.offset + engine::Vector3{0.0f, shipHeight, 0.0f};
        const engine::Vector3 p2 = _targetPos;
        const engine::Vector3 p1 = (p0 + p2) * 0.5f + engine::Vector3{0.0f, arcHeight, 0.0f};
        // Starts slowly and ends at 1: halfway in time, f = 0.5, gives 0.25 * 1.25 = 0.3125 of the
        // path. The sideways swing uses f itself and is zero at both ends.
        const float s = f * f * (1.5f - 0.5f * f);
        const float u = 1.0f - s;
        p.position = p0 * (u * u) + p1 * (2.0f * s * u) + p2 * (s * s) + across * (c.side * std::sin(Pi * f));
        float size = coinSize * std::min(f / 0.12f, 1.0f);
        // Shrinks over the last fifth of the flight down to 35 percent; at f = 0.9 the factor is
        // 0.675.
        if (f > 0.8f) size *= 1.0f - 0.65f * Clamp01((f - 0.8f) / 0.2f);
        p.startSize3D = {size, size, size};
    }
    system->SetParticles(std::span<const engine::Particle>(_particles.data(), static_cast<std::size_t>(live)));
}

// --- the vault dial ---

int BankDialSpin::BrightnessId() {
    static const int id = engine::Shader::PropertyToID("_Brightness");
    return id;
}

void BankDialSpin::Awake() {
    _lie.clear();
    _flashAt.clear();
    _steps = 0;
    for (const Ring& ring : rings) {
        const engine::SpriteRenderer* sprite = ring.sprite.Get();
        // A missing sprite still gets an entry, which keeps _lie and _flashAt in step with rings.
        _lie.push_back(sprite ? sprite->GetObject().LocalRotation() : engine::Quaternion::Identity());
        _flashAt.push_back(-10.0f);
        _steps = std::max(_steps, static_cast<std::int32_t>(ring.steps.size()));
    }
    if (const engine::Object* c = core.Get()) _coreScale = c->LocalScale();
    _baseBrightness.clear();
    for (const auto& ref : glowRenderers) {
        const engine::Renderer* r = ref.Get();
        const std::shared_ptr<engine::Material> material = r ? r->SharedMaterial() : nullptr;
        _baseBrightness.push_back(material && material->HasProperty(BrightnessId()) ? material->GetFloat(BrightnessId())
                                                                                    : 1.0f);
    }
}

// Restarts the cycle. Otherwise a dial that was disabled for long would run through its missed
// steps at one per frame.
void BankDialSpin::OnEnable() {
    _step = 0;
    _cycleStart = engine::Time::ScaledTime();
}

float BankDialSpin::Flash(float since) const {
    return since >= 0.0f && since <= flashSeconds && flashSeconds > 0.0f ? 1.0f - since / flashSeconds : 0.0f;
}

float BankDialSpin::CurrentDepositGlow(float now) const {
    const float fade = depositFadeSeconds > 0.0f ? Clamp01(1.0f - (now - _lastCoinAt) / depositFadeSeconds) : 0.0f;
    return _glow * fade;
}

void BankDialSpin::CoinArrived(std::int32_t total) {
    const float now = engine::Time::ScaledTime();
    // The faded glow is taken before _lastCoinAt is renewed. With 10 coins and fullGlowAt 0.5 a
    // coin adds 1 / 5, so five quick ones reach full glow.
    _glow = std::min(1.0f, CurrentDepositGlow(now) + 1.0f / (fullGlowAt * static_cast<float>(std::max(total, 1))));
    _lastCoinAt = now;
}

void BankDialSpin::Update() {
    const float now = engine::Time::ScaledTime();
    const std::size_t ringCount = std::min(rings.size(), _lie.size());
    if (ringCount > 0 && _steps > 0) {
        const float last = static_cast<float>(std::max<std::int32_t>(static_cast<std::int32_t>(rings.size()) - 1, 0));
        const float length =
            stepSeconds + ringStagger * last + (_step == _steps - 1 ? openPauseSeconds : pauseSeconds);
        if (now - _cycleStart >= length) {
            // Adding the length instead of taking now keeps a late frame from shifting the rhythm.
            _cycleStart += length;
            _step = (_step + 1) % _steps;
        }
        const float d = now - _cycleStart;
        const bool lastStep = _step == _steps - 1;
        for (std::size_t i = 0; i < ringCount; ++i) {
            const Ring& ring = rings[i];
            engine::SpriteRenderer* sprite = ring.sprite.Get();
            if (!sprite || ring.steps.empty()) continue;
            // Sums the ring's finished steps. At the wrap to step 0 this returns to zero, so the
            // steps should add up to whole turns or the ring jumps.
            float base = 0.0f;
            for (std::int32_t k = 0; k < _step && k < static_cast<std::int32_t>(ring.steps.size()); ++k)
                base += ring.steps[static_cast<std::size_t>(k)];
            const float current =
                _step < static_cast<std::int32_t>(ring.steps.size()) ? ring.steps[static_cast<std::size_t>(_step)] : 0.0f;
            const float u = stepSeconds > 0.0f ? Clamp01((d - ringStagger * static_cast<float>(i)) / stepSeconds) : 1.0f;
            // Overshoots and settles: u = 0 gives 0, u = 0.5 gives about 1.11 and u = 1 gives 1.
            const float eased = 1.0f + (u - 1.0f) * (u - 1.0f) * (2.9f * (u - 1.0f) + 1.9f);
            sprite->GetObject().SetLocalRotation(
                engine::Quaternion::AngleAxis(base + current * eased, engine::Vector3::Up()) * _lie[i]);
            // The comparison with _cycleStart allows one flash per step, stamped with the time the
            // ring was due and not the frame that noticed it.
            if (u >= 1.0f && _flashAt[i] < _cycleStart)
                _flashAt[i] = _cycleStart + ringStagger * static_cast<float>(i) + stepSeconds;
            // The opening flash waits for the last ring to land in the last step.
            if (lastStep && i + 1 == rings.size() && u >= 1.0f && _openAt < _cycleStart) _openAt = now;
            engine::Color color = sprite->GetColor();
            color.a = Clamp01(baseAlpha + 0.35f * Flash(now - _flashAt[i]) + 0.6f * Flash(now - _openAt));
            sprite->SetColor(color);
        }
    }
    // Takes the stronger of the two glows and not their sum, so a deposit during the opening does
    // not exceed either.
    const float a = std::max(CurrentDepositGlow(now), openGlow * Flash(now - _openAt));
    _applied = a;
    if (engine::Object* c = core.Get()) c->SetLocalScale(_coreScale * (1.0f + a * depositScale));
    for (std::size_t i = 0; i < glowRenderers.size() && i < _baseBrightness.size(); ++i) {
        engine::Renderer* r = glowRenderers[i].Get();
        if (!r) continue;
        // Scales the brightness read in Awake(), so the glow does not build up over frames, and
        // the property block leaves the shared material unchanged.
        _block.SetFloat(BrightnessId(), _baseBrightness[i] * (1.0f + a * depositBrightness));
        r->SetPropertyBlock(_block);
    }
}

}  // namespace QELT::Effects
