#pragma once
// The server's side of letting a client in: the check of the connect data and
// the protocol rejection record sent in the disconnect data. The handshake
// itself is answered by the secure-channel library's responder.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/crypto/Hellos.h"

namespace QELT::Server {

struct ConnectDataCheck {
    bool Accepted = false;
    Network::Crypto::ProtocolRejectReason Reason = Network::Crypto::ProtocolRejectReason::Unknown;
    std::string Why;  // for the log
};

// Connect data: the connection key string ("QELT/3") then the application
// version string. minClientBuild empty accepts any build.
ConnectDataCheck CheckConnectData(std::span<const std::uint8_t> data, std::string_view minClientBuild);

// 167 | reason | minimum protocol version u16 LE, and for ClientBuildTooOld
// the required build as a string.
std::vector<std::uint8_t> BuildProtocolRejection(Network::Crypto::ProtocolRejectReason reason,
                                                 std::string_view requiredBuild);

}  // namespace QELT::Server
