/*
 * Shows speed trails on ships that sail along +x in lanes, either one entry at a time or all
 * entries in a grid with a column per group. Rebuild destroys the rigs and spawns them again from
 * entries, _all and _index, so methods that change what is shown set those fields first and then
 * call it. Update reads the keys and moves the ships unless paused; LateUpdate draws the button
 * panel. A change of ship design, light or zoom keeps the present rigs.
 */
#include "effects/labs/SpeedLabPlayer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "effects/labs/LabScaffold.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "world/DayNightCycle.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipSpeedTrail.h"

namespace QELT::VFX::SpeedLab {

namespace Labs = Effects::Labs;

namespace {
// The caption sits 1.5 up but 2.6 toward the camera. Seen at 45 degrees the second outweighs the
// first, so the text appears a little below the ship.
constexpr float CaptionLift = 1.5f;
constexpr float CaptionBack = 2.6f;
// These act as bounds: switching to the grid widens the view to at least 26, switching to one ship
// narrows it to at most 9, and a closer zoom of 7 is kept there.
constexpr float AllViewSize = 26.0f;
constexpr float SingleViewSize = 9.0f;

engine::Vector3 CaptionPlace(engine::Vector3 p) {
    return {p.x, p.y + CaptionLift, p.z - CaptionBack};
}
}  // namespace

void SpeedLabPlayer::Start() {
    _cam = engine::Camera::Main();
    Labs::SwitchOffCycle(dayNight.Get());
    ApplyDayNight();
    Rebuild();
}

void SpeedLabPlayer::DestroyRigs() {
    for (Rig& rig : _rigs) {
        if (engine::Object* ship = rig.Ship.Get()) engine::Destroy(ship);
        if (engine::Object* caption = rig.Caption.Get()) engine::Destroy(caption);
    }
    _rigs.clear();
}

void SpeedLabPlayer::Rebuild() {
    DestroyRigs();
    if (_all) {
        int columns = 0;
        std::map<int, int> perGroup;
        for (const Entry& e : entries) {
            // Columns come from the highest group number, counted from 0, so a group without
            // entries still keeps an empty column.
            columns = std::max(columns, e.group + 1);
            ++perGroup[e.group];
        }
        int rows = 0;
        for (const auto& [group, count] : perGroup) rows = std::max(rows, count);
        std::map<int, int> running;
        for (const Entry& e : entries) {
            const int g = running[e.group]++;
            // Centres the grid on the origin and each lane on its column. With 3 columns and 4
            // rows, group 0 has its lane centre at -spacing.x, and rows lie at 1.5, 0.5, -0.5 and
            // -1.5 times spacing.y in z, the first one farthest from the camera.
            const engine::Vector3 start{
                spacing.x * (static_cast<float>(e.group) - static_cast<float>(columns - 1) / 2.0f) - laneLength / 2.0f,
                0.0f, (static_cast<float>(rows - 1) / 2.0f - static_cast<float>(g)) * spacing.y};
            // The fraction of 0.37 * g staggers the ships: rows 0 to 3 begin at 0, 0.37, 0.74 and
            // 0.11 of the lane, so neighbours don't sail abreast.
            const float turns = 0.37f * static_cast<float>(g);
            const float offset = (turns - std::floor(turns)) * laneLength;
            _rigs.push_back(SpawnRig(e, start, offset));
        }
    } else if (!entries.empty()) {
        // The single lane is centred on x = 0 and the ship begins 0.4 along it, a tenth of the
        // lane short of the centre.
        const int index = std::clamp(_index, 0, static_cast<int>(entries.size()) - 1);
        _rigs.push_back(
            SpawnRig(entries[static_cast<std::size_t>(index)], {-laneLength / 2.0f, 0.0f, 0.0f}, 0.4f * laneLength));
    }
    if (engine::Camera* cam = _cam.Get()) {
        // From 30 up and 30 back, a tilt of 45 degrees aims the camera at the origin.
        cam->GetObject().SetPositionAndRotation({0.0f, 30.0f, -30.0f}, engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
        cam->SetOrthographic(true);
    }
    ApplyCamera();
    RefreshLabel();
}

// A failed spawn still returns a rig, but without a ship, which Sail and DestroyRigs test for.
SpeedLabPlayer::Rig SpeedLabPlayer::SpawnRig(const Entry& entry, engine::Vector3 laneStart, float laneOffset) {
    Rig rig;
    rig.entry = entry;
    rig.Start = laneStart;
    engine::Object* ship =
        Labs::SpawnRig(shipBasePrefab.get(), "Statek " + entry.name, laneStart + engine::Vector3{laneOffset, 0, 0},
                       engine::Quaternion::LookRotation({1, 0, 0}, engine::Vector3::Up()),
                       Labs::Keep<World::ShipAppearanceManager, World::ShipSpeedTrail>());
    if (!ship) return rig;
    rig.Ship = ship;
    if (auto* appearance = ship->GetComponent<World::ShipAppearanceManager>()) {
        rig.Appearance = appearance;
        appearance->ApplyDesign(ShipDesignFor(entry));
    }
    if (auto* trail = ship->GetComponent<World::ShipSpeedTrail>()) {
        rig.Trail = trail;
        // The prefab is set before Play so that the trail starts with it; for an entry without
        // one, Play isn't called.
        if (entry.prefab) {
            trail->SetEffectPrefab(entry.prefab);
            trail->Play();
        }
    }
    rig.Caption = SpawnCaption(entry.name, ship->Position());
    return rig;
}

engine::Object* SpeedLabPlayer::SpawnCaption(const std::string& text, engine::Vector3 shipPosition) {
    return Labs::SpawnCaption(text, CaptionPlace(shipPosition), 9.0f, {14.0f, 2.0f}, label.Get());
}

// Falls back to the common design when matching is off or the entry has no id above 0.
std::int32_t SpeedLabPlayer::ShipDesignFor(const Entry& entry) const {
    return _matched && entry.shipDesignId > 0 ? entry.shipDesignId : defaultShipDesignId;
}

void SpeedLabPlayer::Update() {
    if (Labs::KeyPressed(engine::Key::RightArrow)) {
        Step(+1);
    } else if (Labs::KeyPressed(engine::Key::LeftArrow)) {
        Step(-1);
    } else if (Labs::KeyPressed(engine::Key::Tab)) {
        ToggleAll();
    } else if (Labs::KeyPressed(engine::Key::S)) {
        SetMatchedShips(!_matched);
    } else if (Labs::KeyPressed(engine::Key::Space)) {
        _paused = !_paused;
    } else if (Labs::KeyPressed(engine::Key::N)) {
        SetNight(!_night);
    } else if (Labs::ZoomInPressed()) {
        Zoom(-2.0f);
    } else if (Labs::ZoomOutPressed()) {
        Zoom(+2.0f);
    }
    if (!_paused) Sail(engine::Time::DeltaTime());
}

void SpeedLabPlayer::Sail(float dt) {
    for (Rig& rig : _rigs) {
        engine::Object* ship = rig.Ship.Get();
        if (!ship) continue;
        engine::Vector3 p = ship->Position();
        const float next = p.x + sailSpeed * dt;
        if (next - rig.Start.x > laneLength) {
            ship->SetPosition(rig.Start);
            // Cleared and started again at the lane start: no streak back across the lane.
            if (World::ShipSpeedTrail* trail = rig.Trail.Get()) trail->OnTeleported();
        } else {
            p.x = next;
            ship->SetPosition(p);
        }
        if (engine::Object* caption = rig.Caption.Get()) caption->SetPosition(CaptionPlace(ship->Position()));
    }
}

void SpeedLabPlayer::ToggleAll() {
    _all = !_all;
    orthoSize = _all ? std::max(orthoSize, AllViewSize) : std::min(orthoSize, SingleViewSize);
    Rebuild();
}

// From the grid, a step only returns to the entry at _index. Otherwise the index wraps both ways;
// adding count is needed because % keeps the sign, so with 5 entries -1 becomes 4.
void SpeedLabPlayer::Step(int delta) {
    if (entries.empty()) return;
    const int count = static_cast<int>(entries.size());
    if (!_all) _index = ((_index + delta) % count + count) % count;
    ShowEntry(_index);
}

// Clamps where Step wraps: an index past the end shows the last entry.
void SpeedLabPlayer::ShowEntry(int index) {
    if (entries.empty()) return;
    _all = false;
    _index = std::clamp(index, 0, static_cast<int>(entries.size()) - 1);
    orthoSize = std::min(orthoSize, SingleViewSize);
    Rebuild();
}

void SpeedLabPlayer::SetAll(bool all) {
    _all = all;
    orthoSize = _all ? std::max(orthoSize, AllViewSize) : std::min(orthoSize, SingleViewSize);
    Rebuild();
}

// Applies designs to the present rigs instead of calling Rebuild, so the ships keep their places
// in the lanes.
void SpeedLabPlayer::SetMatchedShips(bool matched) {
    _matched = matched;
    for (Rig& rig : _rigs)
        if (World::ShipAppearanceManager* appearance = rig.Appearance.Get())
            appearance->ApplyDesign(ShipDesignFor(rig.entry));
    RefreshLabel();
}

void SpeedLabPlayer::SetNight(bool night) {
    _night = night;
    ApplyDayNight();
}

void SpeedLabPlayer::SetPaused(bool paused) {
    _paused = paused;
}

void SpeedLabPlayer::Zoom(float delta) {
    orthoSize = Labs::ClampZoom(orthoSize, delta, orthoRange);
    ApplyCamera();
    RefreshLabel();
}

void SpeedLabPlayer::ApplyDayNight() {
    if (!dayNight.Get()) return;
    Labs::ApplyFixedLighting(dayNight.Get(), _night);
    RefreshLabel();
}

void SpeedLabPlayer::ApplyCamera() {
    Labs::SetOrthographic(_cam.Get(), orthoSize);
}

void SpeedLabPlayer::RefreshLabel() {
    engine::ui::Text* text = label.Get();
    if (!text) return;
    const int count = static_cast<int>(entries.size());
    const std::string head =
        !_all && count > 0 ? engine::Format("[{0}/{1}]  {2}", _index + 1, count,
                                            entries[static_cast<std::size_t>(std::clamp(_index, 0, count - 1))].name)
                           : engine::Format("Wszystkie ({0})", count);
    text->SetText(
        Labs::WithKeyHelp(engine::Format("Speed — {0}   {1}   statki: {2}   zoom {3:0.#}\n", head,
                                         Labs::DayNightWord(_night), _matched ? "dopasowane" : "wspólny", orthoSize),
                          "strzałki L/P wygląd · TAB wszystkie · S dopasuj statki · SPACJA pauza · N noc · "
                          "+/- zoom"));
}

// The panel is drawn after Update, so a click on pause first affects movement in the next frame.
void SpeedLabPlayer::LateUpdate() {
    OnGui();
}

// Captions of the switching buttons name the state a click leads to, not the present one.
void SpeedLabPlayer::OnGui() {
    using engine::Gui;
    Labs::BeginPanel();
    Gui::Box({6, 6, 242, 166});
    Gui::Label({12, 12, 230, 30}, "STEROWANIE");
    if (Gui::Button({12, 36, 113, 30}, "< Wygląd")) Step(-1);
    if (Gui::Button({129, 36, 113, 30}, "Wygląd >")) Step(+1);
    if (Gui::Button({12, 70, 113, 30}, _all ? "Pojedynczy" : "Wszystkie")) ToggleAll();
    if (Gui::Button({129, 70, 113, 30}, _matched ? "Statki: wspólny" : "Statki: dopasuj")) SetMatchedShips(!_matched);
    if (Gui::Button({12, 104, 113, 30}, _paused ? "Płyń" : "Pauza")) _paused = !_paused;
    if (Gui::Button({129, 104, 113, 30}, _night ? "Dzień" : "Noc")) SetNight(!_night);
    if (Gui::Button({12, 138, 113, 30}, "Zoom +")) Zoom(-2.0f);
    if (Gui::Button({129, 138, 113, 30}, "Zoom -")) Zoom(+2.0f);
}

}  // namespace QELT::VFX::SpeedLab
