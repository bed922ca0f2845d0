// The first battle's script: setup, the ten steps of stage 1, the island
// battle of stage 2 with its intro cut-scene and retries, and the teardown
// that gives the client state back.
#include "guidance/PrologueSession.h"

#include <cmath>
#include <exception>

#include "effects/ResourceGainFeed.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "guidance/TutorialAnchor.h"
#include "guidance/TutorialGuide.h"
#include "guidance/first_battle/PrologueBattle.h"
#include "guidance/first_battle/PrologueConfig.h"
#include "guidance/first_battle/PrologueSimulator.h"
#include "hud/HudRestriction.h"
#include "input/GameplayView.h"
#include "input/ShipTargetingSystem.h"
#include "input/audio/Sfx.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/MapTileConfig.h"
#include "maps/MapTileLoader.h"
#include "maps/MapTransition.h"
#include "maps/battle/CinematicFlight.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/SessionPackets.h"
#include "state/BookClientState.h"
#include "state/InvisibilityClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMovementLock.h"
#include "state/LocalPlayerCache.h"
#include "state/SelfHealClientState.h"
#include "state/SkillTreeClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "world/AoeZoneManager.h"
#include "world/AttackRangeRing.h"
#include "world/BastionFortressView.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"

namespace QELT::Prologue {

namespace Packets = Network::Packets;
using Network::NetworkClient;

namespace {
// Backs Begin, Current and the IsActive queries. Teardown empties it before the object is
// destroyed, so a session that has ended stops counting as active at once.
engine::Ref<PrologueSession>& CurrentSlot() {
    static engine::Ref<PrologueSession> current;
    return current;
}
// The owner of the movement lock while the cut-scene runs.
const int MovementLockOwner = 0;

// This and the next helpers look their object up on every call and pass null on when a link is
// missing. The routines call them again after a wait instead of keeping pointers, since entities
// can be despawned in between.
World::NetworkEntityManager* Entities() {
    NetworkClient* client = NetworkClient::Instance();
    return client ? client->EntityManager() : nullptr;
}
World::NetworkShipController* OwnShip() {
    World::NetworkEntityManager* entities = Entities();
    return entities ? entities->LocalPlayer() : nullptr;
}
World::AoeZoneManager* Zones() {
    NetworkClient* client = NetworkClient::Instance();
    return client ? client->AoeZoneManager() : nullptr;
}
Input::CameraController* FirstCameraController() {
    return engine::FindFirstObjectOfType<Input::CameraController>();
}
engine::Camera* CameraOf(Input::CameraController* controller) {
    return controller ? controller->GetObject().GetComponent<engine::Camera>() : nullptr;
}
std::int64_t SimNow() {
    return Network::NetworkTime::ServerNowMs();
}
// Runs one restore step; a failure is logged and the next step runs.
template <class F>
void Guarded(const char* what, F&& step) {
    // The second handler takes exceptions not derived from std::exception, so a failing step of
    // either kind does not stop the restore steps after it.
    try {
        step();
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("[Prologue] Wyjątek przy przywracaniu ({0}): {1}", what, e.what()));
    } catch (...) {
        engine::Log::Error(engine::Format("[Prologue] Wyjątek przy przywracaniu ({0})", what));
    }
}
}  // namespace

// --- the session's life ------------------------------------------------------------------------------

PrologueSession* PrologueSession::Begin(const Packets::PlayerShipDataResponse& realData, bool replay) {
    // Only one session runs at a time. A second call returns the running one and ignores its own
    // arguments, so a replay request cannot turn a first run into a replay.
    if (PrologueSession* running = CurrentSlot().Get()) return running;
    engine::Object* host = engine::Object::Create("PrologueSession");
    auto* session = host->AddComponent<PrologueSession>();
    session->_realData = realData;
    session->_replay = replay;
    // The slot is filled before the routine starts, so whatever the script calls already finds
    // this session as the current one.
    CurrentSlot() = session;
    session->StartRoutine(session->Run());
    return session;
}

bool PrologueSession::IsActive() {
    return CurrentSlot().Get() != nullptr;
}

bool PrologueSession::IsReplayActive() {
    PrologueSession* session = CurrentSlot().Get();
    return session && session->_replay;
}

