// Login, registration, password reset, ready and logout exchanges, and the
// rule that no password or token reaches the log.
#include "net/tests/NetTestSupport.h"

#include "ui/LoadingScreenController.h"

namespace nettest {
namespace {

using Packets::LoginErrorCode;

// Adds nothing to NetClientTest; the client, server, log and the frame and login helpers used
// below are inherited, and the separate name groups these tests.
class SessionExchangeTest : public NetClientTest {};

// ConnectReady is never called here, so each send meets a client without a connection. The table
// splits the sends into those that must warn and those that must do nothing at all.
TEST_F(SessionExchangeTest, SendsWhileNotConnected) {
    struct Case {
        std::function<void()> send;
        const char* warning;  // nullptr: silently nothing
    };
    // The lambdas run only in the loop below, one at a time, so the log lines of each send can be
    // told apart. The logout row also checks its return value inside the lambda.
    const Case cases[] = {
        {[&] { client->SendLogin("a@b.c", "pw", true, std::nullopt); },
         "[NetworkClient] Cannot send PlayerLoginRequest - not connected"},
        {[&] { client->SendDeviceLogin(std::string("tok"), std::nullopt); },
         "[NetworkClient] Cannot send DeviceLoginRequest - not connected"},
        {[&] { client->SendRegister("a@b.c", "nick", "pw", 0, false); },
         "[NetworkClient] Cannot send RegisterAccountRequest - not connected"},
        {[&] { EXPECT_FALSE(client->SendLogoutRequest(5)); },
         "[NetworkClient] Cannot send LogoutRequest - not connected"},
        {[&] { client->SendForgetDeviceToken("tok"); }, nullptr},
        {[&] { client->SendPasswordResetCodeRequest("a@b.c"); }, nullptr},
        {[&] { client->SendPasswordResetConfirm("a@b.c", "123456", "newpw"); }, nullptr},
        {[&] { client->SendPlayerReadyRequest(); }, nullptr},
        {[&] { client->SendLogoutCancelRequest(); }, nullptr},
    };
    for (const Case& c : cases) {
        // Without this a warning from an earlier case could satisfy or spoil the check of the next
        // one.
        log.Clear();
        c.send();
        if (c.warning) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << c.warning;
        } else {
            // Entries of any level count here, so even an information line from a silent send
            // fails the case.
            EXPECT_TRUE(log.Entries().empty()) << log.AllText();
        }
    }
}

// Sends each request over a ready channel without logging in first, then compares the records the
// server decoded with the arguments, and at the end looks for the matching log lines.
TEST_F(SessionExchangeTest, LoginAndRegistrationRecordsOnTheWire) {
    ConnectReady();
    client->SendLogin("kapitan@example.invalid", "Sekret-1", true, std::string("2025-01"));
    // With no token given the record still goes out, and the log line checked below reports a
    // length of 0.
    client->SendDeviceLogin(std::nullopt, std::nullopt);
    client->SendRegister("nowy@example.invalid", "Bosman", "Haslo-2", 77, false);
    client->SendForgetDeviceToken("device-token-x");
    // The reset request takes only an address, so its language comes from this setting, which
    // therefore has to be in place before the send.
    QELT::Settings::SettingsData::SetLanguage(std::string("pl"));
    client->SendPasswordResetCodeRequest("kapitan@example.invalid");
    client->SendPasswordResetConfirm("kapitan@example.invalid", "424242", "Nowe-3");
    // The frames give the sent records time to arrive; what the server received is read only after
    // them.
    Frames(2);

    auto logins = server->ReceivedOf<Packets::PlayerLoginRequest>(PacketType::PlayerLoginRequest);
    // ASSERT rather than EXPECT, because the next lines index element 0, which must not happen on
    // an empty vector. The other size checks guard their records in the same way.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].Email, "kapitan@example.invalid");
    EXPECT_EQ(logins[0].Password, "Sekret-1");
    EXPECT_TRUE(logins[0].RememberMe);
    EXPECT_EQ(logins[0].AcceptTermsVersion, "2025-01");
    auto devices = server->ReceivedOf<Packets::DeviceLoginRequest>(PacketType::DeviceLoginRequest);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].Token, "");
    EXPECT_TRUE(log.Contains("[NetworkClient] Sent DeviceLoginRequest (token len=0)"));
    auto registers = server->ReceivedOf<Packets::RegisterAccountRequest>(PacketType::RegisterAccountRequest);
    ASSERT_EQ(registers.size(), 1u);
    EXPECT_EQ(registers[0].Nickname, "Bosman");
    EXPECT_EQ(registers[0].ReferrerId, 77);
    EXPECT_FALSE(registers[0].RememberMe);
    auto forgets = server->ReceivedOf<Packets::DeviceTokenForgetRequest>(PacketType::DeviceTokenForgetRequest);
    ASSERT_EQ(forgets.size(), 1u);
    EXPECT_EQ(forgets[0].Token, "device-token-x");
    auto codes = server->ReceivedOf<Packets::PasswordResetCodeRequest>(PacketType::PasswordResetCodeRequest);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].Language, "pl");
    auto confirms = server->ReceivedOf<Packets::PasswordResetConfirmRequest>(PacketType::PasswordResetConfirmRequest);
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].Code, "424242");
    EXPECT_EQ(confirms[0].NewPassword, "Nowe-3");
    // These lines must be at information level; the device login line is checked above by its text
    // alone.
    for (const char* line :
         {"[NetworkClient] Sent PlayerLoginRequest", "[NetworkClient] Sent RegisterAccountRequest",
          "[NetworkClient] Sent DeviceTokenForgetRequest", "[NetworkClient] Sent PasswordResetCodeRequest",
          "[NetworkClient] Sent PasswordResetConfirmRequest"}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, line)) << line;
    }
}

