/*
 * Turns a remaining time and a total into a start and end on the scaled clock, and drives staged
 * particle systems from the progress between them. Begin restarts the layers or just moves the
 * times, and Update then starts the layers that are due and scales their multipliers from captured
 * bases. End swaps the channel for a short alpha fade, which Update also steps. A negative
 * _endTime or _fadeEndsAt means that state is off, and the two are not active together.
 */
#include "world/ShipPortChannel.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace QELT::World {

namespace {
// One buffer shared by all channels. Its contents matter just between GetParticles and
// SetParticles for a single system, so nothing may keep data in it for longer.
std::vector<engine::Particle>& FadeBuffer() {
    static std::vector<engine::Particle> buffer(256);
    return buffer;
}

ShipPortChannel::SystemBase Read(engine::ParticleSystem& ps) {
    ShipPortChannel::SystemBase b;
    b.system = &ps;
    b.rate = ps.Emission().rateOverTime.multiplier;
    b.size = ps.Main().startSize.multiplier;
    b.rotation = ps.RotationOverLifetime().z.multiplier;
    b.orbit = ps.VelocityOverLifetime().orbitalY.multiplier;
    return b;
}

void Write(const ShipPortChannel::SystemBase& b) {
    engine::ParticleSystem* ps = b.system.Get();
    if (!ps) return;
    ps->Emission().rateOverTime.multiplier = b.rate;
    ps->Main().startSize.multiplier = b.size;
    ps->RotationOverLifetime().z.multiplier = b.rotation;
    ps->VelocityOverLifetime().orbitalY.multiplier = b.orbit;
}
}  // namespace

// Phase 3 gives (3 - 1) * 0.25 = 0.5. Phases of 1 or less start at 0, and phases above PhaseCount
// are held at 0.75.
float PortChannelStage::PhaseStart(int phase) {
    if (phase <= 1) return 0.0f;
    return static_cast<float>(std::min(phase, PhaseCount) - 1) * 0.25f;
}

float ShipPortChannel::Progress() const {
    // Begin asks for at least 1 ms between the two times, but a large clock value can round that
    // away in a float, so the division still needs this guard.
    if (_endTime == _startTime) return 0.0f;
    return engine::Mathf::Clamp01((engine::Time::ScaledTime() - _startTime) / (_endTime - _startTime));
}

// With 6000 ms left of 10000 at time 100, the end is 106 and the start 96, so progress is already
// 0.4.
void ShipPortChannel::Begin(std::int32_t remainingMs, std::int64_t totalMs) {
    const float now = engine::Time::ScaledTime();
    const bool wasRunning = _endTime >= 0.0f;
    WakeUpdates();
    _fadeEndsAt = -1.0f;
    _endTime = now + engine::Mathf::Max(static_cast<float>(remainingMs) / 1000.0f, 0.0f);
    _startTime = _endTime - engine::Mathf::Max(static_cast<float>(totalMs) / 1000.0f, 0.001f);
    const engine::ParticleSystem* main = Particles();
    // A repeated Begin on a running channel just shifts the times. Restarting here would clear
    // particles that are already on screen.
    if (!wasRunning || !Instance() || !main || !main->IsPlaying()) RestartLayers();
    UpdateLayers();
}

// Play runs before the capture, which reads Instance(). The captured systems are then stopped and
// cleared one by one, without their children, so that UpdateLayers can start each layer at its own
// time.
void ShipPortChannel::RestartLayers() {
    Play();
    CaptureLayers();
    for (Layer& layer : _layers) {
        layer.Started = false;
        for (const SystemBase& b : layer.Systems) {
            if (engine::ParticleSystem* ps = b.system.Get())
                ps->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
        }
    }
}

void ShipPortChannel::CaptureLayers() {
    _layers.clear();
    engine::Object* instance = Instance();
    _layersOf = instance;
    if (!instance) return;
    const engine::ParticleSystem* root = instance->GetComponent<engine::ParticleSystem>();
    const auto systems = instance->GetComponentsInChildren<engine::ParticleSystem>(true);
    if (_baseOf.Get() != instance) {
        _baseOf = instance;
        _authored.clear();
        for (engine::ParticleSystem* ps : systems) _authored.push_back(Read(*ps));
    } else {
        // The bases read below must be the authored values. If a rate of 10 were left ramped at
        // 2.5, the next capture would take 2.5 as full strength.
        for (const SystemBase& b : _authored) Write(b);
    }
    for (engine::ParticleSystem* ps : systems) {
        // The root system belongs to no layer, so it is neither held back nor ramped.
        if (ps == root) continue;
        PortChannelStage* stage = ps->GetObject().GetComponentInParent<PortChannelStage>(true);
        // The parent search can climb past the effect. A marker found above the instance is
        // dropped, and the system joins the layer without a stage, which uses the defaults in
        // Layer.
        if (stage && !stage->GetObject().IsChildOf(*instance) && &stage->GetObject() != instance) stage = nullptr;
        auto it = std::find_if(_layers.begin(), _layers.end(), [&](const Layer& l) { return l.Stage.Get() == stage; });
        if (it == _layers.end()) {
            _layers.push_back({});
            it = _layers.end() - 1;
            it->Stage = stage;
        }
        it->Systems.push_back(Read(*ps));
    }
}

