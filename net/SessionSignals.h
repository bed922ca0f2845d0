#pragma once
// The latches between the network layer and the login flows. Each optional
// latch holds the last reply of its kind as received, or nothing; a later
// reply overwrites an earlier one. Emptied on every new connection and every
// session reset.
#include <cstdint>
#include <optional>

#include "protocol/SessionPackets.h"

namespace QELT::Network {

class SessionSignals {
public:
    bool ChannelReady = false;
    std::optional<Packets::LoginResponse> LoginResponse;
    std::optional<Packets::PlayerShipDataResponse> ShipData;
    std::optional<Packets::RegisterAccountResponse> RegisterResponse;
    std::optional<Packets::PasswordResetCodeResponse> PasswordResetCodeResponse;
    std::optional<Packets::PasswordResetConfirmResponse> PasswordResetConfirmResponse;
    std::optional<Packets::LoginQueueStatus> QueueStatus;
    std::int32_t QueueStatusSeq = 0;

    // ChannelReady false, QueueStatusSeq 0, every latch empty.
    void Reset();
};

}  // namespace QELT::Network
