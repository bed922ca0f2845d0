#pragma once
// RankClientState: the own rank tier and bandera tier, as the server last
// announced them. The profile window and the rank and bandera pages listen.
//
// Main thread only. Reset raises nothing.
#include <cstdint>

#include "engine/Event.h"

namespace QELT::State {

class RankClientState {
public:
    RankClientState() = delete;

    // Raised when either tier changed.
    static inline engine::Event<> Changed;

    // The own rank tier and bandera tier, 0 until known.
    static std::uint8_t OwnTier();
    static std::uint8_t OwnBandera();
    // Nothing when both equal the held values.
    static void SetOwn(std::uint8_t tier, std::uint8_t bandera);

    static void Reset();
};

}  // namespace QELT::State