void ShipPortChannel::UpdateLayers() {
    engine::Object* instance = Instance();
    if (!instance) return;
    // The layers hold references into one instance, so a replaced instance needs a new capture
    // before they are used.
    if (_layersOf.Get() != instance) CaptureLayers();
    const float progress = Progress();
    for (Layer& layer : _layers) {
        const float startAt = layer.StartAt();
        if (startAt > progress) continue;
        if (!layer.Started) {
            layer.Started = true;
            for (const SystemBase& b : layer.Systems) {
                engine::ParticleSystem* ps = b.system.Get();
                if (!ps) continue;
                // A layer that joins more than 0.03 late is simulated for 2 s first, so it does
                // not appear empty. At progress 0.4 this applies to a stage that starts at 0.25.
                if (progress - startAt > LateStartThreshold) ps->Simulate(PrewarmSeconds, false, true);
                ps->Play(false);
            }
        }
        float t = 1.0f;
        // A stage from 0.5 at progress 0.75 has t = 0.5. With minimums of 0.25 and 0.6 that gives
        // intensity 0.625 and size 0.8 of the base. A layer without a ramp stays at t = 1.
        if (layer.Ramp()) t = startAt >= 1.0f ? 0.0f : engine::Mathf::Clamp01((progress - startAt) / (1.0f - startAt));
        const float intensity = layer.MinIntensity() + (1.0f - layer.MinIntensity()) * t;
        const float size = layer.MinSize() + (1.0f - layer.MinSize()) * t;
        const float spinFrom = layer.SpinFrom();
        const float k = spinFrom + (1.0f - spinFrom) * t;
        for (const SystemBase& b : layer.Systems) {
            engine::ParticleSystem* ps = b.system.Get();
            if (!ps) continue;
            ps->Emission().rateOverTime.multiplier = intensity * b.rate;
            ps->Main().startSize.multiplier = size * b.size;
            // At spinFrom 1 the factor k is 1 for any t, so the spin multipliers need no writing.
            if (spinFrom < 1.0f) {
                if (ps->RotationOverLifetime().enabled) ps->RotationOverLifetime().z.multiplier = k * b.rotation;
                if (ps->VelocityOverLifetime().enabled) ps->VelocityOverLifetime().orbitalY.multiplier = k * b.orbit;
            }
        }
    }
}

// A second call returns early and so cannot prolong the fade. Updates are woken because the fade
// runs in Update.
void ShipPortChannel::End() {
    if (!IsChanneling()) return;
    _endTime = -1.0f;
    Stop();
    _fadeEndsAt = engine::Time::ScaledTime() + FadeOutSeconds;
    WakeUpdates();
}

void ShipPortChannel::StepFade() {
    engine::Object* instance = Instance();
    if (!instance || engine::Time::ScaledTime() >= _fadeEndsAt) {
        _fadeEndsAt = -1.0f;
        StopAndClear();
        return;
    }
    // Exponential decay keeps the fade nearly independent of frame rate: over 0.5 s the factors
    // multiply to exp(-4), about 0.02. The cast back to a byte rounds down, which makes it
    // slightly faster.
    const float factor = std::exp(-8.0f * engine::Time::DeltaTime());
    auto& buffer = FadeBuffer();
    for (engine::ParticleSystem* ps : instance->GetComponentsInChildren<engine::ParticleSystem>()) {
        const int count = ps->ParticleCount();
        if (count == 0) continue;
        if (buffer.size() < static_cast<size_t>(count)) buffer.resize(static_cast<size_t>(count));
        const int n = ps->GetParticles(std::span<engine::Particle>(buffer.data(), static_cast<size_t>(count)));
        for (int i = 0; i < n; ++i) {
            auto& a = buffer[static_cast<size_t>(i)].startColor.a;
            a = static_cast<std::uint8_t>(static_cast<float>(a) * factor);
        }
        ps->SetParticles(std::span<const engine::Particle>(buffer.data(), static_cast<size_t>(n)));
    }
}

void ShipPortChannel::Update() {
    // The fade steps first because it may finish here, which lets the check below put the
    // component to sleep in the same frame.
    if (_fadeEndsAt >= 0.0f) StepFade();
    if (!IsChanneling()) {
        if (_fadeEndsAt < 0.0f) SleepUpdates();
        return;
    }
    // Ends a channel for which no End call came within 5 s after its planned end.
    if (engine::Time::ScaledTime() > _endTime + ExpirySafetySeconds) {
        End();
        return;
    }
    UpdateLayers();
}

void ShipPortChannel::ResetForPool() {
    _endTime = -1.0f;
    _fadeEndsAt = -1.0f;
    StopAndClear();
}

// The id is stored even when no template is found for it, and the current look then stays. During
// a channel the times are kept, so the new effect resumes at the same progress.
void ShipPortChannel::ApplyDesign(std::int32_t designId) {
    _designId = designId;
    if (!teleportDesignDatabase) {
        engine::Log::WriteFormat(engine::LogLevel::Warning,
                                 "[ShipPortChannel] Brak TeleportDesignDatabase na {0} — zostaje wygląd z prefabu",
                                 GetObject().Name());
        return;
    }
    std::shared_ptr<const engine::Template> prefab = teleportDesignDatabase->GetPrefab(designId);
    if (!prefab) return;
    _fadeEndsAt = -1.0f;
    SetEffectPrefab(std::move(prefab));
    if (IsChanneling()) {
        RestartLayers();
        UpdateLayers();
    }
}

}  // namespace QELT::World
