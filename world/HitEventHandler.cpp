#include "world/HitEventHandler.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "net/NetworkClient.h"
#include "world/NetworkEntityManager.h"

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
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
    if (!entities) {
        engine::Log::Warning("[HitEventHandler] NetworkEntityManager not found");
        return;
    }
    NetworkShipController* target = entities->GetEntity(hit.TargetId);
    if (!target) {
        engine::Log::Warning(
            engine::Format("[HitEventHandler] Hit target {0} not found — asking for a resync", hit.TargetId));
        if (hit.AttackerId != 0) entities->ReportUnknownEntity(hit.AttackerId);
        entities->ReportUnknownEntity(hit.TargetId);
        return;
    }
    target->SetHPFromServer(hit.TargetMaxHP, hit.TargetCurrentHP);
}

}  // namespace QELT::World
