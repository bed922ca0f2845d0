#pragma once
// LocalMissionCache: the own mission list and the season day, as the server
// last sent them.
#include "engine/Event.h"

namespace QELT::State {

class LocalMissionCache {
public:
    LocalMissionCache() = delete;

    // Raised after every Apply and Reset.
    static inline engine::Event<> OnUpdated;

    // Empty list, season day and index 0, then OnUpdated.
    static void Reset();
};

}  // namespace QELT::State
