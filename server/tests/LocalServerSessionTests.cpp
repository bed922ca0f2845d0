// The local server over real loopback connections, driven by a scripted client:
// connect data, handshake, login, registration, password reset, queue, terms,
// logout and kicks.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include <chrono>
#include <thread>
#include <enet/enet.h>

#include "engine/transport/EnetTransport.h"
#include "engine/transport/MemoryTransport.h"
#include "net/crypto/CryptoProtocol.h"
#include "net/crypto/CryptoPrimitives.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerSessions.h"
#include "server/tests/LocalServerTestSupport.h"

namespace {

using namespace QELT::Server;
using namespace QELT::Testing;
using namespace QELT::Testing::TestSupport;
using engine::transport::DisconnectReason;
using QELT::Network::Crypto::ProtocolRejectReason;
using Bytes = std::vector<std::uint8_t>;

// These tests start the server themselves, which leaves room to change `config` first. The logout
// tests further down use a fixture that has already started it.
class LocalServerSessionTest : public LocalServerFixture {};

// --- connect data and handshake ---------------------------------------------------------

TEST_F(LocalServerSessionTest, WrongConnectDataIsRejectedWithTheProtocolRejection) {
    // Sets the lowest build the server accepts, so that 0.5.0 passes and 0.4.9 in the last case
    // does not.
    config.MinClientBuild = "0.5";
    StartServer();
    struct Case {
        const char* key;
        const char* build;
        Bytes expected;
    };
    // The expected payloads differ in their second byte according to the ground for refusal. Only
    // the build refusal goes on to carry the configured minimum as text, so the client can tell
    // the player what is needed.
    const Case cases[] = {
        {"QELT/2", "0.5.0", {167, 1, 3, 0}},
        {"QELT/4", "0.5.0", {167, 2, 3, 0}},
        {"SOMETHING", "0.5.0", {167, 0, 3, 0}},
        {"QELT/3", "0.4.9", {167, 5, 3, 0, 4, 0, '0', '.', '5'}},
    };
    for (const auto& c : cases) {
        ScriptedClient client;
        // Connect only starts the attempt, so it succeeds even for a peer that will be refused.
        // The refusal shows up later as a disconnect with data.
        ASSERT_TRUE(client.Connect(server->Port(), c.key, c.build));
        ASSERT_TRUE(Step(client, [&] { return client.IsDisconnected(); })) << c.key;
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(client.DisconnectData(), c.expected) << c.key << " " << c.build;
    }
    // Refused peers must not stay in the server's count once their clients have been sent away.
    EXPECT_EQ(server->ConnectionCount(), 0u);
}

TEST_F(LocalServerSessionTest, HandshakeReachesAReadyChannelUnderThePinnedDevelopmentKey) {
    StartServer();
    ScriptedClient client;  // the client's built-in pinned keys
    Secure(client);
    ASSERT_NE(client.Session(), nullptr);
    EXPECT_EQ(client.Session()->ServerKeyId(), 0);
    // The channel carries traffic both ways: a request is answered.
    Barrier(client);
    // None of the datagrams that came back during the handshake and the Barrier was thrown away by
    // the client.
    EXPECT_EQ(client.DroppedDatagrams(), 0);
}

TEST_F(LocalServerSessionTest, UnsupportedHelloVersionIsRejectedInTheDisconnectData) {
    StartServer();
    ScriptedClient client;
    ASSERT_TRUE(client.Connect(server->Port()));
    // The connect data is acceptable here, so the transport connects first. The refusal can then
    // only come from the hello that follows.
    ASSERT_TRUE(Step(client, [&] { return client.IsConnected(); }));
    // Apart from the three bytes set below, the hello is filler: 35 bytes in all, 32 of them left
    // at 9.
    Bytes hello(35, 9);
    hello[0] = 165;
    hello[1] = 2;  // version 2
    hello[2] = 0;
    // Sent raw, because no secure session exists yet that could seal it.
    client.SendRaw(hello);
    ASSERT_TRUE(Step(client, [&] { return client.IsDisconnected(); }));
    // The payload is the same one that a client with the older protocol key gets in its connect
    // rejection, so a client can handle both cases alike.
    EXPECT_EQ(client.DisconnectData(), (Bytes{167, 1, 3, 0}));
}

TEST_F(LocalServerSessionTest, SilentOrNoisyPeersBeforeTheHelloAreSentAway) {
    StartServer();
    ScriptedClient silent;
    ASSERT_TRUE(silent.Connect(server->Port()));
    // Waits for both ends. If the clock jumped before the server had taken in the connection, the
    // hello deadline would be counted from the later time and would not have passed.
    ASSERT_TRUE(Step(silent, [&] { return silent.IsConnected() && server->ConnectionCount() == 1; }));
    // Reaching the deadline exactly is enough; no extra millisecond is needed.
    now += LocalServer::HelloDeadlineMs;
    ASSERT_TRUE(Step(silent, [&] { return silent.IsDisconnected(); }));
    EXPECT_EQ(silent.DisconnectData(), (Bytes{167, 3, 3, 0}));

    ScriptedClient noisy;
    ASSERT_TRUE(noisy.Connect(server->Port()));
    ASSERT_TRUE(Step(noisy, [&] { return noisy.IsConnected(); }));
    // The clock stands still here, so the hello deadline cannot be what closes this connection.
    // The eight unusable datagrams are the cause, and the second byte of the payload differs from
    // the silent case.
    for (int i = 0; i < 8; ++i) noisy.SendRaw(Bytes{9, 9, 9});
    ASSERT_TRUE(Step(noisy, [&] { return noisy.IsDisconnected(); }));
    EXPECT_EQ(noisy.DisconnectData(), (Bytes{167, 4, 3, 0}));
}

// One local process opens 64 connections that stop half-way through the
// transport's handshake and 64 that finish the secure handshake and never log
// in; a client from another address still logs in, and the idle ones are sent
// away at the login deadline.
TEST_F(LocalServerSessionTest, APeerHoldingManyConnectionsCannotKeepAClientOut) {
    StartServer();
    ASSERT_EQ(enet_initialize(), 0);
    // A bare ENet host without a listening address, with room for 64 outgoing peers and two
    // channels, and no bandwidth limits.
    ENetHost* halfOpen = enet_host_create(nullptr, 64, 2, 0, 0);
    ASSERT_NE(halfOpen, nullptr);
    // One step for everything that is not a ScriptedClient: it drains the bare host without
    // blocking and then runs the server once. Every StepUntil in this test needs it, or the server
    // would never answer.
    const auto pump = [&] {
        ENetEvent event{};
        while (enet_host_service(halfOpen, &event, 0) > 0) {
            // ENet hands ownership of a received packet to the caller, so it has to be destroyed
            // here.
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
        server->Tick(now);
        server->Poll();
    };
    // 64 connections that finish the secure handshake and never log in...
    std::vector<std::unique_ptr<ScriptedClient>> idle;
    // Counts the clients that really reach a ready channel. Refusals are expected once the limit
    // per address is reached, so the loop tolerates them and asserts nothing.
    int secured = 0;
    for (int i = 0; i < 64; ++i) {
        auto client = std::make_unique<ScriptedClient>();
        // Stops on either outcome, so a refused client does not use up the whole step limit.
        if (client->Connect(server->Port()))
            client->StepUntil([&] { return client->IsConnected() || client->IsDisconnected(); }, pump, 300);
        if (client->IsConnected()) {
            client->SendHello();
            client->StepUntil([&] { return client->IsChannelReady() || client->IsDisconnected(); }, pump, 300);
            // The bool adds 1 or 0.
            secured += client->IsChannelReady();
        }
        // The clients are kept alive in the vector until the test ends, so their connections are
        // still held when the owner tries to get in.
        idle.push_back(std::move(client));
    }
    // ...and 64 that stop inside the transport's handshake.
    ENetAddress address{};
    // Parses a numeric address only; no name lookup takes place.
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server->Port();
    // These calls only queue the attempts. Nothing goes out until pump services the host, and a
    // null result would mean that no peer slot was free.
    for (int i = 0; i < 64; ++i) ASSERT_NE(enet_host_connect(halfOpen, &address, 2, 0), nullptr);
    // Real sleeping is needed because ENet runs on its own clock and not on `now`. The loop gives
    // the queued attempts at least about 100 ms to reach the server.
    for (int i = 0; i < 100; ++i) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // All 64 clients come from one address, so exactly the allowed number may get through the
    // secure handshake.
    EXPECT_EQ(secured, LocalServer::MaxConnectionsPerAddress);

    // The owner's transport is bound to a second loopback address. The limit is counted per
    // address, so the connections above do not use up the owner's share.
    ScriptedClient owner([](auto listener, engine::transport::TransportSettings settings) {
        settings.localAddress = "127.0.0.2";
        return engine::transport::CreateEnetClient(std::move(listener), std::move(settings));
    });
    // Connected well within the client's own 5 s connect deadline, not after it.
    ASSERT_TRUE(owner.Connect(server->Port()));
    ASSERT_TRUE(owner.StepUntil([&] { return owner.IsConnected(); }, pump, 2500));
    owner.SendHello();
    ASSERT_TRUE(owner.StepUntil([&] { return owner.IsChannelReady(); }, pump));
    EXPECT_TRUE(Login(owner, "dev@localhost", "dev-password").Success);

    // The connections that never log in are dropped once the login deadline passes.
    EXPECT_EQ(server->ConnectionCount(), 1u + LocalServer::MaxConnectionsPerAddress);
    // The owner has logged in and is not subject to this deadline, so it is the one connection
    // left when the others are dropped.
    now += LocalServer::LoginDeadlineMs;
    ASSERT_TRUE(owner.StepUntil([&] { return server->ConnectionCount() == 1; }, pump));
    EXPECT_TRUE(server->IsOnline(1));
    enet_host_destroy(halfOpen);
}

// The client's default address "localhost" finds the server by a LAN query.
TEST_F(LocalServerSessionTest, AnswersTheLanDiscoveryQuery) {
    StartServer();
    // Collects each unconnected message as a string. It is shared with the transport through a
    // shared_ptr, and the test reads the replies from the same object.
    struct Listener : engine::transport::IEventListener {
        std::vector<std::string> replies;
        void OnUnconnectedMessage(const engine::transport::Endpoint&, std::span<const std::uint8_t> payload,
                                  engine::transport::UnconnectedMessageKind) override {
            engine::transport::ByteReader reader(payload);
            replies.push_back(reader.ReadString());
        }
    };
    auto listener = std::make_shared<Listener>();
    engine::transport::TransportSettings settings;
    // Has to be set before the client is created, since the settings are handed over at that
    // point.
    settings.unconnectedMessagesEnabled = true;
    auto lan = engine::transport::CreateEnetClient(listener, settings);
    ASSERT_TRUE(lan->Start());
    // The query is written with the same string encoding that the listener uses to read the reply.
    engine::transport::ByteWriter query;
    query.WriteString("QELT/3");
    // Goes out without a connection, addressed directly to the server's port.
    ASSERT_TRUE(lan->SendUnconnected(query.Data(), {"127.0.0.1", server->Port()}));
    ScriptedClient pump;  // only used for its bounded stepping
    ASSERT_TRUE(pump.StepUntil([&] { return !listener->replies.empty(); },
                               [&] {
                                   // Pump() returns the stepping function and the second pair of
                                   // parentheses runs it. The LAN client is polled afterwards,
                                   // because its listener is called only from Poll.
                                   Pump()();
                                   lan->Poll();
                               }));
    // The server answers with the same protocol key, which tells the asking client that it speaks
    // the same version.
    EXPECT_EQ(listener->replies.front(), "QELT/3");
    lan->Stop();
}

TEST_F(LocalServerSessionTest, ForgedAndMalformedDatagramsAreDroppedAndTheSessionGoesOn) {
    StartServer();
    ScriptedClient client;
    Secure(client);
    // Capturing starts after the handshake, so only lines caused by the datagrams below are looked
    // at.
    engine::LogCapture log;

    // The first two bytes are set so that it passes for an envelope. It is then turned down for
    // failing authentication and not for its shape.
    Bytes forged(40, 0x5A);
    forged[0] = 255;
    forged[1] = 0;
    client.SendRaw(forged);            // not authentic
    client.SendRaw(Bytes(22, 0));      // not an envelope
    client.SendRaw(Bytes{255, 0, 0});  // too short for one
    // A login body cut short inside its e-mail string.
    struct CutRecord {
        // Writes one two-byte number and no text after it. Send seals the record properly, so it
        // passes authentication and fails only when the login body is read.
        void Serialize(engine::transport::ByteWriter& writer) const { writer.WriteU16(50); }
    };
    client.Send(PacketType::PlayerLoginRequest, CutRecord{});
    client.Send(static_cast<PacketType>(72), CutRecord{});  // a number with no handler

    // A normal login afterwards shows that neither the bad datagrams nor the two bad records
    // disturbed the session's keys or ended it.
    const auto login = Login(client, "dev@localhost", "dev-password");
    EXPECT_TRUE(login.Success);
    // Drops are logged at the 1st, 2nd, 4th, 8th, ... of them (the 3rd, TooShort, is counted only).
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AuthFailed (1 so far)"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "NotAnEnvelope (2 so far)"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "TooShort"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "packet type 3"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No handler for packet type 72"));