TEST_F(SessionExchangeTest, CurrentLanguageIsEmptyWithoutASetting) {
    QELT::Settings::SettingsData::SetLanguage("");
    EXPECT_EQ(NetworkClient::CurrentLanguage(), "");
    // A change of the setting must show in the very next call, with no frame or connection in
    // between.
    QELT::Settings::SettingsData::SetLanguage(std::string("en"));
    EXPECT_EQ(NetworkClient::CurrentLanguage(), "en");
}

// Compares the client before and after an accepted login: a ready channel alone does not let it
// send game traffic, the login reply does.
TEST_F(SessionExchangeTest, SuccessfulLoginHoldsTheSession) {
    ConnectReady();
    // Queued before the login on purpose: the last check of the test proves that an accepted login
    // empties this queue.
    client->HandlerContext().QueueEntityEnterAOI(Packets::EntityEnterAOI{});
    // Connected and with a ready channel, but not yet authenticated, so CanSend still says no.
    EXPECT_FALSE(client->CanSend());
    Packets::LoginResponse response;
    response.Success = true;
    response.SessionToken = 0x1122334455667788ULL;
    response.PlayerId = 4711;
    response.DeviceToken = "dev-tok";
    server->SendRecord(PacketType::LoginResponse, response);
    Frames(2);
    EXPECT_TRUE(client->IsAuthenticated());
    EXPECT_TRUE(client->CanSend());
    EXPECT_EQ(client->LocalPlayerId(), 4711);
    // Guards the dereference on the next line, which is undefined on an empty optional.
    ASSERT_TRUE(client->Signals().LoginResponse);
    EXPECT_EQ(client->Signals().LoginResponse->DeviceToken, "dev-tok");
    EXPECT_TRUE(client->HandlerContext().PendingEntityEnterAOI().empty());
}

