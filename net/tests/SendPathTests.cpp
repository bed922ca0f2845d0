// Packet framing and the send path: plain and sealed types, streams, the seal
// buffer, CanSend and the local authority.
#include <algorithm>

#include "net/tests/NetTestSupport.h"

#include "net/PacketFraming.h"
#include "net/crypto/SecureChannelInitiator.h"
#include "protocol/CombatPackets.h"
#include "protocol/WorldPackets.h"

namespace nettest {
namespace {

using QELT::Network::ILocalAuthority;
using QELT::Network::OutgoingMessage;
using QELT::Network::PacketFraming;

// A record whose body is given bytes (for size-driven cases).
struct RawRecord {
    // Written as it stands, without a length in front, so a body of n bytes adds exactly n bytes
    // to the frame. The size calculations below rely on that.
    Bytes body;
    void Serialize(transport::ByteWriter& w) const { w.WriteBytes(body); }
};

TEST(PacketFraming, ReadTypeNeedsTwoBytes) {
    struct Case {
        Bytes plaintext;
        bool ok;
        std::uint16_t type;
    };
    // The low byte comes first: 0x34 0x12 gives 0x1234. In the 228 case the third byte already
    // belongs to the body and is not read.
    const Case cases[] = {
        {{}, false, 0},
        {{0x06}, false, 0},
        {{0x06, 0x00}, true, 6},
        {{0xE4, 0x00, 0x01}, true, 228},
        {{0x34, 0x12}, true, 0x1234},
    };
    for (const Case& c : cases) {
        // Both outputs start at 99, a value no case expects, to show that a failed read sets them
        // too: type 0 and offset 2.
        std::uint16_t type = 99;
        std::size_t offset = 99;
        EXPECT_EQ(PacketFraming::ReadType(c.plaintext, type, offset), c.ok);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(offset, 2u);
    }
}

TEST(PacketFraming, WritesOneOrTwoTypeBytes) {
    transport::ByteWriter w;
    PacketFraming::WritePlainType(w, PacketType::ClientHello);
    PacketFraming::WriteType(w, PacketType::JournalResponse);
    PacketFraming::WriteType(w, PacketType::Secure);
    // The plain type takes one byte (165 = A5), the others two with the low byte first (228 = E4
    // 00). Secure gets its second byte as well, although 255 would fit into one.
    EXPECT_EQ(w.Bytes(), (Bytes{0xA5, 0xE4, 0x00, 0xFF, 0x00}));
}

TEST(PacketFraming, PlainTypesFitOneByte) {
    EXPECT_NO_THROW(PacketFraming::ValidatePlainTypes());
    // 165 passes and 255 is the one reported. It would fit into a byte, but as a first byte 255
    // marks an envelope, so a plain frame with that type could not be told apart from a sealed
    // one.
    const PacketType tooWide[] = {PacketType::ClientHello, PacketType::Secure};
    try {
        PacketFraming::ValidatePlainTypes(tooWide);
        FAIL() << "no error for 255";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[PacketFraming] Typ jawny Secure = 255 nie mieści się w ramce 1-bajtowej");
    }
    // Pins the length of the list and both its ends, so an added, removed or reordered entry at
    // either end shows up here.
    EXPECT_EQ(PacketFraming::PlainTypes.size(), 7u);
    EXPECT_EQ(static_cast<int>(PacketFraming::PlainTypes[0]), 165);
    EXPECT_EQ(static_cast<int>(PacketFraming::PlainTypes[6]), 15);
}

// Tests choose their stage themselves: LoginReady for sends that need a session, ConnectReady for
// a channel without one, and no connection at all where only the local authority matters.
class SendPathTest : public NetClientTest {};

TEST_F(SendPathTest, SealedFramesCarryATwoByteTypeOnTheRightStream) {
    LoginReady();
    Packets::MoveCommand move;
    move.Speed = 3.5f;
    move.Timestamp = 77;
    client->SendUnreliable(PacketType::MoveCommand, move);
    client->Send(PacketType::JournalRequest, RawRecord{{1, 2, 3}});
    Frames(3);
    auto find = [&](std::uint16_t type) {
        auto it = std::find_if(server->received.begin(), server->received.end(),
                               [&](const Received& r) { return r.type == type; });
        EXPECT_NE(it, server->received.end()) << type;
        // EXPECT_NE does not stop the test, so a missing packet yields an empty record here
        // instead of a dereferenced end iterator; the type checks below then fail.
        return it == server->received.end() ? Received{} : *it;
    };
    const Received sentMove = find(10);
    const Received journal = find(227);
    EXPECT_EQ(sentMove.type, 10);
    EXPECT_TRUE(sentMove.sealed);
    // The two sends differ in stream as well as delivery: unreliable goes out on stream 1,
    // reliable ordered on stream 0.
    EXPECT_EQ(sentMove.stream, 1);
    EXPECT_EQ(sentMove.method, transport::DeliveryMethod::Unreliable);
    EXPECT_EQ(server->ReceivedOf<Packets::MoveCommand>(PacketType::MoveCommand).at(0), move);
    EXPECT_EQ(journal.type, 227);
    EXPECT_EQ(journal.stream, 0);
    EXPECT_EQ(journal.method, transport::DeliveryMethod::ReliableOrdered);
    EXPECT_EQ(journal.body, (Bytes{1, 2, 3}));
    // On the wire: the envelope tag first, 21 bytes of overhead around 2 + 3 bytes.
    bool seen = false;
    for (const Bytes& raw : server->rawReceived) {
        if (raw.size() == 2u + 3u + 21u) {
            EXPECT_EQ(raw[0], 255);
            seen = true;
        }
    }
    // Without this flag the loop would pass with nothing checked if no datagram had the expected
    // 26 bytes.
    EXPECT_TRUE(seen);
}

TEST_F(SendPathTest, ClientHelloStaysPlainEvenWithASession) {
    LoginReady();
    Crypto::ClientHello hello;
    hello.ProtocolVersion = 3;
    hello.EphemeralPublicKey.emplace();
    // Adapts the hello to the interface SendPacket expects: the crypto writer produces the bytes
    // and the transport writer copies them. It holds only a reference, so the hello has to outlive
    // the call.
    struct HelloRecord {
        const Crypto::ClientHello& h;
        void Serialize(transport::ByteWriter& w) const {
            Crypto::ByteWriter f;
            h.Serialize(f);
            w.WriteBytes(f.Bytes());
        }
    };
    client->SendPacket(PacketType::ClientHello, HelloRecord{hello}, transport::DeliveryMethod::ReliableOrdered);
    Frames(2);
    // Byte for byte the plain datagram, with no envelope tag and no overhead. The last datagram
    // received is compared, so nothing may be sent after the hello.
    EXPECT_EQ(server->rawReceived.back(), hello.ToDatagram());
}

TEST_F(SendPathTest, SealBufferGrowsInPowersOfTwoAndIsReused) {
    LoginReady();
    struct Case {
        std::size_t bodyBytes;
        std::size_t bufferAfter;
    };
    // Sealed size = 2 + body + 21.
    const Case cases[] = {
        {1, 32},   // 24 -> 32
        {10, 64},  // 33 -> 64
        {41, 64},  // exactly 64: kept
        {5, 64},   // smaller: never shrinks
        {42, 128},
    };
    // The cases share one client and one buffer, so their order is part of the test. A 5-byte body
    // needs 28 bytes and would fit into 32, but finds the buffer at 64 and keeps it; 42 bytes need
    // 65, one more than fits, and double it to 128.
    for (const Case& c : cases) {
        client->Send(PacketType::JournalRequest, RawRecord{Bytes(c.bodyBytes, 0x5A)});
        EXPECT_EQ(client->SealBufferSize(), c.bufferAfter) << c.bodyBytes;
    }
    Frames(3);
    // All five were sealed into the same buffer before a frame ran, so each must have been handed
    // on before the next overwrote it.
    EXPECT_EQ(server->CountOf(PacketType::JournalRequest), 5);
}

TEST_F(SendPathTest, CommonPathDropsSilentlyWithoutASession) {
    ConnectReady();  // channel ready, no session token
    // Connecting writes lines of its own; clearing them lets the empty log at the end speak for
    // the two dropped sends alone.
    log.Clear();
    EXPECT_FALSE(client->CanSend());
    client->Send(PacketType::JournalRequest, RawRecord{{1}});
    client->SendUnreliable(PacketType::MoveCommand, Packets::MoveCommand{});
    Frames(2);
    EXPECT_EQ(server->CountOf(PacketType::JournalRequest), 0);
    EXPECT_EQ(server->CountOf(PacketType::MoveCommand), 0);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(SendPathTest, LoginBeforeTheChannelIsReadyWarnsAndSendsNothing) {
    // Connected but without a channel: the transport is up while the hello stays unanswered.
    // Unlike the common path, login and registration warn about a skipped send.
    server->answerHello = false;
    ConnectDirect();
    ASSERT_TRUE(RunUntil([&] { return client->IsConnected(); }));
    client->SendLogin("a@b.c", "pw", false, std::nullopt);
    client->SendRegister("a@b.c", "nick", "pw", 0, false);
    Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[NetworkClient] Pominięto wysyłkę PlayerLoginRequest — kanał nieustalony"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[NetworkClient] Pominięto wysyłkę RegisterAccountRequest — kanał nieustalony"));
    // The line that reports a sent login must not appear when the send was skipped.
    EXPECT_FALSE(log.Contains("[NetworkClient] Sent PlayerLoginRequest"));
    EXPECT_EQ(server->received.size(), 1u);  // the hello only
}

// --- the local authority -------------------------------------------------------------------------

struct RecordingAuthority : ILocalAuthority {
    // The answer to each outgoing offer: true means the authority has taken the message and the
    // client sends nothing.
    bool swallow = false;
    std::vector<PacketType> offered;
    std::vector<float> moveSpeeds;
    std::vector<PacketType> incoming;
    bool allowIncoming = true;
    bool InterceptOutgoing(PacketType type, const OutgoingMessage& message) override {
        // Noted before the answer is given, so swallowed messages count as offered too.
        offered.push_back(type);
        // As yields null when the message holds another record, so a RawRecord adds a type above
        // but no speed here.
        if (const auto* move = message.As<Packets::MoveCommand>()) moveSpeeds.push_back(move->Speed);
        return swallow;
    }
    bool AllowIncoming(PacketType type) override {
        incoming.push_back(type);
        return allowIncoming;
    }
};

TEST_F(SendPathTest, AuthoritySeesEveryCommonSendEvenWithoutAConnection) {
    RecordingAuthority authority;
    NetworkClient::SetLocalAuthority(&authority);
    Packets::MoveCommand move;
    move.Speed = 9.0f;
    // Nothing is connected, so this message could not be sent. It is still offered, which means
    // the authority is asked before the client checks whether it can send.
    client->SendUnreliable(PacketType::MoveCommand, move);
    client->Send(PacketType::JournalRequest, RawRecord{{1}});
    ASSERT_EQ(authority.offered.size(), 2u);
    EXPECT_EQ(authority.offered[0], PacketType::MoveCommand);
    EXPECT_EQ(authority.moveSpeeds, std::vector<float>{9.0f});
    EXPECT_EQ(authority.offered[1], PacketType::JournalRequest);
}

TEST_F(SendPathTest, AuthoritySwallowsOrPassesMessages) {
    LoginReady();
    RecordingAuthority authority;
    NetworkClient::SetLocalAuthority(&authority);
    authority.swallow = true;
    client->Send(PacketType::JournalRequest, RawRecord{{1}});
    authority.swallow = false;
    // The bodies differ so that the check at the end can tell which message got through: 2 was
    // passed on, 1 was swallowed.
    client->Send(PacketType::JournalRequest, RawRecord{{2}});
    // Direct sends of the session are never offered.
    client->SendPlayerReadyRequest();
    Frames(2);
    // Two, not three: the ready request reached the server without being offered.
    EXPECT_EQ(authority.offered.size(), 2u);
    auto journals = server->received;
    ASSERT_EQ(server->CountOf(PacketType::JournalRequest), 1);
    EXPECT_EQ(server->CountOf(PacketType::PlayerReady), 1);
    for (const auto& r : journals) {
        if (r.type == 227) {
            EXPECT_EQ(r.body, Bytes{2});
        }
    }
}

TEST_F(SendPathTest, AuthorityFiltersIncomingPacketsSilently) {
    LoginReady();
    RecordingAuthority authority;
    authority.allowIncoming = false;
    NetworkClient::SetLocalAuthority(&authority);
    log.Clear();
    Packets::LoginQueueStatus status;
    status.Position = 4;
    server->SendRecord(PacketType::LoginQueueStatus, status);
    Packets::HitEvent hit;
    server->SendRecord(PacketType::HitEvent, hit);
    Frames(2);
    EXPECT_EQ(client->Signals().QueueStatusSeq, 0);
    // Each packet is asked about once, in the order of arrival, and before its handler is looked
    // up.
    EXPECT_EQ(authority.incoming, (std::vector<PacketType>{PacketType::LoginQueueStatus, PacketType::HitEvent}));
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();  // not even "HitEventHandler not found"
    authority.allowIncoming = true;
    server->SendRecord(PacketType::LoginQueueStatus, status);
    Frames(2);
    // The new answer applies to the next packet. The counter stands at 1, so the status refused
    // earlier was dropped for good and not held back.
    EXPECT_EQ(client->Signals().QueueStatusSeq, 1);
}

TEST_F(SendPathTest, SessionResetRemovesTheAuthority) {
    RecordingAuthority authority;
    NetworkClient::SetLocalAuthority(&authority);
    // No connection was made in this test; Disconnect resets the session all the same and takes
    // the authority with it.
    client->Disconnect();
    EXPECT_EQ(NetworkClient::LocalAuthority(), nullptr);
}

}  // namespace
}  // namespace nettest
