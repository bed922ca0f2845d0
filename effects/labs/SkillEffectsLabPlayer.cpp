/*
 * Runs a test scene in which a row of puppet ships shows status effects, area fields, bobbing and
 * wakes on command. Start builds the row into _ships; afterwards keys and panel buttons call
 * shared action methods, and effects and zones go to the ships that Targets() returns. Each frame
 * Update handles the keys, moves the ships, ticks their effects, derives their speed for bobbing
 * and wake, removes expired zones and draws the panel. Movement has to come before TickWake, which
 * measures the distance covered. Circling (_sail) and the straight run (_wakeRun) exclude each
 * other.
 */
#include "effects/labs/SkillEffectsLabPlayer.h"

#include <algorithm>
#include <cmath>

#include "effects/SlowFieldZoneView.h"
#include "effects/labs/LabScaffold.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/ui/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/post/Volume.h"
#include "engine/ui/Text.h"
#include "input/settings/SettingsData.h"
#include "world/DayNightCycle.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipAttachedVfx.h"
#include "world/ShipBobbing.h"
#include "world/ShipController.h"
#include "world/ShipData.h"
#include "world/ShipDesignDatabase.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipStatusOverlay.h"
#include "world/ShipStatusVfx.h"
#include "world/ShipWake.h"

