// NetworkEntityManager: updates of live entities, and the resend requests for
// ids the server named that the client does not hold.
#include <algorithm>
#include <string>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "hud/EntityNameplate.h"
#include "input/BastionInteractable.h"
#include "net/NetworkClient.h"
#include "protocol/PacketType.h"
#include "world/NetworkEntityManager.h"

namespace QELT::World {

using engine::Format;
using engine::Log;
namespace Packets = Network::Packets;

// The ship is looked up through _index rather than GetEntity. An update for an id the client does
// not hold is dropped, not kept for later. The resend request then asks for the whole entity
// instead.
void NetworkEntityManager::UpdateEntityTrajectory(const Packets::TrajectoryUpdate& update) {
    NetworkShipController* ship = _index.FindForSegment(update.PlayerId);
    if (!ship) {
        Log::Warning(
            Format("[NetworkEntityManager] Cannot update trajectory for entity {0} - not found", update.PlayerId));
        ReportUnknownEntity(update.PlayerId);
        return;
    }
    ship->OnTrajectoryUpdate(update, true);
}

// An unknown id is ignored here without a resend request, unlike a trajectory. The ship keeps the
// values itself because its nameplate may be missing.
void NetworkEntityManager::UpdateFactionGuild(std::int32_t entityId, std::uint8_t factionId,
                                              const std::string& guildTag) {
    NetworkShipController* ship = GetEntity(entityId);
    if (!ship) return;
    ship->SetFactionGuild(factionId, guildTag);
    if (auto* plate = ship->Nameplate()) plate->UpdateFactionGuild(factionId, guildTag);
    if (auto* marker = ship->GetComponent<Input::BastionInteractable>()) marker->OwnerTag = guildTag;
}

// The rank goes to the nameplate alone, so on a ship without one this update has no effect.
void NetworkEntityManager::UpdateRank(std::int32_t entityId, std::uint8_t tier, std::uint8_t bandera) {
    NetworkShipController* ship = GetEntity(entityId);
    if (!ship) return;
    if (auto* plate = ship->Nameplate()) plate->SetRank(tier, bandera);
}

void NetworkEntityManager::UpdateDisplayName(std::int32_t entityId, const std::string& displayName) {
    NetworkShipController* ship = GetEntity(entityId);
    if (!ship) return;
    ship->SetDisplayName(displayName);
    if (auto* plate = ship->Nameplate()) plate->SetName(displayName);
}

// Limits the requests per id. An id asked for at 10.0 s is ignored at 10.4 s and accepted again
// from 11.0 s. Unscaled time keeps that second independent of the game's time scale.
void NetworkEntityManager::ReportUnknownEntity(std::int32_t entityId) {
    if (entityId == 0 || IsLocalId(entityId) || GetEntity(entityId)) return;
    const float now = engine::Time::UnscaledTime();
    auto it = _aoiResyncAskedAt.find(entityId);
    if (it != _aoiResyncAskedAt.end() && now - it->second < AoiResyncPerEntitySeconds) return;
    _aoiResyncAskedAt[entityId] = now;
    // An id can still be waiting when its second has passed, so the queue is searched to keep it
    // free of duplicates.
    if (std::find(_aoiResyncPending.begin(), _aoiResyncPending.end(), entityId) == _aoiResyncPending.end()) {
        _aoiResyncPending.push_back(entityId);
    }
}

// With 20 ids pending, one call takes 16 and the next the other 4. The ids leave the queue even
// when there is no client to send through; such an id is queued again only when it is reported
// anew.
void NetworkEntityManager::FlushAoiResync() {
    if (_aoiResyncPending.empty()) return;
    const std::size_t count = std::min(_aoiResyncPending.size(), Packets::AoiResyncRequest::MaxIds);
    Packets::AoiResyncRequest request;
    request.EntityIds.assign(_aoiResyncPending.begin(), _aoiResyncPending.begin() + static_cast<std::ptrdiff_t>(count));
    // Ids past the first 16 wait for the next frame.
    _aoiResyncPending.erase(_aoiResyncPending.begin(), _aoiResyncPending.begin() + static_cast<std::ptrdiff_t>(count));
    std::string list;
    for (std::int32_t id : request.EntityIds) {
        if (!list.empty()) list += ", ";
        list += std::to_string(id);
    }
    Log::Warning("[NetworkEntityManager] Prośba o ponowne wejście w AOI: " + list);
    if (Network::NetworkClient* client = Network::NetworkClient::Instance()) {
        client->Send(Network::PacketType::AoiResyncRequest, request);
    }
    // Bounds the memo. Clearing it only means that an id asked for moments ago may be asked for
    // again early. The early return above cannot let the memo grow unchecked, because each id
    // newly noted there is also in the queue.
    if (_aoiResyncAskedAt.size() > AoiResyncMemoLimit) _aoiResyncAskedAt.clear();
}

}  // namespace QELT::World
