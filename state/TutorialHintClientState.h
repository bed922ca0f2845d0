#pragma once
// TutorialHintClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.

namespace QELT::Network {

class TutorialHintClientState {
public:
    TutorialHintClientState() = delete;

    // Drops every held hint (the session reset calls it).
    static void Clear();
};

}  // namespace QELT::Network
