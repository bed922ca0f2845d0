// The disconnect decision on its own: the data that comes with a transport
// disconnect, against a real session pair for the kick seals.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "net/DisconnectDecision.h"
#include "net/crypto/CryptoSelfTest.h"

namespace {

using QELT::Network::DecideDisconnect;
using QELT::Network::DisconnectKind;
namespace Crypto = QELT::Network::Crypto;
using Bytes = std::vector<std::uint8_t>;

// Takes each kick reason through four inputs: sealed by the server's end of the pair, the same
// bytes with no session, the reason byte alone, and a seal whose reason was swapped. Only the
// first may yield the kick's kind; the others fall back to Plain.
TEST(DisconnectDecision, KicksNeedTheSessionsSeal) {
    engine::LogCapture log;
    auto [client, server] = Crypto::CryptoSelfTest::MakePair();
    struct Case {
        std::uint8_t reason;
        DisconnectKind kind;
    };
    const Case cases[] = {
        {8, DisconnectKind::LoggedInElsewhere},
        {13, DisconnectKind::AccountBlocked},
        {14, DisconnectKind::KickedByAdmin},
        {15, DisconnectKind::BannedFriendlyKills},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        // The server's end seals and the client's end checks, so the two halves from MakePair have
        // to belong to the same session. The result is copied into a vector because the decision
        // is also fed shorter and altered payloads below.
        const auto sealed = server->SealDisconnectPayload(c.reason);
        const Bytes data(sealed.begin(), sealed.end());
        EXPECT_EQ(DecideDisconnect(data, client.get(), true, 3).kind, c.kind);
        // Without keys, or with the bare reason byte, it is a plain loss.
        EXPECT_EQ(DecideDisconnect(data, nullptr, false, 3).kind, DisconnectKind::Plain);
        EXPECT_EQ(DecideDisconnect(Bytes{c.reason}, client.get(), true, 3).kind, DisconnectKind::Plain);
        // A seal over another reason does not pass for this one.
        Bytes forged = data;
        // Swaps in another valid kick reason: 8 becomes 13, and 13, 14 and 15 become 8. The new
        // byte is a known reason and differs from the sealed one, so only the seal check can turn
        // the payload down.
        forged[0] = c.reason == 8 ? 13 : 8;
        EXPECT_EQ(DecideDisconnect(forged, client.get(), true, 3).kind, DisconnectKind::Plain);
    }
    // The capture spans the whole loop, so this holds once at least one row has logged the
    // warning; it doesn't tie the line to a particular row.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[NetworkClient] Ładunek kicka bez ważnej pieczęci"));
}

TEST(DisconnectDecision, ProtocolRejectionsBeforeTheChannelGiveTheLoginScreenItsText) {
    engine::LogCapture log;
    engine::Application::SetVersion("1.2.3");
    struct Case {
        const char* name;
        Bytes data;
        bool channelReady;
        std::optional<std::string> text;  // without a text table the key comes back
    };
    // The readable rows hold 167, a reason, the lowest accepted protocol version with its low byte
    // first, and optionally a length and a build text. In {167, 5, 3, 0, 4, 0, '2', '.', '0'} the
    // version is 3, and the length 4 is one more than the three characters that follow.
    const Case cases[] = {
        {"server too old", {167, 2, 3, 0}, false, "protocol_server_outdated"},
        {"client too old", {167, 1, 4, 0}, false, "protocol_client_outdated"},
        {"build too old, build given", {167, 5, 3, 0, 4, 0, '2', '.', '0'}, false, "protocol_client_build_outdated"},
        {"build too old, no build", {167, 5, 3, 0}, false, "protocol_client_outdated"},
        {"unsealed rejection on a ready channel", {167, 2, 3, 0}, true, std::nullopt},
        {"cut short", {167, 2}, false, std::nullopt},
        {"nothing", {}, false, std::nullopt},
        {"other byte", {42, 1, 2}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No session is passed since a rejection comes before any keys exist. The 3 is the
        // client's own protocol version, which the log line below prints as "nasz 3".
        const auto decision = DecideDisconnect(c.data, nullptr, c.channelReady, 3);
        EXPECT_EQ(decision.kind, DisconnectKind::Plain);
        // The kind is Plain in all rows, so the optional text is the only thing that separates a
        // readable rejection from noise. An unset text means the login screen gets nothing from
        // this decision.
        EXPECT_EQ(decision.errorMessage, c.text);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[NetworkClient] Serwer odrzucił połączenie: ServerTooOld "
                             "(protokół: nasz 3, serwer wymaga min. 3; build: nasz 1.2.3, "
                             "serwer wymaga (nie podano))"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[NetworkClient] Nieczytelny powód rozłączenia"));
}

}  // namespace
