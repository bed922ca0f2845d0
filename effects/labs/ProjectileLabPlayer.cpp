/*
 * Shows projectile designs on pairs of still ships and fires them on request or in a loop. Start
 * gathers the usable design ids into a sorted list, and the current index into that list picks the
 * design for the single view. Rebuild creates the pairs for the current view, then ApplyDesigns
 * gives each shooter its projectile look. Keys in Update and buttons in OnGui change the same
 * index, view, loop and zoom state, mostly through the same methods. Changing the view needs a
 * Rebuild, while a new design within the single view only needs ApplyDesigns.
 */
#include "effects/labs/ProjectileLabPlayer.h"

#include <algorithm>
#include <cmath>

#include "effects/labs/LabScaffold.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "world/DayNightCycle.h"
#include "world/ProjectileDesignDatabase.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"

namespace QELT::VFX::ProjectileLab {

namespace Labs = Effects::Labs;

namespace {
// SetAll widens the view to at least the first size for the grid and narrows it to at most the
// second for one pair; a zoom already past that limit is kept.
constexpr float AllViewSize = 30.0f;
constexpr float SingleViewSize = 12.0f;
}  // namespace

void ProjectileLabPlayer::Start() {
    _cam = engine::Camera::Main();
    if (database) {
        // Designs without a projectile template are left out, so they get no pair and ShowDesign
        // ignores their ids.
        for (const auto& row : database->designs)
            if (row.projectilePrefab) _ids.push_back(row.designId);
        std::sort(_ids.begin(), _ids.end());
    }
    // Starts at the highest id, the last one after sorting.
    _index = _ids.empty() ? 0 : static_cast<int>(_ids.size()) - 1;
    Labs::SwitchOffCycle(dayNight.Get());
    ApplyDayNight();
    Rebuild();
}

// A pair's references can be empty, when no rig was made or outside the grid view, so each one is
// checked before its object is destroyed.
void ProjectileLabPlayer::DestroyPairs() {
    for (Pair& pair : _pairs) {
        if (World::ShipController* s = pair.Shooter.Get()) engine::Destroy(s->GetObject());
        if (World::ShipController* t = pair.Target.Get()) engine::Destroy(t->GetObject());
        if (engine::Object* c = pair.Caption.Get()) engine::Destroy(c);
    }
    _pairs.clear();
}

void ProjectileLabPlayer::Rebuild() {
    DestroyPairs();
    // The single view makes its one pair even with no designs; the grid view then makes none.
    const int n = _all ? static_cast<int>(_ids.size()) : 1;
    // At least one column, because c is a divisor below even when gridColumns or n is 0.
    const int c = _all ? std::max(1, std::min(gridColumns, n)) : 1;
    // Rounds up to whole rows: 14 designs in 6 columns take (14 + 5) / 6 = 3 rows.
    const int r = n > 0 ? (n + c - 1) / c : 0;
    for (int i = 0; i < n; ++i) {
        // Centres the grid on the origin, with the first row at the largest z. With 6 columns and
        // the default spacing, x runs from -22.5 to 22.5; with 3 rows the shooters stand at z 18,
        // -6 and -30 and their targets 12 further on. A single pair stands at z -6 and 6.
        const float x = (static_cast<float>(i % c) - static_cast<float>(c - 1) / 2.0f) * gridSpacing.x;
        const float z =
            (static_cast<float>(r - 1) / 2.0f - static_cast<float>(i / c)) * gridSpacing.y - shotDistance / 2.0f;
        Pair pair;
        pair.Shooter = SpawnRig({x, 0, z}, engine::Quaternion::LookRotation({1, 0, 0}, engine::Vector3::Up()));
        pair.Target =
            SpawnRig({x, 0, z + shotDistance}, engine::Quaternion::LookRotation({-1, 0, 0}, engine::Vector3::Up()));
        if (_all) pair.Caption = SpawnCaption({x, 0, z - 3.0f});
        _pairs.push_back(std::move(pair));
    }
    if (engine::Camera* cam = _cam.Get()) {
        // From 30 up and 30 back, a 45 degree pitch points at the origin, the centre of the grid.
        cam->GetObject().SetPositionAndRotation({0.0f, 30.0f, -30.0f}, engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
        cam->SetOrthographic(true);
    }
    // Fresh rigs have no projectile design from the lab yet and fresh captions no text, so this
    // follows the loop.
    ApplyDesigns();
    ApplyCamera();
}

// Returns null when no rig could be made. The controller itself is switched off on the rig; the
// lab only uses it as a handle and calls its methods directly.
World::ShipController* ProjectileLabPlayer::SpawnRig(engine::Vector3 position, engine::Quaternion rotation) {
    engine::Object* rig =
        Labs::SpawnRig(shipBasePrefab.get(), "Statek", position, rotation, Labs::Keep<World::ShipAppearanceManager>());
    if (!rig) return nullptr;
    if (auto* appearance = rig->GetComponent<World::ShipAppearanceManager>()) {
        // The shots take their looks from the lab's design list.
        if (database) appearance->projectileDesignDatabase = database;
        appearance->ApplyDesign(shipDesignId);
    }
    return rig->GetComponent<World::ShipController>();
}

engine::Object* ProjectileLabPlayer::SpawnCaption(engine::Vector3 position) {
    return Labs::SpawnCaption({}, position + engine::Vector3{0.0f, 1.5f, 0.0f}, 10.0f, {12.0f, 2.0f}, label.Get());
}

// The pair number matters only in the grid view, where pair i shows the i-th id. The single view
// uses the clamped index, and 0 stands for no design.
std::int32_t ProjectileLabPlayer::DesignAt(std::size_t pair) const {
    if (_ids.empty()) return 0;
    if (_all) return pair < _ids.size() ? _ids[pair] : 0;
    return _ids[static_cast<std::size_t>(std::clamp(_index, 0, static_cast<int>(_ids.size()) - 1))];
}

void ProjectileLabPlayer::ApplyDesigns() {
    for (std::size_t i = 0; i < _pairs.size(); ++i) {
        const std::int32_t id = DesignAt(i);
        if (World::ShipController* shooter = _pairs[i].Shooter.Get())
            if (World::ShipAppearanceManager* look = shooter->Appearance()) look->ApplyProjectileDesign(id);
        if (engine::Object* caption = _pairs[i].Caption.Get()) {
            if (auto* text = caption->GetComponentInChildren<engine::ui::Text>(true)) {
                text->SetText(engine::Format("{0} {1}", id, database ? database->GetDisplayName(id) : std::string()));
            }
        }
    }
    // Makes the loop due at once, so a newly chosen design is fired without waiting out the
    // interval.
    _autoNext = engine::Time::ScaledTime();
    RefreshLabel();
}

void ProjectileLabPlayer::FireAll() {
    for (Pair& pair : _pairs) {
        World::ShipController* shooter = pair.Shooter.Get();
        World::ShipController* target = pair.Target.Get();
        if (shooter && target) shooter->FireVisualProjectile(target);
    }
}

void ProjectileLabPlayer::Update() {
    const float now = engine::Time::ScaledTime();
    // One chain, so at most one key acts per frame and the earlier test wins.
    if (Labs::KeyPressed(engine::Key::RightArrow)) {
        Step(+1);
    } else if (Labs::KeyPressed(engine::Key::LeftArrow)) {
        Step(-1);
    } else if (Labs::KeyPressed(engine::Key::Space)) {
        FireAll();
    } else if (Labs::KeyPressed(engine::Key::A)) {
        _auto = !_auto;
        _autoNext = now;
    } else if (Labs::KeyPressed(engine::Key::Tab)) {
        ToggleAll();
    } else if (Labs::KeyPressed(engine::Key::N)) {
        SetNight(!_night);
    } else if (Labs::ZoomInPressed()) {
        // Zooming in means a smaller orthographic size.
        Zoom(-2.0f);
    } else if (Labs::ZoomOutPressed()) {
        Zoom(+2.0f);
    }
    if (_auto && now >= _autoNext) {
        FireAll();
        // Counts from the actual shot, so a long frame leads to one volley and not to several
        // catching up.
        _autoNext = now + autoInterval;
    }
}

void ProjectileLabPlayer::ToggleAll() {
    SetAll(!_all);
}

void ProjectileLabPlayer::Step(int delta) {
    if (_ids.empty()) return;
    const int count = static_cast<int>(_ids.size());
    // In C++ the remainder keeps the sign, so count is added before the second one. With 5
    // designs, stepping back from 0 gives -1, then 4; stepping on from 4 gives 0.
    _index = ((_index + delta) % count + count) % count;
    AfterIndexChange();
}

// Picking a design in the grid view switches to the single view, which has a different number of
// pairs and so needs a rebuild. The single view keeps its ships.
void ProjectileLabPlayer::AfterIndexChange() {
    if (!_all) {
        ApplyDesigns();
        return;
    }
    _all = false;
    orthoSize = std::min(orthoSize, SingleViewSize);
    Rebuild();
}

void ProjectileLabPlayer::ShowDesign(std::int32_t designId) {
    const auto it = std::find(_ids.begin(), _ids.end(), designId);
    if (it == _ids.end()) return;
    _index = static_cast<int>(it - _ids.begin());
    AfterIndexChange();
}

void ProjectileLabPlayer::SetAll(bool all) {
    _all = all;
    orthoSize = _all ? std::max(orthoSize, AllViewSize) : std::min(orthoSize, SingleViewSize);
    Rebuild();
}

void ProjectileLabPlayer::SetNight(bool night) {
    _night = night;
    ApplyDayNight();
}

// Leaves the next shot time alone, unlike the key and the panel toggle, which make the loop due at
// once.
void ProjectileLabPlayer::SetAuto(bool on) {
    _auto = on;
}

void ProjectileLabPlayer::Zoom(float delta) {
    orthoSize = Labs::ClampZoom(orthoSize, delta, orthoRange);
    ApplyCamera();
    RefreshLabel();
}

void ProjectileLabPlayer::ApplyDayNight() {
    if (!dayNight.Get()) return;
    Labs::ApplyFixedLighting(dayNight.Get(), _night);
    RefreshLabel();
}

void ProjectileLabPlayer::ApplyCamera() {
    Labs::SetOrthographic(_cam.Get(), orthoSize);
}

void ProjectileLabPlayer::RefreshLabel() {
    engine::ui::Text* text = label.Get();
    if (!text) return;
    const int count = static_cast<int>(_ids.size());
    std::string head;
    if (!_all && count > 0) {
        // The single view has just one pair, number 0, so this is the design on show.
        const std::int32_t id = DesignAt(0);
        head = engine::Format("[{0}/{1}]  {2} {3}", std::clamp(_index, 0, count - 1) + 1, count, id,
                              database ? database->GetDisplayName(id) : std::string());
    } else {
        head = engine::Format("Wszystkie wyglądy ({0})", count);
    }
    // The status ends with a line break, which puts the key help on a line of its own.
    text->SetText(Labs::WithKeyHelp(
        engine::Format("Pociski — {0}   {1}   zoom {2:0.#}\n", head, Labs::DayNightWord(_night), orthoSize),
        "strzałki L/P wygląd · SPACJA strzał · A pętla · TAB wszystkie · N noc · +/- zoom"));
}

void ProjectileLabPlayer::LateUpdate() {
    OnGui();
}

void ProjectileLabPlayer::OnGui() {
    using engine::Gui;
    Labs::BeginPanel();
    Gui::Box({6, 6, 242, 200});
    Gui::Label({12, 12, 230, 30}, "STEROWANIE");
    if (Gui::Button({12, 36, 113, 30}, "< Wygląd")) Step(-1);
    if (Gui::Button({129, 36, 113, 30}, "Wygląd >")) Step(+1);
    const bool loop =
        Gui::Toggle({12, 70, 113, 30}, _auto, _auto ? "Pętla: WŁ" : "Pętla: WYŁ", engine::GuiToggleStyle::Button);
    // The toggle returns the state after this pass, so a difference from _auto means it was
    // clicked.
    if (loop != _auto) {
        _auto = loop;
        _autoNext = engine::Time::ScaledTime();
    }
    if (Gui::Button({129, 70, 113, 30}, "Strzał")) FireAll();
    if (Gui::Button({12, 104, 113, 30}, _all ? "Pojedynczy" : "Wszystkie")) ToggleAll();
    if (Gui::Button({129, 104, 113, 30}, _night ? "Dzień" : "Noc")) SetNight(!_night);
    if (Gui::Button({12, 138, 113, 30}, "Zoom +")) Zoom(-2.0f);
    if (Gui::Button({129, 138, 113, 30}, "Zoom -")) Zoom(+2.0f);
}

}  // namespace QELT::VFX::ProjectileLab
