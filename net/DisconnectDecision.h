#pragma once
// What a transport disconnect means, read from the data that came with it:
// a kick (only with the kick key's valid seal, else a plain loss), a protocol
// rejection before the channel exists (its texts for the login screen), or a
// plain loss. Unreadable data counts as a plain loss. Logs what it finds.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "net/crypto/SessionCrypto.h"

namespace QELT::Network {

enum class DisconnectKind { Plain, LoggedInElsewhere, AccountBlocked, KickedByAdmin, BannedFriendlyKills };

struct DisconnectDecision {
    DisconnectKind kind = DisconnectKind::Plain;
    // The localised text the login screen shows once (protocol rejections).
    std::optional<std::string> errorMessage;
};

// session: the channel's keys, or nullptr; channelReady: the handshake has finished;
// ownProtocolVersion: the client's, for the rejection's log line.
DisconnectDecision DecideDisconnect(std::span<const std::uint8_t> data, Crypto::SessionCrypto* session,
                                    bool channelReady, std::uint16_t ownProtocolVersion);

}  // namespace QELT::Network