PrologueSession* PrologueSession::Current() {
    return CurrentSlot().Get();
}

float PrologueSession::EstimatedIntroSeconds(bool flyCamera) {
    // Must match GrowRing, which waits one interval after each tower, the last included: a ring of
    // 8 at 0.5 s would take 4 s. The camera version adds the flight out, the hold and the flight
    // back, as Deploy plays them.
    const float growth = static_cast<float>(PrologueConfig::RingSize) * PrologueConfig::IntroTowerInterval;
    if (!flyCamera) return growth;
    return PrologueConfig::IntroFlySeconds + growth + PrologueConfig::IntroHoldSeconds + PrologueConfig::IntroFlySeconds;
}

PrologueSession::~PrologueSession() {
    // The simulator must never outlive its place as the authority.
    if (_sim && NetworkClient::LocalAuthority() == _sim.get()) NetworkClient::SetLocalAuthority(nullptr);
    // The simulator holds a plain pointer to the battle this session owns; clearing it keeps the
    // simulator from reaching a battle that is destroyed before it.
    if (_sim) _sim->Battle = nullptr;
}

void PrologueSession::Update() {
    // Nothing to drive before Setup has made the simulator or after the teardown. Between the two,
    // the session lives only as long as its simulator is the authority: if anything else replaces
    // or clears it, the session ends as not completed.
    if (_tornDown || !_sim) return;
    if (NetworkClient::LocalAuthority() == _sim.get()) {
        _sim->Tick();
    } else {
        Teardown(false);
    }
}

void PrologueSession::OnDestroy() {
    // Taken when the object is destroyed without Teardown having run. After a Teardown the flag is
    // already set, so the restore does not run twice.
    if (!_tornDown) {
        _tornDown = true;
        ReleaseAuthority();
        RestoreClientState();
    }
    // Compares before clearing, because Teardown has already freed the slot and a newer session
    // may hold it by now.
    if (CurrentSlot().Get() == this) CurrentSlot().Reset();
}

void PrologueSession::EndReplay() {
    // A first run cannot be ended this way; the call then does nothing.
    if (_replay) Teardown(false);
}

// --- the script ----------------------------------------------------------------------------------------

engine::Routine PrologueSession::Run() {
    co_await engine::NextFrame{};
    co_await Setup();
    // Each step is shown, gets its entry action, and then holds the script until StepDone is true.
    // The conditions read the simulator's present state, so something the player did early, such
    // as switching the book, counts as soon as its step comes up.
    for (_step = 0; _step < static_cast<std::int32_t>(StepKeys.size()); ++_step) {
        const auto step = static_cast<Step>(_step);
        std::string_view key = StepKeys[static_cast<std::size_t>(_step)];
        // A replay's wreck holds no silver (see Setup), so the step has its own text.
        if (step == Step::Wreck && _replay) key = StepWreckReplay;
        // The index starts at 0 and the shown number at 1. StepCount also covers the steps 11 to
        // 13 that RunBattle shows, so the numbering runs on into stage 2.
        Guidance::TutorialGuide::ShowExternalStep(key, _step + 1, StepCount);
        OnEnterStep(step);
        co_await engine::WaitUntil{[this, step] { return StepDone(step); }};
    }
    Guidance::TutorialGuide::ClearExternalStep();
    // The loot messages finish first, then a short pause, so the dialog does not open on top of
    // them.
    co_await engine::WaitUntil{[] { return !Effects::ResourceGainFeed::IsShowing(); }};
    co_await engine::WaitSeconds{PrologueConfig::StageDialogDelaySeconds};
    co_await StageDialog(Stage1DoneKey);
    co_await RunBattle();
    // Must stay last: it destroys the object this routine runs on.
    Teardown(true);
}

void PrologueSession::OnEnterStep(Step step) {
    // Entry actions run once, before the wait for the step begins. The broadside makes the pirate
    // fire just as the player is asked to heal. The pirate's death is allowed only at Finish,
    // since earlier steps need it as a target and Finish itself waits for it to disappear.
    if (step == Step::SelfHeal) _sim->PirateBroadside(PrologueConfig::PirateBroadsideDamage);
    if (step == Step::Finish) _sim->AllowPirateDeath = true;
}

