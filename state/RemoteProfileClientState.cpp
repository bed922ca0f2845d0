/*
 * Fetches other players' profiles and holds the last one to arrive. SendRequest is throttled per
 * player by the keyed guard, Apply stores the reply with its arrival time, and TryGet tells
 * whether the held profile is the wanted one.
 */
#include "state/RemoteProfileClientState.h"

#include "engine/Time.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

struct ProfileState {
    Network::Packets::PlayerProfileResponse latest;
    bool hasLatest = false;
    float receivedAt = 0.0f;
    KeyedRequestGuard<std::int32_t> guard;
};

ProfileState& S() {
    static ProfileState state;
    return state;
}

}  // namespace

const Network::Packets::PlayerProfileResponse& RemoteProfileClientState::Latest() {
    return S().latest;
}
float RemoteProfileClientState::ReceivedAt() {
    return S().receivedAt;
}
bool RemoteProfileClientState::InFlight() {
    return S().guard.InFlight();
}

void RemoteProfileClientState::SendRequest(std::int32_t playerId) {
    // Repeating the same id while its request is in flight sends nothing; a different id resets
    // the guard and goes out.
    if (!S().guard.TryBegin(playerId)) return;
    Network::Packets::PlayerProfileRequest request;
    request.TargetPlayerId = playerId;
    SendToServer(Network::PacketType::PlayerProfileRequest, request);
}

void RemoteProfileClientState::Apply(const Network::Packets::PlayerProfileResponse& profile) {
    ProfileState& s = S();
    // If 7 is asked for and then 8, a late reply for 7 is stored but leaves the guard in flight
    // for 8.
    s.guard.CompleteFor(profile.PlayerId);
    s.latest = profile;
    s.receivedAt = engine::Time::RealtimeSinceStartup();
    s.hasLatest = true;
    OnReceived.Raise(s.latest);
}

bool RemoteProfileClientState::TryGet(std::int32_t playerId, Network::Packets::PlayerProfileResponse& profile) {
    // Written even when the result is false; the caller may then hold another player's profile or
    // an empty one.
    profile = S().latest;
    return playerId > 0 && S().hasLatest && S().latest.PlayerId == playerId;
}

void RemoteProfileClientState::Reset() {
    S() = ProfileState{};
}

}  // namespace QELT::State
