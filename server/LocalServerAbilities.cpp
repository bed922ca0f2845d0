/*
 * Answers skill commands by changing a per-player record in _skills and sending the resulting
 * state back through _output. Handle picks the handler by packet type. Times are kept as absolute
 * deadlines on the server clock and turned into remaining milliseconds only when a packet is
 * built. Invisibility is the one skill that needs Tick, because its end has to be announced; the
 * other cooldowns are simply compared with the clock when the next command arrives. Nothing here
 * removes a record, so cooldowns, book and toggles outlast a player's connection.
 */
#include "server/LocalServerAbilities.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "protocol/CombatPackets.h"
#include "protocol/PacketType.h"
#include "protocol/SessionPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerWorld.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;

LocalServerAbilities::LocalServerAbilities(ServerOutput& output) : _output(output) {}

// Deadlines in the past give 0 rather than a negative time: until 5000 at now 7000 returns 0. The
// narrowing cast is fine for the deadlines set here, which lie at most 20000 ms ahead.
std::int32_t LocalServerAbilities::MsLeft(std::int64_t until, std::int64_t now) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, until - now));
}

bool LocalServerAbilities::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::InvisibilityCommand:
        HandleInvisibility(connection, body);
        return true;
    case PacketType::SelfHealCommand:
        HandleSelfHeal(connection);
        return true;
    case PacketType::BookStanceCommand:
        HandleBook(connection, body);
        return true;
    case PacketType::AdminCheatToggle:
        HandleCheat(connection, body);
        return true;
    default:
        return false;
    }
}

// The body is read before the InWorld check, but a player outside the world gets no answer. Any
// action other than Cancel counts as a request to turn invisible. Cancelling while visible is
// silent and starts no cooldown.
void LocalServerAbilities::HandleInvisibility(ServerConnection& connection, ByteReader& body) {
    Packets::InvisibilityCommand command;
    command.Deserialize(body);
    if (!connection.InWorld) return;
    const std::int64_t now = _output.NowMs();
    Skills& skills = _skills[connection.PlayerId()];
    // The flag rests on the deadline being non-zero, not on the clock, so an invisibility that has
    // run out still counts as active, with 0 ms left, until Tick ends it.
    const bool invisible = skills.InvisibleUntilMs != 0;
    if (command.Action == Packets::InvisibilityCommand::Cancel) {
        if (invisible) EndInvisibility(connection, skills, Packets::InvisibilityEndReason::Toggled);
        return;
    }
    if (invisible || now < skills.InvisibilityReadyAtMs || connection.Hp <= 0) {
        // Refused: the player is told the state as it stands.
        Packets::InvisibilityState state;
        state.Active = invisible;
        state.RemainingMs = invisible ? MsLeft(skills.InvisibleUntilMs, now) : 0;
        state.CooldownRemainingMs = MsLeft(skills.InvisibilityReadyAtMs, now);
        _output.Send(connection, PacketType::InvisibilityState, state);
        return;
    }
    // No cooldown is set here; it starts when the invisibility ends. Activated at 100000 it holds
    // until 108000, and cancelled at 103000 it is ready again at 123000.
    skills.InvisibleUntilMs = now + InvisibilityMs;
    _output.Send(connection, PacketType::InvisibilityState, Packets::InvisibilityState{true, InvisibilityMs, 0, {}});
}

// Shared by cancelling and expiry, so both cost the same full cooldown, counted from the moment of
// ending. Zeroing the deadline is what marks the player visible and keeps Tick from ending it
// twice.
void LocalServerAbilities::EndInvisibility(ServerConnection& connection, Skills& skills,
                                           Packets::InvisibilityEndReason why) {
    const std::int64_t now = _output.NowMs();
    skills.InvisibleUntilMs = 0;
    skills.InvisibilityReadyAtMs = now + InvisibilityCooldownMs;
    _output.Send(connection, PacketType::InvisibilityState,
                 Packets::InvisibilityState{false, 0, InvisibilityCooldownMs, why});
}

