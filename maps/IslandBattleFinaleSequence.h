#pragma once
// The island-battle finale cut-scene. Only what the teleport needs so far:
// ending a running finale at once.
namespace QELT::Maps {

class IslandBattleFinaleSequence {
public:
    IslandBattleFinaleSequence() = delete;

    // Ends a running or fading finale at once and restores what it changed;
    // nothing when no finale runs (none can run yet).
    static void EndNow();
    static int EndNowCount();
};

}  // namespace QELT::Maps
