#pragma once
// AccountClientState: the own account settings (nickname, the free nickname
// change, its gold price) and the answers to the nickname and password
// changes. A polled store: no events; DataVersion is bumped after every change
// (Reset too), and the two result versions after every answer of their kind.
//
// Passwords only pass through to the request: the store keeps no copy and
// logs nothing; neither does it log the device token of a password answer.
//
// Main thread only. Reset by the session coordinator when the transport
// disconnects.
#include <cstdint>
#include <functional>
#include <string>

#include "protocol/SessionPackets.h"

namespace QELT::State {

class AccountClientState {
public:
    // The session's side of a password change, installed by the session folder
    // (session/SessionHooks.cpp) so that this store does not reach up to it:
    // whether the session's account is remembered on this device, and where a
    // reissued device token goes. Empty slots: not remembered, token dropped.
    struct SessionLink {
        std::function<bool()> IsSessionRemembered;
        std::function<void(const std::string& deviceToken)> ReplaceSessionDeviceToken;
    };
    // Installs the link; returns the one it replaces (tests put it back).
    static SessionLink SetSessionLink(SessionLink link);

    AccountClientState() = delete;

    static bool HasInfo();
    // "" until known, never null.
    static const std::string& Nickname();
    static std::int64_t FreeNicknameChangeAtUnixMs();
    static std::int32_t NicknameChangeGoldCost();
    static const Network::Packets::NicknameChangeResponse& LastNicknameResult();
    static std::int32_t NicknameResultVersion();
    static const Network::Packets::PasswordChangeResponse& LastPasswordResult();
    static std::int32_t PasswordResultVersion();
    static std::uint32_t DataVersion();

    // No free time set, or the server clock has reached it.
    static bool IsNicknameChangeFree();
    static bool IsNicknameInFlight();
    static bool IsPasswordInFlight();

    // Guarded AccountInfoRequest.
    static void RequestInfo();
    // Guarded NicknameChangeRequest. False, with the guard left free, when no
    // message can leave (no client, or no session); false while one is in flight.
    static bool SendNicknameChange(const std::string& nickname, bool acceptPaid);
    // Guarded PasswordChangeRequest, asking for a new device token when the
    // session's account is remembered here. False as for the nickname.
    static bool SendPasswordChange(const std::string& currentPassword, const std::string& newPassword);

    // Replies of the account settings panel (their handlers call these).
    static void OnInfo(const Network::Packets::AccountInfoResponse& info);
    static void OnNicknameResult(const Network::Packets::NicknameChangeResponse& result);
    // On success hands the new device token to the session (SessionLink).
    static void OnPasswordResult(const Network::Packets::PasswordChangeResponse& result);
    // The own entity got a new name; nothing for an empty or unchanged one.
    static void OnOwnNameChanged(const std::string& nickname);

    // Clears what the store holds (the result versions keep counting).
    static void Reset();
};

}  // namespace QELT::State
