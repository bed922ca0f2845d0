#pragma once
// AccountClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.
#include "protocol/SessionPackets.h"

namespace QELT::State {

class AccountClientState {
public:
    AccountClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    // Replies of the account settings panel (their handlers call these).
    static void OnInfo(const Network::Packets::AccountInfoResponse& info);
    static void OnNicknameResult(const Network::Packets::NicknameChangeResponse& result);
    static void OnPasswordResult(const Network::Packets::PasswordChangeResponse& result);
};

}  // namespace QELT::State
