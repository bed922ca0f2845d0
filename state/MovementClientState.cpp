/*
 * Packs one course, with its speed and start time, into a MoveCommand and sends it without a
 * delivery guarantee; with no network client the order is dropped and no activity is reported.
 */
#include "state/MovementClientState.h"

#include "net/NetworkClient.h"
#include "protocol/PacketType.h"
#include "protocol/WorldPackets.h"

namespace QELT::State {

void MovementClientState::SendMove(engine::Vector2 start, engine::Vector2 end, float speed, std::uint64_t startTimeMs,
                                   bool reportActivity) {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    if (!client) return;
    Network::Packets::MoveCommand command;
    command.StartPos = start;
    command.EndPos = end;
    command.Speed = speed;
    command.Timestamp = startTimeMs;
    client->SendUnreliable(Network::PacketType::MoveCommand, command);
    // The caller decides whether this move counts as player activity.
    if (reportActivity) client->NotifyActivity();
}

}  // namespace QELT::State