std::int32_t PrologueSession::CurrentTargetId() const {
    World::NetworkShipController* own = OwnShip();
    if (!own) return 0;
    auto* targeting = own->GetObject().GetComponent<Input::ShipTargetingSystem>();
    // The targeting component is looked for on the own ship first, then anywhere in the scene. A
    // missing ship, component or target all give 0, which stands for no target.
    if (!targeting) targeting = engine::FindFirstObjectOfType<Input::ShipTargetingSystem>();
    if (!targeting) return 0;
    World::ShipController* target = targeting->GetCurrentTarget();
    return target ? World::NetworkShipController::ResolveTargetNetworkId(target) : 0;
}

bool PrologueSession::StepDone(Step step) const {
    // Needs the simulator, so it may be called only after Setup has made it.
    const PrologueSimulator& sim = *_sim;
    switch (step) {
        case Step::Sail:
            return sim.SailedDistance >= PrologueConfig::SailDistance;
        case Step::Target:
            return CurrentTargetId() == PrologueConfig::PirateId;
        case Step::Attack:
            return sim.PlayerHitsLanded > 0;
        case Step::BookRange:
            return sim.Book() == Packets::BookStance::Range;
        case Step::Speed:
            return sim.SpeedUsed;
        case Step::SelfHeal:
            return sim.SelfHealUsed;
        case Step::Slow:
            return sim.SlowFieldUsed;
        case Step::BookDamage:
            return sim.Book() == Packets::BookStance::Damage;
        case Step::Finish:
            // Sinking is seen as the pirate's absence from the simulator, so Setup must have
            // spawned it before this is asked.
            return sim.TryGetShip(PrologueConfig::PirateId) == nullptr;
        case Step::Wreck:
            return sim.WreckLooted;
    }
    // Reached only by a step without a case above. The script would then wait without end, so a
    // new step needs its condition here.
    return false;
}

