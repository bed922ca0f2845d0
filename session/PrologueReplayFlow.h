#pragma once
// The replay of the offline first battle from the world, and the way back: a
// fresh ship data (waited for a bounded time; none sends the player back to
// login), the map, the own ship spawned again. A lost connection ends the
// replay at once. The routine is hosted by the session coordinator.
#include "engine/Routine.h"
#include "protocol/SessionPackets.h"

namespace QELT::Network {

class ClientSessionCoordinator;

class PrologueReplayFlow {
public:
    explicit PrologueReplayFlow(ClientSessionCoordinator& coordinator) : _coordinator(coordinator) {}
    PrologueReplayFlow(const PrologueReplayFlow&) = delete;
    PrologueReplayFlow& operator=(const PrologueReplayFlow&) = delete;

    bool IsRunning() const { return _handle.IsRunning(); }
    // The caller has checked that a replay may start (the coordinator's CanStartPrologueReplay).
    void Start(Packets::PlayerShipDataResponse data);
    void Stop();
    // Forgets the handle (after the host stopped its routines).
    void Forget() { _handle.Reset(); }

private:
    engine::Routine Run(Packets::PlayerShipDataResponse data);
    engine::Routine Return();

    ClientSessionCoordinator& _coordinator;
    engine::RoutineHandle _handle;
};

}  // namespace QELT::Network
