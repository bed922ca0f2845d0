/*
 * Tracks one teleport to the nearest port as three flags in a static store. SendStart raises just
 * the pending flag; the server's updates, through Apply, clear it and drive channeling, departing
 * and the jump itself. The departure and arrival animation is borrowed from the gate manager's
 * sequence. Changed is raised after the flags are set, so listeners can read the accessors at
 * once.
 */
#include "state/NearestPortTeleportClientState.h"

#include "maps/GateInteractionManager.h"
#include "net/NetworkClient.h"
#include "state/LocalPlayerTeleport.h"
#include "state/StoreNetwork.h"
#include "world/NetworkEntityManager.h"

namespace QELT::State {

namespace {
namespace Packets = Network::Packets;

struct Store {
    bool channeling = false;
    bool departing = false;
    bool requestPending = false;
    std::int64_t endsAtMs = 0;
    std::int32_t targetMapId = 0;
};
Store g_store;
}  // namespace

bool NearestPortTeleportClientState::Channeling() {
    return g_store.channeling;
}
bool NearestPortTeleportClientState::Departing() {
    return g_store.departing;
}
bool NearestPortTeleportClientState::RequestPending() {
    return g_store.requestPending;
}
std::int64_t NearestPortTeleportClientState::EndsAtMs() {
    return g_store.endsAtMs;
}
std::int32_t NearestPortTeleportClientState::TargetMapId() {
    return g_store.targetMapId;
}

void NearestPortTeleportClientState::SendStart() {
    // One attempt at a time: a further call does nothing until Apply or Reset has cleared the
    // flags.
    if (g_store.requestPending || g_store.channeling || g_store.departing) return;
    g_store.requestPending = true;
    SendToServer(Network::PacketType::NearestPortTeleportRequest, Packets::NearestPortTeleportRequest{false});
    Changed.Raise();
}

void NearestPortTeleportClientState::SendCancel() {
    SendToServer(Network::PacketType::NearestPortTeleportRequest, Packets::NearestPortTeleportRequest{true});
}

void NearestPortTeleportClientState::Apply(const Packets::NearestPortTeleportUpdate& update) {
    // Whatever its state, an update answers the outstanding request, so the flag falls before the
    // switch.
    g_store.requestPending = false;
    switch (update.State) {
    case Packets::NearestPortState::Started:
        g_store.channeling = true;
        g_store.endsAtMs = update.EndsAtMs;
        g_store.targetMapId = update.TargetMapId;
        break;
    case Packets::NearestPortState::Departing:
        // Channeling gives way to departing; endsAtMs and targetMapId keep what Started stored.
        g_store.channeling = false;
        g_store.departing = true;
        BeginDepart();
        break;
    case Packets::NearestPortState::Completed:
        g_store.channeling = false;
        g_store.departing = false;
        // EntryX becomes x and EntryY the third coordinate, with 0 between them. The ship is moved
        // before the sequence is told of the arrival.
        LocalPlayerTeleport::To(update.TargetMapId, {update.EntryX, 0.0f, update.EntryY});
        if (Maps::GateTeleportSequence* sequence = Sequence()) sequence->Arrive();
        break;
    default:
        // Both flags are down before Failed is raised, so its listeners already see the attempt as
        // over. With reason None only Changed is raised.
        g_store.channeling = false;
        g_store.departing = false;
        if (update.Reason != Packets::NearestPortReason::None) {
            Failed.Raise(update.Reason, update.State == Packets::NearestPortState::Rejected);
        }
        break;
    }
    Changed.Raise();
}

void NearestPortTeleportClientState::BeginDepart() {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    World::NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
    World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    Maps::GateTeleportSequence* sequence = Sequence();
    // Without an own ship or a sequence the animation is skipped; departing is already set and
    // Completed still makes the jump.
    if (!own || !sequence) return;
    // The animation only plays: nothing to send, no time-out.
    sequence->Begin(own, Maps::GateTeleportAnim::SettingsFor(*own), [] {}, nullptr);
}

Maps::GateTeleportSequence* NearestPortTeleportClientState::Sequence() {
    Maps::GateInteractionManager* gates = Maps::GateInteractionManager::Instance();
    return gates ? gates->Sequence() : nullptr;
}

void NearestPortTeleportClientState::Reset() {
    g_store = Store{};
    Changed.Raise();
}

}  // namespace QELT::State