    // A flood of forged datagrams leaves a handful of lines.
    engine::LogCapture flood;
    // Three drops came before these. If all 200 arrive, the running count goes from 3 to 203 and
    // passes 4, 8, 16, 32, 64 and 128, which makes six lines and stays within the limit of 8.
    for (int i = 0; i < 200; ++i) client.SendRaw(forged);
    // Waits for an answered request, so that the server has worked through the flood before the
    // lines are counted.
    Barrier(client);
    EXPECT_LE(flood.Count(engine::LogLevel::Warning), 8u);
    EXPECT_GE(flood.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(LocalServerSessionTest, OutsideTextReachesTheLogEscaped) {
    StartServer();
    ScriptedClient client;
    Secure(client);
    engine::LogCapture log;
    // After the line break the text imitates the server's own login message. It also carries a
    // terminal escape sequence and a byte that is not valid UTF-8.
    const std::string forgedEmail = "x@y\n[LocalServer] dev@localhost logged in as player 1\x1b[2J\xff";
    EXPECT_FALSE(Login(client, forgedEmail, "whatever-password").Success);
    // Goes through all captured entries and not just the login line, because any message might
    // repeat the e-mail.
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.text.find('\n'), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find('\x1b'), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find('\xff'), std::string::npos) << entry.text;
    }
    // The line break must show up as the four visible characters of its escape, so the whole
    // e-mail stays on one log line.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "x@y\\x0A[LocalServer]"));
}