engine::Routine PrologueSession::Setup() {
    NetworkClient* client = NetworkClient::Instance();
    World::NetworkEntityManager* entities = Entities();
    const std::int32_t localId = client ? client->LocalPlayerId() : 0;

    // The simulator gets the real ship data to build the battle ship from, while _realData stays
    // untouched for Teardown to put back.
    _sim = std::make_unique<PrologueSimulator>(localId, _realData);
    _sim->WreckSilver = _replay ? 0 : PrologueConfig::WreckSilver;
    _sim->ShipSunk.Subscribe([this](std::int32_t id) {
        if (id == PrologueConfig::PirateId) DetachPirateAnchor();
    });
    // No wait may come between making the simulator and this line: Update would find a simulator
    // that is not the authority and tear the session down.
    NetworkClient::SetLocalAuthority(_sim.get());

    // These switches change state outside the session. Each needs its counterpart in
    // RestoreClientState, and so does any new one added here.
    World::AttackRangeRing::SetForceVisible(true);
    Hud::HudRestriction::Set(true);
    State::SkillTreeClientState::ForceRotation(static_cast<State::SkillTreeClientState::SkillTreeId>(PrologueConfig::Slot1),
                                               static_cast<State::SkillTreeClientState::SkillTreeId>(PrologueConfig::Slot2));
    // A replay begins in the live world, where the player already has a ship. Its shots are
    // cleared while the ship still exists to be passed along, then it is despawned so the spawn
    // below makes the only one.
    if (_replay) {
        World::NetworkShipController* own = OwnShip();
        World::Projectile::ClearInFlight(own);
        World::ShipController::ClearSpawnedEffects();
        if (entities) entities->DespawnLocalPlayer();
    }
    if (entities) entities->ClearRemoteEntities();
    if (World::AoeZoneManager* zones = Zones()) zones->ClearAll();

    auto tile = engine::Resources::Load<Maps::MapTileConfig>(std::string(PrologueConfig::MapResourcePath));
    if (!tile) {
        engine::Log::Error("[Prologue] Brak kafla mapy Resources/Prologue/PrologueMap — minigra bez mapy.");
    }
    if (Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance()) {
        // A missing tile is logged but does not stop the script; the load by id is still asked
        // for, only without registering a tile first.
        if (tile) loader->RegisterTile(tile);
        loader->LoadMapTile(PrologueConfig::MapId);
    }

    State::LocalPlayerCache::ApplyEntitlementSnapshot({}, {}, true);
    State::InvisibilityClientState::Reset();
    State::SelfHealClientState::Reset();
    State::BookClientState::Reset();

    const Packets::PlayerShipDataResponse battleData = _sim->BuildPlayerShipData();
    State::LocalPlayerCache::Apply(battleData);
    if (entities) {
        // Config positions are two-dimensional: their y becomes the world's z, and the height is 0
        // at sea level. PlaceAtSpawn and the ring centre follow the same rule.
        entities->SpawnLocalPlayer(localId, {PrologueConfig::PlayerStart.x, 0.0f, PrologueConfig::PlayerStart.y});
    }
    co_await engine::NextFrame{};

    // Fetched only after the frame's wait, because a pointer taken before the spawn would not be
    // this ship.
    World::NetworkShipController* own = OwnShip();
    if (ApplyShipData) ApplyShipData(own, battleData);
    if (own) own->SetReadyToPlay(true);
    if (Input::CameraController* camera = FirstCameraController()) camera->SnapToShip();

    const auto& loop = PrologueConfig::PirateLoop;
    _sim->Spawn(PrologueConfig::PirateId, PrologueConfig::PirateDesignId, std::string(PrologueConfig::PirateName),
                PrologueConfig::PirateMaxHp, PrologueConfig::PirateDamage, PrologueConfig::PirateRange,
                PrologueConfig::PirateReload, PrologueConfig::PirateCruiseSpeed, {loop.begin(), loop.end()}, 0);
    Audio::Sfx::Play(Audio::SfxId::VexLaugh);
    World::NetworkEntityManager* now = Entities();
    // The guide's marker hangs on the pirate's entity, so it is attached after the spawn. Without
    // an entity the script goes on, just without the marker.
    if (World::NetworkShipController* pirate = now ? now->GetEntity(PrologueConfig::PirateId) : nullptr) {
        auto* anchor =
            Guidance::TutorialAnchor::Ensure<Guidance::TutorialWorldAnchor>(&pirate->GetObject(), PirateAnchorId, true);
        if (anchor) anchor->SetRadius(PirateAnchorRadius);
    }
    engine::Log::Info("[Prologue] Chrzest bojowy — start");
}

void PrologueSession::DetachPirateAnchor() const {
    World::NetworkEntityManager* entities = Entities();
    World::NetworkShipController* pirate = entities ? entities->GetEntity(PrologueConfig::PirateId) : nullptr;
    // Called when the pirate sinks, before the island battle and at teardown, so the ship or its
    // marker may already be gone; both cases do nothing. Only the marker component is destroyed,
    // not the ship.
    if (!pirate) return;
    if (auto* anchor = pirate->GetObject().GetComponent<Guidance::TutorialWorldAnchor>()) engine::Destroy(anchor);
}

engine::Routine PrologueSession::StageDialog(std::string_view key) {
    Guidance::TutorialGuide::ClearExternalStep();
    // The session itself is the dialog's owner, and the wait ends once no dialog is open for that
    // owner, however it was closed.
    UI::ConfirmDialog::ShowInfo(UI::Loc::L(key), UI::Loc::L(OkKey), this);
    co_await engine::WaitUntil{[this] { return !UI::ConfirmDialog::IsOpenFor(this); }};
}

// --- stage 2 ---------------------------------------------------------------------------------------------

