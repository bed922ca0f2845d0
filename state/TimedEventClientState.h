#pragma once
// TimedEventClientState: the timed event as the server reports it, in three
// independent parts: the status (closed, or open with a key this client
// knows), the lobby (from the first lobby state until the event closes or the
// store is reset) and the instance the player is in (from a state with a
// phase other than None until one with None, or reset).
//
// Static store, main thread only; events are raised synchronously after the
// new state is in place.
#include <optional>
#include <string>

#include "engine/Event.h"
#include "protocol/EventPackets.h"

namespace QELT::Network {

class TimedEventClientState {
public:
    TimedEventClientState() = delete;

    // IsOpen or MechanicKey changed.
    static inline engine::Event<> OnStatusChanged;
    // Every lobby state received.
    static inline engine::Event<const Packets::TimedEventLobbyState&> OnLobbyState;
    // Every instance state received, and a held instance cleared by Reset.
    static inline engine::Event<> OnInstanceChanged;

    static bool IsOpen();
    // Empty while closed.
    static const std::string& MechanicKey();
    static const std::optional<Packets::TimedEventLobbyState>& Lobby();
    static const std::optional<Packets::TimedEventInstanceState>& Instance();
    // Whether the player is inside a timed-event instance.
    static bool InInstance();

    // The handlers of 28, 27 and 29. An open event with a key this client does
    // not know counts as closed.
    static void ApplyStatus(bool open, const std::string& mechanicKey);
    static void ApplyLobby(const Packets::TimedEventLobbyState& state);
    static void ApplyInstance(const Packets::TimedEventInstanceState& state);

    // Sends one lobby action (26); the room id matters only with Join.
    static void SendAction(Packets::TimedEventLobbyAction action, std::int32_t roomId);
    // Sends an action inside the instance (37).
    static void SendInstanceAction(Packets::TimedEventInstanceAction action);

    // Back to closed, with no lobby and no instance; raises only for what was held.
    static void Reset();
};

}  // namespace QELT::Network
