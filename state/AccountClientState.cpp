/*
 * Keeps the account data and the last answers in one process-wide state behind static methods. A
 * send method takes the guard of its kind, and the matching On... handler frees it, stores the
 * answer and bumps the version, so readers notice changes by comparing version numbers. Each kind
 * of request has its own guard, so a pending nickname change does not hold up a password change.
 * The session link lives apart from that state and survives Reset.
 */
#include "state/AccountClientState.h"

#include <algorithm>
#include <utility>

#include "net/NetworkTime.h"
#include "state/StoreConventions.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

namespace Packets = Network::Packets;

struct AccountState {
    bool hasInfo = false;
    std::string nickname;
    std::int64_t freeNicknameChangeAtUnixMs = 0;
    std::int32_t nicknameChangeGoldCost = 0;
    Packets::NicknameChangeResponse lastNicknameResult;
    // Counts answers, so that a second answer with the same content as the first can still be told
    // apart.
    std::int32_t nicknameResultVersion = 0;
    Packets::PasswordChangeResponse lastPasswordResult;
    std::int32_t passwordResultVersion = 0;
    State::DataVersion version;
    RequestGuard infoGuard;
    RequestGuard nicknameGuard;
    RequestGuard passwordGuard;
};

// A function-local static is built on first use, so the state does not depend on the
// initialisation order of other globals.
AccountState& S() {
    static AccountState state;
    return state;
}

AccountClientState::SessionLink& Link() {
    static AccountClientState::SessionLink link;
    return link;
}

// Overwrites the characters in place and keeps the length: "abc" becomes three null characters,
// not an empty string.
void Scrub(std::string& secret) {
    std::fill(secret.begin(), secret.end(), '\0');
}

}  // namespace

AccountClientState::SessionLink AccountClientState::SetSessionLink(SessionLink link) {
    // Moves the new link in and hands the old one out in one step; the first call returns a link
    // with empty slots.
    return std::exchange(Link(), std::move(link));
}

bool AccountClientState::HasInfo() {
    return S().hasInfo;
}
const std::string& AccountClientState::Nickname() {
    // A reference into the live state: a later answer or Reset changes what it shows, so copy the
    // name if it has to last.
    return S().nickname;
}
std::int64_t AccountClientState::FreeNicknameChangeAtUnixMs() {
    return S().freeNicknameChangeAtUnixMs;
}
std::int32_t AccountClientState::NicknameChangeGoldCost() {
    return S().nicknameChangeGoldCost;
}
const Packets::NicknameChangeResponse& AccountClientState::LastNicknameResult() {
    return S().lastNicknameResult;
}
std::int32_t AccountClientState::NicknameResultVersion() {
    return S().nicknameResultVersion;
}
const Packets::PasswordChangeResponse& AccountClientState::LastPasswordResult() {
    return S().lastPasswordResult;
}
std::int32_t AccountClientState::PasswordResultVersion() {
    return S().passwordResultVersion;
}
std::uint32_t AccountClientState::DataVersion() {
    return S().version.Value();
}

bool AccountClientState::IsNicknameChangeFree() {
    const std::int64_t freeAt = S().freeNicknameChangeAtUnixMs;
    // With a free time of 5000, a server clock of 4999 gives false and 5000 gives true. The value
    // is also 0 before any info has arrived, so true means little until HasInfo does.
    return freeAt <= 0 || Network::NetworkTime::ServerNowMs() >= freeAt;
}

bool AccountClientState::IsNicknameInFlight() {
    return S().nicknameGuard.InFlight();
}
bool AccountClientState::IsPasswordInFlight() {
    return S().passwordGuard.InFlight();
}

void AccountClientState::RequestInfo() {
    GuardedSend(S().infoGuard, Network::PacketType::AccountInfoRequest, Packets::AccountInfoRequest{});
}

bool AccountClientState::SendNicknameChange(const std::string& nickname, bool acceptPaid) {
    // A change that cannot leave is not reported as sent and blocks nothing.
    if (!CanReachServer()) return false;
    Packets::NicknameChangeRequest request;
    request.NewNickname = nickname;
    request.AcceptPaid = acceptPaid;
    return GuardedSend(S().nicknameGuard, Network::PacketType::NicknameChangeRequest, request);
}

