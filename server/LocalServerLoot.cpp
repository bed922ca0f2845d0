/*
 * Runs timed channels on a fixed set of wrecks and chests. A request goes through Handle to
 * Salvage or Open, where Refusal decides whether it may start; a start only notes the player and
 * the end time on the structure. Tick does the rest: it cancels a channel, completes it, hides the
 * structure and later brings it back, so nothing moves on unless Tick is called regularly. Whether
 * a structure is idle, being channelled or gone follows from its ChannelBy and BackAtMs alone.
 */
#include "server/LocalServerLoot.h"

#include <cmath>

#include "protocol/PacketType.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerWorld.h"
#include "world/GameConstants.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;
using Ids = World::GameConstants::DesignIds;

namespace {

// Still under way: the ship has more than the leeway left to sail. A ship that
// the client already shows at rest may have a few steps left here.
bool Sailing(const ShipMotion& ship, std::int64_t nowMs) {
    if (!ship.IsMoving(nowMs)) return false;
    float x = 0.0f, y = 0.0f;
    ship.PositionAt(nowMs, x, y);
    // With 0.4 units left the ship counts as standing, with 0.6 as sailing; exactly 0.5 still
    // counts as standing.
    return std::hypot(ship.ToX - x, ship.ToY - y) > LocalServerLoot::RangeLeeway;
}

}  // namespace

LocalServerLoot::LocalServerLoot(bool enabled, LocalServerWorld& world, ServerOutput& output)
    : _world(world), _output(output) {
    // With no structures the two request types are still consumed by Handle, and a player in the
    // world gets Gone for any id.
    if (!enabled) return;
    // Near the start (the origin), on every map; ids apart from the patrols'.
    _structures.push_back({-1001, Ids::Wreck, 14.0f, 10.0f});
    // From the origin both wrecks are about 17.2 units away and the chest 16, beyond the 5.5 that
    // Refusal allows, so a ship there has to sail before it can start a channel.
    _structures.push_back({-1002, Ids::WreckTreasure, -14.0f, 10.0f});
    _structures.push_back({-1007, Ids::TreasureChest, 0.0f, -16.0f});
}

// The pointer leads into the vector, which stays valid because the list is filled in the
// constructor and not resized afterwards. An unknown id gives null, which Refusal turns into Gone.
LocalServerLoot::Structure* LocalServerLoot::Find(std::int32_t id) {
    for (auto& s : _structures)
        if (s.Id == id) return &s;
    return nullptr;
}

// Tick looks the looter up by id each time instead of keeping a pointer, so a player who has gone
// yields null rather than a dangling connection.
ServerConnection* LocalServerLoot::Player(std::int32_t playerId) const {
    for (ServerConnection* p : _world.PlayersOnMap(0, nullptr))
        if (p->PlayerId() == playerId) return p;
    return nullptr;
}

void LocalServerLoot::SendEntry(ServerConnection& connection, const Structure& s) {
    Packets::EntityEnterAOI entry;
    entry.EntityId = s.Id;
    entry.Position = {s.X, s.Y};
    // A destination equal to the position leaves the entity nothing to travel.
    entry.Destination = {s.X, s.Y};
    entry.DesignId = s.DesignId;
    entry.Timestamp = static_cast<std::uint64_t>(_output.NowMs());
    entry.CurrentHp = 1;
    entry.MaxHp = 1;
    entry.Attackable = false;
    entry.IbSide = 255;
    _output.Send(connection, PacketType::EntityEnterAOI, entry);
}

void LocalServerLoot::Enter(ServerConnection& connection) {
    // A structure that is gone is left out; the player gets its entry from Tick when it comes
    // back.
    for (const auto& s : _structures)
        if (s.Present()) SendEntry(connection, s);
}

bool LocalServerLoot::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
        case PacketType::WreckLootRequest: {
            Packets::WreckLootRequest request;
            request.Deserialize(body);
            if (connection.InWorld) Salvage(connection, request.WreckId);
            return true;
        }
        case PacketType::TreasureOpenRequest: {
            Packets::TreasureOpenRequest request;
            request.Deserialize(body);
            if (connection.InWorld) Open(connection, request.ChestId);
            return true;
        }
        default:
            return false;
    }
}

