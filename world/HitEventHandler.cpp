#include "world/HitEventHandler.h"

#include "net/NetworkClient.h"

namespace QELT::World {

void HitEventHandler::Awake() {
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterHitEventHandler(this);
}

void HitEventHandler::OnDestroy() {
    if (auto* client = Network::NetworkClient::Instance()) client->UnregisterHitEventHandler(this);
}

void HitEventHandler::Handle(const Network::Packets::HitEvent& hit) {
    ++_handledCount;
    _lastHit = hit;
}

}  // namespace QELT::World
