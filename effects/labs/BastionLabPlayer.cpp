/*
 * Runs a keyboard-driven stage that shows five tower tiers side by side while a target ship sails
 * past them. Mode 0 shows the game's own towers, which are spawned once and then only hidden and
 * shown; each higher mode shows fresh copies of one concept template, destroyed on the next
 * switch. Update reads the keys, moves the ship and then passes its aim point to the concepts. The
 * mode and the HP are the shared state: ShowMode applies both, and SetHp spreads the HP and
 * rewrites the label.
 */
#include "effects/labs/BastionLabPlayer.h"

#include <algorithm>

#include "effects/labs/BastionConceptVisual.h"
#include "effects/labs/LabScaffold.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "world/BastionFortressView.h"
#include "world/ExplosionSpawnSettings.h"
#include "world/GameConstants.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"

namespace QELT::Effects {

namespace {

using engine::Key;
using engine::Vector3;

// Plain text, not derived from HandleKeys: a key changed there has to be changed here as well.
constexpr const char* KeyHelp =
    "strzałki L/P tryb · H spadek HP · 0/1/5/9 HP · R przebudowa · SPACJA salwa · K zniszczenie · +/- zoom";
constexpr const char* GameCaption =
    "Modele wież z gry T1..T5 (BastionModelSet): kamień, mury, blanki i korona rosną z poziomem; niebieska linia = HP";

}  // namespace

// Centres five slots on x = 0: with spacing 10, indices 0 to 4 give -20, -10, 0, 10 and 20.
Vector3 BastionLabPlayer::Slot(int i, float spacing) {
    return {static_cast<float>(i - 2) * spacing, 0.0f, 0.0f};
}

void BastionLabPlayer::Start() {
    _cam = engine::Ref<engine::Camera>(engine::Camera::Main());
    ApplyCamera();
    _ship = engine::Ref<World::ShipController>(SpawnRig(shipDesignId, {}));
    // The left turning point of MoveShip, which uses the same formula: with spacing 10 the ship
    // starts at x = -31. Keep the two in step.
    _laneX = -(spacing * 2.5f + 6.0f);
    _mode = std::clamp(startConcept, 0, ModeCount() - 1);
    ShowMode();
}

void BastionLabPlayer::ApplyCamera() {
    engine::Camera* cam = _cam.Get();
    if (!cam) return;
    Labs::SetOrthographic(cam, orthoSize);
    cam->GetObject().SetPositionAndRotation({0.0f, 30.0f, -30.0f}, engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
}

// Returns null when no copy was made or when the copy has no ShipController, so callers must
// check.
World::ShipController* BastionLabPlayer::SpawnRig(std::int32_t designId, Vector3 position) {
    engine::Object* copy = Labs::SpawnRig(shipBasePrefab.get(),
                                          World::GameConstants::DesignIds::IsStructure(designId)
                                              ? engine::Format("Bastion_{0}", designId)
                                              : std::string("Statek"),
                                          position, engine::Quaternion::Identity(),
                                          Labs::Keep<World::ShipAppearanceManager>());
    if (!copy) return nullptr;
    // A bastion design brings its tower view, made after the switching off: it runs.
    if (auto* appearance = copy->GetComponent<World::ShipAppearanceManager>()) appearance->ApplyDesign(designId);
    return copy->GetComponent<World::ShipController>();
}

// Also serves as the refresh after a mode change: both branches end in SetHp, which gives the
// current HP to whatever is now on show and updates the label.
void BastionLabPlayer::ShowMode() {
    for (auto& instance : _instances) {
        if (BastionConceptVisual* v = instance.Get()) engine::Destroy(&v->GetObject());
    }
    _instances.clear();
    if (_mode == 0) {
        // Spawned on the first visit only. If every spawn failed, the list is still empty and the
        // next visit tries again.
        if (_gameRigs.empty()) {
            for (int i = 0; i < 5; ++i) {
                World::ShipController* rig =
                    SpawnRig(BastionDesigns[static_cast<std::size_t>(i)], {spacing * static_cast<float>(i - 2), 0, 0});
                if (!rig) continue;
                // Both lists grow together, even when no view is found, so that index i means the
                // same tower in each; DestroyAll pairs them by index.
                _gameRigs.emplace_back(&rig->GetObject());
                _gameViews.emplace_back(rig->GetObject().GetComponentInChildren<World::BastionFortressView>(true));
            }
        }
        for (auto& rig : _gameRigs) {
            if (engine::Object* o = rig.Get()) o->SetActive(true);
        }
        SetHp(_hp);
        return;
    }
    for (auto& rig : _gameRigs) {
        if (engine::Object* o = rig.Get()) o->SetActive(false);
    }
    // Mode 0 is taken by the game towers, so mode 1 reads concepts[0]. An empty entry shows no
    // towers, but the label still follows.
    const auto& source = concepts[static_cast<std::size_t>(_mode - 1)];
    if (source) {
        // The offset i gives both place and tier: -2 is tier 1 at the far left, +2 is tier 5 at
        // the far right.
        for (int i = -2; i <= 2; ++i) {
            engine::Object* o = engine::Instantiate(*source, {spacing * static_cast<float>(i), 0.0f, 0.0f},
                                                    engine::Quaternion::Identity());
            o->SetName(engine::Format("{0}_T{1}", source->name, i + 3));
            if (auto* v = o->GetComponent<BastionConceptVisual>()) {
                v->SetTier(i + 3);
                _instances.emplace_back(v);
            }
        }
    }
    SetHp(_hp);
}

void BastionLabPlayer::StepMode(int delta) {
    // In C++ the remainder keeps the sign, hence the added count: with 4 modes, stepping -1 from 0
    // gives (-1 + 4) % 4 = 3.
    _mode = ((_mode + delta) % ModeCount() + ModeCount()) % ModeCount();
    ShowMode();
}

// Game views get the value even while their rigs are hidden, so that every mode shows the same HP
// after a switch.
void BastionLabPlayer::SetHp(float hp) {
    _hp = hp;
    for (auto& instance : _instances) {
        if (BastionConceptVisual* v = instance.Get()) v->SetHealth(hp);
    }
    for (auto& view : _gameViews) {
        if (World::BastionFortressView* v = view.Get()) v->SetHealth(hp, false);
    }
    RefreshLabel();
}

void BastionLabPlayer::StartHpDemo() {
    // A running demo is stopped first, since two at once would both write the HP every frame.
    if (_hpRoutine.IsRunning()) StopRoutine(_hpRoutine);
    _hpRoutine = StartRoutine(HpDemo());
}

// Drains the HP over 8 s, holds it at 0 for 1.5 s and refills it over 2 s. It goes through SetHp,
// so it carries on across a mode switch with the new towers.
engine::Routine BastionLabPlayer::HpDemo() {
    SetHp(1.0f);
    float t = 0.0f;
    for (;;) {
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime() / 8.0f;
        // Leaves before writing an overshoot; the exact end value is set after the loop.
        if (t >= 1.0f) break;
        SetHp(1.0f - t);
    }
    SetHp(0.0f);
    co_await engine::WaitSeconds{1.5f};
    // Puts 0 back in case a digit key changed the HP during the wait, so that the refill starts
    // from empty.
    SetHp(0.0f);
    t = 0.0f;
    for (;;) {
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime() * 0.5f;
        if (t >= 1.0f) break;
        SetHp(t);
    }
    SetHp(1.0f);
    _hpRoutine = {};
}

void BastionLabPlayer::Rebuild() {
    if (_mode != 0) return;
    for (auto& view : _gameViews) {
        World::BastionFortressView* v = view.Get();
        // A tier 4 view is given 3; tier 1 has no lower tier and is skipped.
        if (v && v->Tier() > 1) v->PlayRebuild(v->Tier() - 1);
    }
}

// Needs both a ship and a hit effect. Every tower gets its own Shot routine, started with the
// crown point of this moment.
void BastionLabPlayer::Salvo() {
    if (!_ship.Get() || !hitEffectPrefab) return;
    if (_mode == 0) {
        for (auto& view : _gameViews) {
            if (World::BastionFortressView* v = view.Get()) StartRoutine(Shot(v->CrownWorld()));
        }
    } else {
        for (auto& instance : _instances) {
            if (BastionConceptVisual* v = instance.Get()) StartRoutine(Shot(v->CrownWorld()));
        }
    }
}

engine::Routine BastionLabPlayer::Shot(Vector3 from) {
    Fx(from);
    co_await engine::WaitSeconds{shotFlightTime};
    // The aim point is read after the flight time, so the hit appears where the ship is by then,
    // or not at all if the ship is gone.
    if (World::ShipController* ship = _ship.Get()) Fx(ship->AimPoint());
}

void BastionLabPlayer::Fx(Vector3 point) {
    engine::Object* fx = World::ShipController::SpawnExplosion(hitEffectPrefab.get(), point, true);
    if (!fx) return;
    for (auto* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // Inactive child systems are included, so that ones switched on later are drawn in the
        // same order.
        if (engine::ParticleSystemRenderer* r = ps->Renderer()) r->SetSortingOrder(10);
    }
}

void BastionLabPlayer::DestroyAll() {
    if (_mode != 0) return;
    for (std::size_t i = 0; i < _gameRigs.size() && i < _gameViews.size(); ++i) {
        engine::Object* rig = _gameRigs[i].Get();
        // Towers that are already hidden, such as those waiting to respawn, are skipped.
        if (rig && _gameViews[i].Get() && rig->ActiveSelf()) StartRoutine(Kill(_gameRigs[i], _gameViews[i]));
    }
}

// Takes its references by value and asks them again after each wait, because the tower may be
// destroyed in between.
engine::Routine BastionLabPlayer::Kill(engine::Ref<engine::Object> rig, engine::Ref<World::BastionFortressView> view) {
    std::shared_ptr<const engine::Template> explosion;
    float hold = 0.0f;
    if (engine::Object* o = rig.Get()) {
        if (auto* ship = o->GetComponent<World::ShipController>()) explosion = ship->ExplosionPrefab();
    }
    if (World::BastionFortressView* v = view.Get()) {
        // Written to the view alone, so _hp keeps the lab's value and can be restored at the end.
        v->SetHealth(0.0f, false);
        // The settings ride on the template, so the spawned copy carries them.
        if (const engine::Object* boom = World::ShipController::SpawnExplosion(explosion.get(), v->StrikeWorld(), true)) {
            if (const auto* settings = boom->GetComponent<World::ExplosionSpawnSettings>())
                hold = settings->HoldTargetSeconds;
        }
    }
    co_await engine::WaitSeconds{hold};
    if (engine::Object* o = rig.Get()) o->SetActive(false);
    co_await engine::WaitSeconds{respawnSeconds};
    // Outside mode 0 the rig has to stay hidden; ShowMode brings it back with the current HP on
    // the next visit.
    if (_mode != 0) co_return;
    if (engine::Object* o = rig.Get()) o->SetActive(true);
    if (World::BastionFortressView* v = view.Get()) v->SetHealth(_hp, true);
}

// The value is the orthographic size, so a negative delta zooms in.
void BastionLabPlayer::Zoom(float delta) {
    orthoSize = Labs::ClampZoom(orthoSize, delta, orthoRange);
    ApplyCamera();
    RefreshLabel();
}

void BastionLabPlayer::MoveShip() {
    World::ShipController* ship = _ship.Get();
    if (!ship || shipLanes.empty()) return;
    _laneX += shipSpeed * static_cast<float>(_laneDir) * engine::Time::DeltaTime();
    const float limit = spacing * 2.5f + 6.0f;
    // Past the edge the ship is set back onto it, turns round and takes the next lane, starting
    // over after the last. With spacing 10, x = 31.3 becomes 31, which no longer exceeds the
    // limit, so the ship turns only once.
    if (std::fabs(_laneX) > limit) {
        _laneDir = -_laneDir;
        _laneX = std::clamp(_laneX, -limit, limit);
        _laneIndex = (_laneIndex + 1) % static_cast<int>(shipLanes.size());
    }
    // Keeps the index valid if the lane list has become shorter since the last turn.
    const std::size_t lane = static_cast<std::size_t>(std::clamp(_laneIndex, 0, static_cast<int>(shipLanes.size()) - 1));
    ship->GetObject().SetPosition({_laneX, 0.0f, shipLanes[lane]});
    ship->GetObject().SetRotation(
        engine::Quaternion::LookRotation({static_cast<float>(_laneDir), 0.0f, 0.0f}, Vector3::Up()));
}

void BastionLabPlayer::Update() {
    // Keys come first, so concepts created by a mode switch are aimed in the same frame, and the
    // ship moves before its aim point is read.
    HandleKeys();
    MoveShip();
    if (World::ShipController* ship = _ship.Get()) {
        const Vector3 aim = ship->AimPoint();
        for (auto& instance : _instances) {
            if (BastionConceptVisual* v = instance.Get()) v->SetAimTarget(aim);
        }
    }
}

void BastionLabPlayer::HandleKeys() {
    using Labs::KeyPressed;
    if (!Labs::HasKeyboard()) return;
    // One chain, so at most one action runs per frame and the earlier key wins. The digits stand
    // for 0, 10, 50 and 100 percent: 9 means full HP.
    if (KeyPressed(Key::RightArrow)) StepMode(+1);
    else if (KeyPressed(Key::LeftArrow)) StepMode(-1);
    else if (KeyPressed(Key::H)) StartHpDemo();
    else if (KeyPressed(Key::R)) Rebuild();
    else if (KeyPressed(Key::Digit0)) SetHp(0.0f);
    else if (KeyPressed(Key::Digit1)) SetHp(0.1f);
    else if (KeyPressed(Key::Digit5)) SetHp(0.5f);
    else if (KeyPressed(Key::Digit9)) SetHp(1.0f);
    else if (KeyPressed(Key::Space)) Salvo();
    else if (KeyPressed(Key::K)) DestroyAll();
    else if (Labs::ZoomInPressed()) Zoom(-2.0f);
    else if (Labs::ZoomOutPressed()) Zoom(+2.0f);
}

void BastionLabPlayer::RefreshLabel() {
    engine::ui::Text* text = label.Get();
    if (!text) return;
    std::string title;
    std::string caption;
    if (_mode == 0) {
        title = engine::Format("[1/{0}]  Bastiony z gry (Island_Bastion_T1..T5)", ModeCount());
        caption = GameCaption;
    } else {
        const auto& source = concepts[static_cast<std::size_t>(_mode - 1)];
        // Modes are shown counting from 1, so mode 1 reads as [2/n].
        title = engine::Format("[{0}/{1}]  {2}", _mode + 1, ModeCount(), source ? source->name : std::string("BRAK"));
        if (source) {
            // The copies come from one template, so the caption of the first one still alive is
            // enough.
            for (auto& instance : _instances) {
                if (BastionConceptVisual* v = instance.Get()) {
                    caption = v->Caption();
                    break;
                }
            }
        }
    }
    // The HP is shown as a whole percentage, so 0.5 reads 50%, and the zoom with at most one
    // decimal.
    _labelText = Labs::WithKeyHelp(engine::Format("{0}   <size=60%>HP {1:0}% · zoom {2:0.#}</size>\n<size=60%>{3}</size>\n",
                                                  title, _hp * 100.0f, orthoSize, caption),
                                   KeyHelp);
    text->SetText(_labelText);
}

}  // namespace QELT::Effects