// None of the sends below is given a token or a player id; the client must add them from the
// session that LoginReady set up.
TEST_F(SessionExchangeTest, ReadyLogoutAndCancelCarryTheSession) {
    LoginReady(42);
    // Has to come before the ready request, which carries the value of this setting.
    QELT::Settings::SettingsData::SetHideBattleParticipants(true);
    client->SendPlayerReadyRequest();
    // A negative timestamp does not refuse the logout: -5 goes out as 0 instead of wrapping to a
    // huge unsigned number, while 1234567 below passes unchanged.
    EXPECT_TRUE(client->SendLogoutRequest(-5));
    EXPECT_TRUE(client->SendLogoutRequest(1234567));
    client->SendLogoutCancelRequest();
    Frames(2);
    auto ready = server->ReceivedOf<Packets::PlayerReadyRequest>(PacketType::PlayerReady);
    ASSERT_EQ(ready.size(), 1u);
    // The token of the session made by LoginReady, which the client filled in by itself.
    EXPECT_EQ(ready[0].SessionToken, 0xABCDEFu);
    EXPECT_TRUE(ready[0].HideBattleParticipants);
    auto logouts = server->ReceivedOf<Packets::LogoutRequest>(PacketType::LogoutRequest);
    ASSERT_EQ(logouts.size(), 2u);
    EXPECT_EQ(logouts[0].Timestamp, 0u);
    EXPECT_EQ(logouts[1].Timestamp, 1234567u);
    EXPECT_EQ(logouts[1].SessionToken, 0xABCDEFu);
    // at(0) throws when no such record came, so a missing request fails the test instead of
    // reading past the end.
    EXPECT_EQ(server->ReceivedOf<Packets::LogoutCancelRequest>(PacketType::LogoutCancelRequest).at(0).SessionToken,
              0xABCDEFu);
    EXPECT_TRUE(log.Contains("[NetworkClient] Sent PlayerReadyRequest for PlayerId=42"));
    EXPECT_TRUE(log.Contains("[NetworkClient] Sent LogoutRequest (begin) for PlayerId=42"));
    EXPECT_TRUE(log.Contains("[NetworkClient] Sent LogoutCancelRequest for PlayerId=42"));
}

// Connected but not logged in: a second reason to refuse a logout, with its own warning, apart
// from the missing connection tested above.
TEST_F(SessionExchangeTest, LogoutWithoutATokenIsRefused) {
    ConnectReady();
    EXPECT_FALSE(client->SendLogoutRequest(5));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "[NetworkClient] Cannot send LogoutRequest - not authenticated"));
    // The refusal of these two is checked from the server's side: after the frames it must hold no
    // record beyond the first.
    client->SendPlayerReadyRequest();
    client->SendLogoutCancelRequest();
    Frames(2);
    EXPECT_EQ(server->received.size(), 1u);  // the hello only
}

// Runs a single client through a row of refused logins. For each code it checks the level of the
// log line, the hidden loading screen and whether the connection survives.
TEST_F(SessionExchangeTest, FailedLoginCodes) {
    struct Case {
        std::uint8_t code;
        bool expected;  // logged as information
        bool keepsConnection;
    };
    // Codes 1 to 3 and 5 to 8 count as expected; 0, 4, 9 and 255 do not. Only code 2 leaves the
    // connection open.
    const Case cases[] = {{1, true, false},  {2, true, true},   {3, true, false},   {5, true, false},
                          {6, true, false},  {7, true, false},  {8, true, false},   {0, false, false},
                          {4, false, false}, {9, false, false}, {255, false, false}};
    engine::Object* overlayObject = engine::Object::Create("Loading");
    auto* overlay = overlayObject->AddComponent<QELT::UI::LoadingScreenController>();
    for (const Case& c : cases) {
        // The cast makes the trace print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(NetworkClient::IsExpectedLoginFailure(c.code), c.expected);
        // Code 2 keeps its connection, so code 3 runs on the same one; after each of the other
        // codes the client has to connect again.
        if (!client->IsConnected()) ConnectReady();
        // Cleared after the connect, so that only this login's lines count. Code 1, for example,
        // leaves a disconnect line that must be absent for code 2.
        log.Clear();
        // Shown afresh for each code, because the previous failure hid it and the visibility check
        // below would then prove nothing.
        overlay->Show(QELT::UI::LoadingStage::LoadingScene, 0.0f);
        Packets::LoginResponse response;
        response.Success = false;
        response.ErrorMessage = "powód";
        // The cast sends the raw number, so the table can hold values whether or not the
        // enumeration names them.
        response.ErrorCode = static_cast<LoginErrorCode>(c.code);
        response.RetryMinutes = 3;
        response.RequiredTermsVersion = "v9";
        server->SendRecord(PacketType::LoginResponse, response);
        Frames(2);
        // The frames may already have carried out the close, so an empty latch is accepted only
        // once the connection is gone.
        ASSERT_TRUE(client->Signals().LoginResponse || !client->IsConnected());
        const engine::LogLevel level = c.expected ? engine::LogLevel::Info : engine::LogLevel::Error;
        EXPECT_TRUE(log.Contains(level, c.expected ? "[NetworkClient] Login failed: powód"
                                                   : "[NetworkClient] Login failed (unexpected): powód"))
            << log.AllText();
        EXPECT_FALSE(overlay->IsVisible());
        EXPECT_FALSE(client->IsAuthenticated());
        if (c.keepsConnection) {
            // A close can take some frames to be reported, so the client gets extra ones before it
            // is held to be still connected and its reply still latched.
            Frames(5);
            EXPECT_TRUE(client->IsConnected());
            EXPECT_TRUE(client->IsChannelReady());
            EXPECT_EQ(client->Signals().LoginResponse->RequiredTermsVersion, "v9");
            EXPECT_FALSE(log.Contains("disconnecting for fresh challenge"));
        } else {
            EXPECT_TRUE(log.Contains("[NetworkClient] Login failed — disconnecting for fresh challenge on retry"));
            // The transport reports the close in a later poll, as a disconnect the client did not ask for.
            ASSERT_TRUE(RunUntil([&] { return !client->IsConnected(); }, 20));
            EXPECT_TRUE(log.Contains("[NetworkClient] Disconnected: DisconnectPeerCalled, intentional=False"))
                << log.AllText();
        }
    }
}

