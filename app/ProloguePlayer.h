#pragma once
// A scripted player for the first battle, for the main job and headless runs: once a frame it
// looks at the running session and does what its current step asks, as a
// player at the HUD would (course orders on the own ship, the target, the
// nine commands through the network client, the dialogs' buttons). In the
// island battle it sails at the nearest tower and fires at it, or at the
// nearest pirate when no tower stands.
#include <cstdint>

namespace QELT::Prologue {
class PrologueSession;
}

namespace QELT::App {

class ProloguePlayer {
public:
    // Call once after every client frame.
    void Act();

    // Shots sent and commands used, for the run's summary.
    int Shots() const { return _shots; }

private:
    void Sail(float x, float z);
    bool FireAt(std::int32_t targetId, float x, float z, float range, bool chase);
    void StageOne(Prologue::PrologueSession& session);
    void StageTwo(Prologue::PrologueSession& session);

    std::int64_t _nextShotMs = 0;
    std::int64_t _nextOrderMs = 0;
    std::int32_t _lastStep = -1;
    bool _stepSent = false;
    std::int64_t _nextCommandMs = 0;
    int _shots = 0;
};

}  // namespace QELT::App
