#pragma once
// MovementClientState: the own ship's movement commands to the server, the
// only messages that travel unreliably. Static; holds no state.
//
// The caller is the own ship's network controller: it sends only while
// connected and once the server has set a speed above 0, passes 0 for a
// negative start time, and notes the start time as its last predicted command
// (NetworkShipController::SetDestination does all of it).
#include <cstdint>

#include "engine/Math.h"

namespace QELT::State {

class MovementClientState {
public:
    MovementClientState() = delete;

    // Sends MoveCommand {start, end, speed, start time} through the unreliable
    // send path; with reportActivity it then raises the client's player-activity
    // event. Nothing without a NetworkClient instance. Points are on the sea
    // plane (x and the depth axis); startTimeMs is server time.
    static void SendMove(engine::Vector2 start, engine::Vector2 end, float speed, std::uint64_t startTimeMs,
                         bool reportActivity);
};

}  // namespace QELT::State
