#pragma once
// NearestPortTeleportClientState: the own ship's teleport to the nearest safe
// port: idle -> (SendStart) pending -> (Started) channeling -> (Departing)
// departing -> (Completed) idle at the port; Cancelled or Rejected return to
// idle. Static store; its state lives for the run of the program.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/WorldPackets.h"

namespace QELT::Maps {
class GateTeleportSequence;
}

namespace QELT::State {

class NearestPortTeleportClientState {
public:
    NearestPortTeleportClientState() = delete;

    static bool Channeling();
    static bool Departing();
    static bool RequestPending();
    static std::int64_t EndsAtMs();
    static std::int32_t TargetMapId();

    // Nothing while a request is pending or the ship channels or departs;
    // otherwise sends the start and marks the request pending.
    static void SendStart();
    // Always sent (with a client instance); the state waits for the answer.
    static void SendCancel();
    static void Apply(const Network::Packets::NearestPortTeleportUpdate& update);
    // The own ship's departure animation; the jump itself comes with Completed.
    static void BeginDepart();
    // The gate manager's teleport sequence, or nullptr without a gate manager.
    static Maps::GateTeleportSequence* Sequence();
    static void Reset();

    static inline engine::Event<> Changed;
    // A teleport ended without arriving: the reason, and whether it was refused.
    static inline engine::Event<Network::Packets::NearestPortReason, bool> Failed;
};

}  // namespace QELT::State
