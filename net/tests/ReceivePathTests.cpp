// The receive path: every way a datagram can fail is logged with its text and
// dropped, and the next datagram is still handled.
#include "net/tests/NetTestSupport.h"

#include "protocol/CombatPackets.h"
#include "world/HitEventHandler.h"

namespace nettest {
namespace {

// Sends the client broken and valid datagrams and checks the log line each one leaves, then that
// the client still works. SendQueueStatus and Seq form a pair: a test sends a good status, notes
// the counter, runs frames and expects the counter to have risen by one. The stage a test starts
// from decides which checks it reaches: a connection with an unanswered hello, a ready channel, or
// a full login. Packets sent by the server are handled while frames run, so the counter has to be
// read before Frames.
class ReceivePathTest : public NetClientTest {
protected:
    // A valid queue status: proves that the loop goes on after a failure.
    void SendQueueStatus() {
        Packets::LoginQueueStatus status;
        status.Position = 3;
        status.QueueLength = 10;
        server->SendRecord(PacketType::LoginQueueStatus, status);
    }
    // Counts handled queue statuses. The status sent is the same each time (3 of 10), so its
    // content could not show whether a second one arrived; the counter can.
    int Seq() const { return client->Signals().QueueStatusSeq; }
};

TEST_F(ReceivePathTest, TheDispatchTableHoldsTheClientsOwnHandlers) {
    const PacketType own[] = {PacketType::ServerHello,
                              PacketType::LoginResponse,
                              PacketType::LoginQueueStatus,
                              PacketType::RegisterAccountResponse,
                              PacketType::PasswordResetCodeResponse,
                              PacketType::PasswordResetConfirmResponse,
                              PacketType::LogoutCancelled,
                              PacketType::LogoutComplete,
                              PacketType::HitEvent};
    for (PacketType type : own) EXPECT_TRUE(client->HasHandler(type)) << QELT::Network::PacketTypeLabel(type);
    EXPECT_FALSE(client->HasHandler(PacketType::ClientHello));
    EXPECT_FALSE(client->HasHandler(PacketType::Secure));
    // A lower bound: the list above has nine types, and handlers registered by others may add to
    // the table without failing this test.
    EXPECT_GE(client->HandlerCount(), 9u);
}

TEST_F(ReceivePathTest, BeforeTheChannelOnlyServerHelloPasses) {
    // Must be set before connecting. The transport then connects while the channel stays
    // open-ended, and that is the state in which the cases below are refused.
    server->answerHello = false;
    ConnectDirect();
    ASSERT_TRUE(RunUntil([&] { return client->IsConnected(); }));
    struct Case {
        Bytes datagram;
        const char* logged;
    };
    // Before the channel the type is a single byte, the first of the datagram: 255 reads as
    // Secure, 6 as LoginResponse, 165 as ClientHello. 200 has no name, so the log shows the
    // number.
    const Case cases[] = {
        {{255, 1, 2, 3}, "[NetworkClient] Pakiet Secure przed ustaleniem kanału — odrzucony"},
        {{6, 0, 1}, "[NetworkClient] Pakiet LoginResponse przed ustaleniem kanału — odrzucony"},
        {{165}, "[NetworkClient] Pakiet ClientHello przed ustaleniem kanału — odrzucony"},
        {{200, 9}, "[NetworkClient] Pakiet 200 przed ustaleniem kanału — odrzucony"},
        // 166 reaches the hello handler, which fails on the short record.
        {{166}, "[NetworkClient] Błąd obsługi pakietu ServerHello: "},
    };
    for (const Case& c : cases) {
        log.Clear();
        server->SendRaw(c.datagram);
        Frames(2);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged << "\n" << log.AllText();
    }
    // None of the five datagrams may cost the client its connection; each is dropped by itself.
    EXPECT_TRUE(client->IsConnected());
}

TEST_F(ReceivePathTest, AnEmptyDatagramBeforeTheChannelIsLoggedWithTypeZero) {
    // Handed straight to the client instead of going through the server. With no byte to read a
    // type from, the log line falls back to 0, and the failure counts as an error in handling, not
    // as a refused type.
    client->OnPacketReceived({});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[NetworkClient] Błąd obsługi pakietu 0: ")) << log.AllText();
}

TEST_F(ReceivePathTest, EnvelopeFailuresAreLoggedByReason) {
    ConnectReady();
    // Sealed first but kept back until the end, where it is sent twice. The tampered datagram is a
    // copy, so changing it leaves this one intact.
    Bytes good = server->Seal(static_cast<std::uint16_t>(PacketType::LogoutComplete), {});
    Bytes tampered = good;
    // Flips one bit behind the first two bytes. Tag, stream, epoch and length stay valid, so
    // authentication is the check that fails.
    tampered[7] ^= 0x01;
    Bytes badStream = server->Seal(static_cast<std::uint16_t>(PacketType::LogoutComplete), {});
    // Overwrites the header byte after the tag, which carries the stream; the value 2 is refused
    // as a stream.
    badStream[1] = 2;
    Bytes badEpoch = server->Seal(static_cast<std::uint16_t>(PacketType::LogoutComplete), {});
    // Sets one more bit in the same header byte with OR, so the stream bits stay as sealed and the
    // epoch is what gets refused. A plain assignment could trip the stream check instead.
    badEpoch[1] |= 0x04;
    struct Case {
        Bytes datagram;
        const char* logged;
    };
    // Each case breaks one thing. The first has 22 bytes, more than the 21 of envelope overhead,
    // so its wrong first byte is the reason and not its length; the second has the right tag 255
    // but only three bytes.
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
         "[NetworkClient] Odrzucona koperta (NotAnEnvelope)"},
        {{255, 0, 0}, "[NetworkClient] Odrzucona koperta (TooShort)"},
        {badStream, "[NetworkClient] Odrzucona koperta (BadStream)"},
        {badEpoch, "[NetworkClient] Odrzucona koperta (BadEpoch)"},
        {tampered, "[NetworkClient] Odrzucona koperta (AuthFailed)"},
    };
    for (const Case& c : cases) {
        log.Clear();
        server->SendRaw(c.datagram);
        SendQueueStatus();
        // Read after the status is sent but before frames run, while it is still unhandled. Read
        // after Frames, it would already include the new status and the check for one more would
        // fail.
        const int before = Seq();
        Frames(2);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.logged)) << c.logged << "\n" << log.AllText();
        EXPECT_EQ(Seq(), before + 1) << "the next datagram is still handled";
    }
    // The same datagram twice: the second is a replay.
    log.Clear();
    server->SendRaw(good);
    server->SendRaw(good);
    Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[NetworkClient] Odrzucona koperta (Replay)"));
}

