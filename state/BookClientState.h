#pragma once
// BookClientState: the own book-stance commands in flight. The confirmed book
// lives in LocalPlayerCache::ActiveBook; while commands are unanswered the HUD
// shows the pending one. Static store; its state lives for the run of the program.
#include <cstdint>

#include "protocol/AbilityPackets.h"

namespace QELT::State {

class BookClientState {
public:
    BookClientState() = delete;

    // After this long without an answer the server's book is shown again.
    static constexpr float InFlightTimeoutSec = 3.0f;

    // Sends BookStanceCommand, raises the player-activity event and notes the
    // pending book; nothing without a client instance or while it cannot send.
    static void SendSelectBook(std::int32_t playerId, Network::Packets::BookStance book);
    // The server's active book: written to the player cache, one command off
    // the count. Answers the book to acknowledge (a command was in flight and
    // the book is the pending one), otherwise None.
    static Network::Packets::BookStance ApplyChanged(Network::Packets::BookStance activeBook);
    // What the HUD shows: the pending book while commands are in flight (until
    // InFlightTimeoutSec passed since the last send), else the active book.
    static Network::Packets::BookStance DisplayedBook();
    static int InFlight();
    static void Reset();
};

}  // namespace QELT::State
