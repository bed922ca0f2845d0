#pragma once
// The offline first battle, played once right after the first login and on
// request as a replay, inside the gameplay scene while the connection stays
// open. The session installs the local simulation as the network client's
// local authority, runs stage 1 (ten guided steps against the pirate Vex) and
// stage 2 (a local island battle for a ring of five towers, repeated until the
// player's side wins), then restores the client state and hands back: the
// caller loads the real map and spawns the own ship again.
//
// Only a completed first run reports to the server (PrologueComplete, 248).
// The session is a component of its own scene object; its script, stages,
// cut-scene and grow watchers are routines on it, so destroying the object
// (a scene load, a teardown from outside) stops them where they are.
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "input/CameraController.h"
#include "maps/battle/HudBlackout.h"
#include "protocol/SessionPackets.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::Prologue {

class PrologueBattle;
class PrologueSimulator;

class PrologueSession : public engine::Component {
public:
    enum class Step : std::int32_t {
        Sail = 0,
        Target = 1,
        Attack = 2,
        BookRange = 3,
        Speed = 4,
        SelfHeal = 5,
        Slow = 6,
        BookDamage = 7,
        Finish = 8,
        Wreck = 9,
    };

    static constexpr std::string_view Stage1DoneKey = "prologue.stage1_done";
    static constexpr std::string_view Stage2DoneKey = "prologue.stage2_done";
    static constexpr std::string_view StepWreckReplay = "prologue.step.wreck_replay";
    static constexpr std::string_view StepIbIntro = "prologue.step.ib_intro";
    static constexpr std::string_view StepIbBuff = "prologue.step.ib_buff";
    static constexpr std::string_view StepIbScore = "prologue.step.ib_score";
    static constexpr std::string_view StepIbRetry = "prologue.step.ib_retry";
    static constexpr std::string_view PirateAnchorId = "prologue.pirate";
    static constexpr std::string_view OkKey = "tutorial.ok";
    static constexpr std::array<std::string_view, 10> StepKeys{
        "prologue.step.sail",      "prologue.step.target", "prologue.step.attack",     "prologue.step.book",
        "prologue.step.speed",     "prologue.step.self_heal", "prologue.step.slow_v", "prologue.step.book_damage",
        "prologue.step.finish",    "prologue.step.wreck",
    };
    static constexpr int StepCount = static_cast<int>(StepKeys.size()) + 3;
    static constexpr float PirateAnchorRadius = 2.5f;
    static constexpr int GrowWatchFrames = 30;

    // How the own ship's data reaches the own ship (the session layer's
    // LocalPlayerSetup); installed with the session hooks. Nothing without it.
    using ShipDataApplier = void (*)(World::NetworkShipController* ship,
                                     const Network::Packets::PlayerShipDataResponse& data);
    static inline ShipDataApplier ApplyShipData = nullptr;

    std::string_view TypeName() const override { return "PrologueSession"; }

    // The running session unchanged, or a new one holding the data and the
    // flag, made current and started.
    static PrologueSession* Begin(const Network::Packets::PlayerShipDataResponse& realData, bool replay);
    static bool IsActive();
    static bool IsReplayActive();
    static PrologueSession* Current();
    // Seconds of the stage-2 intro: the camera flight and the ring's growth, or the growth alone.
    static float EstimatedIntroSeconds(bool flyCamera);

    bool Finished() const { return _finished; }
    bool IsReplay() const { return _replay; }
    const Network::Packets::PlayerShipDataResponse& Data() const { return _realData; }
    // The stage-1 step (10 once stage 1 is over).
    std::int32_t CurrentStep() const { return _step; }
    std::int32_t Attempts() const { return _attempts; }
    bool Cinematic() const { return _cinematic; }
    PrologueSimulator* Simulator() const { return _sim.get(); }
    PrologueBattle* Battle() const { return _battle.get(); }

    // In a replay, tears it down as not completed; nothing in a first run.
    void EndReplay();
    // Ends the battle, restores the client state and, for a completed first
    // run, reports it. Runs once; a failure inside still finishes the session
    // and then propagates.
    void Teardown(bool completed);

    void Update() override;
    void OnDestroy() override;
    ~PrologueSession() override;

private:
    engine::Routine Run();
    engine::Routine Setup();
    engine::Routine RunBattle();
    engine::Routine Deploy(bool flyCamera);
    engine::Routine GrowRing();
    engine::Routine GrowWatcher(std::int32_t towerId);
    engine::Routine StageDialog(std::string_view key);

    bool StepDone(Step step) const;
    void OnEnterStep(Step step);
    std::int32_t CurrentTargetId() const;
    void PlaceAtSpawn();
    void DetachPirateAnchor() const;
    void BeginCutScene(float fieldOfView);
    void EndCutScene();
    void ReleaseAuthority();
    void RestoreClientState();

    Network::Packets::PlayerShipDataResponse _realData;
    bool _replay = false;
    std::unique_ptr<PrologueSimulator> _sim;
    std::unique_ptr<PrologueBattle> _battle;
    bool _tornDown = false;
    std::int32_t _step = 0;
    Maps::HudBlackout _hud;
    engine::Ref<Input::CameraController> _camera;
    bool _cinematic = false;
    bool _finished = false;
    std::int32_t _attempts = 0;
};

}  // namespace QELT::Prologue
