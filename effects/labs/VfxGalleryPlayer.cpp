/*
 * Shows effects from a list on a ship and a bastion, with _index choosing the current one. Start,
 * Step and the mode key all end in Fire, which spawns the effect on both targets and rewrites the
 * label, so picture and text change together. A salvo runs as a routine beside this and fires
 * around the ship only.
 */
#include "effects/labs/VfxGalleryPlayer.h"

#include "effects/labs/LabScaffold.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"

namespace QELT::VFX {

namespace Labs = Effects::Labs;

namespace {
// Only chooses the rig's name: 100004 is called a bastion, 1 a ship.
constexpr std::int32_t StructureIdsAbove = 99999;
}  // namespace

// Places the two evenly about the origin: a separation of 9 puts them at x = -4.5 and 4.5.
void VfxGalleryPlayer::Start() {
    _ship = SpawnRig(shipDesignId, {-separation / 2.0f, 0.0f, 0.0f});
    _bastion = SpawnRig(bastionDesignId, {separation / 2.0f, 0.0f, 0.0f});
    Fire();
}

World::ShipController* VfxGalleryPlayer::SpawnRig(std::int32_t designId, engine::Vector3 position) {
    engine::Object* rig =
        Labs::SpawnRig(shipBasePrefab.get(), designId > StructureIdsAbove ? "Bastion" : "Statek", position,
                       engine::Quaternion::Identity(), Labs::Keep<World::ShipAppearanceManager>());
    if (!rig) return nullptr;
    if (auto* appearance = rig->GetComponent<World::ShipAppearanceManager>()) appearance->ApplyDesign(designId);
    return rig->GetComponent<World::ShipController>();
}

// Follows hitMode at the moment of the call. Without a ship it gives the origin, so Fire and
// FireSalvo check for the ship first.
engine::Vector3 VfxGalleryPlayer::ShipPoint() {
    World::ShipController* ship = _ship.Get();
    if (!ship) return {};
    return hitMode ? ship->AimPoint() : ship->MuzzlePoint();
}

void VfxGalleryPlayer::Fire() {
    // Also covers an empty list, where _index 0 is already out of range.
    if (_index < 0 || _index >= static_cast<int>(effects.size())) return;
    const auto& effect = effects[static_cast<std::size_t>(_index)];
    if (_ship.Get()) World::ShipController::SpawnExplosion(effect.get(), ShipPoint(), true);
    // The bastion is hit at its aim point in both modes; hitMode moves only the ship's effect.
    if (World::ShipController* bastion = _bastion.Get()) {
        if (engine::Object* spawned = World::ShipController::SpawnExplosion(effect.get(), bastion->AimPoint(), true)) {
            // Applies to the bastion's copy alone; the ship's effect keeps its own order.
            for (auto* renderer : spawned->GetComponentsInChildren<engine::ParticleSystemRenderer>(true))
                renderer->SetSortingOrder(BastionSortingOrder);
        }
    }
    engine::ui::Text* text = label.Get();
    if (!text) return;
    std::string line = engine::Format("[{0}/{1}]  {2}", _index + 1, effects.size(),
                                      effect ? effect->name : std::string("BRAK PREFABU"));
    line += "\n<size=60%>";
    // Captions may be fewer than effects; an effect without one gets an empty line.
    if (_index < static_cast<int>(captions.size())) line += captions[static_cast<std::size_t>(_index)];
    line += "</size>\n<size=55%>";
    line += hitMode ? "TRAFIENIE (burta)" : "WYSTRZAŁ (wylot)";
    line += " · ";
    line += engine::Format("←/→ zmień · SPACJA powtórz · S salwa x{0} · H tryb</size>", salvoCount);
    text->SetText(std::move(line));
}

void VfxGalleryPlayer::Step(int delta) {
    if (effects.empty()) return;
    const int count = static_cast<int>(effects.size());
    // The remainder of a negative number is negative in C++, hence the added count: with 5
    // effects, stepping back from 0 gives -1, then 4. Stepping on from 4 gives 0.
    _index = ((_index + delta) % count + count) % count;
    Fire();
}

void VfxGalleryPlayer::Update() {
    if (!Labs::HasKeyboard()) return;
    if (Labs::KeyPressed(engine::Key::RightArrow)) {
        Step(+1);
    } else if (Labs::KeyPressed(engine::Key::LeftArrow)) {
        Step(-1);
    } else if (Labs::KeyPressed(engine::Key::Space)) {
        Fire();
    } else if (Labs::KeyPressed(engine::Key::S)) {
        // A salvo already running goes on beside the new one.
        StartRoutine(FireSalvo());
    } else if (Labs::KeyPressed(engine::Key::H)) {
        hitMode = !hitMode;
        // Firing again shows the new mode at once and updates its name in the label.
        Fire();
    }
}

engine::Routine VfxGalleryPlayer::FireSalvo() {
    if (!_ship.Get() || _index < 0 || _index >= static_cast<int>(effects.size())) co_return;
    // The routine holds its own pointer across the waits, so stepping to another effect neither
    // changes a running salvo nor frees its template.
    const std::shared_ptr<const engine::Template> effect = effects[static_cast<std::size_t>(_index)];
    for (int i = 0; i < salvoCount; ++i) {
        // The point is read anew for each shot: a mode switch moves the later shots.
        const engine::Vector2 scatter = engine::GlobalRandom::Instance().InsideUnitCircle() * salvoSpread;
        // The flat scatter goes into x and z, so shots spread around the point at one height, at
        // most salvoSpread away.
        World::ShipController::SpawnExplosion(effect.get(), ShipPoint() + engine::Vector3{scatter.x, 0.0f, scatter.y},
                                              true);
        // Each gap is drawn anew. With the default settings the sixth shot comes roughly 0.4 to
        // 0.75 s after the first.
        co_await engine::WaitSeconds{engine::GlobalRandom::Range(salvoInterval.first, salvoInterval.second)};
    }
}

}  // namespace QELT::VFX