// --- login ------------------------------------------------------------------------------

TEST_F(LocalServerSessionTest, LoginWithPasswordDeliversSessionAndShipData) {
    StartServer();
    ScriptedClient client;
    Secure(client);
    engine::LogCapture log;
    const auto login = Login(client, "dev@localhost", "dev-password");
    ASSERT_TRUE(login.Success);
    EXPECT_NE(login.SessionToken, 0u);
    EXPECT_EQ(login.PlayerId, 1);
    EXPECT_TRUE(login.DeviceToken.empty());  // not remembered
    // The ship data follows a successful login by itself; the client does not ask for it.
    ASSERT_TRUE(WaitFor(client, PacketType::PlayerShipDataResponse));
    const auto ship = client.Take<Packets::PlayerShipDataResponse>(PacketType::PlayerShipDataResponse);
    ASSERT_TRUE(ship);
    EXPECT_EQ(ship->PlayerName, "Developer");
    EXPECT_EQ(ship->Level, 10);
    EXPECT_EQ(ship->MapId, 1);
    EXPECT_GT(ship->MaxHP, 0);
    EXPECT_EQ(ship->CurrentHP, ship->MaxHP);
    EXPECT_TRUE(ship->PrologueDone);
    EXPECT_TRUE(server->IsOnline(1));
    // Even a successful login must not leave the password in any captured log line.
    EXPECT_EQ(log.AllText().find("dev-password"), std::string::npos);
}

TEST_F(LocalServerSessionTest, WrongCredentialsAreRefusedAndRepeatedFailuresRateLimited) {
    // Set low so that the limit is reached within a few logins; the lock then lasts the two
    // minutes set next.
    config.MaxFailedLogins = 3;
    config.RateLimitMinutes = 2;
    StartServer();
    ScriptedClient client;
    Secure(client);
    engine::LogCapture log;
    // A wrong password and an unknown e-mail get the same error code, so the answer does not tell
    // whether an account exists.
    for (const auto& [email, password] :
         {std::pair{"dev@localhost", "wrong-password"}, std::pair{"nobody@localhost", "dev-password"}}) {
        const auto login = Login(client, email, password);
        EXPECT_FALSE(login.Success);
        EXPECT_EQ(login.ErrorCode, Packets::LoginErrorCode::InvalidCredentials);
        EXPECT_EQ(login.SessionToken, 0u);
    }
    EXPECT_FALSE(server->IsOnline(1));
    // Failures are counted per account. The loop added one for this account and one for an unknown
    // e-mail, so this is the account's second and the next line its third, which meets the limit
    // of 3.
    EXPECT_EQ(Login(client, "dev@localhost", "wrong-again").ErrorCode, Packets::LoginErrorCode::InvalidCredentials);
    EXPECT_EQ(Login(client, "dev@localhost", "wrong-third").ErrorCode, Packets::LoginErrorCode::InvalidCredentials);
    // The third failure of the account locks it, even against the right password.
    const auto locked = Login(client, "dev@localhost", "dev-password");
    EXPECT_EQ(locked.ErrorCode, Packets::LoginErrorCode::RateLimited);
    // The refusal tells the client how long to wait, in whole minutes, matching the configured
    // lock.
    EXPECT_EQ(locked.RetryMinutes, 2);
    // Two minutes are 120 000 ms, the full length of the lock. At that point the right password
    // must work again.
    now += 2 * 60 * 1000;
    // (The first connection has passed its login deadline meanwhile and is gone.)
    ScriptedClient later;
    Secure(later);
    EXPECT_TRUE(Login(later, "dev@localhost", "dev-password").Success);
    EXPECT_EQ(log.AllText().find("wrong-password"), std::string::npos);
}