// The first failing check names the reason, so a sailing ship far away hears Moving, not TooFar.
// The wreck reasons also serve for chests: SendChest casts the same byte to the chest's enum, so
// the values of shared reasons must agree in both, and none may be 0, which means accepted.
std::uint8_t LocalServerLoot::Refusal(const ServerConnection& connection, const Structure* s, bool chest) const {
    // The null test comes first and guards the later uses of the pointer. A chest's id in a
    // salvage request, or a wreck's in an opening, fails here and counts as Gone.
    const bool kind = s && (chest ? Ids::IsTreasureChest(s->DesignId) : Ids::IsWreck(s->DesignId));
    if (!kind || !s->Present()) return static_cast<std::uint8_t>(Packets::WreckLootRejectReason::Gone);
    const std::int64_t now = _output.NowMs();
    if (Sailing(connection.Ship, now)) return static_cast<std::uint8_t>(Packets::WreckLootRejectReason::Moving);
    float x = 0.0f, y = 0.0f;
    connection.Ship.PositionAt(now, x, y);
    // Measured from where the ship is now, not from its destination: 5.4 units pass, 5.6 are too
    // far.
    if (std::hypot(s->X - x, s->Y - y) > RangeUnits + RangeLeeway)
        return static_cast<std::uint8_t>(Packets::WreckLootRejectReason::TooFar);
    // The current opener is not Busy to themselves; a repeated request passes and Open starts the
    // full time again.
    if (chest && s->ChannelBy != 0 && s->ChannelBy != connection.PlayerId())
        return static_cast<std::uint8_t>(Packets::TreasureOpenRejectReason::Busy);
    return 0;
}

void LocalServerLoot::SendWreck(ServerConnection& connection, std::int32_t id, std::uint8_t state,
                                std::uint8_t reason, std::int32_t remainingMs) {
    Packets::WreckLootUpdate update;
    update.WreckId = id;
    update.State = static_cast<Packets::WreckLootState>(state);
    update.Reason = static_cast<Packets::WreckLootRejectReason>(reason);
    update.RemainingMs = remainingMs;
    _output.Send(connection, PacketType::WreckLootUpdate, update);
}

// Goes to the requester alone and serves for refusals; updates of a channel under way use
// SendChestToAll.
void LocalServerLoot::SendChest(ServerConnection& connection, std::int32_t id, std::uint8_t state,
                                std::uint8_t reason, std::int32_t remainingMs) {
    Packets::TreasureOpenUpdate update;
    update.ChestId = id;
    update.OpenerId = connection.PlayerId();
    update.FactionId = connection.Account ? connection.Account->FactionId : 0;
    update.State = static_cast<Packets::TreasureOpenState>(state);
    update.Reason = static_cast<Packets::TreasureOpenRejectReason>(reason);
    update.RemainingMs = remainingMs;
    update.Tier = Packets::TreasureOpenUpdate::NoTier;
    _output.Send(connection, PacketType::TreasureOpenUpdate, update);
}

bool LocalServerLoot::Shares(const Structure& s, const ServerConnection& opener, const ServerConnection& player) const {
    if (player.Hp <= 0) return false;
    const std::uint8_t faction = opener.Account ? opener.Account->FactionId : 0;
    // Faction 0 counts as no faction, so two players with 0 do not share with each other. The
    // opener always matches here, but must still be alive and within the claim radius like the
    // others.
    const bool same = &player == &opener || (faction != 0 && player.Account && player.Account->FactionId == faction);
    if (!same) return false;
    float x = 0.0f, y = 0.0f;
    player.Ship.PositionAt(_output.NowMs(), x, y);
    return std::hypot(s.X - x, s.Y - y) <= ClaimRadius;
}

void LocalServerLoot::SendChestToAll(const Structure& s, const ServerConnection& opener, std::uint8_t state,
                                     std::uint8_t reason, std::int32_t remainingMs) {
    Packets::TreasureOpenUpdate update;
    update.ChestId = s.Id;
    update.OpenerId = opener.PlayerId();
    update.FactionId = opener.Account ? opener.Account->FactionId : 0;
    update.State = static_cast<Packets::TreasureOpenState>(state);
    update.Reason = static_cast<Packets::TreasureOpenRejectReason>(reason);
    update.RemainingMs = remainingMs;
    // Only an opening that succeeds moves the counter, so starts and cancellations use up no tier:
    // the first four openings give 0, 1, 2, 3 and the fifth gives 0 again.
    const bool opened = update.State == Packets::TreasureOpenState::Opened;
    // The reward's rarity: common, rare, epic and legendary in turn.
    const auto tier = static_cast<std::uint8_t>(opened ? _openings++ % 4 : 0);
    for (ServerConnection* p : _world.PlayersOnMap(0, nullptr)) {
        // One update is reused for all recipients, so the tier has to be set anew for each, or a
        // sharer's tier would reach the next player.
        update.Tier = opened && Shares(s, opener, *p) ? tier : Packets::TreasureOpenUpdate::NoTier;
        _output.Send(*p, PacketType::TreasureOpenUpdate, update);
    }
}