// The same status is sent twice, unchanged, to tell a count of arrivals from a count of changes.
TEST_F(SessionExchangeTest, QueueStatusesCountEvenWhenRepeated) {
    ConnectReady();
    Packets::LoginQueueStatus status;
    status.Position = 7;
    status.QueueLength = 30;
    status.EtaSeconds = 90;
    status.Reason = Packets::LoginQueueReason::ServerLoad;
    server->SendRecord(PacketType::LoginQueueStatus, status);
    server->SendRecord(PacketType::LoginQueueStatus, status);
    Frames(2);
    // Two equal records give 2, so a reader that compares this number notices the second one
    // although the status itself looks the same.
    EXPECT_EQ(client->Signals().QueueStatusSeq, 2);
    EXPECT_EQ(client->Signals().QueueStatus->Position, 7);
    EXPECT_EQ(client->Signals().QueueStatus->EtaSeconds, 90);
    // Statuses may repeat while a player waits, and none of them may leave a line in the log.
    EXPECT_FALSE(log.Contains("LoginQueueStatus"));
}

// Three replies of different kinds are sent before any frame runs, so each must land in its own
// latch without displacing another.
TEST_F(SessionExchangeTest, RepliesFillTheirLatches) {
    ConnectReady();
    Packets::RegisterAccountResponse reg;
    reg.Success = false;
    reg.ErrorCode = Packets::RegisterErrorCode::EmailTaken;
    server->SendRecord(PacketType::RegisterAccountResponse, reg);
    Packets::PasswordResetCodeResponse code;
    code.ErrorCode = Packets::PasswordResetErrorCode::RateLimited;
    code.RetryMinutes = 15;
    server->SendRecord(PacketType::PasswordResetCodeResponse, code);
    Packets::PasswordResetConfirmResponse confirm;
    confirm.Success = true;
    server->SendRecord(PacketType::PasswordResetConfirmResponse, confirm);
    Frames(2);
    // A refused registration is still logged as information, with the code by its name rather than
    // its number.
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "[NetworkClient] RegisterAccountResponse: success=False code=EmailTaken"));
    ASSERT_TRUE(client->Signals().RegisterResponse);
    EXPECT_EQ(client->Signals().RegisterResponse->ErrorCode, Packets::RegisterErrorCode::EmailTaken);
    ASSERT_TRUE(client->Signals().PasswordResetCodeResponse);
    EXPECT_EQ(client->Signals().PasswordResetCodeResponse->RetryMinutes, 15);
    ASSERT_TRUE(client->Signals().PasswordResetConfirmResponse);
    EXPECT_TRUE(client->Signals().PasswordResetConfirmResponse->Success);
}

