/*
 * Scales a ship's model and takes the renderers outside it out of sight for a while. The
 * constructor hides or stops them and records what Restore must bring back; SetScale and
 * SetParticleVisibility drive the change in between. Objects are held through Ref and checked at
 * each use, so one that has gone is passed over.
 */
#include "world/ShipTeleportVisual.h"

#include "engine/Rounding.h"
#include "hud/EntityNameplate.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::World {

// Scratch space shared by all instances; its contents matter only during one system's pass in
// SetParticleVisibility.
std::vector<engine::Particle> ShipTeleportVisual::_particleBuffer(256);

ShipTeleportVisual::ShipTeleportVisual(engine::Component& ship, bool suppressNameplate, ExtrasMode mode) {
    engine::Object& root = ship.GetObject();
    _root = root;
    ShipAppearanceManager* appearance = root.GetComponent<ShipAppearanceManager>();
    _appearance = appearance;
    engine::Object* model = appearance && appearance->ModelContainer() ? appearance->ModelContainer() : &root;
    _model = model;
    _fallbackScale = model->LocalScale();

    for (engine::Renderer* renderer : root.GetComponentsInChildren<engine::Renderer>(false)) {
        // Renderers already disabled are not recorded, so Restore does not switch on something
        // that was off before. Those below the model are left alone because they shrink with it.
        if (!renderer->Enabled() || renderer->GetObject().IsChildOf(*model)) continue;
        engine::ParticleSystem* system = renderer->Kind() == engine::RendererKind::Particle
                                             ? renderer->GetObject().GetComponent<engine::ParticleSystem>()
                                             : nullptr;
        if (mode == ExtrasMode::Hide || !system) {
            renderer->SetEnabled(false);
            _hidden.emplace_back(renderer);
        } else if (mode == ExtrasMode::FadeIn) {
            // Drops the old particles but leaves emission running, so there is nothing to record
            // for Restore.
            system->Clear(false);
        } else {
            // The emitting state must be read before Stop, which ends it.
            _fading.push_back({system, system->IsEmitting()});
            system->Stop(false, engine::ParticleStopBehavior::StopEmitting);
        }
    }
    if (suppressNameplate) {
        if (Hud::EntityNameplate* plate = root.GetComponent<Hud::EntityNameplate>()) {
            _nameplate = plate;
            plate->SetSuppressed(true);
        }
    }
}

engine::Vector3 ShipTeleportVisual::BaseScale() const {
    if (const ShipAppearanceManager* appearance = _appearance.Get()) {
        // Read afresh at each call, so a model changed midway gets its own scale.
        const float s = appearance->CurrentModelScale();
        return {s, s, s};
    }
    return _fallbackScale;
}

void ShipTeleportVisual::SetScale(float s) {
    if (engine::Object* model = _model.Get()) model->SetLocalScale(BaseScale() * s);
}

engine::Vector3 ShipTeleportVisual::HomeWorld() const {
    const engine::Object* root = _root.Get();
    return root ? root->Position() : engine::Vector3{};
}

void ShipTeleportVisual::SetParticleVisibility(float visibility) {
    const float v = engine::Mathf::Clamp01(visibility);
    // Visibility can only fall: the alphas are scaled in place, and one that has reached 0 cannot
    // be scaled back up.
    if (_fading.empty() || _particleVisibility <= 0.0f || v >= _particleVisibility) return;
    // The particles already carry the earlier reductions, so only the ratio is applied: going from
    // 0.5 to 0.25 halves an alpha of 100 to 50.
    const float factor = v / _particleVisibility;
    _particleVisibility = v;
    for (FadingSystem& fading : _fading) {
        engine::ParticleSystem* system = fading.System.Get();
        if (!system) continue;
        // Emission may have been started again since, and new particles would appear unfaded.
        if (system->IsEmitting()) system->Stop(false, engine::ParticleStopBehavior::StopEmitting);
        const auto needed = static_cast<std::size_t>(system->Main().maxParticles);
        if (needed > _particleBuffer.size()) _particleBuffer.resize(needed);
        const int count = system->GetParticles(_particleBuffer);
        for (int i = 0; i < count; ++i) {
            std::uint8_t& alpha = _particleBuffer[static_cast<std::size_t>(i)].startColor.a;
            alpha = static_cast<std::uint8_t>(engine::Rounding::HalfToEven(static_cast<double>(alpha) * factor));
        }
        system->SetParticles(
            std::span<const engine::Particle>(_particleBuffer.data(), static_cast<std::size_t>(count)));
    }
}

void ShipTeleportVisual::Restore() {
    if (engine::Object* model = _model.Get()) model->SetLocalScale(BaseScale());
    for (auto& hidden : _hidden) {
        if (engine::Renderer* renderer = hidden.Get()) renderer->SetEnabled(true);
    }
    _hidden.clear();
    for (FadingSystem& fading : _fading) {
        engine::ParticleSystem* system = fading.System.Get();
        if (!system) continue;
        // The faded particles are removed before emission resumes, and only systems that were
        // emitting at the start play again.
        system->Clear(false);
        if (fading.WasEmitting) system->Play(false);
    }
    _fading.clear();
    // With the lists emptied and the visibility back at 1, a second Restore only sets the model's
    // scale again.
    _particleVisibility = 1.0f;
    if (Hud::EntityNameplate* plate = _nameplate.Get()) plate->SetSuppressed(false);
    _nameplate.Reset();
}

}  // namespace QELT::World
