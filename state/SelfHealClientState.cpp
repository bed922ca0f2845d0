/*
 * Decides when the self-heal may be used and sends the request. Two timers must both allow it: the
 * cooldown taken in by Apply, and the short wait that SendUse starts itself to bridge the time
 * until the answer arrives.
 */
#include "state/SelfHealClientState.h"

#include "engine/Time.h"
#include "net/NetworkClient.h"
#include "state/CooldownClock.h"

namespace QELT::State {

namespace {
// Even at a clock reading of 0 the time since the last use is 10 seconds, well past PendingSec.
constexpr float NeverUsed = -10.0f;  // the first use is never blocked
CooldownClock g_cooldown;
float g_lastUseSentAt = NeverUsed;

float Now() {
    return engine::Time::RealtimeSinceStartup();
}
}  // namespace

void SelfHealClientState::Apply(const Network::Packets::SelfHealState& state) {
    g_cooldown.Set(static_cast<float>(state.CooldownRemainingMs) / 1000.0f, Now());
    Changed.Raise();
}

bool SelfHealClientState::Ready() {
    return CooldownLeft() <= 0.0f && Now() - g_lastUseSentAt >= PendingSec;
}

void SelfHealClientState::SendUse() {
    if (!Ready()) return;
    // Stamped before the client lookup, so the wait of PendingSec also starts when there is no
    // client to send through.
    g_lastUseSentAt = Now();
    if (Network::NetworkClient* client = Network::NetworkClient::Instance()) {
        client->Send(Network::PacketType::SelfHealCommand, Network::Packets::SelfHealCommand{});
        client->NotifyActivity();
    }
}

float SelfHealClientState::CooldownLeft() {
    return g_cooldown.Left(Now());
}
float SelfHealClientState::CooldownTotal() {
    return g_cooldown.Total();
}

void SelfHealClientState::Reset() {
    g_cooldown = CooldownClock{};
    g_lastUseSentAt = NeverUsed;
    Changed.Raise();
}

}  // namespace QELT::State