TEST_F(ReceivePathTest, FramesWithoutATypeAndWithoutAHandler) {
    ConnectReady();
    struct Case {
        Bytes plaintext;
        engine::LogLevel level;
        const char* logged;
    };
    // The two type bytes are little-endian: 0x0F 0x27 is 0x270F = 9999, and 0x10 0x00 is 16,
    // LoginQueueStatus. ClientHello has a name but no handler, so it is logged like an unknown
    // number, only with its label.
    const Case cases[] = {
        {{0x06}, engine::LogLevel::Warning, "[NetworkClient] Ramka bez typu pakietu — odrzucona"},
        {{0x0F, 0x27}, engine::LogLevel::Warning, "[NetworkClient] No handler for packet type: 9999"},
        {{0xC8, 0x00}, engine::LogLevel::Warning, "[NetworkClient] No handler for packet type: 200"},
        {{0xA5, 0x00}, engine::LogLevel::Warning, "[NetworkClient] No handler for packet type: ClientHello"},
        // A two-byte plaintext dispatches with an empty body; a handler that needs fields fails.
        {{0x10, 0x00}, engine::LogLevel::Error, "[NetworkClient] Błąd obsługi pakietu LoginQueueStatus: "},
        {{0x06, 0x00, 0x01}, engine::LogLevel::Error, "[NetworkClient] Błąd obsługi pakietu LoginResponse: "},
    };
    for (const Case& c : cases) {
        log.Clear();
        // SealPlaintext takes the type bytes as part of the plaintext, which makes a one-byte
        // frame possible. The envelope itself is valid, so each failure comes after it has been
        // opened.
        server->SendRaw(server->SealPlaintext(c.plaintext));
        SendQueueStatus();
        const int before = Seq();
        Frames(2);
        EXPECT_TRUE(log.Contains(c.level, c.logged)) << c.logged << "\n" << log.AllText();
        // One more, not two: in the case with an empty LoginQueueStatus the failed record must not
        // raise the counter, only the good one behind it.
        EXPECT_EQ(Seq(), before + 1);
    }
}