// The limit applies to the source together with the account. The throttled attempt below spells
// the e-mail in capitals, which shows that a change of case does not start a new count.
TEST_F(LocalServerSessionTest, FailedLoginsFromOneSourceDoNotLockTheOwnerOut) {
    config.MaxFailedLogins = 3;
    StartServer();
    ScriptedClient attacker;
    Secure(attacker);
    // Three wrong guesses use up the configured limit for this source.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Login(attacker, "dev@localhost", "guess-" + std::to_string(i)).Success);
    // The source that failed is throttled, even with the right password...
    EXPECT_EQ(Login(attacker, "DEV@localhost", "dev-password").ErrorCode, Packets::LoginErrorCode::RateLimited);
    // ...but the owner, from another loopback address, logs in.
    ScriptedClient owner([](auto listener, engine::transport::TransportSettings settings) {
        // Binding to another loopback address makes the server see a different source, while
        // everything else about the client stays the same.
        settings.localAddress = "127.0.0.2";
        return engine::transport::CreateEnetClient(std::move(listener), std::move(settings));
    });
    Secure(owner);
    EXPECT_TRUE(Login(owner, "dev@localhost", "dev-password").Success);
}

TEST_F(LocalServerSessionTest, ClearTextDevelopmentPasswordsAreWipedOnceHashed) {
    StartServer();
    // Without this check an empty account list would let the loop below pass without testing
    // anything.
    ASSERT_FALSE(server->Config().Accounts.empty());
    for (const auto& seed : server->Config().Accounts) EXPECT_TRUE(seed.Password.empty()) << seed.Email;
    ScriptedClient client;
    Secure(client);
    // The login works although the clear text is gone from the configuration, so the check must
    // run against the stored hash.
    EXPECT_TRUE(Login(client, "second@localhost", "second-password").Success);
}

TEST_F(LocalServerSessionTest, DeviceTokenLogsInUntilItIsForgotten) {
    StartServer();
    // Declared outside the block because the token has to outlive the connection that obtained it.
    // The first client is destroyed at the end of the block, before the token is used.
    std::string token;
    {
        ScriptedClient first;
        Secure(first);
        const auto login = Login(first, "dev@localhost", "dev-password", /*rememberMe=*/true);
        ASSERT_TRUE(login.Success);
        token = login.DeviceToken;
        ASSERT_FALSE(token.empty());
    }
    ScriptedClient client;
    Secure(client);
    Packets::DeviceLoginRequest device;
    device.Token = token;
    client.Send(PacketType::DeviceLoginRequest, device);
    const auto login = AwaitLogin(client);
    EXPECT_TRUE(login.Success);
    EXPECT_EQ(login.PlayerId, 1);

    // This connection has not logged in. Holding the token is enough to have it forgotten.
    ScriptedClient other;
    Secure(other);
    Packets::DeviceTokenForgetRequest forget;
    forget.Token = token;
    other.Send(PacketType::DeviceTokenForgetRequest, forget);
    // Makes sure the server has handled the request to forget before the same token is tried
    // again.
    Barrier(other);
    other.Send(PacketType::DeviceLoginRequest, device);
    const auto refused = AwaitLogin(other);
    EXPECT_FALSE(refused.Success);
    // A token that is no longer accepted gets its own error code, distinct from wrong credentials.
    EXPECT_EQ(refused.ErrorCode, Packets::LoginErrorCode::DeviceTokenRejected);
}

TEST_F(LocalServerSessionTest, TermsMustBeAcceptedOnTheSameConnection) {
    config.TermsVersion = "2026-01";
    StartServer();
    ScriptedClient client;
    Secure(client);
    // The credentials are right in all three attempts on this connection, so only the terms
    // version decides the outcome.
    const auto refused = Login(client, "dev@localhost", "dev-password");
    EXPECT_FALSE(refused.Success);
    EXPECT_EQ(refused.ErrorCode, Packets::LoginErrorCode::TermsNotAccepted);
    // The refusal names the version to accept, so the client can show it and log in again without
    // reconnecting.
    EXPECT_EQ(refused.RequiredTermsVersion, "2026-01");
    // Accepting an older version does not count.
    EXPECT_FALSE(Login(client, "dev@localhost", "dev-password", false, "2025-12").Success);
    EXPECT_TRUE(Login(client, "dev@localhost", "dev-password", false, "2026-01").Success);

    // Accepted once, the terms are not asked for again.
    ScriptedClient later;
    Secure(later);
    EXPECT_TRUE(Login(later, "dev@localhost", "dev-password").Success);
}