void LocalServerAbilities::HandleSelfHeal(ServerConnection& connection) {
    if (!connection.InWorld) return;
    const std::int64_t now = _output.NowMs();
    Skills& skills = _skills[connection.PlayerId()];
    // A sunk ship cannot heal itself. The refusal reports the wait that is left and 0 healed, so a
    // refusal for lack of hit points alone shows a wait of 0.
    if (now < skills.SelfHealReadyAtMs || connection.Hp <= 0) {
        _output.Send(connection, PacketType::SelfHealState,
                     Packets::SelfHealState{MsLeft(skills.SelfHealReadyAtMs, now), 0});
        return;
    }
    skills.SelfHealReadyAtMs = now + SelfHealCooldownMs;
    const std::int32_t before = connection.Hp;
    // Healing is capped at the maximum, and the amount reported is the real gain: a ship 120
    // points short gets 120, not 300, yet pays the whole cooldown.
    connection.Hp = std::min(LocalServerWorld::ShipMaxHp, connection.Hp + SelfHealAmount);
    _output.Send(connection, PacketType::SelfHealState, Packets::SelfHealState{SelfHealCooldownMs, connection.Hp - before});
    _output.Send(connection, PacketType::HpRegenEvent,
                 Packets::HpRegenEvent{connection.PlayerId(), connection.Hp, LocalServerWorld::ShipMaxHp});
}

void LocalServerAbilities::HandleBook(ServerConnection& connection, ByteReader& body) {
    Packets::BookStanceCommand command;
    command.Deserialize(body);
    // A command naming another player is dropped without an answer, so a connection can change
    // only its own book.
    if (!connection.InWorld || command.PlayerId != connection.PlayerId()) return;
    const auto book = static_cast<std::uint8_t>(command.Book);
    Skills& skills = _skills[connection.PlayerId()];
    // An unknown stance changes nothing; the answer names the book that holds.
    if (book <= static_cast<std::uint8_t>(Packets::BookStance::Range)) skills.Book = command.Book;
    _output.Send(connection, PacketType::BookStanceChangedEvent, Packets::BookStanceChangedEvent{skills.Book});
}

void LocalServerAbilities::HandleCheat(ServerConnection& connection, ByteReader& body) {
    Packets::AdminCheatToggle toggle;
    toggle.Deserialize(body);
    // The right is checked on the server's own account record for every toggle, whatever the
    // client shows. A refusal is only logged; the player gets no packet.
    if (!connection.Account || !connection.Account->Admin) {
        engine::Log::Warning("[LocalServer] Player " + std::to_string(connection.PlayerId()) +
                             " is no administrator; the toggle is refused");
        return;
    }
    const auto bit = static_cast<std::uint8_t>(toggle.Cheat);
    // The range check must come before the shift, since the value is a raw number from the client
    // and becomes a bit position.
    if (bit > static_cast<std::uint8_t>(Network::AdminCheat::MapWide)) return;
    Skills& skills = _skills[connection.PlayerId()];
    // Each toggle owns one bit, so switching one leaves the others alone: value 3 gives flag 8,
    // and disabling it turns mask 10 into 2.
    const auto flag = static_cast<std::uint8_t>(1u << bit);
    skills.CheatMask = toggle.Enable ? static_cast<std::uint8_t>(skills.CheatMask | flag)
                                     : static_cast<std::uint8_t>(skills.CheatMask & ~flag);
    _output.Send(connection, PacketType::AdminCheatState, Packets::AdminCheatState{skills.CheatMask});
}

// The mask outlives the connection, so a returning administrator is sent the toggles that still
// hold. Other players get nothing.
void LocalServerAbilities::OnEnteredWorld(ServerConnection& connection) {
    if (!connection.Account || !connection.Account->Admin) return;
    _output.Send(connection, PacketType::AdminCheatState,
                 Packets::AdminCheatState{_skills[connection.PlayerId()].CheatMask});
}

// Uses find instead of the index operator, so asking about a player who has used no skill returns
// None without creating a record.
Packets::BookStance LocalServerAbilities::BookOf(std::int32_t playerId) const {
    const auto it = _skills.find(playerId);
    return it == _skills.end() ? Packets::BookStance::None : it->second.Book;
}

void LocalServerAbilities::Tick() {
    const std::int64_t now = _output.NowMs();
    // Only logged-in connections are looked at, since the end has to be sent to someone. The
    // invisibility ends on the first Tick at or after its deadline, and the cooldown counts from
    // that Tick.
    for (const auto& connection : _output.Connections()) {
        if (!connection->IsLoggedIn()) continue;
        const auto it = _skills.find(connection->PlayerId());
        if (it == _skills.end() || it->second.InvisibleUntilMs == 0 || now < it->second.InvisibleUntilMs) continue;
        EndInvisibility(*connection, it->second, Packets::InvisibilityEndReason::Expired);
    }
}

}  // namespace QELT::Server
