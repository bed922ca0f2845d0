#pragma once
// What the guidance reads of the session, which lives above it: whether the
// player is in the world (the coordinator exists and is GameplayReady) and
// the coordinator's state changes. session/ installs the slots with its hooks
// (InstallSessionHooks); empty slots read as "not in the world" and "no
// coordinator to watch".
#include <cstdint>
#include <functional>

namespace QELT::Guidance {

// The session states the guidance tells apart (the coordinator's numbers).
enum class GuidanceSessionState : std::int32_t { LoginIdle = 0, GameplayReady = 9 };

struct GuidanceSession {
    std::function<bool()> IsInWorld;
    // Subscribes to the coordinator's state changes (the state's number); false
    // when there is no coordinator now.
    std::function<bool(std::function<void(std::int32_t state)> onChanged)> WatchStateChanges;

    static GuidanceSession& Current();
    static bool InWorld() {
        const GuidanceSession& s = Current();
        return s.IsInWorld && s.IsInWorld();
    }
};

}  // namespace QELT::Guidance
