/*
 * Checks each requested look or wheel against what the account owns and answers with the value in
 * force afterwards. Handle picks out its five request types, makes sure there is a session, and
 * passes the body to HandleWheel or, once the design id is read, to HandleDesign. The class keeps
 * no looks itself: everything read or changed sits in the connection's account, so a refused
 * request leaves the account as it was.
 */
#include "server/LocalServerLooks.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/PacketType.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"
#include "state/CosmeticShopCatalog.h"

namespace QELT::Server {

std::vector<std::int32_t> LocalAccountLooks::StarterEmotes() {
    const auto starters = Network::CosmeticShopCatalog::EmoteStarters();
    return {starters.begin(), starters.end()};
}

std::vector<std::int32_t> LocalAccountLooks::StarterWheel() {
    std::vector<std::int32_t> wheel = StarterEmotes();
    // Pads with empty slots up to five, so starters 7 and 9 would give 7, 9, 0, 0, 0. A starter
    // list longer than five would be cut here, which keeps the size that IsValidWheel demands.
    wheel.resize(WheelSlots, 0);
    return wheel;
}

namespace Packets = Network::Packets;
using Network::PacketType;

namespace {

bool Owns(const std::vector<std::int32_t>& owned, std::int32_t id) {
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

}  // namespace

bool LocalServerLooks::Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::ChangeDesignRequest:
    case PacketType::ChangeSpeedDesignRequest:
    case PacketType::ChangeProjectileDesignRequest:
    case PacketType::ChangeTeleportDesignRequest:
    case PacketType::EmoteWheelSetRequest:
        break;
    default:
        return false;
    }
    // The type belongs to this family, so the answer stays true even when the message is dropped.
    // The handlers below dereference connection.Account without a check of their own and rely on
    // this line.
    if (!connection.HasSessionFor(type)) return true;
    if (static_cast<PacketType>(type) == PacketType::EmoteWheelSetRequest) {
        HandleWheel(connection, body);
        return true;
    }
    // The four design requests are read with one layout; only the type tells which look is meant.
    Packets::ChangeDesignRequest request;
    request.Deserialize(body);
    HandleDesign(connection, type, request.NewDesignId);
    return true;
}

void LocalServerLooks::HandleDesign(ServerConnection& connection, std::uint16_t type, std::int32_t designId) {
    LocalAccount& account = *connection.Account;
    LocalAccountLooks& looks = account.Looks;
    const auto announce = [&](PacketType notice, const auto& record) {
        for (const auto& other : _output.Connections()) {
            if (other->IsLoggedIn() && other->InWorld && other->State == ServerConnection::Phase::Secure)
                _output.Send(*other, notice, record);
        }
        // The loop passes over a requester who is not in the world, so that player gets the notice
        // here.
        if (!connection.InWorld) _output.Send(connection, notice, record);
    };
    if (static_cast<PacketType>(type) == PacketType::ChangeDesignRequest) {
        if (Owns(looks.OwnedDesigns, designId)) account.DesignId = designId;
        announce(PacketType::DesignChangedEvent, Packets::DesignChangedEvent{account.PlayerId, account.DesignId});
        return;
    }
    std::int32_t* current = nullptr;
    const std::vector<std::int32_t>* owned = nullptr;
    PacketType notice = PacketType::SpeedDesignChangedEvent;
    switch (static_cast<PacketType>(type)) {
    case PacketType::ChangeSpeedDesignRequest:
        current = &looks.SpeedDesignId, owned = &looks.OwnedSpeedDesigns;
        break;
    case PacketType::ChangeProjectileDesignRequest:
        current = &looks.ProjectileDesignId, owned = &looks.OwnedProjectileDesigns;
        notice = PacketType::ProjectileDesignChangedEvent;
        break;
    // Stands for the teleport design: Handle admits four design types and the hull has already
    // returned. A new kind let through by Handle without its own case would change the teleport
    // design.
    default:
        current = &looks.TeleportDesignId, owned = &looks.OwnedTeleportDesigns;
        notice = PacketType::TeleportDesignChangedEvent;
        break;
    }
    const bool accepted = Owns(*owned, designId);
    // Must come before the event is built, since the event reads the design in force through the
    // same pointer: the new id when accepted, the old one when refused.
    if (accepted) *current = designId;
    const Packets::CosmeticDesignChangedEvent event{account.PlayerId, *current, accepted};
    if (accepted) {
        announce(notice, event);
    } else {
        // Nothing changed for the other players, so only the requester hears of a refusal.
        _output.Send(connection, notice, event);
    }
}

bool LocalServerLooks::IsValidWheel(const LocalAccountLooks& looks, const std::vector<std::int32_t>& slots) {
    if (slots.size() != LocalAccountLooks::WheelSlots) return false;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::int32_t id = slots[i];
        if (id == 0) continue;
        if (id < 0 || !Owns(looks.OwnedEmotes, id)) return false;
        // Looks only behind the current slot, so each pair is compared once. With 1 and 2 owned,
        // 1, 2, 0, 0, 0 passes, while 1, 0, 1, 0, 0 fails at the first slot. Empty slots were
        // skipped above and may repeat.
        if (std::find(slots.begin() + static_cast<std::ptrdiff_t>(i) + 1, slots.end(), id) != slots.end()) return false;
    }
    return true;
}

void LocalServerLooks::HandleWheel(ServerConnection& connection, engine::transport::ByteReader& body) {
    Packets::EmoteWheelSetRequest request;
    request.Deserialize(body);
    LocalAccountLooks& looks = connection.Account->Looks;
    Packets::EmoteWheelChanged answer;
    answer.Accepted = IsValidWheel(looks, request.Slots);
    if (answer.Accepted) looks.EmoteWheel = request.Slots;
    // Copied after the decision, so a refused client receives the wheel it still has and can
    // restore it.
    answer.Slots = looks.EmoteWheel;
    _output.Send(connection, PacketType::EmoteWheelChanged, answer);
}

}  // namespace QELT::Server
