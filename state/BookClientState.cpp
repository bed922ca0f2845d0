/*
 * Tracks unanswered book commands with a counter, the latest choice and its send time.
 * SendSelectBook raises the count and ApplyChanged lowers it by one per server message. The
 * time-out has no timer of its own: it takes effect when DisplayedBook is next called.
 */
#include "state/BookClientState.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "net/NetworkClient.h"
#include "state/LocalPlayerCache.h"

namespace QELT::State {

namespace {
using Network::Packets::BookStance;
BookStance g_pending = BookStance::None;
int g_inFlight = 0;
float g_lastSentAt = 0.0f;
}  // namespace

void BookClientState::SendSelectBook(std::int32_t playerId, BookStance book) {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    if (!client || !client->CanSend()) return;
    client->Send(Network::PacketType::BookStanceCommand, Network::Packets::BookStanceCommand{playerId, book});
    client->NotifyActivity();
    g_pending = book;
    ++g_inFlight;
    g_lastSentAt = engine::Time::RealtimeSinceStartup();
}

BookStance BookClientState::ApplyChanged(BookStance activeBook) {
    // The cache takes the server's book in every case, also when the message answers an older
    // command or none.
    LocalPlayerCache::SetActiveBook(static_cast<std::uint8_t>(activeBook));
    const bool hadInFlight = g_inFlight > 0;
    // The test keeps the count from going negative when an answer comes after the time-out has
    // zeroed it.
    if (hadInFlight) --g_inFlight;
    // With books A and B sent in turn, the answer A lowers the count from 2 to 1 and yields None,
    // as B is pending; the answer B lowers it to 0 and yields B.
    return hadInFlight && activeBook != BookStance::None && activeBook == g_pending ? activeBook : BookStance::None;
}

BookStance BookClientState::DisplayedBook() {
    if (g_inFlight > 0) {
        // Measured from the last send, so each new command also prolongs the wait for the earlier
        // ones.
        if (engine::Time::RealtimeSinceStartup() - g_lastSentAt > InFlightTimeoutSec) {
            engine::Log::Warning("[BookClientState] No reply to " + std::to_string(g_inFlight) +
                                 " book command(s) in " + std::to_string(static_cast<int>(InFlightTimeoutSec)) +
                                 "s — showing server state");
            g_inFlight = 0;
        } else {
            return g_pending;
        }
    }
    return static_cast<BookStance>(LocalPlayerCache::ActiveBook());
}

int BookClientState::InFlight() {
    return g_inFlight;
}

void BookClientState::Reset() {
    g_pending = BookStance::None;
    g_inFlight = 0;
    g_lastSentAt = 0.0f;
}

}  // namespace QELT::State