TEST_F(SessionExchangeTest, LogoutRepliesRaiseTheirEvents) {
    LoginReady();
    std::vector<int> cancelled;
    int complete = 0;
    // The reason is widened to int so that a failed comparison prints numbers, not characters.
    client->OnLogoutCancelled.Subscribe([&](std::uint8_t r) { cancelled.push_back(r); });
    client->OnLogoutComplete.Subscribe([&] { ++complete; });
    Packets::LogoutCancelled refusal;
    refusal.Reason = Packets::LogoutCancelled::ReasonRejectedDead;
    server->SendRecord(PacketType::LogoutCancelled, refusal);
    // The completion has no fields to encode, so it goes out as a bare packet type with an empty
    // payload.
    server->SendSealed(PacketType::LogoutComplete, {});
    Frames(2);
    // 9 is the number behind ReasonRejectedDead; the event and the log line both carry it
    // unchanged.
    EXPECT_EQ(cancelled, std::vector<int>{9});
    EXPECT_EQ(complete, 1);
    EXPECT_TRUE(log.Contains("[NetworkClient] LogoutCancelled (reason=9)"));
    EXPECT_TRUE(log.Contains("[NetworkClient] LogoutComplete — server finished logout"));
}

// Every flow that carries a secret, with distinctive secrets, and the whole log checked.
TEST_F(SessionExchangeTest, NoPasswordOrTokenEverReachesTheLog) {
    const std::string password = "PW-zq81-secret";
    const std::string newPassword = "NEWPW-kk27-secret";
    const std::string resetCode = "CODE-559911";
    const std::string deviceToken = "DEVTOKEN-aa77-secret";
    const std::string issuedToken = "ISSUED-bb88-secret";
    const std::uint64_t sessionToken = 0x5EC2E7ABCD1234ULL;

    ConnectReady();
    client->SendLogin("kapitan@example.invalid", password, true, std::nullopt);
    client->SendDeviceLogin(deviceToken, std::nullopt);
    client->SendRegister("nowy@example.invalid", "Bosman", password, 0, true);
    client->SendPasswordResetConfirm("kapitan@example.invalid", resetCode, newPassword);
    client->SendForgetDeviceToken(deviceToken);
    Packets::LoginResponse response;
    response.Success = true;
    response.SessionToken = sessionToken;
    response.PlayerId = 9;
    response.DeviceToken = issuedToken;
    // Sent after the first requests and before the ready and logout ones, which need a session
    // token to go out at all.
    server->SendRecord(PacketType::LoginResponse, response);
    Frames(2);
    ASSERT_TRUE(client->IsAuthenticated());
    client->SendPlayerReadyRequest();
    client->SendLogoutRequest(100);
    client->SendLogoutCancelRequest();
    Frames(2);
    // A failed login with a message, and the end of the session.
    client->Disconnect();

    // Taken after the disconnect, so that its lines are searched as well.
    const std::string all = log.AllText();
    // An empty log would pass every search below without proving anything.
    ASSERT_FALSE(all.empty());
    for (const std::string& secret : {password, newPassword, resetCode, deviceToken, issuedToken}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    }
    // The session token is a number, so it is searched for both in decimal and in hexadecimal. The
    // 16 digits of a 64-bit value and the terminator fit the buffer.
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(sessionToken));
    EXPECT_EQ(all.find(std::to_string(sessionToken)), std::string::npos);
    EXPECT_EQ(all.find(hex), std::string::npos);
    // The flows did run.
    EXPECT_TRUE(log.Contains("[NetworkClient] Sent PlayerLoginRequest"));
    // DEVTOKEN-aa77-secret has 20 characters: the log states the length in place of the token.
    EXPECT_TRUE(log.Contains("[NetworkClient] Sent DeviceLoginRequest (token len=20)"));
    EXPECT_TRUE(log.Contains("[NetworkClient] Sent LogoutRequest (begin) for PlayerId=9"));
    // And the server did get the secrets, sealed.
    EXPECT_EQ(server->ReceivedOf<Packets::PlayerLoginRequest>(PacketType::PlayerLoginRequest).at(0).Password, password);
    // The server has just decoded a record holding the password, so its absence from the raw bytes
    // shows that it was encrypted, not that it was never sent.
    for (const Bytes& raw : server->rawReceived) {
        const std::string wire(raw.begin(), raw.end());
        EXPECT_EQ(wire.find(password), std::string::npos) << "a password travelled in clear";
    }
}

}  // namespace
}  // namespace nettest
