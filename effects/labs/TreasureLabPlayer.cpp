/*
 * Runs a chest demonstration that cycles between rest, channel and opening. Keys in Update and
 * buttons in OnGui call the same Begin, Open and Cancel, which send a made-up update through Send
 * and set the flag and time stamps that Update reads. Update then drives the demo loop and works
 * out each frame's thread progress and opacity from those stamps. Open destroys the chest, so a
 * later Begin or loop step has to bring a new one through RespawnChest, which also rebuilds the
 * threads. Start takes over the own faction and OnDestroy gives it back.
 */
#include "effects/labs/TreasureLabPlayer.h"

#include <algorithm>

#include "effects/BankDepositView.h"
#include "effects/TreasureChestView.h"
#include "effects/TreasureThreadView.h"
#include "effects/labs/LabScaffold.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "state/GuildClientState.h"
#include "state/LootClientState.h"
#include "world/DayNightCycle.h"
#include "world/GameConstants.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::VFX::Treasure {

namespace Labs = Effects::Labs;
using Network::Packets::TreasureOpenState;
using Network::Packets::TreasureOpenUpdate;

namespace {
// The one clock behind the loop, the channel and the fade, so their stamps can be subtracted from
// each other.
float Now() {
    return engine::Time::ScaledTime();
}
}  // namespace

// Spawns the chest and ships before BuildThreads, which needs the anchor and the ship list. The
// loop's first step comes half a second later.
void TreasureLabPlayer::Start() {
    _cam = engine::Camera::Main();
    // The lab's opener is of the own faction, so the ring shows the ally colour.
    _savedFaction = State::GuildClientState::SetOwnFactionId(LabFaction);
    _factionSet = true;
    _anchor = engine::Object::Create("ChestAnchor");
    MakeChest();
    // Offsets and yaws exist for three ships, so further design ids are left out; with two ids
    // only two ships appear.
    const std::size_t count = std::min(shipDesignIds.size(), ShipOffsets.size());
    for (std::size_t j = 0; j < count; ++j) {
        const std::string name = j == 0 ? std::string("Statek_moj") : engine::Format("Statek_{0}", j);
        // A failed spawn is stored as an empty entry, so index 0 stays the first ship, the one
        // BuildThreads marks with i == 0.
        _ships.emplace_back(SpawnRig(shipDesignIds[j], ShipOffsets[j], ShipYaw[j], name));
    }
    Labs::SwitchOffCycle(dayNight.Get());
    ApplyDayNight();
    ApplyCamera();
    BuildThreads();
    _autoNext = Now() + 0.5f;
}

void TreasureLabPlayer::OnDestroy() {
    // Without the flag, an object destroyed before Start would overwrite the faction with the
    // unset _savedFaction.
    if (_factionSet) State::GuildClientState::SetOwnFactionId(_savedFaction);
    _factionSet = false;
}

World::ShipController* TreasureLabPlayer::SpawnRig(std::int32_t designId, engine::Vector3 position, float yaw,
                                                   std::string name) {
    engine::Object* rig =
        Labs::SpawnRig(shipBasePrefab.get(), std::move(name), position, engine::Quaternion::Euler(0.0f, yaw, 0.0f),
                       Labs::Keep<World::ShipAppearanceManager>());
    if (!rig) return nullptr;
    // The chest's model, and with it the chest view, comes with the design: after the switching off.
    if (auto* appearance = rig->GetComponent<World::ShipAppearanceManager>()) appearance->ApplyDesign(designId);
    return rig->GetComponent<World::ShipController>();
}

// Only a NetworkShipController can carry the lab's id; for another controller Send falls back to
// -1.
void TreasureLabPlayer::MakeChest() {
    _chest = SpawnRig(World::GameConstants::DesignIds::TreasureChest, {}, 0.0f, "Skrzynia");
    if (auto* entity = dynamic_cast<World::NetworkShipController*>(_chest.Get())) entity->networkPlayerId = LabChestId;
}

// Replaces the whole set of threads, one for each ship that exists. Without a thread prefab the
// list stays empty.
void TreasureLabPlayer::BuildThreads() {
    for (auto& thread : _threads)
        if (TreasureThreadView* t = thread.Get()) engine::Destroy(t->GetObject());
    _threads.clear();
    if (!threadPrefab) return;
    // Threads hang on the anchor and not on the chest, because Open destroys the chest while they
    // are still bursting and fading.
    engine::Object* chestEnd = _anchor.Get() ? _anchor.Get() : &GetObject();
    for (std::size_t i = 0; i < _ships.size(); ++i) {
        World::ShipController* ship = _ships[i].Get();
        if (!ship) continue;
        engine::Object* copy = engine::Instantiate(*threadPrefab);
        if (!copy) continue;
        copy->SetName(engine::Format("LabThread_{0}", i));
        auto* thread = copy->GetComponent<TreasureThreadView>();
        if (!thread) {
            engine::Destroy(copy);
            continue;
        }
        thread->Init(chestEnd, &ship->GetObject(), i == 0);
        // A new thread takes the current opacity at once, so it does not flash at another strength
        // until the next Update.
        thread->SetAlpha(std::clamp(_threadAlpha, 0.0f, 1.0f));
        _threads.emplace_back(thread);
    }
}