engine::Routine PrologueSession::RunBattle() {
    bool first = true;
    // One pass is one try at the battle. Only a win for the attacking side, which is the player's,
    // leaves the loop; every other result clears the battle and starts a new one.
    for (;;) {
        ++_attempts;
        // The attempt count goes into the seed, so each retry runs with a seed one higher than the
        // try before.
        _battle = std::make_unique<PrologueBattle>(*_sim, _realData.PlayerName, _realData.GuildTag,
                                                   PrologueBattle::DefaultSeed + static_cast<std::uint32_t>(_attempts));
        _sim->Battle = _battle.get();
        co_await Deploy(first);

        // The freeze starts only when the intro is over. The two waits below add up to
        // FreezeSeconds: with 10 s in total and 4 s for the first text, the second stays for 6 s,
        // and then combat starts.
        _battle->BeginFreeze(SimNow());
        Guidance::TutorialGuide::ShowExternalStep(StepIbBuff, 11, StepCount);
        co_await engine::WaitSeconds{PrologueConfig::FreezeIntroSeconds};
        Guidance::TutorialGuide::ShowExternalStep(first ? StepIbIntro : StepIbRetry, 12, StepCount);
        co_await engine::WaitSeconds{PrologueConfig::FreezeSeconds - PrologueConfig::FreezeIntroSeconds};
        _battle->StartCombat(SimNow());
        Guidance::TutorialGuide::ShowExternalStep(StepIbScore, 13, StepCount);

        co_await engine::WaitUntil{[this] { return _battle->Finished(); }};
        // The finale's length is in milliseconds and the wait takes seconds, so 2500 becomes 2.5.
        co_await engine::WaitSeconds{static_cast<float>(PrologueConfig::FinaleDurationMs) / 1000.0f};
        // Read once and kept, because the result is still needed after the outcome has left the
        // screen.
        const std::uint8_t winner = _battle->WinnerSide();
        Network::IslandBattleMatchClientState::EndLocal(winner);
        co_await engine::WaitUntil{[] { return !Maps::IslandBattleFinaleSequence::IsShowingOutcome(); }};
        if (winner == PrologueSimulator::SideAttack) break;

        co_await engine::WaitSeconds{PrologueConfig::RetryPauseSeconds};
        // The order matters: the ships leave the simulator, then its pointer to the battle is
        // cleared, and only then is the battle destroyed. The other way round the simulator could
        // tick with a dangling pointer during the next wait.
        _sim->ClearBattleShips();
        _sim->Battle = nullptr;
        _battle.reset();
        first = false;
    }
    if (!_replay) co_await StageDialog(Stage2DoneKey);
}

engine::Routine PrologueSession::Deploy(bool flyCamera) {
    // Only the first try comes straight from stage 1. The marker is removed here while the
    // pirate's entity can still be found, as PlaceAtSpawn clears the remote entities.
    if (flyCamera) {
        Guidance::TutorialGuide::ClearExternalStep();
        DetachPirateAnchor();
        _sim->ForgetPirate();
    }
    PlaceAtSpawn();
    // The combat start is announced before the intro plays, so it has to include both the intro
    // and the freeze. With a 10 s freeze and a 4.5 s intro it lies 14500 ms ahead of now.
    const float introSeconds = PrologueConfig::FreezeSeconds + EstimatedIntroSeconds(flyCamera);
    _battle->EnterMatch(SimNow() + static_cast<std::int64_t>(std::lround(introSeconds * 1000.0f)));
    _battle->SpawnTeams();

    _camera = flyCamera ? FirstCameraController() : nullptr;
    Input::CameraController* controller = _camera.Get();
    engine::Camera* camera = CameraOf(controller);
    // Retries, and a scene without a usable camera, only grow the ring. The cut-scene is not
    // begun, so there is nothing to end.
    if (!controller || !camera) {
        co_await GrowRing();
        co_return;
    }

    // Pose, focus and field of view are read after PlaceAtSpawn has snapped the camera to the ship
    // and before the cut-scene takes it over. The flight back ends on these same values, so normal
    // control resumes without a jump.
    const engine::Vector3 startPos = camera->GetObject().Position();
    const engine::Vector3 look = controller->GetGroundFocus();
    const float startFov = Maps::CinematicFlight::MatchingFov(*camera, *controller);
    BeginCutScene(startFov);

    const engine::Vector3 f = Input::GameplayView::Forward(camera);
    const float k = std::fabs(f.y) * 14.0f;
    // Shifts the focus from the ring's centre back along the view direction, which lifts it above
    // the water when the camera looks down. For a forward of (0, -0.6, 0.8), k is 8.4, so the
    // focus lies 5.04 up and 6.72 back in z from the centre.
    const engine::Vector3 ringFocus{PrologueConfig::RingCenter.x - f.x * k, -f.y * k,
                                    PrologueConfig::RingCenter.y - f.z * k};
    engine::Vector3 from;
    const engine::Vector3 ringPose = Maps::CinematicFlight::EndPose(look, ringFocus, PrologueConfig::IntroRingDistance,
                                                                    PrologueConfig::IntroRingHeight, from);
    co_await Maps::CinematicFlight::Fly(camera, startPos, look, ringPose, ringFocus, PrologueConfig::IntroFlySeconds,
                                        startFov, PrologueConfig::IntroFieldOfView, 22.0f, 0.55f);
    co_await GrowRing();
    co_await engine::WaitSeconds{PrologueConfig::IntroHoldSeconds};
    // The same flight with start and end exchanged, for the field of view too.
    co_await Maps::CinematicFlight::Fly(camera, ringPose, ringFocus, startPos, look, PrologueConfig::IntroFlySeconds,
                                        PrologueConfig::IntroFieldOfView, startFov, 22.0f, 0.55f);
    EndCutScene();
}

