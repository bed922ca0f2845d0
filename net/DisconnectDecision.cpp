/*
 * Reads the payload of a disconnect by its first byte, a packet type, and sorts it into two
 * branches. A kick counts when the session verifies the payload and hands back that same byte. A
 * rejection counts while the channel is not ready; it fills errorMessage and leaves kind at Plain.
 * All reading happens inside one try block, so a truncated payload ends as a plain result and not
 * as an exception in the caller. No state is kept between calls.
 */
#include "net/DisconnectDecision.h"

#include <exception>
#include <string_view>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/transport/ByteReader.h"
#include "net/SessionHooks.h"
#include "net/crypto/Hellos.h"
#include "protocol/PacketType.h"

namespace QELT::Network {

using engine::Format;
using engine::Log;
namespace transport = engine::transport;

namespace {

// A build text from the server is shown only when it is short version-like
// text: letters, digits, blanks and . - _ + ( ), at most 32 bytes.
constexpr std::size_t MaxBuildTextBytes = 32;

// Gives nullptr for a number outside the enum, which the caller turns into the bare number in its
// log line. The switch has no default, so a compiler can warn when a reason is added without a
// name.
const char* RejectReasonName(std::uint8_t reason) {
    switch (static_cast<Crypto::ProtocolRejectReason>(reason)) {
    case Crypto::ProtocolRejectReason::Unknown:
        return "Unknown";
    case Crypto::ProtocolRejectReason::ClientTooOld:
        return "ClientTooOld";
    case Crypto::ProtocolRejectReason::ServerTooOld:
        return "ServerTooOld";
    case Crypto::ProtocolRejectReason::HandshakeFailed:
        return "HandshakeFailed";
    case Crypto::ProtocolRejectReason::TooManyAttempts:
        return "TooManyAttempts";
    case Crypto::ProtocolRejectReason::ClientBuildTooOld:
        return "ClientBuildTooOld";
    }
    return nullptr;
}

// The text ends up in a log line and a login message, so it must match a fixed character set.
// "1.4.2-beta" passes; an empty text, 33 letters, a line break or an accented letter (bytes above
// 127) does not.
bool IsShortPrintable(const std::string& text) {
    if (text.empty() || text.size() > MaxBuildTextBytes) return false;
    for (unsigned char c : text) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && std::string_view(" .-_+()").find(static_cast<char>(c)) == std::string_view::npos) return false;
    }
    return true;
}

// Must list the same types as KickKind. A type added only there is never reached, and one added
// only here passes the seal check and still ends as Plain.
bool IsKickByte(std::uint8_t b) {
    return b == static_cast<std::uint8_t>(PacketType::AccountLoggedInElsewhere) ||
           b == static_cast<std::uint8_t>(PacketType::AccountBlocked) ||
           b == static_cast<std::uint8_t>(PacketType::KickedByAdmin) ||
           b == static_cast<std::uint8_t>(PacketType::BannedFriendlyKills);
}

DisconnectKind KickKind(std::uint8_t b) {
    switch (static_cast<PacketType>(b)) {
    case PacketType::AccountLoggedInElsewhere:
        return DisconnectKind::LoggedInElsewhere;
    case PacketType::AccountBlocked:
        return DisconnectKind::AccountBlocked;
    case PacketType::KickedByAdmin:
        return DisconnectKind::KickedByAdmin;
    case PacketType::BannedFriendlyKills:
        return DisconnectKind::BannedFriendlyKills;
    default:
        return DisconnectKind::Plain;
    }
}

}  // namespace

DisconnectDecision DecideDisconnect(std::span<const std::uint8_t> data, Crypto::SessionCrypto* session,
                                    bool channelReady, std::uint16_t ownProtocolVersion) {
    DisconnectDecision decision;
    DisconnectKind& kind = decision.kind;
    if (!data.empty()) {
        const std::uint8_t first = data[0];
        try {
            if (IsKickByte(first)) {
                std::uint8_t verified = 0;
                // The null test comes first because there may be no session yet. The verified byte
                // must equal the first one, so a payload verified as one kick type cannot be
                // reported as another.
                if (session && session->VerifyDisconnectPayload(data, verified) && verified == first) {
                    kind = KickKind(first);
                } else {
                    Log::Warning(
                        "[NetworkClient] Ładunek kicka bez ważnej pieczęci — traktuję jak zwykłe zerwanie łącza");
                }
            } else if (first == static_cast<std::uint8_t>(PacketType::ProtocolRejected)) {
                if (channelReady) {
                    // The server refuses before the handshake; once the channel
                    // exists, an unsealed rejection proves nothing.
                    Log::Warning(
                        "[NetworkClient] Odrzucenie protokołu po ustaleniu kanału — traktuję jak zwykłe "
                        "zerwanie łącza");
                } else {
                    // Layout: type byte, reason byte, u16 minimum version, then optionally the
                    // build text. The fixed part takes 1 + 1 + 2 = 4 bytes, so a payload of 5 or
                    // more has something left for ReadString.
                    transport::ByteReader reader(data);
                    reader.ReadU8();
                    const std::uint8_t rejectReason = reader.ReadU8();
                    const std::uint16_t minimumVersion = reader.ReadU16();
                    std::optional<std::string> requiredBuild;
                    if (data.size() >= 5) {
                        std::string build = reader.ReadString();
                        // A build text that fails the check is dropped without failing the
                        // rejection; the reason and minimum version still count.
                        if (IsShortPrintable(build)) requiredBuild = std::move(build);
                    }
                    const std::string& ownVersion = engine::Application::Version();
                    Log::Error(
                        Format("[NetworkClient] Serwer odrzucił połączenie: {0} ",
                               RejectReasonName(rejectReason) ? std::string(RejectReasonName(rejectReason))
                                                              : std::to_string(rejectReason)) +
                        Format("(protokół: nasz {0}, serwer wymaga min. {1}; ", ownProtocolVersion, minimumVersion) +
                        "build: nasz " + ownVersion + ", serwer wymaga " +
                        (requiredBuild ? *requiredBuild : std::string("(nie podano)")) + ")");
                    const auto why = static_cast<Crypto::ProtocolRejectReason>(rejectReason);
                    if (why == Crypto::ProtocolRejectReason::ServerTooOld) {
                        decision.errorMessage = SessionHooks::Text("protocol_server_outdated");
                    } else if (why == Crypto::ProtocolRejectReason::ClientBuildTooOld && requiredBuild) {
                        // This text needs the build number, so a ClientBuildTooOld without a
                        // usable one falls through to the general text, as do the remaining
                        // reasons.
                        decision.errorMessage =
                            SessionHooks::Text("protocol_client_build_outdated", *requiredBuild, ownVersion);
                    } else {
                        decision.errorMessage = SessionHooks::Text("protocol_client_outdated");
                    }
                }
            }
        } catch (const std::exception& e) {
            Log::Warning(std::string("[NetworkClient] Nieczytelny powód rozłączenia (traktuję jako nie-kick): ") +
                         e.what());
            // Clears whatever was set before the throw, so a half-read payload leaves no message
            // behind.
            kind = DisconnectKind::Plain;
            decision.errorMessage.reset();
        }
    }

    return decision;
}

}  // namespace QELT::Network
