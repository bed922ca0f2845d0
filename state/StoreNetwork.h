#pragma once
// How the stores reach the server: only through the NetworkClient instance,
// and not at all when there is none. The guarded forms follow the store
// conventions: the guard is begun even when no message can go out, so a kind
// asked for without a session stays blocked for its 5 s.
#include "net/NetworkClient.h"
#include "protocol/PacketType.h"
#include "state/RequestGuard.h"

namespace QELT::State {

inline bool HasNetworkClient() {
    return Network::NetworkClient::Instance() != nullptr;
}

// Hands the message to NetworkClient::Send; false when there is no client instance.
template <class T>
bool SendToServer(Network::PacketType type, const T& message) {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    if (!client) return false;
    client->Send(type, message);
    return true;
}

// The usual guarded request: false (nothing sent) when the guard refuses.
template <class T>
bool GuardedSend(RequestGuard& guard, Network::PacketType type, const T& message) {
    if (!guard.TryBegin()) return false;
    SendToServer(type, message);
    return true;
}

// The queued form: a refused request is remembered for the reply to send.
template <class T>
bool QueuedSend(RequestGuard& guard, Network::PacketType type, const T& message) {
    if (!guard.TryBeginOrQueue()) return false;
    SendToServer(type, message);
    return true;
}

// An awaited-result request: false, with the guard untouched, when there is no
// client instance; false when one is in flight; otherwise sends and returns true.
template <class T>
bool AwaitedSend(AwaitedResultGuard& guard, Network::PacketType type, const T& message) {
    if (!guard.TryBegin(HasNetworkClient())) return false;
    SendToServer(type, message);
    return true;
}

}  // namespace QELT::State

namespace QELT::State {

// A message handed over now would leave the client: there is a client
// instance, and it has a session or a local authority that takes the place of
// the server. Senders that report their send to the window ask this first, so
// that a send that would be dropped is reported as not sent.
inline bool CanReachServer() {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client && (client->CanSend() || Network::NetworkClient::LocalAuthority() != nullptr);
}

}  // namespace QELT::State