// Builds an update as if a server had sent it. It needs a live chest to take the id from and does
// nothing without one, so callers send before they destroy the chest.
void TreasureLabPlayer::Send(TreasureOpenState state, std::int32_t remainingMs, std::uint8_t tier) {
    World::ShipController* chest = _chest.Get();
    if (!chest) return;
    TreasureOpenUpdate update;
    const auto* entity = dynamic_cast<const World::NetworkShipController*>(chest);
    update.ChestId = entity ? entity->networkPlayerId : -1;
    update.OpenerId = LabOpenerId;
    update.FactionId = LabFaction;
    update.State = state;
    update.Reason = {};
    update.RemainingMs = remainingMs;
    update.Tier = tier;
    State::TreasureClientState::Apply(update);
}

void TreasureLabPlayer::Begin() {
    if (!_chest.Get()) RespawnChest();
    // The 20000 ms must agree with OpeningSeconds (20 s), which sets the thread progress and the
    // loop's opening time.
    Send(TreasureOpenState::Started, 20000, TreasureOpenUpdate::NoTier);
    _channel = true;
    _channelStart = Now();
}

// Needs a chest but no running channel, so it also works from rest. The chest is destroyed last,
// since the update, the coin flights and the search for its view all use it.
void TreasureLabPlayer::Open() {
    World::ShipController* chest = _chest.Get();
    if (!chest) return;
    // The chest view hides the chest and starts its finale copy during this call.
    Send(TreasureOpenState::Opened, 0, 3);
    _channel = false;
    _openedAt = Now();
    for (auto& thread : _threads)
        if (TreasureThreadView* t = thread.Get()) t->Burst();
    if (coinsPrefab) {
        auto* view = chest->GetObject().GetComponentInChildren<TreasureChestView>(true);
        // Coins start from the chest view's object where there is one, otherwise from the rig
        // itself.
        engine::Object* source = view ? &view->GetObject() : &chest->GetObject();
        for (auto& ship : _ships)
            if (World::ShipController* s = ship.Get())
                Effects::BankDepositView::Play(coinsPrefab, source, &s->GetObject(), nullptr);
    }
    engine::Destroy(chest->GetObject());
    _chest.Reset();
}

// Leaves the chest in place, so Begin can start again on the same one.
void TreasureLabPlayer::Cancel() {
    if (!_channel) return;
    Send(TreasureOpenState::Cancelled, 0, TreasureOpenUpdate::NoTier);
    _channel = false;
}

// Also works while a chest is still there: the old one goes first, so two never share the lab's
// id.
void TreasureLabPlayer::RespawnChest() {
    if (World::ShipController* chest = _chest.Get()) engine::Destroy(chest->GetObject());
    _chest.Reset();
    MakeChest();
    BuildThreads();
}

void TreasureLabPlayer::Zoom(float delta) {
    orthoSize = Labs::ClampZoom(orthoSize, delta, orthoRange);
    ApplyCamera();
}

// Setting the time to now makes the loop act in the next check. Switched on during a channel, it
// opens the chest at once and does not wait out the 20 seconds.
void TreasureLabPlayer::SetAuto(bool on) {
    _auto = on;
    _autoNext = Now();
}

