/*
 * Plays the looting line between a ship and one of two wrecks, and can record it as a series of
 * screenshots. _target chooses the wreck; PlaceShip moves the ship and camera to it, and Begin and
 * End start and finish the line there. Keys, panel buttons, the demo loop and Record all go
 * through Begin and End, with _channel telling whether a line is running.
 */
#include "effects/labs/WreckLabPlayer.h"

#include <filesystem>

#include "effects/ResourceGainFeed.h"
#include "effects/WreckChannelVfx.h"
#include "effects/labs/LabScaffold.h"
#include "engine/Format.h"
#include "engine/Random.h"
#include "engine/ScreenCapture.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "world/DayNightCycle.h"
#include "world/GameConstants.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::VFX::Wreck {

namespace Labs = Effects::Labs;

namespace {
using Ids = World::GameConstants::DesignIds;
// Puts the ship 4 units from the wreck (2.4 and 3.2 are the sides of a right triangle with that
// hypotenuse).
constexpr engine::Vector3 ShipFromWreck{-2.4f, 0.0f, -3.2f};
// The reverse of ShipFromWreck divided by its length 4, so the bow points at the wreck. Change
// both together.
constexpr engine::Vector3 ShipFacing{0.6f, 0.0f, 0.8f};
// Equal height and setback suit the 45 degree pitch in ApplyCamera; with another ratio the pair
// would leave the middle of the view.
constexpr engine::Vector3 CameraLift{0.0f, 30.0f, -30.0f};

float Now() {
    return engine::Time::ScaledTime();
}
}  // namespace

// Both wrecks, the ship and the camera must be found before PlaceShip, which does nothing if the
// ship or the target wreck is missing.
void WreckLabPlayer::Start() {
    _cam = engine::Camera::Main();
    // The order matters: _target indexes this array, and the panel names index 1 as the treasure
    // wreck.
    _wrecks[0] = SpawnRig(Ids::Wreck, {-wreckSpacing / 2.0f, 0.0f, 0.0f});
    _wrecks[1] = SpawnRig(Ids::WreckTreasure, {wreckSpacing / 2.0f, 0.0f, 0.0f});
    _ship = SpawnRig(shipDesignId, {});
    PlaceShip();
    Labs::SwitchOffCycle(dayNight.Get());
    ApplyDayNight();
    ApplyCamera();
    RefreshLabel();
}

engine::Object* WreckLabPlayer::SpawnRig(std::int32_t designId, engine::Vector3 position) {
    const std::string name = Ids::IsWreck(designId) ? engine::Format("Wrak_{0}", designId) : std::string("Statek");
    engine::Object* rig = Labs::SpawnRig(shipBasePrefab.get(), name, position, engine::Quaternion::Identity(),
                                         Labs::Keep<World::ShipAppearanceManager>());
    if (!rig) return nullptr;
    // The design goes on after the scaffold has built the rig, through the one component it was
    // told to keep.
    if (auto* appearance = rig->GetComponent<World::ShipAppearanceManager>()) appearance->ApplyDesign(designId);
    return rig;
}

void WreckLabPlayer::PlaceShip() {
    engine::Object* wreck = _wrecks[static_cast<std::size_t>(_target)].Get();
    engine::Object* ship = _ship.Get();
    if (!wreck || !ship) return;
    const engine::Vector3 w = wreck->Position();
    ship->SetPositionAndRotation(w + ShipFromWreck,
                                 engine::Quaternion::LookRotation(ShipFacing, engine::Vector3::Up()));
    // Centres the view on the midpoint: for a wreck at x = 5 the ship stands at x = 2.6 and the
    // camera at x = 3.8.
    if (engine::Camera* cam = _cam.Get()) cam->GetObject().SetPosition((ship->Position() + w) * 0.5f + CameraLift);
}

