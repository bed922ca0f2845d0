/*
 * Lines up comparison stations, then one copy of the chosen station per draft effect, and lets
 * keys or an on-screen panel switch between them. _all keeps the placed objects and sets the
 * framing of the full row, while _copies holds just the drafts and is what _focus indexes, with -1
 * for the view of all. Start fills both lists and spawns the ship before it first calls Focus,
 * which moves ship and camera. ReadKeys and OnGui call the same action methods, so both ways of
 * input act alike.
 */
#include "effects/labs/HavenStationLabPlayer.h"

#include <algorithm>

#include "effects/labs/LabScaffold.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "input/interaction/HavenPadView.h"
#include "input/interaction/HavenStation.h"
#include "input/settings/SettingsData.h"
#include "world/DayNightCycle.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"

namespace QELT::Effects {

namespace {
constexpr int DigitKeys = 9;
// Lies 4.8 units from the station. ShipFacing is this offset reversed and divided by 4.8, so the
// bow points at the station; change the two together.
constexpr engine::Vector3 ShipBeside{2.88f, 0.0f, -3.84f};
constexpr engine::Vector3 ShipFacing{-0.6f, 0.0f, 0.8f};

std::string Upper(std::string text) {
    // The invariant culture's upper case of the ASCII letters and of Polish's own.
    static constexpr std::pair<std::string_view, std::string_view> Polish[] = {
        {"ą", "Ą"}, {"ć", "Ć"}, {"ę", "Ę"}, {"ł", "Ł"}, {"ń", "Ń"}, {"ó", "Ó"}, {"ś", "Ś"}, {"ź", "Ź"}, {"ż", "Ż"}};
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // In UTF-8 these letters take two bytes, none in the range a to z, so the loop above leaves
    // them whole: "wpłata" is "WPłATA" here and becomes "WPŁATA".
    for (const auto& [lower, upper] : Polish) {
        for (std::size_t at = text.find(lower); at != std::string::npos; at = text.find(lower, at + upper.size()))
            text.replace(at, lower.size(), upper);
    }
    return text;
}
}  // namespace

void HavenStationLabPlayer::Start() {
    _cam = engine::Camera::Main();
    Settings::SettingsData::SetExtraVfxEnabled(true);
    _hasDeposit = TemplateIsBank(station.get());
    const auto slot = [this](std::size_t i) { return engine::Vector3{spacing * static_cast<float>(i), 0.0f, 0.0f}; };
    for (std::size_t i = 0; i < compareStations.size(); ++i) {
        engine::Object* copy = compareStations[i]
                                   ? engine::Instantiate(*compareStations[i], slot(i), engine::Quaternion::Identity())
                                   : nullptr;
        // An empty entry is stored too, so its slot still counts in the width that Focus frames.
        _all.emplace_back(copy);
    }
    for (std::size_t i = 0; station && i < drafts.size(); ++i) {
        engine::Object* copy =
            engine::Instantiate(*station, slot(compareStations.size() + i), engine::Quaternion::Identity());
        if (!copy) continue;
        copy->SetName(stationTitle + "_" + (i < draftNames.size() ? draftNames[i] : std::to_string(i)));
        ReplaceEffect(*copy, drafts[i].get());
        _copies.emplace_back(copy);
        _all.emplace_back(copy);
    }
    for (const auto& placed : _all) {
        if (engine::Object* s = placed.Get())
            if (auto* pad = s->GetComponentInChildren<Interaction::HavenPadView>(true)) pad->SetLit(true);
    }
    _ship = SpawnShip(shipDesignId);
    // The cycle is switched off before the fixed lighting is applied, so that it does not go on to
    // change that lighting.
    Labs::SwitchOffCycle(dayNight.Get());
    ApplyDayNight();
    Focus(0);
}

// Without a draft the station keeps its own effect. The old effect's local position is read before
// it is destroyed and handed to the new one; a station that had none gets the draft at its origin.
void HavenStationLabPlayer::ReplaceEffect(engine::Object& stationObject, const engine::Template* draft) {
    if (!draft) return;
    engine::Vector3 local{};
    if (engine::Object* old = stationObject.FindChild("Effect")) {
        local = old->LocalPosition();
        engine::Destroy(old);
    }
    if (engine::Object* effect = engine::Instantiate(*draft, &stationObject)) {
        effect->SetName("Effect");
        effect->SetLocalPosition(local);
        effect->SetLocalRotation(engine::Quaternion::Identity());
    }
}

World::ShipController* HavenStationLabPlayer::SpawnShip(std::int32_t designId) {
    engine::Object* rig = Labs::SpawnRig(shipBasePrefab.get(), "Statek", {}, engine::Quaternion::Identity(),
                                         Labs::Keep<World::ShipAppearanceManager>());
    if (!rig) return nullptr;
    if (auto* appearance = rig->GetComponent<World::ShipAppearanceManager>()) appearance->ApplyDesign(designId);
    return rig->GetComponent<World::ShipController>();
}

// An index outside _copies, not just -1, selects the view of all. The ship then stays where it
// was. Each call also sets the zoom anew, dropping what the user had chosen.
void HavenStationLabPlayer::Focus(int index) {
    _focus = index >= 0 && index < static_cast<int>(_copies.size()) ? index : -1;
    engine::Object* focused = _focus >= 0 ? _copies[static_cast<std::size_t>(_focus)].Get() : nullptr;
    World::ShipController* ship = _ship.Get();
    if (focused && ship) {
        ship->GetObject().SetPositionAndRotation(focused->Position() + ShipBeside,
                                                 engine::Quaternion::LookRotation(ShipFacing, engine::Vector3::Up()));
    }
    const float placed = static_cast<float>(_all.size());
    // Pitched down by 45 degrees from a height of 40, the camera looks 40 units ahead, so z = -40
    // centres the row at z = 0.
    engine::Vector3 cameraAt{spacing * (placed - 1.0f) * 0.5f, 40.0f, -40.0f};
    // By the same geometry this centres a point 1.5 right and 1.5 in front of the station, between
    // it and the ship.
    if (focused) cameraAt = focused->Position() + engine::Vector3{1.5f, 40.0f, -41.5f};
    if (engine::Camera* cam = _cam.Get()) cam->GetObject().SetPosition(cameraAt);
    // Five slots at a spacing of 10 give 10 * 5 * 0.32 = 16; very short or long rows are held to 6
    // and 40.
    orthoSize = focused ? 10.0f : std::clamp(spacing * placed * 0.32f, 6.0f, 40.0f);
    ApplyCamera();
    RefreshLabel();
}

void HavenStationLabPlayer::ApplyCamera() {
    engine::Camera* cam = _cam.Get();
    if (!cam) return;
    Labs::SetOrthographic(cam, orthoSize);
    cam->GetObject().SetRotation(engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
}

void HavenStationLabPlayer::Zoom(float delta) {
    orthoSize = Labs::ClampZoom(orthoSize, delta, orthoRange);
    ApplyCamera();
    RefreshLabel();
}

void HavenStationLabPlayer::SetNight(bool night) {
    _night = night;
    ApplyDayNight();
}

void HavenStationLabPlayer::ApplyDayNight() {
    Labs::ApplyFixedLighting(dayNight.Get(), _night);
    RefreshLabel();
}

bool HavenStationLabPlayer::TemplateIsBank(const engine::Template* stationTemplate) {
    if (!stationTemplate) return false;
    // Built once into an inactive holder, so that nothing of it wakes, to look at its root.
    engine::Object* probe = engine::Object::Create("probe");
    // Must come before the copy is made, since a copy under an active parent would wake at once.
    probe->SetActive(false);
    engine::Object* copy = engine::Instantiate(*stationTemplate, probe);
    const bool bank = copy && copy->GetComponent<Interaction::BankStation>() != nullptr;
    // The copy is a child of the probe and goes with it.
    engine::Destroy(probe);
    return bank;
}

// In the view of all, the first copy is used, and Focus(0) brings the ship beside it before the
// deposit plays. The checks come first, so a call that cannot play leaves the view alone.
void HavenStationLabPlayer::Deposit() {
    if (_copies.empty()) return;
    engine::Object* copy = _copies[static_cast<std::size_t>(std::max(_focus, 0))].Get();
    auto* bank = copy ? copy->GetComponent<Interaction::BankStation>() : nullptr;
    World::ShipController* ship = _ship.Get();
    if (!bank || !ship) return;
    if (_focus < 0) Focus(0);
    bank->PlayDeposit(&ship->GetObject());
}

void HavenStationLabPlayer::SetLoop(bool on) {
    _loop = on;
    // Setting the due time to now makes the next Update deposit at once instead of after a full
    // interval.
    _loopNext = engine::Time::ScaledTime();
    RefreshLabel();
}

void HavenStationLabPlayer::ToggleExtraVfx() {
    Settings::SettingsData::SetExtraVfxEnabled(!Settings::SettingsData::ExtraVfxEnabled());
    RefreshLabel();
}

std::string HavenStationLabPlayer::DraftName(int index) const {
    if (index < 0 || index >= static_cast<int>(draftNames.size())) return "wszystkie stacje";
    return draftNames[static_cast<std::size_t>(index)];
}

void HavenStationLabPlayer::ReadKeys() {
    // At most one action runs per frame, and digits win over the other keys. A digit without a
    // copy is passed over.
    for (int d = 0; d < DigitKeys; ++d) {
        const auto key = static_cast<engine::Key>(static_cast<int>(engine::Key::Digit1) + d);
        if (Labs::KeyPressed(key) && d < static_cast<int>(_copies.size())) {
            Focus(d);
            return;
        }
    }
    if (Labs::KeyPressed(engine::Key::Tab)) {
        Focus(-1);
    } else if (_hasDeposit && Labs::KeyPressed(engine::Key::D)) {
        Deposit();
    } else if (_hasDeposit && Labs::KeyPressed(engine::Key::A)) {
        SetLoop(!_loop);
    } else if (Labs::KeyPressed(engine::Key::N)) {
        SetNight(!_night);
    } else if (Labs::KeyPressed(engine::Key::L)) {
        ToggleExtraVfx();
    } else if (Labs::ZoomInPressed()) {
        Zoom(-2.0f);
    } else if (Labs::ZoomOutPressed()) {
        Zoom(+2.0f);
    }
}

void HavenStationLabPlayer::Update() {
    if (Labs::HasKeyboard()) ReadKeys();
    const float now = engine::Time::ScaledTime();
    if (_loop && now >= _loopNext) {
        Deposit();
        // Counted from now rather than from the missed due time, so a long frame delays the next
        // deposit instead of causing several in a row.
        _loopNext = now + depositLoopSeconds;
    }
}

void HavenStationLabPlayer::RefreshLabel() {
    engine::ui::Text* text = label.Get();
    if (!text) return;
    std::string line = engine::Format("{0} — {1}   {2}   zoom {3:0.#}", stationTitle, DraftName(_focus),
                                      Labs::DayNightWord(_night), orthoSize);
    if (_loop) line += "   pętla wpłaty";
    if (!Settings::SettingsData::ExtraVfxEnabled()) line += "   OZDOBY WYŁ";
    line += "\n<size=55%>1… szkic · TAB wszystkie";
    if (_hasDeposit) line += " · D wpłata · A pętla";
    line += " · N noc · L ozdoby · +/- zoom</size>";
    text->SetText(std::move(line));
}

void HavenStationLabPlayer::LateUpdate() {
    OnGui();
}

void HavenStationLabPlayer::OnGui() {
    using engine::Gui;
    const bool deposit = _hasDeposit;
    const int copies = static_cast<int>(_copies.size());
    Labs::BeginPanel();
    // One row of 34 for the title, one per copy and three or four below: 3 copies with deposit
    // give 8 * 34 + 24 = 296. A new row needs this count raised.
    Gui::Box({6, 6, 242, static_cast<float>((copies + (deposit ? 5 : 4)) * 34 + 24)});
    Gui::Label({12, 12, 230, 30}, Upper(stationTitle));
    float y = 36.0f;
    for (int i = 0; i < copies; ++i, y += 34.0f) {
        const std::string name = i < static_cast<int>(draftNames.size()) ? draftNames[static_cast<std::size_t>(i)]
                                                                         : engine::Format("Szkic {0}", i + 1);
        const bool on = _focus == i;
        // Acts as a radio button: only switching on counts, so pressing the focused row again
        // changes nothing.
        if (Gui::Toggle({12, y, 230, 30}, on, engine::Format("{0}. {1}", i + 1, name),
                        engine::GuiToggleStyle::Button) &&
            !on)
            Focus(i);
    }
    const bool all = _focus == -1;
    if (Gui::Toggle({12, y, 230, 30}, all, "Wszystkie stacje (TAB)", engine::GuiToggleStyle::Button) && !all) Focus(-1);
    y += 34.0f;
    if (deposit) {
        if (Gui::Button({12, y, 113, 30}, "Wpłata (D)")) Deposit();
        const bool loop =
            Gui::Toggle({129, y, 113, 30}, _loop, _loop ? "Pętla: WŁ" : "Pętla: WYŁ", engine::GuiToggleStyle::Button);
        // Called on a change only. SetLoop resets the due time, so calling it every frame would
        // trigger a deposit in every Update.
        if (loop != _loop) SetLoop(loop);
        y += 34.0f;
    }
    if (Gui::Button({12, y, 113, 30}, _night ? "→ Dzień" : "→ Noc")) SetNight(!_night);
    const bool extra = Settings::SettingsData::ExtraVfxEnabled();
    if (Gui::Button({129, y, 113, 30}, extra ? "Ozdoby: WŁ" : "Ozdoby: WYŁ")) ToggleExtraVfx();
    y += 34.0f;
    // A smaller orthographic size shows less of the scene, so zooming in takes the negative step.
    if (Gui::Button({12, y, 113, 30}, "Zoom +")) Zoom(-2.0f);
    if (Gui::Button({129, y, 113, 30}, "Zoom −")) Zoom(+2.0f);
}

}  // namespace QELT::Effects
