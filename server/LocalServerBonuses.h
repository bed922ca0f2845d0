#pragma once
// The level-up bonuses of the local server: each account's picks waiting per
// tier and the picks it owns (seeded from the configuration, kept in the
// account). The progression (60) is pushed at login and answers every claim
// (61). A claim is taken when its tier and stat index are valid, a pick of
// that tier waits and the stat is not owned yet: one waiting pick of the tier
// goes and the stat's bit joins the owned mask. Either way the answer is the
// progression as it now stands, so that a client that thought otherwise is
// set right.
#include <cstdint>

#include "engine/transport/ByteReader.h"
#include "protocol/ProgressionPackets.h"

namespace QELT::Server {

struct LocalAccount;
struct ServerConnection;
class ServerOutput;

class LocalServerBonuses {
public:
    explicit LocalServerBonuses(ServerOutput& output);

    // Handles one message of the family; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // The progression message (60) to one session.
    void SendProgression(ServerConnection& connection);
    static Network::Packets::PlayerProgressionUpdate ProgressionOf(const LocalAccount& account);

private:
    ServerOutput& _output;
};

}  // namespace QELT::Server