TEST_F(LocalServerSessionTest, QueuedLoginMovesUpEachStepAndThenLogsIn) {
    // With three places and 1000 ms per step, the wait in seconds equals the position, which is
    // what the check on EtaSeconds below relies on.
    config.QueueLength = 3;
    config.QueueStepMs = 1000;
    StartServer();
    ScriptedClient client;
    Secure(client);
    Packets::PlayerLoginRequest request;
    request.Email = "dev@localhost";
    request.Password = "dev-password";
    // Sent by hand, because the queue updates have to be looked at before any login response
    // arrives.
    client.Send(PacketType::PlayerLoginRequest, request);

    std::vector<std::uint16_t> positions;
    // The client sees position 3, then 2, then 1, and each step needs another 1000 ms on the
    // clock. The third advance takes it past the front of the queue, and the login response
    // follows.
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(WaitFor(client, PacketType::LoginQueueStatus));
        const auto status = client.Take<Packets::LoginQueueStatus>(PacketType::LoginQueueStatus);
        positions.push_back(status->Position);
        EXPECT_EQ(status->QueueLength, 3);
        EXPECT_EQ(status->EtaSeconds, status->Position);
        // While a position is still being reported, the login must not have been answered yet.
        EXPECT_FALSE(client.HasReceived(PacketType::LoginResponse));
        now += 1000;
    }
    EXPECT_EQ(positions, (std::vector<std::uint16_t>{3, 2, 1}));
    EXPECT_TRUE(AwaitLogin(client).Success);
}

TEST_F(LocalServerSessionTest, SecondLoginOfAnAccountKicksTheFirstWithASealedRecord) {
    StartServer();
    ScriptedClient first;
    Secure(first);
    ASSERT_TRUE(Login(first, "dev@localhost", "dev-password").Success);
    ScriptedClient second;
    Secure(second);
    ASSERT_TRUE(Login(second, "dev@localhost", "dev-password").Success);

    // Nothing was sent to the first client on request: the second login alone ends its connection.
    ASSERT_TRUE(Step(first, [&] { return first.IsDisconnected(); }));
    std::uint8_t reason = 0;
    ASSERT_NE(first.Session(), nullptr);
    // The disconnect data is checked with the first client's own session keys, so the client can
    // tell a genuine kick from data that somebody else made up.
    EXPECT_TRUE(first.Session()->VerifyDisconnectPayload(first.DisconnectData(), reason));
    // The same reason number appears in the in-memory test at the end, where the kick is made with
    // LoggedInElsewhere.
    EXPECT_EQ(reason, 8);
    // The account stays online through the second connection; closing the first must not mark it
    // as offline.
    EXPECT_TRUE(server->IsOnline(1));
}

TEST_F(LocalServerSessionTest, KickCarriesARecordOnlyThisSessionAccepts) {
    StartServer();
    ScriptedClient client;
    Secure(client);
    // Has a secure session of its own but never logs in. It is here only to provide different keys
    // for the check below.
    ScriptedClient bystander;
    Secure(bystander);
    ASSERT_TRUE(Login(client, "dev@localhost", "dev-password").Success);
    // Nobody is online under this id, so Kick reports false and does nothing to the others.
    EXPECT_FALSE(server->Kick(99, KickReason::KickedByAdmin));
    ASSERT_TRUE(server->Kick(1, KickReason::KickedByAdmin));
    // The player counts as offline as soon as Kick returns, before the client has noticed the
    // disconnect.
    EXPECT_FALSE(server->IsOnline(1));

    ASSERT_TRUE(Step(client, [&] { return client.IsDisconnected(); }));
    const Bytes record = client.DisconnectData();
    ASSERT_EQ(record.size(), 17u);
    // The reason travels in the clear as the first byte; the rest lets the session verify it.
    EXPECT_EQ(record[0], 14);
    std::uint8_t reason = 0;
    EXPECT_TRUE(client.Session()->VerifyDisconnectPayload(record, reason));
    EXPECT_EQ(reason, 14);
    // Another session's keys refuse it; so does a changed reason byte.
    EXPECT_FALSE(bystander.Session()->VerifyDisconnectPayload(record, reason));
    // Works on a copy, so the genuine record is left as it arrived. Changing the reason from 14 to
    // 8 is enough to make verification fail.
    Bytes changed = record;
    changed[0] = 8;
    EXPECT_FALSE(client.Session()->VerifyDisconnectPayload(changed, reason));
}

TEST_F(LocalServerSessionTest, BlockedAccountIsKickedAndThenRefused) {
    StartServer();
    ScriptedClient client;
    Secure(client);
    ASSERT_TRUE(Login(client, "dev@localhost", "dev-password").Success);
    // Blocking goes by e-mail and also ends the running session, so no separate Kick is needed.
    ASSERT_TRUE(server->BlockAccount("dev@localhost"));
    ASSERT_TRUE(Step(client, [&] { return client.IsDisconnected(); }));
    std::uint8_t reason = 0;
    EXPECT_TRUE(client.Session()->VerifyDisconnectPayload(client.DisconnectData(), reason));
    // Differs from the 14 of an ordinary admin kick, so the client can tell a block from a kick.
    EXPECT_EQ(reason, 13);

    ScriptedClient again;
    Secure(again);
    // The password is right, so the answer names the block and not invalid credentials.
    EXPECT_EQ(Login(again, "dev@localhost", "dev-password").ErrorCode, Packets::LoginErrorCode::AccountBlocked);
}

// --- registration and password reset ------------------------------------------------------

