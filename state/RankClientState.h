#pragma once
// RankClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.
#include <cstdint>

namespace QELT::State {

class RankClientState {
public:
    RankClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    // The own rank tier and bandera tier, 0 until known.
    static std::uint8_t OwnTier();
    static std::uint8_t OwnBandera();
    static void SetOwn(std::uint8_t tier, std::uint8_t bandera);
};

}  // namespace QELT::State