engine::Routine PrologueSession::GrowRing() {
    for (std::int32_t i = 0; i < PrologueConfig::RingSize; ++i) {
        const std::int32_t id = _battle->SpawnTower(i);
        // Each tower is watched by its own routine, so waiting for one tower's view does not delay
        // the next spawn and the ring keeps its even pace.
        StartRoutine(GrowWatcher(id));
        co_await engine::WaitSeconds{PrologueConfig::IntroTowerInterval};
    }
}

engine::Routine PrologueSession::GrowWatcher(std::int32_t towerId) {
    // The tower's view may not be there right after the spawn, so each frame walks the whole chain
    // from entity to view again. The growth plays once, on the first frame the view is active and
    // enabled. After GrowWatchFrames tries the watcher gives up, and the tower stands without the
    // animation.
    for (int frame = 0; frame < GrowWatchFrames; ++frame) {
        World::NetworkEntityManager* entities = Entities();
        World::NetworkShipController* tower = entities ? entities->GetEntity(towerId) : nullptr;
        World::ShipAppearanceManager* appearance = tower ? tower->Appearance() : nullptr;
        World::BastionFortressView* view = appearance ? appearance->CurrentBastionView() : nullptr;
        if (view && view->GetObject().ActiveInHierarchy() && view->Enabled()) {
            view->PlayGrow();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void PrologueSession::PlaceAtSpawn() {
    // Runs for every try, so entities, shots and effects left from stage 1 or a lost round do not
    // carry over into the new one. The camera snaps last, once the ship is at its spawn.
    if (World::NetworkEntityManager* entities = Entities()) entities->ClearRemoteEntities();
    const engine::Vector2 spawn = PrologueBattle::SpawnPosition(PrologueSimulator::SideAttack,
                                                                PrologueConfig::PlayerSpawnSlot);
    World::NetworkShipController* own = OwnShip();
    if (own) {
        own->TeleportTo({spawn.x, 0.0f, spawn.y});
        if (World::ShipAppearanceManager* appearance = own->Appearance()) {
            appearance->ApplyProjectileDesign(PrologueConfig::ProjectileDesignId);
        }
    }
    World::Projectile::ClearInFlight(own);
    World::ShipController::ClearSpawnedEffects();
    _sim->RestorePlayerHull();
    if (Input::CameraController* camera = FirstCameraController()) camera->SnapToShip();
}

void PrologueSession::BeginCutScene(float fieldOfView) {
    // Set before the changes below, so that if the session is torn down during the flight,
    // EndCutScene still undoes them.
    _cinematic = true;
    if (Input::CameraController* camera = _camera.Get()) camera->BeginCinematic(fieldOfView);
    if (Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance()) loader->SetCinematicSea(true);
    // The lock is keyed by the variable's address, not its value; the release must pass the same
    // address.
    State::LocalMovementLock::Acquire(&MovementLockOwner);
    _hud.Hide();
}

void PrologueSession::EndCutScene() {
    // Called at the end of the intro and again by every restore. The flag makes the second call do
    // nothing, so the lock is not released twice.
    if (!_cinematic) return;
    _cinematic = false;
    // The camera may have been destroyed meanwhile; the sea, the movement lock and the HUD are
    // given back all the same.
    if (Input::CameraController* camera = _camera.Get()) camera->EndCinematic();
    if (Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance()) loader->SetCinematicSea(false);
    State::LocalMovementLock::Release(&MovementLockOwner);
    _hud.Show();
}

// --- the end ---------------------------------------------------------------------------------------------

void PrologueSession::ReleaseAuthority() {
    // Gives up the authority only while it is still this simulator; one installed by someone else
    // stays in place.
    if (_sim && NetworkClient::LocalAuthority() == _sim.get()) NetworkClient::SetLocalAuthority(nullptr);
}

void PrologueSession::RestoreClientState() {
    // Every step is guarded by itself, so one that throws does not keep the others from running.
    // The cut-scene goes first, which frees the player's movement and brings the HUD back before
    // the rest.
    Guarded("cut-scene", [this] { EndCutScene(); });
    Guarded("guide", [] { Guidance::TutorialGuide::ClearExternalStep(); });
    Guarded("range ring", [] { World::AttackRangeRing::SetForceVisible(false); });
    Guarded("HUD", [] { Hud::HudRestriction::Set(false); });
    Guarded("island battle", [] { Network::IslandBattleMatchClientState::Reset(); });
    Guarded("invisibility", [] { State::InvisibilityClientState::Reset(); });
    Guarded("self-heal", [] { State::SelfHealClientState::Reset(); });
    Guarded("book", [] { State::BookClientState::Reset(); });
    Guarded("spawn buff", [] { PrologueBattle::ClearSpawnBuff(); });
    Guarded("skill tree", [] { State::SkillTreeClientState::Reset(); });
    Guarded("combat tag", [] {
        if (Maps::MapTransition* transition = Maps::MapTransition::Instance()) transition->ClearCombatTag();
    });
    Guarded("perks", [] { State::LocalPlayerCache::ApplyEntitlementSnapshot({}, {}, false); });
}

void PrologueSession::Teardown(bool completed) {
    if (_tornDown) return;
    // Set before any work, so that an Update, an OnDestroy or another Teardown call during or
    // after the cleanup does not start it again.
    _tornDown = true;
    // The first failure is kept while the ship data, the slot and the object are still dealt with,
    // and is thrown on only at the very end.
    std::exception_ptr failure;
    try {
        ReleaseAuthority();
        RestoreClientState();
        if (_sim) {
            // Cleared before the simulator's own teardown, so that it no longer reaches the
            // battle.
            _sim->Battle = nullptr;
            _sim->Teardown();
        }
        World::NetworkEntityManager* entities = Entities();
        if (entities) {
            // Lookups come before removals: the marker needs the pirate's entity, and the shots
            // below need the local ship before it is despawned.
            DetachPirateAnchor();
            entities->ClearRemoteEntities();
        }
        if (World::AoeZoneManager* zones = Zones()) zones->ClearAll();
        if (entities) {
            World::Projectile::ClearInFlight(entities->LocalPlayer());
            World::ShipController::ClearSpawnedEffects();
            entities->DespawnLocalPlayer();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The real ship data goes back whatever failed before it.
    Guarded("ship data", [this] { State::LocalPlayerCache::Apply(_realData); });
    // Completion is reported only after a clean-up without failure, and only for a first run
    // played to its end. Replays and aborted runs send nothing. By now the simulator has given up
    // its place as the authority.
    if (!failure) {
        try {
            NetworkClient* client = NetworkClient::Instance();
            if (completed && !_replay && client) client->Send(Network::PacketType::PrologueComplete, Packets::PrologueComplete{});
            engine::Log::Info(std::string("[Prologue] Chrzest bojowy — koniec (") +
                              (completed ? "ukończony" : "przerwany") + ")");
        } catch (...) {
            failure = std::current_exception();
        }
    }
    _finished = true;
    // Freed before the destroy call, so a new session can begin without waiting for this object's
    // OnDestroy.
    if (CurrentSlot().Get() == this) CurrentSlot().Reset();
    engine::Destroy(GetObject());
    if (failure) std::rethrow_exception(failure);
}

}  // namespace QELT::Prologue