namespace QELT::Effects {

namespace {

using engine::Key;
using engine::Vector3;
using Network::Packets::ShipEffectKind;

constexpr const char* KeyHelp =
    "1–4 poziom naprawy · Q naprawa · E pełna · F szron · G wypłynięcie · R Nieustępliwość · C Kontratak · "
    "I buff IB · M scenariusz Mrozu · TAB statek · A wszystkie · D design · B szarość · S płyń · W kilwater · X "
    "wyczyść · N noc · +/- zoom";

}  // namespace

// Compare mode puts two neighbours in the row for each design, the legacy one first, so partners
// differ only in the lowest bit of their index. NextDesign relies on that.
void SkillEffectsLabPlayer::Start() {
    _cam = engine::Ref<engine::Camera>(engine::Camera::Main());
    Settings::SettingsData::SetExtraVfxEnabled(true);
    std::vector<std::pair<std::int32_t, bool>> lineUp;
    if (compareSizes) {
        for (std::int32_t id : compareDesignIds) {
            lineUp.emplace_back(id, true);
            lineUp.emplace_back(id, false);
        }
    } else {
        for (std::int32_t id : shipDesignIds) lineUp.emplace_back(id, false);
    }
    const float d = compareSizes ? compareSpacing : shipSpacing;
    float c = 0.0f;
    if (compareSizes) {
        orthoSize = compareOrthoSize;
        c = d / 2.0f;
    }
    const float n = static_cast<float>(lineUp.size());
    for (std::size_t i = 0; i < lineUp.size(); ++i) {
        // With the default three compare designs, six ships stand 4 apart and c is 2, so x runs
        // from -4 * 5 / 2 + 2 = -8 to 12. Outside compare mode c is 0 and three ships 9 apart
        // stand at -9, 0 and 9.
        const Vector3 at{-d * (n - 1.0f) / 2.0f + c + d * static_cast<float>(i), 0.0f, 0.0f};
        World::ShipController* rig = SpawnRig(lineUp[i].first, at, lineUp[i].second);
        if (!rig) continue;
        engine::Object& o = rig->GetObject();
        LabShip ship;
        ship.Ship = engine::Ref<World::ShipController>(rig);
        ship.Appearance = engine::Ref<World::ShipAppearanceManager>(o.GetComponentInChildren<World::ShipAppearanceManager>(true));
        ship.Effects = engine::Ref<World::ShipSkillEffects>(o.GetComponentInChildren<World::ShipSkillEffects>(true));
        ship.Bobbing = engine::Ref<World::ShipBobbing>(o.GetComponentInChildren<World::ShipBobbing>(true));
        ship.Wake = engine::Ref<World::ShipWake>(o.GetComponentInChildren<World::ShipWake>(true));
        ship.DesignId = lineUp[i].first;
        ship.Home = ship.LastPos = at;
        ship.Legacy = lineUp[i].second;
        _ships.push_back(ship);
    }
    // In compare mode index 1 is the current-size ship of the first pair. A lone ship gets 0 and
    // an empty row -1.
    _selected = _ships.size() >= 2 ? 1 : (_ships.empty() ? -1 : 0);
    Labs::SwitchOffCycle(dayNight.Get());
    SetGrayscale(false);
    ApplyDayNight();
    ApplyCamera();
    RefreshLabel();
}

World::ShipController* SkillEffectsLabPlayer::SpawnRig(std::int32_t designId, Vector3 position, bool legacy) {
    // The puppet keeps its looks and effects and loses movement, networking and controller logic.
    engine::Object* copy =
        Labs::SpawnRig(shipBasePrefab.get(), engine::Format("Statek_{0}", designId), position,
                       engine::Quaternion::Identity(),
                       Labs::Keep<World::ShipAppearanceManager, World::ShipSkillEffects, World::ShipStatusOverlay,
                                  World::ShipAttachedVfx>());
    if (!copy) return nullptr;
    if (auto* appearance = copy->GetComponent<World::ShipAppearanceManager>()) {
        // The database is swapped before ApplyDesign, so the design is applied with the legacy
        // sizes already in place.
        if (legacy) appearance->UseDatabase(LegacyDatabase(appearance->DesignDatabase()));
        appearance->ApplyDesign(designId);
    }
    return copy->GetComponent<World::ShipController>();
}

// Builds the old fleet sizing from the first non-null source and hands that one copy to every
// later caller, whatever source it passes. A null source before then returns null and leaves a
// later call free to build it.
std::shared_ptr<const World::ShipDesignDatabase> SkillEffectsLabPlayer::LegacyDatabase(
    const std::shared_ptr<const World::ShipDesignDatabase>& source) {
    if (_legacyMade || !source) return _legacyDatabase;
    auto copy = std::make_shared<World::ShipDesignDatabase>(*source);
    copy->globalShipScale = LegacyFleetScale;
    for (auto& entry : copy->designs) {
        entry.wakeBowZ = 0.0f;
        // Two old sizes replace the individual ones: an entry of 6.0 units becomes 8.0, one of 5.5
        // or less becomes 5.0.
        entry.sizeUnits = entry.sizeUnits > 5.5f ? LegacyDragonUnits : LegacyShipUnits;
    }
    _legacyDatabase = copy;
    _legacyMade = true;
    return _legacyDatabase;
}

// The pointers lead into _ships and hold only while that vector keeps its size; Start is the one
// place that fills it. With _all off and _selected out of range the result is empty, and callers
// do nothing.
std::vector<SkillEffectsLabPlayer::LabShip*> SkillEffectsLabPlayer::Targets() {
    std::vector<LabShip*> out;
    if (_all) {
        for (LabShip& s : _ships) out.push_back(&s);
    } else if (_selected >= 0 && _selected < static_cast<int>(_ships.size())) {
        out.push_back(&_ships[static_cast<std::size_t>(_selected)]);
    }
    return out;
}

void SkillEffectsLabPlayer::Update() {
    HandleKeys();
    const float dt = engine::Time::DeltaTime();
    for (LabShip& ship : _ships) {
        if (_wakeRun != 0) RunStraight(ship, dt);
        else if (_sail) Sail(ship, dt);
        if (World::ShipSkillEffects* fx = ship.Effects.Get()) fx->Tick(dt);
        TickWake(ship, dt);
    }
    const double now = engine::Time::TimeAsDouble();
    // Walking backwards keeps the indices still to be visited valid after an erase. The tolerance
    // lets a zone go on time even if rounding leaves the clock a hair short.
    for (std::size_t i = _zones.size(); i-- > 0;) {
        if (now + 1e-9 < _zones[i].second) continue;
        engine::Destroy(_zones[i].first.Get());
        _zones.erase(_zones.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The buff shown in the label can change without a key press, so the text is also refreshed
    // every 15 frames.
    if (engine::Time::FrameCount() % 15 == 0) RefreshLabel();
    DrawPanel();
}

// The camera follows the straight run here, after Update has moved the ships, so it uses this
// frame's position.
void SkillEffectsLabPlayer::LateUpdate() {
    if (_wakeRun != 0) ApplyCamera();
}

// The else-if chain lets one action through per frame; when several keys go down together, the one
// tested first wins.
void SkillEffectsLabPlayer::HandleKeys() {
    using Labs::KeyPressed;
    if (!Labs::HasKeyboard()) return;
    if (KeyPressed(Key::Digit1)) Repair(0);
    else if (KeyPressed(Key::Digit2)) Repair(1);
    else if (KeyPressed(Key::Digit3)) Repair(2);
    else if (KeyPressed(Key::Digit4)) Repair(3);
    else if (KeyPressed(Key::Q)) Repair(_repairLevel);
    else if (KeyPressed(Key::E)) FullRepair();
    else if (KeyPressed(Key::F)) Effect(ShipEffectKind::Frost, -1, 0);
    else if (KeyPressed(Key::G)) Effect(ShipEffectKind::Frost, FrostLingerMs, 0);
    else if (KeyPressed(Key::R)) Effect(ShipEffectKind::SlowResist, ResistMs, 0);
    else if (KeyPressed(Key::C)) Effect(ShipEffectKind::Counter, CounterMs, CounterPercent);
    else if (KeyPressed(Key::I)) IbSpawnBuff(IbSpawnBuffMs);
    else if (KeyPressed(Key::M)) FrostScenario();
    else if (KeyPressed(Key::Tab)) NextShip();
    else if (KeyPressed(Key::A)) ToggleAll();
    else if (KeyPressed(Key::D)) NextDesign();
    else if (KeyPressed(Key::B)) SetGrayscale(!_grayscale);
    else if (KeyPressed(Key::S)) ToggleSail();
    else if (KeyPressed(Key::X)) ClearAll();
    else if (KeyPressed(Key::N)) ToggleNight();
    else if (Labs::ZoomInPressed()) Zoom(-2.0f);
    else if (Labs::ZoomOutPressed()) Zoom(+2.0f);
    else if (KeyPressed(Key::W)) NextWakeRun();
}

// Wraps after the last ship. With fewer than two ships the modulo by 1 gives 0, even for an empty
// row, so code that indexes _ships with _selected has to check the range first.
void SkillEffectsLabPlayer::NextShip() {
    const int count = static_cast<int>(_ships.size());
    _selected = count < 2 ? (_selected + 1) % 1 : (_selected + 1) % count;
    RefreshLabel();
}

void SkillEffectsLabPlayer::ToggleAll() {
    _all = !_all;
    RefreshLabel();
}

void SkillEffectsLabPlayer::ToggleNight() {
    _night = !_night;
    ApplyDayNight();
}

// The lab passes a positive remainingMs for a timed effect, -1 for frost during a stay in a field
// and 0 to put frost out. percent carries the buff strength for Counter but the power level for
// RepairBurst.
void SkillEffectsLabPlayer::Effect(ShipEffectKind kind, int remainingMs, int percent) {
    for (LabShip* s : Targets()) {
        if (World::ShipSkillEffects* fx = s->Effects.Get()) fx->Set(kind, remainingMs, percent);
    }
    RefreshLabel();
}

void SkillEffectsLabPlayer::IbSpawnBuff(int remainingMs) {
    for (LabShip* s : Targets()) {
        if (World::ShipSkillEffects* fx = s->Effects.Get()) fx->SetIbSpawnBuff(remainingMs);
    }
    RefreshLabel();
}

// The clamp keeps _repairLevel a valid index into RepairLevelNames, so Repair(7) plays level 3.
// The level is remembered for the Q key, FullRepair and the marker in the panel.
void SkillEffectsLabPlayer::Repair(int powerLevel) {
    _repairLevel = std::clamp(powerLevel, 0, 3);
    Effect(ShipEffectKind::RepairBurst, 1, _repairLevel);
}

void SkillEffectsLabPlayer::FullRepair() {
    Repair(_repairLevel);
    Effect(ShipEffectKind::SlowResist, ResistMs, 0);
    Effect(ShipEffectKind::Counter, CounterMs, CounterPercent);
}

// Lays one field at the present place of each target and notes when Update is to destroy it, 6
// seconds later. It sets no effect on the ship, which is why FrostRoutine calls Effect as well.
void SkillEffectsLabPlayer::Zone(engine::Color colour, bool heals) {
    if (!zonePrefab) return;
    const double removeAt = engine::Time::TimeAsDouble() + static_cast<double>(ZoneSeconds);
    for (LabShip* s : Targets()) {
        World::ShipController* ship = s->Ship.Get();
        if (!ship) continue;
        const Vector3 p = ship->GetObject().Position();
        engine::Object* zone = engine::Instantiate(*zonePrefab);
        zone->SetPosition({p.x, -0.03f, p.z});
        if (auto* view = zone->GetComponentInChildren<SlowFieldZoneView>(true))
            view->Initialize(ZoneRadius, ZoneSeconds, 0.0f, colour, heals);
        _zones.emplace_back(engine::Ref<engine::Object>(zone), removeAt);
    }
}

void SkillEffectsLabPlayer::FrostScenario() {
    StartRoutine(FrostRoutine());
}

// Plays a stay in an enemy field: frost is set with -1 at 0 s and replaced at 5 s by one with 1500
// ms left, which runs to about 6.5 s. The zone itself goes at 6 s.
engine::Routine SkillEffectsLabPlayer::FrostRoutine() {
    Zone(SlowFieldZoneView::EnemyTint, false);
    Effect(ShipEffectKind::Frost, -1, 0);
    co_await engine::WaitSeconds{5.0f};
    Effect(ShipEffectKind::Frost, FrostLingerMs, 0);
}

void SkillEffectsLabPlayer::ClearAll() {
    // Routines stop first; a FrostRoutine still waiting would otherwise set frost again on the
    // cleared ships.
    StopAllRoutines();
    for (LabShip& s : _ships) {
        if (World::ShipSkillEffects* fx = s.Effects.Get()) fx->StopAll();
    }
    for (auto& zone : _zones) engine::Destroy(zone.first.Get());
    _zones.clear();
    RefreshLabel();
}

// Changes the selected ship alone, even when _all is on. A design that is last in designCycle, or
// not in it, leads back to the front: 51 goes to 52, but 53 goes to 1.
void SkillEffectsLabPlayer::NextDesign() {
    if (_selected < 0 || _selected >= static_cast<int>(_ships.size()) || designCycle.empty()) return;
    const std::int32_t current = _ships[static_cast<std::size_t>(_selected)].DesignId;
    auto it = std::find(designCycle.begin(), designCycle.end(), current);
    const std::int32_t next = it == designCycle.end() || it + 1 == designCycle.end() ? designCycle.front() : *(it + 1);
    SetDesign(_selected, next);
    // XOR with 1 gives the other half of the pair, 0 for 1 and 3 for 2, so both sizings keep
    // showing the same design.
    if (compareSizes) SetDesign(_selected ^ 1, next);
}

void SkillEffectsLabPlayer::SetDesign(int shipIndex, std::int32_t designId) {
    if (shipIndex < 0 || shipIndex >= static_cast<int>(_ships.size())) return;
    LabShip& s = _ships[static_cast<std::size_t>(shipIndex)];
    World::ShipAppearanceManager* appearance = s.Appearance.Get();
    if (!appearance) return;
    appearance->ApplyDesign(designId);
    s.DesignId = designId;
    if (World::ShipSkillEffects* fx = s.Effects.Get()) fx->OnTeleported();
    RefreshLabel();
}

void SkillEffectsLabPlayer::SetAllShips(bool all) {
    _all = all;
    RefreshLabel();
}

void SkillEffectsLabPlayer::SetGrayscale(bool on) {
    _grayscale = on;
    if (engine::Volume* v = grayscaleVolume.Get()) v->SetWeight(on ? 1.0f : 0.0f);
    RefreshLabel();
}

// Leaves Speed and LastPos alone; ResetToHome clears those as well.
void SkillEffectsLabPlayer::PutHome(LabShip& s) {
    s.Angle = 0.0f;
    if (World::ShipController* ship = s.Ship.Get())
        ship->GetObject().SetPositionAndRotation(s.Home, engine::Quaternion::Identity());
}

// Leaving a straight run needs its own ApplyCamera, because LateUpdate stops following once
// _wakeRun is 0. NextWakeRun clears _sail, so from a straight run this always leads into circling.
void SkillEffectsLabPlayer::ToggleSail() {
    _sail = !_sail;
    if (_wakeRun != 0) {
        _wakeRun = 0;
        for (LabShip& s : _ships) ResetToHome(s);
        ApplyCamera();
    }
    if (!_sail) {
        for (LabShip& s : _ships) {
            PutHome(s);
            if (World::ShipSkillEffects* fx = s.Effects.Get()) fx->OnTeleported();
        }
    }
    RefreshLabel();
}

// Steps through WakeRunSpeeds by index: 0 is off, then 0.5, 1, 1.8 and 4 times the base speed,
// then off again. Each change starts all ships from home at speed 0.
void SkillEffectsLabPlayer::NextWakeRun() {
    _sail = false;
    _wakeRun = (_wakeRun + 1) % static_cast<int>(WakeRunSpeeds.size());
    for (LabShip& s : _ships) ResetToHome(s);
    ApplyCamera();
    RefreshLabel();
}

// Follows a circle of radius 4 whose centre lies 4 units from home along +z, so angle 0 is home
// itself. Speed divided by radius gives 0.75 radians per second, about 8.4 seconds a lap.
void SkillEffectsLabPlayer::Sail(LabShip& s, float dt) {
    World::ShipController* ship = s.Ship.Get();
    if (!ship) return;
    s.Angle += dt * (SailSpeed / SailRadius);
    const float a = s.Angle;
    // The heading is the derivative of the position by the angle, so the bow points along the
    // path: after a quarter turn the ship is at home + (4, 0, 4) and faces +z.
    ship->GetObject().SetPositionAndRotation(
        s.Home + Vector3{SailRadius * std::sin(a), 0.0f, SailRadius - SailRadius * std::cos(a)},
        engine::Quaternion::LookRotation({std::cos(a), 0.0f, std::sin(a)}, Vector3::Up()));
}

void SkillEffectsLabPlayer::RunStraight(LabShip& s, float dt) {
    World::ShipController* ship = s.Ship.Get();
    if (!ship) return;
    const float step = WakeRunSpeeds[static_cast<std::size_t>(_wakeRun)] * World::BaseShipStatsConfig::BaseSpeed * dt;
    const Vector3 p = ship->GetObject().Position();
    if (p.z + step - s.Home.z > WakeRunLength) {
        ResetToHome(s);
        return;
    }
    ship->GetObject().SetPositionAndRotation(p + Vector3{0.0f, 0.0f, step}, engine::Quaternion::Identity());
}

// Keeps the jump home from counting as travel: with LastPos at home, TickWake sees no distance,
// and effects and wake are told of the teleport after the ship has been moved.
void SkillEffectsLabPlayer::ResetToHome(LabShip& s) {
    PutHome(s);
    s.Speed = 0.0f;
    s.LastPos = s.Home;
    if (World::ShipSkillEffects* fx = s.Effects.Get()) fx->OnTeleported();
    if (World::ShipWake* wake = s.Wake.Get()) wake->OnTeleported();
}

// Derives the speed from how far the ship really moved in x and z, whichever mode moved it. A dt
// of 0 returns at once because the distance is divided by it.
void SkillEffectsLabPlayer::TickWake(LabShip& s, float dt) {
    if (dt <= 0.0f) return;
    World::ShipController* ship = s.Ship.Get();
    if (!ship) return;
    const Vector3 p = ship->GetObject().Position();
    const float dx = p.x - s.LastPos.x, dz = p.z - s.LastPos.z;
    const float m = std::sqrt(dx * dx + dz * dz);
    s.LastPos = p;
    // The share by which Speed closes on the measured value depends on dt, so easing stays alike
    // at different frame rates. From rest, with dt 0.02 and 3 units per second, the share is 1 -
    // exp(-0.08) = 0.077 and Speed becomes 0.23. A move of 3 units or more in one frame is taken
    // as a jump and left out.
    if (m < 3.0f) s.Speed += (1.0f - std::exp(-4.0f * dt)) * (m / dt - s.Speed);
    if (World::ShipBobbing* bob = s.Bobbing.Get()) bob->Tick(dt, s.Speed, true);
    World::ShipWake* wake = s.Wake.Get();
    if (!wake) return;
    if (m > 0.0001f) {
        const bool extra = Settings::SettingsData::ExtraVfxEnabled();
        // Play and Stop are called only when the wanted state differs from WakeOn, so a steady
        // wake isn't started anew each frame. Turning extra effects off also stops the wake of a
        // moving ship.
        if (s.WakeOn != extra) {
            s.WakeOn = extra;
            if (extra) wake->Play();
            else wake->Stop();
        }
    } else if (s.WakeOn) {
        s.WakeOn = false;
        wake->Stop();
    }
    wake->Tick(dt, s.Speed, s.WakeOn);
}

// From 30 up, a tilt of 45 degrees makes the view centre meet y = 0 at 30 units ahead, which is z
// = 2 with the ships at home. In a straight run the distance covered by the first ship is added,
// so the row keeps its place on screen.
void SkillEffectsLabPlayer::ApplyCamera() {
    engine::Camera* cam = _cam.Get();
    if (!cam) return;
    Labs::SetOrthographic(cam, orthoSize);
    float z = -28.0f;
    if (_wakeRun != 0 && !_ships.empty()) {
        if (World::ShipController* first = _ships.front().Ship.Get())
            z = (first->GetObject().Position().z - _ships.front().Home.z) - 28.0f;
    }
    cam->GetObject().SetPositionAndRotation({0.0f, 30.0f, z}, engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
}

void SkillEffectsLabPlayer::Zoom(float delta) {
    orthoSize = Labs::ClampZoom(orthoSize, delta, orthoRange);
    ApplyCamera();
    RefreshLabel();
}

void SkillEffectsLabPlayer::ApplyDayNight() {
    World::DayNightCycle* cycle = dayNight.Get();
    if (!cycle) return;
    Labs::ApplyFixedLighting(cycle, _night);
    RefreshLabel();
}

std::string SkillEffectsLabPlayer::LabelText() const {
    const std::string target = _all ? std::string("wszystkie statki") : engine::Format("statek {0}", _selected + 1);
    const std::string repair =
        std::string("naprawa: ") + RepairLevelNames[static_cast<std::size_t>(std::clamp(_repairLevel, 0, 3))];
    std::string buff = "bez wzmocnienia";
    if (_selected >= 0 && _selected < static_cast<int>(_ships.size())) {
        if (const World::ShipSkillEffects* fx = _ships[static_cast<std::size_t>(_selected)].Effects.Get()) {
            const float pct = fx->DamageBuffPercent();
            if (pct > 0.0f)
                buff = engine::Format("wzmocnienie +{0:0}% → słup ×{1:0.00}", pct,
                                      World::ShipDamageBuffPillar::HeightFor(pct));
        }
    }
    return Labs::WithKeyHelp(engine::Format("Efekty statusów — {0}   {1}   {2}   {3}{4}   zoom {5:0.#}\n", target,
                                            repair, buff, std::string(Labs::DayNightWord(_night)),
                                            _grayscale ? "   SZAROŚĆ" : "", orthoSize),
                             KeyHelp);
}

void SkillEffectsLabPlayer::RefreshLabel() {
    engine::ui::Text* text = label.Get();
    if (!text) return;
    std::string next = LabelText();
    if (next != text->GetText()) text->SetText(std::move(next));
}

}  // namespace QELT::Effects

namespace QELT::Effects {

// Clicks act in the middle of the pass, so rows drawn after the clicked button already show the
// new state, while rows above it follow in the next frame.
void SkillEffectsLabPlayer::DrawPanel() {
    using engine::Gui;
    using engine::GuiRect;
    if (compareSizes) {
        if (engine::Camera* cam = _cam.Get()) {
            const float screenHeight = static_cast<float>(engine::ui::Screen::Height());
            for (const LabShip& s : _ships) {
                const World::ShipController* ship = s.Ship.Get();
                if (!ship) continue;
                const Vector3 p = cam->WorldToScreenPoint(ship->GetObject().Position() + Vector3{0.0f, 0.0f, -2.0f});
                if (p.z <= 0.0f) continue;
                // Screen points count y from the bottom and the interface from the top, hence the
                // flip: at height 1080 a point at (500, 700) gets its label at (460, 380), 80 wide
                // and centred in x.
                Gui::Label({p.x - 40.0f, screenHeight - p.y, 80.0f, 22.0f},
                           engine::Format("{0} {1}", s.DesignId, s.Legacy ? "stary" : "nowy"));
            }
        }
    }
    Labs::BeginPanel();
    // Two half buttons fill a full row: the left one ends at 135, the right one starts at 139 and
    // ends at 262, just where 12 + 250 does.
    constexpr float H = 26.0f, Left = 12.0f, Right = 139.0f, Half = 123.0f, Full = 250.0f;
    auto one = [](float y) { return GuiRect{Left, y, Full, H}; };
    auto left = [](float y) { return GuiRect{Left, y, Half, H}; };
    auto right = [](float y) { return GuiRect{Right, y, Half, H}; };
    // The box lies behind the buttons and so is drawn before them, but its height is known only
    // after them. It uses the bottom stored by the previous pass: 659 with the rows below, which
    // gives a box from 28 to 665.
    Gui::Box({6.0f, 28.0f, 262.0f, _panelBottom - 34.0f + 12.0f});

    float y = 34.0f;
    Gui::Label(one(y), "CEL");
    y += 20.0f;
    const int count = static_cast<int>(_ships.size());
    if (Gui::Button(one(y), _all ? std::string("Wszystkie statki (zmień)")
                                 : engine::Format("Statek {0}/{1} (zmień)", _selected + 1, count))) {
        // While all ships are targeted, the first click only returns to the selected ship; further
        // clicks step on.
        if (_all) {
            _all = false;
            RefreshLabel();
        } else {
            NextShip();
        }
    }
    y += 29.0f;
    if (Gui::Button(left(y), _all ? "Jeden statek" : "Wszystkie")) ToggleAll();
    if (Gui::Button(right(y), _sail ? "Stop" : "Płyń")) ToggleSail();
    y += 29.0f;
    const bool inList = _selected >= 0 && _selected < count;
    const std::string design =
        inList ? std::to_string(_ships[static_cast<std::size_t>(_selected)].DesignId) : std::string("-");
    if (Gui::Button(one(y), engine::Format("Design statku {0}: {1} (zmień)", _selected + 1, design))) NextDesign();
    y += 29.0f;
    const std::string run = _wakeRun == 0 ? std::string("wył.")
                                          : engine::Format("{0:0.#}× BaseSpeed",
                                                           WakeRunSpeeds[static_cast<std::size_t>(_wakeRun)]);
    if (Gui::Button(one(y), "Kilwater — rejs prosto: " + run)) NextWakeRun();

    y += 36.0f;
    Gui::Label(one(y), "NAPRAWA AWARYJNA (MOC NAPRAWY)");
    y += 20.0f;
    for (int level = 0; level < 4; ++level) {
        const std::string name = std::string(level == _repairLevel ? "● " : "") +
                                 RepairLevelNames[static_cast<std::size_t>(level)];
        if (Gui::Button(level % 2 == 0 ? left(y) : right(y), name)) Repair(level);
        if (level % 2 == 1) y += 29.0f;
    }
    if (Gui::Button(one(y), "Pełna naprawa (+złoto, +Kontratak)")) FullRepair();

    y += 36.0f;
    Gui::Label(one(y), "MRÓZ");
    y += 20.0f;
    if (Gui::Button(left(y), "Szron w polu")) Effect(ShipEffectKind::Frost, -1, 0);
    if (Gui::Button(right(y), "Wypłynięcie")) Effect(ShipEffectKind::Frost, FrostLingerMs, 0);
    y += 29.0f;
    if (Gui::Button(left(y), "Zgaś szron")) Effect(ShipEffectKind::Frost, 0, 0);
    if (Gui::Button(right(y), "Scenariusz")) FrostScenario();

    y += 36.0f;
    Gui::Label(one(y), "NIEUSTĘPLIWOŚĆ I WZMOCNIENIE");
    y += 20.0f;
    if (Gui::Button(one(y), "Nieustępliwość (złoto, 5 s)")) Effect(ShipEffectKind::SlowResist, ResistMs, 0);
    y += 29.0f;
    if (Gui::Button(left(y), engine::Format("Kontratak +{0}%", CounterPercent)))
        Effect(ShipEffectKind::Counter, CounterMs, CounterPercent);
    if (Gui::Button(right(y), "Buff IB +100%")) IbSpawnBuff(IbSpawnBuffMs);

    y += 36.0f;
    Gui::Label(one(y), "POLE SPOWALNIAJĄCE");
    y += 20.0f;
    if (Gui::Button(one(y), "Żywa woda — leczy mnie (zielone)")) Zone(SlowFieldZoneView::HealTint, true);
    y += 29.0f;
    if (Gui::Button(left(y), "Moje (niebieskie)")) Zone(SlowFieldZoneView::AllyTint, false);
    if (Gui::Button(right(y), "Wroga (czerwone)")) Zone(SlowFieldZoneView::EnemyTint, false);

    y += 36.0f;
    if (Gui::Button(left(y), "Wyczyść")) ClearAll();
    if (Gui::Button(right(y), _night ? "→ Dzień" : "→ Noc")) ToggleNight();
    y += 29.0f;
    if (Gui::Button(left(y), "Zoom +")) Zoom(-2.0f);
    if (Gui::Button(right(y), "Zoom −")) Zoom(+2.0f);
    y += 29.0f;
    if (Gui::Button(one(y), _grayscale ? "Skala szarości: WŁ" : "Skala szarości: WYŁ")) SetGrayscale(!_grayscale);
    y += 29.0f;
    const bool extra = Settings::SettingsData::ExtraVfxEnabled();
    // Toggle's result is written back on every pass, and TickWake reads the setting to start or
    // stop the wakes.
    Settings::SettingsData::SetExtraVfxEnabled(Gui::Toggle(one(y), extra,
                                                           extra ? "Efekty dodatkowe: WŁ" : "Efekty dodatkowe: WYŁ",
                                                           engine::GuiToggleStyle::Button));
    _panelBottom = y + H;
}

}  // namespace QELT::Effects
