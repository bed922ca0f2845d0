#pragma once
// SkillTreeClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.

namespace QELT::State {

class SkillTreeClientState {
public:
    SkillTreeClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();
};

}  // namespace QELT::State