bool AccountClientState::SendPasswordChange(const std::string& currentPassword, const std::string& newPassword) {
    if (!CanReachServer()) return false;
    // Taken by hand instead of through GuardedSend, so the passwords are copied into a request
    // only once the guard is won. From here on, OnPasswordResult or Reset has to free it.
    if (!S().passwordGuard.TryBegin()) return false;
    Packets::PasswordChangeRequest request;
    request.CurrentPassword = currentPassword;
    request.NewPassword = newPassword;
    // The slot is tested before the call because calling an empty std::function throws; an empty
    // one counts as not remembered.
    request.ReissueDeviceToken = Link().IsSessionRemembered && Link().IsSessionRemembered();
    SendToServer(Network::PacketType::PasswordChangeRequest, request);
    // Must follow the send, which reads these fields. Only the request's copies are blanked; the
    // caller's strings are const here and remain its own to clear.
    Scrub(request.CurrentPassword);
    Scrub(request.NewPassword);
    return true;
}

void AccountClientState::OnInfo(const Packets::AccountInfoResponse& info) {
    AccountState& s = S();
    s.hasInfo = true;
    s.nickname = info.Nickname;
    s.freeNicknameChangeAtUnixMs = info.FreeNicknameChangeAtUnixMs;
    s.nicknameChangeGoldCost = info.NicknameChangeGoldCost;
    s.infoGuard.Complete();
    s.version.Bump();
}

void AccountClientState::OnNicknameResult(const Packets::NicknameChangeResponse& result) {
    AccountState& s = S();
    // Freed for a refusal as well as a success, otherwise one refused name would block further
    // attempts.
    s.nicknameGuard.Complete();
    s.lastNicknameResult = result;
    // An answer without a name keeps the known one, while the free time below is overwritten in
    // either case.
    if (!result.Nickname.empty()) s.nickname = result.Nickname;
    s.freeNicknameChangeAtUnixMs = result.FreeNicknameChangeAtUnixMs;
    ++s.nicknameResultVersion;
    s.version.Bump();
}

void AccountClientState::OnPasswordResult(const Packets::PasswordChangeResponse& result) {
    AccountState& s = S();
    s.passwordGuard.Complete();
    s.lastPasswordResult = result;
    // Passes on the token from the incoming answer, not from the stored copy that is wiped next.
    // The callback runs before the versions are bumped.
    if (result.Success && Link().ReplaceSessionDeviceToken) Link().ReplaceSessionDeviceToken(result.DeviceToken);
    // The panel needs the outcome, not the token: the kept copy holds none.
    Scrub(s.lastPasswordResult.DeviceToken);
    // Clearing has to come after Scrub: on an already emptied string Scrub would have no
    // characters to overwrite.
    s.lastPasswordResult.DeviceToken.clear();
    ++s.passwordResultVersion;
    s.version.Bump();
}

void AccountClientState::OnOwnNameChanged(const std::string& nickname) {
    AccountState& s = S();
    // A rename can arrive twice, as the nickname answer and as the entity's new name; the second
    // finds the name equal and causes no needless bump.
    if (nickname.empty() || nickname == s.nickname) return;
    s.nickname = nickname;
    s.version.Bump();
}

// The result versions are left alone on purpose of comparison: if a reader remembered 1 and the
// count restarted, the next answer would be 1 again and go unnoticed.
void AccountClientState::Reset() {
    AccountState& s = S();
    s.hasInfo = false;
    s.nickname.clear();
    s.freeNicknameChangeAtUnixMs = 0;
    s.nicknameChangeGoldCost = 0;
    s.lastNicknameResult = {};
    s.lastPasswordResult = {};
    // An answer still awaited when the connection ends may never come, so the guards are freed
    // here or later requests would stay blocked.
    s.infoGuard.Reset();
    s.nicknameGuard.Reset();
    s.passwordGuard.Reset();
    s.version.Bump();
}

}  // namespace QELT::State