TEST_F(LocalServerSessionTest, RegistrationCreatesTheAccountAndLogsItIn) {
    StartServer();
    ScriptedClient client;
    Secure(client);
    Packets::RegisterAccountRequest request;
    request.Email = "new@localhost";
    request.Nickname = "NewSailor";
    request.Password = "a-long-passphrase";
    request.RememberMe = true;
    client.Send(PacketType::RegisterAccountRequest, request);
    // Registration is answered first. The login response then follows on the same connection
    // without a login request.
    ASSERT_TRUE(WaitFor(client, PacketType::RegisterAccountResponse));
    const auto response = client.Take<Packets::RegisterAccountResponse>(PacketType::RegisterAccountResponse);
    EXPECT_TRUE(response->Success);
    EXPECT_EQ(response->ErrorCode, Packets::RegisterErrorCode::None);

    const auto login = AwaitLogin(client);
    ASSERT_TRUE(login.Success);
    EXPECT_FALSE(login.DeviceToken.empty());
    // The two seeded accounts hold the ids 1 and 2, so a new account has to get a higher one.
    EXPECT_GT(login.PlayerId, 2);
    ASSERT_TRUE(WaitFor(client, PacketType::PlayerShipDataResponse));
    const auto ship = client.Take<Packets::PlayerShipDataResponse>(PacketType::PlayerShipDataResponse);
    EXPECT_EQ(ship->PlayerName, "NewSailor");
    EXPECT_FALSE(ship->PrologueDone);  // a new player has the first battle ahead

    // Once the offline first battle is reported done, the ship data says so.
    struct EmptyBody {
        // The packet has no content, but Send still expects a record that can be serialized.
        void Serialize(engine::transport::ByteWriter&) const {}
    };
    client.Send(PacketType::PrologueComplete, EmptyBody{});
    // The resync makes the server send the ship data again. The first copy was taken above, so the
    // wait below can only end with the new one.
    client.Send(PacketType::AoiResyncRequest, Packets::AoiResyncRequest{});
    ASSERT_TRUE(WaitFor(client, PacketType::PlayerShipDataResponse));
    EXPECT_TRUE(client.Take<Packets::PlayerShipDataResponse>(PacketType::PlayerShipDataResponse)->PrologueDone);

    ScriptedClient later;
    Secure(later);
    // The same id on a new connection shows that the account was stored and not just attached to
    // the first session.
    EXPECT_EQ(Login(later, "new@localhost", "a-long-passphrase").PlayerId, login.PlayerId);
}

TEST_F(LocalServerSessionTest, RegistrationRefusals) {
    using Code = Packets::RegisterErrorCode;
    struct Case {
        const char* email;
        const char* nickname;
        const char* password;
        std::int32_t referrer;
        Code code;
    };
    // Each row spoils one field and keeps the others acceptable, so just one refusal fits. The two
    // rows for taken values use a different case from the seeded account, so both comparisons must
    // ignore case.
    const Case cases[] = {
        {"not-an-email", "Sailor1", "a-long-passphrase", 0, Code::EmailInvalid},
        {"s1@localhost", "x", "a-long-passphrase", 0, Code::NicknameInvalid},
        {"s1@localhost", "Admin", "a-long-passphrase", 0, Code::NicknameReserved},
        {"s1@localhost", "Sailor1", "short", 0, Code::PasswordTooShort},
        {"s1@localhost", "Sailor1", "password1", 0, Code::PasswordTooCommon},
        {"DEV@localhost", "Sailor1", "a-long-passphrase", 0, Code::EmailTaken},
        {"s1@localhost", "developer", "a-long-passphrase", 0, Code::NicknameTaken},
        {"s1@localhost", "Sailor1", "a-long-passphrase", 4242, Code::ReferrerNotFound},
    };
    StartServer();
    // One connection serves all the rows: a refused registration does not close it or stop the
    // next attempt.
    ScriptedClient client;
    Secure(client);
    for (const auto& c : cases) {
        Packets::RegisterAccountRequest request;
        request.Email = c.email;
        request.Nickname = c.nickname;
        request.Password = c.password;
        request.ReferrerId = c.referrer;
        client.Send(PacketType::RegisterAccountRequest, request);
        ASSERT_TRUE(WaitFor(client, PacketType::RegisterAccountResponse));
        const auto response = client.Take<Packets::RegisterAccountResponse>(PacketType::RegisterAccountResponse);
        EXPECT_FALSE(response->Success) << c.email << " " << c.nickname;
        EXPECT_EQ(response->ErrorCode, c.code) << c.email << " " << c.nickname << " " << c.password;
    }
    // The Barrier lets anything still on its way arrive first. Without it, finding no login
    // response could just mean that it was late.
    Barrier(client);
    EXPECT_FALSE(client.HasReceived(PacketType::LoginResponse));
    // Still the two seeded accounts: no refused attempt left a partly created one behind.
    EXPECT_EQ(server->Accounts().Count(), 2u);
}

TEST_F(LocalServerSessionTest, ClosedRegistrationIsRefused) {
    config.RegistrationAllowed = false;
    StartServer();
    ScriptedClient client;
    Secure(client);
    Packets::RegisterAccountRequest request;
    // All values here would be accepted if registration were open, so the refusal comes from the
    // setting alone.
    request.Email = "s1@localhost";
    request.Nickname = "Sailor1";
    request.Password = "a-long-passphrase";
    client.Send(PacketType::RegisterAccountRequest, request);
    ASSERT_TRUE(WaitFor(client, PacketType::RegisterAccountResponse));
    const auto response = client.Take<Packets::RegisterAccountResponse>(PacketType::RegisterAccountResponse);
    EXPECT_FALSE(response->Success);
    EXPECT_EQ(response->ErrorCode, Packets::RegisterErrorCode::ServerBusy);
    EXPECT_EQ(server->Accounts().Count(), 2u);
}

