/*
 * Keeps the timed event's status, lobby and instance in one static record, which the Apply methods
 * write before raising their event. The send methods only pass requests on and leave the record
 * alone, so what the player sees changes when a state is applied.
 */
#include "state/TimedEventClientState.h"

#include "state/StoreNetwork.h"
#include "state/TimedEventCatalog.h"

namespace QELT::Network {
namespace {

struct TimedEventState {
    bool isOpen = false;
    std::string mechanicKey;
    std::optional<Packets::TimedEventLobbyState> lobby;
    std::optional<Packets::TimedEventInstanceState> instance;
};

TimedEventState& S() {
    static TimedEventState state;
    return state;
}

}  // namespace

bool TimedEventClientState::IsOpen() {
    return S().isOpen;
}

const std::string& TimedEventClientState::MechanicKey() {
    return S().mechanicKey;
}

const std::optional<Packets::TimedEventLobbyState>& TimedEventClientState::Lobby() {
    return S().lobby;
}

const std::optional<Packets::TimedEventInstanceState>& TimedEventClientState::Instance() {
    return S().instance;
}

bool TimedEventClientState::InInstance() {
    return S().instance.has_value();
}

void TimedEventClientState::ApplyStatus(bool open, const std::string& mechanicKey) {
    const bool effectiveOpen = open && TimedEventCatalog::IsKnown(mechanicKey);
    // An unknown key is dropped along with the open flag, so two different unknown keys in a row
    // compare equal below and raise nothing.
    const std::string effectiveKey = effectiveOpen ? mechanicKey : std::string();
    TimedEventState& s = S();
    if (effectiveOpen == s.isOpen && effectiveKey == s.mechanicKey) return;
    s.isOpen = effectiveOpen;
    s.mechanicKey = effectiveKey;
    // Closing drops the lobby but not the instance, which ends only through ApplyInstance or
    // Reset.
    if (!effectiveOpen) s.lobby.reset();
    OnStatusChanged.Raise();
}

void TimedEventClientState::ApplyLobby(const Packets::TimedEventLobbyState& state) {
    S().lobby = state;
    // Listeners get the caller's object, not the stored copy, so one that resets the store does
    // not empty the argument under the others.
    OnLobbyState.Raise(state);
}

void TimedEventClientState::ApplyInstance(const Packets::TimedEventInstanceState& state) {
    if (state.Phase != static_cast<std::uint8_t>(Packets::TimedEventInstancePhase::None)) {
        S().instance = state;
    } else {
        S().instance.reset();
    }
    OnInstanceChanged.Raise();
}

void TimedEventClientState::SendAction(Packets::TimedEventLobbyAction action, std::int32_t roomId) {
    State::SendToServer(PacketType::TimedEventLobbyRequest,
                        Packets::TimedEventLobbyRequest{static_cast<std::uint8_t>(action), roomId});
}

void TimedEventClientState::SendInstanceAction(Packets::TimedEventInstanceAction action) {
    State::SendToServer(PacketType::TimedEventInstanceRequest,
                        Packets::TimedEventInstanceRequest{static_cast<std::uint8_t>(action)});
}

void TimedEventClientState::Reset() {
    TimedEventState& s = S();
    // The lobby goes without an event of its own; a second Reset in a row finds nothing held and
    // raises nothing.
    s.lobby.reset();
    if (s.instance) {
        s.instance.reset();
        OnInstanceChanged.Raise();
    }
    if (s.isOpen || !s.mechanicKey.empty()) {
        s.isOpen = false;
        s.mechanicKey.clear();
        OnStatusChanged.Raise();
    }
}

}  // namespace QELT::Network
