#pragma once
// EmoteClientState: the player's emotes (owned, and the five on the wheel),
// and the pacing of the own emote plays and wheel saves before they are sent.
// Times are unscaled frame seconds (engine::Time::UnscaledTime). Filled by the
// own ship data, the wheel by the server's wheel reply; emptied by the
// session reset. Static store; its state lives for the run of the program.
#include <array>
#include <cstdint>
#include <set>
#include <span>

#include "engine/Event.h"
#include "protocol/SessionPackets.h"

namespace QELT::Network {

class EmoteClientState {
public:
    static constexpr std::int32_t PlayLimit = 3;      // most plays in one window
    static constexpr float PlayWindowSeconds = 6.0f;  // length of that window
    static constexpr std::int32_t WheelSlots = 5;
    static constexpr float SaveTimeoutSeconds = 10.0f;  // a sent save blocks the next one this long

    EmoteClientState() = delete;

    static bool Owns(std::int32_t emoteId);
    static const std::set<std::int32_t>& Owned();
    // The wheel's emote ids by slot; 0 is an empty slot.
    static const std::array<std::int32_t, WheelSlots>& Wheel();

    // A wheel save was sent less than SaveTimeoutSeconds ago and not answered.
    static bool SavePending();
    // Fewer than PlayLimit plays in the last PlayWindowSeconds (expired plays dropped first).
    static bool CanPlay();

    // Plays an owned emote over the own ship. False, with nothing counted, for
    // an id of 0 or less, one not owned, when the window is full, or when the
    // play cannot reach the server (no client, or no session to send on).
    static bool SendPlay(std::int32_t emoteId);
    // Sends the five slots, unless the list does not hold exactly five or a
    // save is pending. Starts the block even without a client; the local wheel
    // changes only with the reply.
    static void SendWheel(std::span<const std::int32_t> slots);

    // From the own ship data (LocalPlayerCache::Apply): owned emotes and wheel; raises Changed.
    static void ApplyShipData(const Network::Packets::PlayerShipDataResponse& data);
    // The server's wheel reply: ends the pending save, takes the slots, raises
    // Changed then WheelSaved(accepted).
    static void ApplyWheelChanged(bool accepted, std::span<const std::int32_t> slots);

    // Empties everything; raises nothing.
    static void Reset();

    static inline engine::Event<> Changed;
    static inline engine::Event<bool> WheelSaved;
};

}  // namespace QELT::Network