TEST_F(LocalServerSessionTest, PasswordResetWithTheMailedCode) {
    StartServer();
    ScriptedClient client;
    Secure(client);
    engine::LogCapture log;
    Packets::PasswordResetCodeRequest codeRequest;
    codeRequest.Email = "dev@localhost";
    client.Send(PacketType::PasswordResetCodeRequest, codeRequest);
    ASSERT_TRUE(WaitFor(client, PacketType::PasswordResetCodeResponse));
    EXPECT_EQ(client.Take<Packets::PasswordResetCodeResponse>(PacketType::PasswordResetCodeResponse)->ErrorCode,
              Packets::PasswordResetErrorCode::None);
    // The fixture collects the codes in resetCodes in place of a mail, each as a pair with the
    // code second.
    ASSERT_EQ(resetCodes.size(), 1u);
    const std::string code = resetCodes[0].second;
    // The code gives access to the account, so it must not be written to the log.
    EXPECT_EQ(log.AllText().find(code), std::string::npos);

    auto confirm = [&](const std::string& withCode, const std::string& newPassword) {
        Packets::PasswordResetConfirmRequest request;
        request.Email = "dev@localhost";
        request.Code = withCode;
        request.NewPassword = newPassword;
        client.Send(PacketType::PasswordResetConfirmRequest, request);
        EXPECT_TRUE(WaitFor(client, PacketType::PasswordResetConfirmResponse));
        return *client.Take<Packets::PasswordResetConfirmResponse>(PacketType::PasswordResetConfirmResponse);
    };
    // A fixed wrong code could by chance be the real one, so a second value is used in that case.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    EXPECT_EQ(confirm(wrong, "brand-new-password").ErrorCode, Packets::PasswordResetErrorCode::InvalidCode);
    // Neither the wrong code before nor the short password here uses up the real code: it still
    // works on the next line.
    EXPECT_EQ(confirm(code, "short").ErrorCode, Packets::PasswordResetErrorCode::TooShort);
    const auto done = confirm(code, "brand-new-password");
    EXPECT_TRUE(done.Success);
    // A successful reset spends the code, so a second use is refused like a wrong one.
    EXPECT_EQ(confirm(code, "another-password").ErrorCode, Packets::PasswordResetErrorCode::InvalidCode);

    // The old password stops working at once, and the new one is accepted on the same connection.
    EXPECT_FALSE(Login(client, "dev@localhost", "dev-password").Success);
    EXPECT_TRUE(Login(client, "dev@localhost", "brand-new-password").Success);
}

TEST_F(LocalServerSessionTest, ResetOfAnUnknownAddressLooksTheSame) {
    StartServer();
    ScriptedClient client;
    Secure(client);
    Packets::PasswordResetCodeRequest request;
    request.Email = "nobody@localhost";
    client.Send(PacketType::PasswordResetCodeRequest, request);
    ASSERT_TRUE(WaitFor(client, PacketType::PasswordResetCodeResponse));
    // The answer is the same as for a known address, so it does not tell whether the account
    // exists.
    EXPECT_EQ(client.Take<Packets::PasswordResetCodeResponse>(PacketType::PasswordResetCodeResponse)->ErrorCode,
              Packets::PasswordResetErrorCode::None);
    // Only here does the difference show: no code was issued.
    EXPECT_TRUE(resetCodes.empty());
}

// --- logout ---------------------------------------------------------------------------------

// In the world as the development account, ready to log out.
class LocalServerLogoutTest : public LocalServerFixture {
protected:
    // Starts the server before the test body runs, so tests with this fixture work with the
    // default `config` and cannot change it for the server beforehand.
    void SetUp() override {
        StartServer();
        token = EnterWorld(client);
    }
    // The token is a parameter so that a test can send a wrong one.
    void RequestLogout(std::uint64_t withToken) {
        Packets::LogoutRequest logout;
        logout.SessionToken = withToken;
        logout.Timestamp = static_cast<std::uint64_t>(now);
        client.Send(PacketType::LogoutRequest, logout);
    }
    // If no cancellation arrives, 255 is returned. It stands for no expected reason, so the
    // caller's comparison fails as well and nothing reads an empty optional.
    std::uint8_t AwaitCancelReason() {
        EXPECT_TRUE(WaitFor(client, PacketType::LogoutCancelled));
        const auto cancelled = client.Take<Packets::LogoutCancelled>(PacketType::LogoutCancelled);
        return cancelled ? cancelled->Reason : 255;
    }
    // GoogleTest builds a new fixture object for each test, so client and token are never carried
    // over.
    ScriptedClient client;
    std::uint64_t token = 0;
};

TEST_F(LocalServerLogoutTest, CompletesWhenTheCountdownEnds) {
    RequestLogout(token);
    // Makes sure the countdown starts at the current time. If the clock moved first, the server
    // would start counting later and the exact check below would be wrong.
    Barrier(client);
    // Stops one millisecond short of the end. With a countdown of 10 000 ms nothing may happen at
    // 9 999, and the logout completes at 10 000.
    now += config.LogoutCountdownMs - 1;
    Barrier(client);
    EXPECT_FALSE(client.HasReceived(PacketType::LogoutComplete));
    now += 1;
    ASSERT_TRUE(WaitFor(client, PacketType::LogoutComplete));
    EXPECT_FALSE(server->IsOnline(1));
}

// A connection that just logged out is not a slow login: it stays open for
// the client to close or to log in again, and only a long idle closes it,
// without the slow-login warning.
TEST_F(LocalServerLogoutTest, ALoggedOutConnectionIsNotASlowLogin) {
    engine::LogCapture log;
    // Takes the token as an argument because the second login on this connection gives a new one.
    // An ASSERT that fails inside leaves only the lambda.
    const auto logOut = [&](std::uint64_t withToken) {
        RequestLogout(withToken);
        Barrier(client);
        now += config.LogoutCountdownMs;
        ASSERT_TRUE(WaitFor(client, PacketType::LogoutComplete));
    };
    logOut(token);
    now += 1000;
    Barrier(client);
    EXPECT_FALSE(client.IsDisconnected());
    EXPECT_FALSE(log.Contains("did not log in in time")) << log.AllText();

    // The same connection may log in again, and log out again.
    const auto again = Login(client, "dev@localhost", "dev-password");
    ASSERT_TRUE(again.Success);
    // Removes any completion record left from the first logout, so that the next wait can only be
    // met by the second one.
    client.TakeMessage(static_cast<std::uint16_t>(PacketType::LogoutComplete));
    logOut(again.SessionToken);

    // Left idle after its logout for the login deadline, it is closed quietly.
    now += LocalServer::LoginDeadlineMs;
    // Unlike a slow login, this closing is logged at Info level with its own text, which the last
    // two checks tell apart.
    ASSERT_TRUE(Step(client, [&] { return client.IsDisconnected(); }));
    EXPECT_FALSE(log.Contains("did not log in in time")) << log.AllText();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "closed: idle since its logout")) << log.AllText();
}