TEST_F(ReceivePathTest, ATwoBytePlaintextDispatchesWithAnEmptyBody) {
    ConnectReady();
    int completed = 0;
    client->OnLogoutComplete.Subscribe([&] { ++completed; });
    server->SendRaw(server->SealPlaintext({0x78, 0x00}));  // 120 LogoutComplete
    Frames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(log.Contains("[NetworkClient] LogoutComplete — server finished logout"));
}

TEST_F(ReceivePathTest, AFailingHandlerLeavesTheLoopRunning) {
    ConnectReady();
    // A sealed ServerHello with a short body reaches the hello handler and fails there.
    server->SendRaw(server->SealPlaintext({166, 0}));
    SendQueueStatus();
    Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[NetworkClient] Błąd obsługi pakietu ServerHello: "));
    EXPECT_EQ(Seq(), 1);
    // A hello that fails on a channel already in use does not end the connection either.
    EXPECT_TRUE(client->IsConnected());
}

TEST_F(ReceivePathTest, HitEventsGoToTheRegisteredHandler) {
    LoginReady();
    Packets::HitEvent hit;
    hit.AttackerId = 5;
    hit.TargetId = 42;
    hit.Damage = 120;
    hit.TargetCurrentHP = 880;
    hit.TargetMaxHP = 1000;
    hit.IsCrit = true;
    hit.RequiredAttackers = 2;
    server->SendRecord(PacketType::HitEvent, hit);
    Frames(2);
    // No handler component exists yet, so the hit is dropped with a warning.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[NetworkClient] HitEventHandler not found"));

    engine::Object* scene = engine::Object::Create("Hits");
    // Adding the component is enough to register it with the client; the test makes no call of its
    // own for that.
    auto* handler = scene->AddComponent<QELT::World::HitEventHandler>();
    ASSERT_EQ(client->HitEventHandler(), handler);
    server->SendRecord(PacketType::HitEvent, hit);
    Frames(2);
    // One, not two: the hit dropped earlier is not kept for a handler that comes later. The assert
    // also stops the test before LastHit is dereferenced without a hit.
    ASSERT_EQ(handler->HandledCount(), 1);
    EXPECT_EQ(handler->LastHit()->TargetCurrentHP, 880);
    EXPECT_EQ(handler->LastHit()->Damage, 120);
    EXPECT_TRUE(handler->LastHit()->IsCrit);
}

TEST_F(ReceivePathTest, ADestroyedOlderHitHandlerLeavesTheNewerRegistered) {
    engine::Object* a = engine::Object::Create("A");
    auto* first = a->AddComponent<QELT::World::HitEventHandler>();
    engine::Object* b = engine::Object::Create("B");
    auto* second = b->AddComponent<QELT::World::HitEventHandler>();
    ASSERT_NE(first, second);
    // The second handler has taken over by now, so the first may clear the registration only if it
    // still points to itself. An unconditional clear would leave the client without a handler
    // while one is alive.
    engine::Destroy(a);
    EXPECT_EQ(client->HitEventHandler(), second);
    // The client's accessor and the context given to packet handlers must agree, here and after
    // the last handler is gone.
    EXPECT_EQ(client->HandlerContext().HitEventHandler.Get(), second);
    engine::Destroy(b);
    EXPECT_EQ(client->HitEventHandler(), nullptr);
    EXPECT_EQ(client->HandlerContext().HitEventHandler.Get(), nullptr);
}

}  // namespace
}  // namespace nettest
