#pragma once
// GameEventCalendarClientState: the calendar of scheduled game events as the
// server last sent it. One request at a time (a lost reply frees the next
// request after 5 s).
//
// Static store, main thread only.
#include <vector>

#include "engine/Event.h"
#include "protocol/EventPackets.h"

namespace QELT::Network {

class GameEventCalendarClientState {
public:
    GameEventCalendarClientState() = delete;

    // Raised after every calendar received (not by Reset).
    static inline engine::Event<> OnUpdated;

    // Empty before the first reply and after Reset, never missing.
    static const std::vector<Packets::GameEventEntry>& Events();
    // A calendar arrived since the last reset.
    static bool HasData();

    // Asks for the calendar when no request is in flight.
    static void Request();
    // The handler of 152.
    static void Handle(const std::vector<Packets::GameEventEntry>& events);

    static void Reset();
};

}  // namespace QELT::Network
