#pragma once
// LocalPlayerCache: the own player's ship stats, progression, owned designs,
// wallet and timed-item entitlements. Its OnUpdated drives most windows.
#include <cstdint>
#include <string>

#include "engine/Event.h"

namespace QELT::State {

class LocalPlayerCache {
public:
    LocalPlayerCache() = delete;

    // Raised after each change (Reset raises nothing).
    static inline engine::Event<> OnUpdated;

    static std::int32_t Level();
    static std::int32_t DesignId();
    // The own display name; "" until known.
    static const std::string& PlayerName();

    // Everything back to its initial value; raises no event.
    static void Reset();
};

}  // namespace QELT::State
