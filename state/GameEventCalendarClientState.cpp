/*
 * Keeps the last calendar the server sent and asks for a new one through a guard. Request sends
 * only when the guard admits it; Handle frees the guard, replaces the whole list and raises
 * OnUpdated.
 */
#include "state/GameEventCalendarClientState.h"

#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::Network {
namespace {

struct CalendarState {
    std::vector<Packets::GameEventEntry> events;
    bool hasData = false;
    State::RequestGuard guard;
};

CalendarState& S() {
    static CalendarState state;
    return state;
}

}  // namespace

const std::vector<Packets::GameEventEntry>& GameEventCalendarClientState::Events() {
    return S().events;
}

bool GameEventCalendarClientState::HasData() {
    return S().hasData;
}

void GameEventCalendarClientState::Request() {
    State::GuardedSend(S().guard, PacketType::GameEventCalendarRequest, Packets::GameEventCalendarRequest{});
}

void GameEventCalendarClientState::Handle(const std::vector<Packets::GameEventEntry>& events) {
    CalendarState& s = S();
    s.guard.Complete();
    s.events = events;
    // Set even for an empty list, so HasData tells a calendar without events from one that has not
    // arrived.
    s.hasData = true;
    OnUpdated.Raise();
}

void GameEventCalendarClientState::Reset() {
    CalendarState& s = S();
    s.events.clear();
    s.hasData = false;
    s.guard.Reset();
}

}  // namespace QELT::Network