void TreasureLabPlayer::Update() {
    if (Labs::KeyPressed(engine::Key::K)) {
        // A manual step ends the loop, whose timer would otherwise open or restart the chest in
        // between.
        _auto = false;
        Begin();
    } else if (Labs::KeyPressed(engine::Key::O)) {
        _auto = false;
        Open();
    } else if (Labs::KeyPressed(engine::Key::X)) {
        _auto = false;
        Cancel();
    } else if (Labs::KeyPressed(engine::Key::A)) {
        SetAuto(!_auto);
    } else if (Labs::KeyPressed(engine::Key::T)) {
        _threadsAlways = !_threadsAlways;
    } else if (Labs::KeyPressed(engine::Key::N)) {
        _night = !_night;
        ApplyDayNight();
    } else if (Labs::ZoomInPressed()) {
        Zoom(-1.0f);
    } else if (Labs::ZoomOutPressed()) {
        Zoom(+1.0f);
    }

    const float now = Now();
    // One step per due time, chosen by the current state: begin, 20 s later open, 4.6 s later a
    // new chest, 1 s later begin again. A full round takes about 25.6 s.
    if (_auto && now >= _autoNext) {
        if (!_chest.Get()) {
            RespawnChest();
            _autoNext = now + RespawnStep;
        } else if (_channel) {
            Open();
            _autoNext = now + FinaleStep;
        } else {
            Begin();
            _autoNext = now + OpeningSeconds;
        }
    }

    // _openedAt starts at -10, so the lab does not begin inside this 0.9 s window.
    const bool afterOpening = now - _openedAt >= 0.0f && now - _openedAt < RingFinish;
    float progress = 0.3f;
    if (_channel) {
        progress = std::clamp((now - _channelStart) / OpeningSeconds, 0.0f, 1.0f);
    } else if (afterOpening) {
        progress = 1.0f;
    }
    if (afterOpening) {
        // Fades along a falling line but never brightens: 0.45 s after opening the limit is 0.5,
        // and a thread already at 0.2 stays at 0.2.
        _threadAlpha = std::min(_threadAlpha, 1.0f - (now - _openedAt) / RingFinish);
    } else {
        // Outside that window the opacity moves towards 1 or 0 by frame time: a 0.03 s frame
        // changes it by 0.1, a full fade takes 0.3 s. With no chest the target is 0 even when
        // threads are set to show always.
        const float target = (_threadsAlways || _channel) && _chest.Get() ? 1.0f : 0.0f;
        const float step = engine::Time::DeltaTime() / FadeSeconds;
        _threadAlpha =
            _threadAlpha < target ? std::min(target, _threadAlpha + step) : std::max(target, _threadAlpha - step);
    }
    for (auto& thread : _threads) {
        if (TreasureThreadView* t = thread.Get()) {
            t->SetProgress(progress);
            t->SetAlpha(std::clamp(_threadAlpha, 0.0f, 1.0f));
        }
    }
    RefreshLabel();
}

void TreasureLabPlayer::RefreshLabel() {
    engine::ui::Text* text = label.Get();
    if (!text) return;
    std::string status = "Vodud Idadur   ";
    status += Labs::DayNightWord(_night);
    status += "   ";
    status += _channel ? "KANAŁ" : "spoczynek";
    status += "\n";
    text->SetText(
        Labs::WithKeyHelp(status, "K start · O otwarcie · X przerwanie · A pętla · T nici · N noc · +/- zoom"));
}

void TreasureLabPlayer::ApplyCamera() {
    engine::Camera* cam = _cam.Get();
    if (!cam) return;
    Labs::SetOrthographic(cam, orthoSize);
    engine::Object& o = cam->GetObject();
    o.SetRotation(engine::Quaternion::Euler(65.0f, 0.0f, 0.0f));
    // The rotation has to be set first, as Forward depends on it. Backing off 60 units keeps the
    // point just above the origin in the middle; in an orthographic view the distance does not
    // change the size.
    o.SetPosition(engine::Vector3{0.0f, 0.5f, 0.0f} - o.Forward() * 60.0f);
}

void TreasureLabPlayer::ApplyDayNight() {
    Labs::ApplyFixedLighting(dayNight.Get(), _night);
}

void TreasureLabPlayer::LateUpdate() {
    OnGui();
}

void TreasureLabPlayer::OnGui() {
    using engine::Gui;
    Labs::BeginPanel();
    Gui::Box({6, 6, 272, 168});
    Gui::Label({12, 12, 260, 30}, "STEROWANIE");
    const bool loop = Gui::Toggle({12, 36, 260, 30}, _auto, _auto ? "Pętla demo: WŁ" : "Pętla demo: WYŁ",
                                  engine::GuiToggleStyle::Button);
    // Only a real change may reach SetAuto. Calling it on every pass would keep resetting the due
    // time to now, and the loop would rush through its steps.
    if (loop != _auto) SetAuto(loop);
    if (Gui::Button({12, 70, 84, 30}, "Start")) {
        _auto = false;
        Begin();
    }
    if (Gui::Button({100, 70, 84, 30}, "Otwórz")) {
        _auto = false;
        Open();
    }
    if (Gui::Button({188, 70, 84, 30}, "Przerwij")) {
        _auto = false;
        Cancel();
    }
    _threadsAlways = Gui::Toggle({12, 104, 128, 30}, _threadsAlways, _threadsAlways ? "Nici: zawsze" : "Nici: w kanale",
                                 engine::GuiToggleStyle::Button);
    if (Gui::Button({144, 104, 128, 30}, _night ? "→ Dzień" : "→ Noc")) {
        _night = !_night;
        ApplyDayNight();
    }
    if (Gui::Button({12, 138, 128, 30}, "Zoom +")) Zoom(-1.0f);
    if (Gui::Button({144, 138, 128, 30}, "Zoom −")) Zoom(+1.0f);
}

}  // namespace QELT::VFX::Treasure