void WreckLabPlayer::ApplyCamera() {
    engine::Camera* cam = _cam.Get();
    if (!cam) return;
    Labs::SetOrthographic(cam, orthoSize);
    cam->GetObject().SetRotation(engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
}

// The label shows the zoom value, so it is refreshed along with the camera.
void WreckLabPlayer::Zoom(float delta) {
    orthoSize = Labs::ClampZoom(orthoSize, delta, orthoRange);
    ApplyCamera();
    RefreshLabel();
}

void WreckLabPlayer::ApplyDayNight() {
    if (!dayNight.Get()) return;
    Labs::ApplyFixedLighting(dayNight.Get(), _night);
    RefreshLabel();
}

void WreckLabPlayer::SetNight(bool night) {
    _night = night;
    ApplyDayNight();
}

void WreckLabPlayer::SetTarget(int index) {
    // Any positive number means the second wreck and anything else the first, which keeps _target
    // a valid index.
    _target = index > 0 ? 1 : 0;
    PlaceShip();
}

void WreckLabPlayer::RefreshLabel() {
    engine::ui::Text* text = label.Get();
    if (!text) return;
    text->SetText(Labs::WithKeyHelp(
        engine::Format("Wraki — lina łupu i blask   {0}   zoom {1:0.#}\n", Labs::DayNightWord(_night), orthoSize),
        "K start · V łup · X przerwanie · A pętla · TAB wrak · N noc · +/- zoom"));
}

// With the wreck or ship gone, _channel stays false, so a following End has no effect.
void WreckLabPlayer::Begin() {
    engine::Object* wreck = _wrecks[static_cast<std::size_t>(_target)].Get();
    engine::Object* ship = _ship.Get();
    if (!wreck || !ship) return;
    WreckChannelVfx::Begin(wreck, ship, ChannelSeconds);
    _channel = true;
}

// Does nothing unless a line is running, so pressing the loot key twice pays out once. The gain
// shown is a made-up amount of silver, 120 or more, and appears only for a looted wreck.
void WreckLabPlayer::End(bool looted) {
    if (!_channel) return;
    WreckChannelVfx::End(looted);
    if (looted) {
        if (engine::Object* ship = _ship.Get())
            Effects::ResourceGainFeed::Push(ship, Network::Packets::ResourceId::Silver,
                                            120 + engine::GlobalRandom::Range(0, 240));
    }
    _channel = false;
}

void WreckLabPlayer::SwitchWreck() {
    // The line vanishes without its outro.
    WreckChannelVfx::Stop();
    // Cleared because Stop has already removed the line; otherwise a later End would still pay out
    // silver.
    _channel = false;
    _target = 1 - _target;
    PlaceShip();
}

// Makes the next loop step due immediately: at rest it begins a line, and with one running it ends
// it as looted.
void WreckLabPlayer::SetAuto(bool on) {
    _auto = on;
    _autoNext = Now();
}

void WreckLabPlayer::Update() {
    if (Labs::KeyPressed(engine::Key::K)) {
        Begin();
    } else if (Labs::KeyPressed(engine::Key::V)) {
        End(true);
    } else if (Labs::KeyPressed(engine::Key::X)) {
        End(false);
    } else if (Labs::KeyPressed(engine::Key::A)) {
        SetAuto(!_auto);
    } else if (Labs::KeyPressed(engine::Key::Tab)) {
        SwitchWreck();
    } else if (Labs::KeyPressed(engine::Key::N)) {
        SetNight(!_night);
    } else if (Labs::ZoomInPressed()) {
        Zoom(-2.0f);
    } else if (Labs::ZoomOutPressed()) {
        Zoom(+2.0f);
    }
    const float now = Now();
    // Alternates by state, so the loop also picks up correctly after a manual start or end. The
    // wait depends on the step just taken: ChannelStep after a start, LootedStep after the
    // looting.
    if (_auto && now >= _autoNext) {
        if (_channel) {
            End(true);
            _autoNext = now + LootedStep;
        } else {
            Begin();
            _autoNext = now + ChannelStep;
        }
    }
}

void WreckLabPlayer::LateUpdate() {
    OnGui();
}

void WreckLabPlayer::OnGui() {
    using engine::Gui;
    Labs::BeginPanel();
    Gui::Box({6, 6, 242, 230});
    Gui::Label({12, 12, 230, 30}, "STEROWANIE");
    const bool loop = Gui::Toggle({12, 36, 230, 30}, _auto, _auto ? "Pętla demo: WŁ" : "Pętla demo: WYŁ",
                                  engine::GuiToggleStyle::Button);
    // SetAuto resets the due time, so calling it on every pass would make the loop switch state
    // with hardly a pause.
    if (loop != _auto) SetAuto(loop);
    if (Gui::Button({12, 70, 113, 30}, "Start")) {
        // The loop is stopped first, or its timer could end the line started by hand.
        _auto = false;
        Begin();
    }
    if (Gui::Button({129, 70, 113, 30}, "Łup")) {
        _auto = false;
        End(true);
    }
    if (Gui::Button({12, 104, 113, 30}, "Przerwij")) {
        _auto = false;
        End(false);
    }
    if (Gui::Button({129, 104, 113, 30}, _night ? "→ Dzień" : "→ Noc")) SetNight(!_night);
    if (Gui::Button({12, 138, 230, 30}, _target == 1 ? "Wrak: ze skarbem (zmień)" : "Wrak: zwykły (zmień)"))
        SwitchWreck();
    if (Gui::Button({12, 172, 113, 30}, "Zoom +")) Zoom(-2.0f);
    if (Gui::Button({129, 172, 113, 30}, "Zoom −")) Zoom(+2.0f);
}

// Starts the recording and returns its handle. Strings and lists are passed by value and moved on,
// because the routine outlives this call.
engine::RoutineHandle WreckLabPlayer::RecordSequence(std::string folder, std::string prefix, bool looted,
                                                     std::vector<float> captureAt, float verdictAt,
                                                     std::vector<float> outroAt) {
    return StartRoutine(
        Record(std::move(folder), std::move(prefix), looted, std::move(captureAt), verdictAt, std::move(outroAt)));
}

// Times in captureAt and verdictAt count in seconds from the start of the line, those in outroAt
// from its end. Both lists should ascend: a time already past does not wait, so its shot falls in
// the same frame as the one before.
engine::Routine WreckLabPlayer::Record(std::string folder, std::string prefix, bool looted,
                                       std::vector<float> captureAt, float verdictAt, std::vector<float> outroAt) {
    int n = 0;
    // The number runs on through both lists: three captures and two outro shots give _0 to _4.
    // Capturing by reference works across the waits, since the locals live in the routine's frame.
    auto shot = [&] {
        const std::string file = engine::Format("{0}_{1}.png", prefix, n++);
        engine::ScreenCapture::CaptureScreenshot((std::filesystem::path(folder) / file).string());
    };
    Begin();
    const float t0 = Now();
    for (float a : captureAt) {
        while (Now() - t0 < a) co_await engine::NextFrame{};
        shot();
    }
    while (Now() - t0 < verdictAt) co_await engine::NextFrame{};
    // Comes after all of captureAt even if verdictAt is earlier: with a last capture at 3 s and a
    // verdict at 2 s, the line ends at about 3 s.
    End(looted);
    // A fresh zero point, so the outro shots keep their timing however late the line ended.
    const float t1 = Now();
    for (float a : outroAt) {
        while (Now() - t1 < a) co_await engine::NextFrame{};
        shot();
    }
}

}  // namespace QELT::VFX::Wreck
