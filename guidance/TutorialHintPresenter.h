#pragma once
// Shows the server's tutorial hints: a hint of kind 1 opens the information
// dialog at once in the world, or as soon as the session reaches
// GameplayReady when it arrived while loading; any hint can be shown again
// (ShowLast) from the guide's help button and the missions panel's tutorial
// row. A return to the login screen forgets the held hints. Main thread only.
#include "protocol/TutorialPackets.h"

namespace QELT::Guidance {

class TutorialHintPresenter {
public:
    TutorialHintPresenter() = delete;

    // At program start, before the first hint: subscribes to the hint store once.
    static void Init();
    // The store's hint handler.
    static void Show(const Network::Packets::TutorialHint& hint);
    // The last hint again, in the world only.
    static void ShowLast();
    static bool IsInWorld();
    static bool IsWatchingSession();
};

}  // namespace QELT::Guidance