void LocalServerLoot::SendChannelVisual(const Structure& s, const ServerConnection& looter, std::uint8_t state,
                                        std::int32_t remainingMs) {
    Packets::WreckChannelVisual visual;
    visual.WreckId = s.Id;
    visual.LooterId = looter.PlayerId();
    visual.State = static_cast<Packets::WreckChannelVisualState>(state);
    visual.RemainingMs = remainingMs;
    // The looter is left out because SendWreck already tells them about their own channel.
    for (ServerConnection* p : _world.PlayersOnMap(0, &looter)) _output.Send(*p, PacketType::WreckChannelVisual, visual);
}

void LocalServerLoot::Salvage(ServerConnection& connection, std::int32_t id) {
    Structure* s = Find(id);
    if (const std::uint8_t reason = Refusal(connection, s, false)) {
        SendWreck(connection, id, static_cast<std::uint8_t>(Packets::WreckLootState::Rejected), reason, 0);
        return;
    }
    // Refusal returned 0, which it does only for a structure that was found, so the pointer is not
    // null here.
    s->ChannelBy = connection.PlayerId();
    // The structure keeps a point in time while the client is told a duration: started at 10000,
    // the channel ends at 14000 and the message says 4000.
    s->ChannelEndMs = _output.NowMs() + SalvageMs;
    SendWreck(connection, id, static_cast<std::uint8_t>(Packets::WreckLootState::Started), 0, SalvageMs);
    SendChannelVisual(*s, connection, static_cast<std::uint8_t>(Packets::WreckChannelVisualState::Started), SalvageMs);
}

void LocalServerLoot::Open(ServerConnection& connection, std::int32_t id) {
    Structure* s = Find(id);
    if (const std::uint8_t reason = Refusal(connection, s, true)) {
        SendChest(connection, id, static_cast<std::uint8_t>(Packets::TreasureOpenState::Rejected), reason, 0);
        return;
    }
    s->ChannelBy = connection.PlayerId();
    s->ChannelEndMs = _output.NowMs() + OpenMs;
    // The opener is among the recipients, so no separate SendChest is needed.
    SendChestToAll(*s, connection, static_cast<std::uint8_t>(Packets::TreasureOpenState::Started), 0, OpenMs);
}

void LocalServerLoot::Finish(Structure& s) {
    s.ChannelBy = 0;
    // A value other than 0 makes Present false, so requests get Gone until Tick clears it.
    // Finished at 50000, the structure is due back at 65000. It stays in the vector, which Tick is
    // still iterating over when it calls this.
    s.BackAtMs = _output.NowMs() + RespawnMs;
    Packets::EntityLeaveAOI leave;
    leave.EntityId = s.Id;
    for (ServerConnection* p : _world.PlayersOnMap(0, nullptr)) _output.Send(*p, PacketType::EntityLeaveAOI, leave);
}

void LocalServerLoot::Tick() {
    const std::int64_t now = _output.NowMs();
    for (auto& s : _structures) {
        if (!s.Present()) {
            // It returns on the first tick at or after its time, so the absence can last a little
            // longer than RespawnMs.
            if (now < s.BackAtMs) continue;
            s.BackAtMs = 0;
            for (ServerConnection* p : _world.PlayersOnMap(0, nullptr)) SendEntry(*p, s);
            continue;
        }
        if (s.ChannelBy == 0) continue;
        ServerConnection* player = Player(s.ChannelBy);
        const bool chest = Ids::IsTreasureChest(s.DesignId);
        if (!player) {
            // The looter left: the others' line of it ends (its entity leaves their view too).
            s.ChannelBy = 0;
            continue;
        }
        // Tested before the end time, so a ship that is sailing when the time runs out loses the
        // channel. The structure stays present and can be tried again at once.
        if (Sailing(player->Ship, now)) {
            s.ChannelBy = 0;
            const auto interrupted = static_cast<std::uint8_t>(Packets::WreckLootRejectReason::Interrupted);
            if (chest) {
                SendChestToAll(s, *player, static_cast<std::uint8_t>(Packets::TreasureOpenState::Cancelled), interrupted,
                               0);
            } else {
                SendWreck(*player, s.Id, static_cast<std::uint8_t>(Packets::WreckLootState::Cancelled), interrupted, 0);
                SendChannelVisual(s, *player, static_cast<std::uint8_t>(Packets::WreckChannelVisualState::Ended), 0);
            }
            continue;
        }
        if (now < s.ChannelEndMs) continue;
        if (chest) {
            SendChestToAll(s, *player, static_cast<std::uint8_t>(Packets::TreasureOpenState::Opened), 0, 0);
        } else {
            SendWreck(*player, s.Id, static_cast<std::uint8_t>(Packets::WreckLootState::Completed), 0, 0);
            SendChannelVisual(s, *player, static_cast<std::uint8_t>(Packets::WreckChannelVisualState::Looted), 0);
        }
        // Comes after the result messages, so clients hear the outcome before the entity leaves
        // their view.
        Finish(s);
    }
}

}  // namespace QELT::Server