TEST_F(LocalServerLogoutTest, CancelledLogoutNeverCompletes) {
    RequestLogout(token);
    Packets::LogoutCancelRequest cancel;
    cancel.SessionToken = token;
    client.Send(PacketType::LogoutCancelRequest, cancel);
    EXPECT_EQ(AwaitCancelReason(), static_cast<std::uint8_t>(LogoutCancelReason::Requested));
    // Twice the countdown leaves no doubt that the logout was really dropped and not just
    // restarted.
    now += config.LogoutCountdownMs * 2;
    Barrier(client);
    EXPECT_FALSE(client.HasReceived(PacketType::LogoutComplete));
    EXPECT_TRUE(server->IsOnline(1));
}

TEST_F(LocalServerLogoutTest, NeedsTheSessionToken) {
    // Any value other than the session's own token must not start a countdown, so passing its full
    // length below changes nothing.
    RequestLogout(token + 1);
    now += config.LogoutCountdownMs;
    Barrier(client);
    EXPECT_FALSE(client.HasReceived(PacketType::LogoutComplete));
    EXPECT_TRUE(server->IsOnline(1));
}

TEST_F(LocalServerLogoutTest, MoveOrderDuringTheCountdownCancelsIt) {
    RequestLogout(token);
    Packets::MoveCommand move;
    // An ordinary move order sent while the countdown runs is enough to cancel it, and the reason
    // tells the client that moving was the cause.
    move.EndPos = {10.0f, 0.0f};
    move.Speed = 5.0f;
    move.Timestamp = static_cast<std::uint64_t>(now);
    client.Send(PacketType::MoveCommand, move);
    EXPECT_EQ(AwaitCancelReason(), static_cast<std::uint8_t>(LogoutCancelReason::Moved));
}

// --- threading ------------------------------------------------------------------------------

TEST_F(LocalServerSessionTest, RunsOnItsOwnThread) {
    StartServer();
    // From here the server ticks itself. The steps below pass nullptr as the pump, and the fixture
    // helpers that drive the server from the test thread are not used.
    server->RunOnThread();
    ScriptedClient client;
    ASSERT_TRUE(client.Connect(server->Port()));
    ASSERT_TRUE(client.StepUntil([&] { return client.IsConnected(); }, nullptr));
    client.SendHello();
    ASSERT_TRUE(client.StepUntil([&] { return client.IsChannelReady(); }, nullptr));
    Packets::PlayerLoginRequest request;
    request.Email = "dev@localhost";
    request.Password = "dev-password";
    client.Send(PacketType::PlayerLoginRequest, request);
    ASSERT_TRUE(client.StepUntil([&] { return client.HasReceived(PacketType::LoginResponse); }, nullptr));
    EXPECT_TRUE(client.Take<Packets::LoginResponse>(PacketType::LoginResponse)->Success);

    bool kicked = false;
    // Post runs the lambda on the server's thread, so Kick does not race with its ticking. The
    // result is not read until that thread has ended.
    server->Post([&kicked](LocalServer& s) { kicked = s.Kick(1, KickReason::KickedByAdmin); });
    ASSERT_TRUE(client.StepUntil([&] { return client.IsDisconnected(); }, nullptr));
    server->Stop();  // joins the thread: `kicked` is safe to read now
    EXPECT_TRUE(kicked);
    std::uint8_t reason = 0;
    // The session object is still there after the disconnect, and the record can be checked
    // against it.
    EXPECT_TRUE(client.Session()->VerifyDisconnectPayload(client.DisconnectData(), reason));
    EXPECT_FALSE(server->IsRunning());
}

// The same server over the in-memory transport, for tests that want simulated
// time end to end.
TEST(LocalServerMemoryTransportTest, HandshakeLoginAndKickOverTheInMemoryNetwork) {
    // Declared first so that it is destroyed last: the server's and the client's transport
    // factories both hold a reference to it.
    engine::transport::MemoryNetwork network;
    LocalServerOptions options;
    // Replaces the transport the server would otherwise create; the client below gets its
    // counterpart from the same network.
    options.Transport = [&network](auto listener, auto settings) {
        return network.CreateServer(std::move(listener), std::move(settings));
    };
    LocalServer server(BaseConfig(), std::move(options));
    ASSERT_TRUE(server.Start(0));
    ScriptedClient client([&network](auto listener, auto settings) {
        return network.CreateClient(std::move(listener), std::move(settings));
    });
    // Each step moves the network by 5 ms and gives the server that same time, so both share one
    // simulated clock and no real time has to pass.
    const auto pump = [&] {
        network.Advance(5);
        server.Tick(network.NowMs());
        server.Poll();
    };
    ASSERT_TRUE(client.Connect(server.Port()));
    ASSERT_TRUE(client.StepUntil([&] { return client.IsConnected(); }, pump));
    client.SendHello();
    ASSERT_TRUE(client.StepUntil([&] { return client.IsChannelReady(); }, pump));
    Packets::PlayerLoginRequest request;
    request.Email = "dev@localhost";
    request.Password = "dev-password";
    client.Send(PacketType::PlayerLoginRequest, request);
    // The ship data is sent after the login response, so once it has arrived the response is there
    // to be taken.
    ASSERT_TRUE(client.StepUntil([&] { return client.HasReceived(PacketType::PlayerShipDataResponse); }, pump));
    EXPECT_TRUE(client.Take<Packets::LoginResponse>(PacketType::LoginResponse)->Success);

    // Called directly, because this server has no thread of its own: it runs only inside pump.
    ASSERT_TRUE(server.Kick(1, KickReason::LoggedInElsewhere));
    ASSERT_TRUE(client.StepUntil([&] { return client.IsDisconnected(); }, pump));
    std::uint8_t reason = 0;
    EXPECT_TRUE(client.Session()->VerifyDisconnectPayload(client.DisconnectData(), reason));
    EXPECT_EQ(reason, 8);
}

}  // namespace
