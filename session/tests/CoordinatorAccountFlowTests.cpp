// ClientSessionCoordinator: password reset requests, forgetting a device token,
// the transport-disconnect and logout handling, and the first-battle replay.
#include "maps/MapTileLoader.h"
#include "session/tests/CoordinatorTestSupport.h"
#include "state/LocalPlayerCache.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace coordtest {
namespace {

using Packets::PasswordResetCodeResponse;
using Packets::PasswordResetConfirmResponse;
using Packets::PasswordResetErrorCode;

// --- password reset -------------------------------------------------------------------------

TEST_F(CoordinatorTest, ResetCodeRequestOpensAShortConnectionAndHandsOverTheReply) {
    // A refusal with a retry time still counts as a delivered reply: the callback must get a
    // filled optional carrying these values. An empty optional is kept for the case where no reply
    // came at all.
    PasswordResetCodeResponse reply;
    reply.ErrorCode = PasswordResetErrorCode::RateLimited;
    reply.RetryMinutes = 5;
    resetCodeReply = reply;
    std::vector<std::optional<PasswordResetCodeResponse>> results;
    coord->RequestPasswordResetCode("kapitan@example.test", "127.0.0.1", server->Port(),
                                    [&](const std::optional<PasswordResetCodeResponse>& r) { results.push_back(r); });
    // Checked before any frame runs, so the request has to be marked as running inside the call
    // itself. CanStartAccountRequest turns false at the same moment, which is what stops a second
    // request from overlapping.
    EXPECT_TRUE(coord->IsAccountRequestRunning());
    EXPECT_FALSE(coord->CanStartAccountRequest());
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); })) << log.AllText();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].has_value());
    EXPECT_EQ(results[0]->ErrorCode, PasswordResetErrorCode::RateLimited);
    EXPECT_EQ(results[0]->RetryMinutes, 5);
    auto sent = server->ReceivedOf<Packets::PasswordResetCodeRequest>(PacketType::PasswordResetCodeRequest);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Email, "kapitan@example.test");
    // The short connection is closed again; the state never moved.
    EXPECT_FALSE(client->IsConnected());
    // The busy flag has to drop with the connection, otherwise the next account request would be
    // refused.
    EXPECT_FALSE(coord->IsAccountRequestRunning());
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(feedback.empty());
}

TEST_F(CoordinatorTest, AccountRequestIsRefusedAtOnceWhileALoginOrAnotherRequestRuns) {
    // With no login reply set, the server leaves the login unanswered, so it is still running when
    // the reset request comes in.
    loginReply.reset();
    StartLogin();
    int nones = 0;
    coord->RequestPasswordResetCode("a@example.test", "127.0.0.1", server->Port(),
                                    [&](const std::optional<PasswordResetCodeResponse>& r) { nones += !r ? 1 : 0; });
    // No frame has run since the call, so the refusal reaches the callback synchronously, as an
    // empty optional.
    EXPECT_EQ(nones, 1);
    coord->CancelLogin();

    // After CancelLogin this request is accepted and takes the single slot. Its own outcome is
    // ignored; it only has to be running when the confirm below is tried.
    coord->RequestPasswordResetCode("a@example.test", "127.0.0.1", server->Port(),
                                    [](const std::optional<PasswordResetCodeResponse>&) {});
    coord->ConfirmPasswordReset("a@example.test", "123456", "N3w-Pass", "127.0.0.1", server->Port(),
                                [&](const std::optional<PasswordResetConfirmResponse>& r) { nones += !r ? 1 : 0; });
    EXPECT_EQ(nones, 2);
    // 200 frames of 0.1 s are 20 s, longer than the 15 s reply limit, so a confirm that had been
    // queued instead of refused would have reached the server by now.
    Frames(200, 0.1);
    EXPECT_EQ(server->CountOf(PacketType::PasswordResetConfirmRequest), 0);
}

TEST_F(CoordinatorTest, RefusedConfirmIsAReplyAndASilentServerGivesNone) {
    PasswordResetConfirmResponse refused;
    refused.Success = false;
    refused.ErrorCode = PasswordResetErrorCode::InvalidCode;
    resetConfirmReply = refused;
    std::vector<std::optional<PasswordResetConfirmResponse>> results;
    auto collect = [&](const std::optional<PasswordResetConfirmResponse>& r) { results.push_back(r); };
    coord->ConfirmPasswordReset("a@example.test", "123456", "N3w-Pass", "127.0.0.1", server->Port(), collect);
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
    // A server that says no still gives a value, with Success false inside it; callers must look
    // at both levels to tell a refusal from silence.
    ASSERT_TRUE(results[0].has_value());
    EXPECT_FALSE(results[0]->Success);
    EXPECT_EQ(results[0]->ErrorCode, PasswordResetErrorCode::InvalidCode);
    auto sent = server->ReceivedOf<Packets::PasswordResetConfirmRequest>(PacketType::PasswordResetConfirmRequest);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Code, "123456");
    EXPECT_EQ(sent[0].NewPassword, "N3w-Pass");
    // The new password travels in the packet but must not appear anywhere in the log text.
    EXPECT_FALSE(log.AllText().find("N3w-Pass") != std::string::npos);

    // No reply within 15 s: none, and the connection is closed.
    resetConfirmReply.reset();
    coord->ConfirmPasswordReset("a@example.test", "654321", "N3w-Pass", "127.0.0.1", server->Port(), collect);
    // 149 frames of 0.1 s make 14.9 s, just under the limit. The return value is ignored because
    // the condition is meant to stay false here; the next line checks that only the first result
    // is present.
    RunUntil([&] { return results.size() == 2; }, 149, 0.1);
    EXPECT_EQ(results.size(), 1u);
    // Up to 20 further frames, 2 s, carry the wait past 15 s, and the second result has to arrive
    // in that window.
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }, 20, 0.1));
    EXPECT_FALSE(results[1].has_value());
    EXPECT_FALSE(client->IsConnected());
}

TEST_F(CoordinatorTest, AccountRequestUsesTheConnectionLeftOpenByATermsReplyAndClosesIt) {
    // A terms refusal ends the login attempt but leaves the connection open, which is the starting
    // point this test needs.
    loginReply = FailureReply(Packets::LoginErrorCode::TermsNotAccepted, "v2");
    StartLogin();
    ASSERT_TRUE(RunUntil([&] { return !termsRequired.empty(); }));
    ASSERT_TRUE(client->IsConnected());
    PasswordResetCodeResponse ok;
    resetCodeReply = ok;
    bool done = false;
    coord->RequestPasswordResetCode("kapitan@example.test", "127.0.0.1", server->Port(),
                                    [&](const std::optional<PasswordResetCodeResponse>& r) { done = r.has_value(); });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    // Still one connection in total, so the request reused the open one instead of dialling again.
    // The same request then closes it, although it did not open it.
    EXPECT_EQ(server->connections, 1);
    EXPECT_FALSE(client->IsConnected());
}

TEST_F(CoordinatorTest, UnreachableServerCompletesWithNoneAndCancelsTheAttempt) {
    net.SetFaults({.cutOff = true});
    // The shortened timeout keeps the wait small: the 40 frames of 0.1 s below give 4 s for a 2 s
    // limit.
    coord->connectionTimeoutSeconds = 2.0f;
    int calls = 0;
    // Starts as true so that the later check for false passes only if the callback really stored
    // an empty result.
    bool gotReply = true;
    coord->RequestPasswordResetCode("a@example.test", "127.0.0.1", server->Port(),
                                    [&](const std::optional<PasswordResetCodeResponse>& r) {
                                        ++calls;
                                        gotReply = r.has_value();
                                    });
    ASSERT_TRUE(RunUntil([&] { return calls == 1; }, 40, 0.1));
    EXPECT_FALSE(gotReply);
    // A null transport shows that the pending attempt itself was dropped, not merely that the
    // client is not connected.
    EXPECT_EQ(client->Transport(), nullptr);
    // Another 4 s of frames gives a late timeout or connection event the chance to complete the
    // request twice; the callback must run exactly once.
    Frames(40, 0.1);
    EXPECT_EQ(calls, 1);
}

// --- device tokens ------------------------------------------------------------------------------

TEST_F(CoordinatorTest, ForgetDeviceTokenReportsWhetherItWasSent) {
    std::vector<bool> reports;
    auto report = [&](bool sent) { reports.push_back(sent); };

    // Nothing for an empty token.
    coord->ForgetDeviceToken("", "127.0.0.1", server->Port(), report);
    // Comparing the whole vector checks two things at once: the report came synchronously, and it
    // came once.
    EXPECT_EQ(reports, (std::vector<bool>{false}));

    // Not connected: a short connection sends it over the ready channel, then closes after 0.5 s.
    coord->ForgetDeviceToken("tok-1", "127.0.0.1", server->Port(), report);
    ASSERT_TRUE(RunUntil([&] { return reports.size() == 2; }));
    EXPECT_TRUE(reports[1]);
    // The report fires when the token is sent, so one more frame is run before looking at what the
    // server received.
    Frame();
    auto forgets = server->ReceivedOf<Packets::DeviceTokenForgetRequest>(PacketType::DeviceTokenForgetRequest);
    ASSERT_EQ(forgets.size(), 1u);
    EXPECT_EQ(forgets[0].Token, "tok-1");
    // The forget request is the last packet received, and it must have gone over the sealed
    // channel, since the token is a credential.
    EXPECT_TRUE(server->received.back().sealed);
    EXPECT_TRUE(client->IsConnected());
    // The connection is still open right after sending and closes only after the 0.5 s delay,
    // which these 35 frames have to cover.
    Frames(35);
    EXPECT_FALSE(client->IsConnected());
    EXPECT_FALSE(log.AllText().find("tok-1") != std::string::npos);

    // While a login flow connects: nothing is sent.
    loginReply.reset();
    StartLogin();
    coord->ForgetDeviceToken("tok-2", "127.0.0.1", server->Port(), report);
    EXPECT_EQ(reports.back(), false);

    // Connected to this server with a ready channel: sent at once.
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::PlayerLoginRequest) == 1; }));
    coord->ForgetDeviceToken("tok-3", "127.0.0.1", server->Port(), report);
    // The login request has already arrived, so the channel is ready, and the token goes out
    // within the call even though the login is still unanswered.
    EXPECT_EQ(reports.back(), true);
    Frame();
    // Two requests are tok-1 and tok-3; tok-2 was reported as not sent and must not turn up later.
    EXPECT_EQ(server->CountOf(PacketType::DeviceTokenForgetRequest), 2);

    // Connected elsewhere while a login runs: never over that connection.
    coord->ForgetDeviceToken("tok-4", "10.9.9.9", 9050, report);
    EXPECT_EQ(reports.back(), false);
    Frame();
    EXPECT_EQ(server->CountOf(PacketType::DeviceTokenForgetRequest), 2);
}

TEST_F(CoordinatorTest, ForgetDeviceTokenOverAChannelThatNeverOpensSendsNothing) {
    // The server ignores the hello, so the connection exists but its channel does not become
    // ready. The token must then be given up instead of being sent unsealed.
    server->answerHello = false;
    // An optional separates "not called yet" from "called with false"; a plain bool would hide a
    // missing callback.
    std::optional<bool> sent;
    coord->ForgetDeviceToken("tok-1", "127.0.0.1", server->Port(), [&](bool s) { sent = s; });
    ASSERT_TRUE(RunUntil([&] { return sent.has_value(); }, 200, 0.1));
    EXPECT_FALSE(*sent);
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(server->CountOf(PacketType::DeviceTokenForgetRequest), 0);
}

// --- transport disconnect and logout -----------------------------------------------------------------

const std::vector<std::string> DisconnectResets = {"IslandBattleMatchClientState",
                                                   "IslandBattleMatchClientState::ClearPanel",
                                                   "IslandBattleMatchClientState::ClearLastResult",
                                                   "BountyRaidClientState",
                                                   "GrandBattleClientState",
                                                   "FactionIslandClientState",
                                                   "AuctionClientState",
                                                   "AccountClientState",
                                                   "BankClientState",
                                                   "CosmeticShopClientState",
                                                   "BuyNowClientState"};

TEST_F(CoordinatorTest, TransportDisconnectInIdleResetsTheStoresWithoutAStateEvent) {
    QELT::State::ResetTrace::Scope trace;
    coord->HandleTransportDisconnected();
    // The handler is called directly, with no session behind it, so the trace must equal the list
    // exactly, in order and with nothing extra.
    EXPECT_EQ(QELT::State::ResetTrace::Calls(), DisconnectResets);
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(feedback.empty());
}

TEST_F(CoordinatorTest, TransportLossInTheWorldResetsTheStoresAndReturnsToIdle) {
    StartLogin();
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    feedback.clear();
    {
        // Opened after the login, so that only resets caused by the lost connection are compared.
        QELT::State::ResetTrace::Scope trace;
        server->DisconnectWith({});
        ASSERT_TRUE(RunUntilState(State::LoginIdle));
        const auto& calls = QELT::State::ResetTrace::Calls();
        // The coordinator's list follows the network client's own session reset.
        ASSERT_GE(calls.size(), DisconnectResets.size());
        // Takes the last 11 entries, the length of the expected list: with 14 recorded calls the
        // copy starts at index 3. The size assertion above must come first, or the start would lie
        // before begin().
        const std::vector<std::string> tail(calls.end() - static_cast<std::ptrdiff_t>(DisconnectResets.size()),
                                            calls.end());
        EXPECT_EQ(tail, DisconnectResets);
    }
    EXPECT_TRUE(feedback.empty());
    EXPECT_FALSE(ClientSessionCoordinator::IsInWorld());
    // The state changes before the scene has necessarily switched, so a few frames are run before
    // the scene name is read.
    Frames(3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LoginScene");
}

TEST_F(CoordinatorTest, CompletedLogoutEndsTheSessionForTheNextAccount) {
    StartLogin();
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    // The logout screen disconnects when the server finishes the logout.
    client->OnLogoutComplete.Subscribe([this] { client->Disconnect(); });
    {
        QELT::State::ResetTrace::Scope trace;
        server->SendSealed(PacketType::LogoutComplete, {});
        // The client disconnects here through the subscriber above, which stands in for the logout
        // screen.
        ASSERT_TRUE(RunUntil([&] { return !client->IsConnected(); }));
        const auto& calls = QELT::State::ResetTrace::Calls();
        ASSERT_GE(calls.size(), DisconnectResets.size());
        // On logout the coordinator's list comes first, unlike after a transport loss, where it
        // comes last. This form of std::equal reads as many elements from calls as the list holds,
        // hence the size assertion before it.
        EXPECT_TRUE(std::equal(DisconnectResets.begin(), DisconnectResets.end(), calls.begin()));
    }
    EXPECT_EQ(coord->State(), State::LoginIdle);
    EXPECT_FALSE(ClientSessionCoordinator::IsInWorld());

    // A second account in the same process starts from the beginning.
    engine::SceneManager::LoadScene("LoginScene");
    Frame();
    // Drops the first account's history, so that front() below is the first state of the second
    // login.
    states.clear();
    // A different id from the first login shows that the own ship is bound to the new account and
    // not to leftovers of the old one.
    loginReply->PlayerId = 77;
    coord->StartLogin("second@example.test", "Other-Pass", "127.0.0.1", server->Port(), false);
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    EXPECT_EQ(states.front(), State::Connecting);
    EXPECT_EQ(coord->SessionEmail(), "second@example.test");
    auto* own = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>()->LocalPlayer();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->networkPlayerId, 77);
}

TEST_F(CoordinatorTest, SessionEndKeepsTheLastKnownProfileOnTheRememberedAccount) {
    // A device token together with remember=true is what puts this account into the remembered
    // list that is checked at the end.
    loginReply->DeviceToken = "tok-profile";
    StartLogin(/*remember=*/true);
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    Packets::PlayerShipDataResponse later = DefaultShipData();
    later.Level = 9;
    later.DesignId = 4;
    later.PlayerName = "Kapitan II";
    // The newer profile goes straight into the cache, without a packet, as if it had changed
    // during play. Ending the session must leave these values, not those from login, in the store.
    QELT::State::LocalPlayerCache::Apply(later);
    server->DisconnectWith({});
    ASSERT_TRUE(RunUntilState(State::LoginIdle));
    const auto all = Net::RememberedAccountsStore::All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Nickname, "Kapitan II");
    EXPECT_EQ(all[0].Level, 9);
    EXPECT_EQ(all[0].DesignId, 4);
    // The cache is static and outlives the fixture, so it is emptied to keep this profile out of
    // later tests.
    QELT::State::LocalPlayerCache::Reset();
}

// --- first-battle replay -------------------------------------------------------------------------------

class ReplayTest : public CoordinatorTest {
public:
    // Read through the lambda on each query, so a test can flip it in the middle of a session.
    bool tutorialPending = true;
    // The map and the tutorial source must be set before StartLogin, because the ship data is used
    // on the way into the world. If the fatal assertion fails here, the test body is not run.
    void SetUp() override {
        CoordinatorTest::SetUp();
        shipData->MapId = 1;  // the player logs in on a haven
        ClientSessionCoordinator::TutorialPendingSource = [this] { return tutorialPending; };
        StartLogin();
        ASSERT_TRUE(RunUntilState(State::GameplayReady));
    }
    QELT::World::NetworkShipController* OwnShip() const {
        return engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>()->LocalPlayer();
    }
    // Map and position differ from the login on map 1, so a test can tell fresh data from the old.
    static Packets::PlayerShipDataResponse AfterReplay() {
        Packets::PlayerShipDataResponse d = DefaultShipData();
        d.MapId = 12;
        d.InitialX = -5.0f;
        d.InitialY = 60.0f;
        d.CurrentHP = 1000;
        return d;
    }
};

TEST_F(ReplayTest, ReplayReturnsToTheWorldWithTheFreshShipData) {
    ASSERT_TRUE(coord->CanStartPrologueReplay());
    // Cleared so that the empty list at the end proves the whole replay raised no state event.
    states.clear();
    coord->StartPrologueReplay();
    ASSERT_TRUE(coord->IsPrologueReplayRunning());
    auto* session = QELT::Prologue::PrologueSession::Current();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->IsReplay());
    EXPECT_FALSE(coord->CanStartPrologueReplay());  // one at a time
    Frames(30);
    EXPECT_EQ(coord->State(), State::GameplayReady);
    EXPECT_TRUE(ClientSessionCoordinator::IsInWorld());

    // Ending the session does not end the replay: the coordinator first asks the server for a
    // resync and then waits for new ship data.
    session->Teardown(false);
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::AoiResyncRequest) == 1; }));
    auto resync = server->ReceivedOf<Packets::AoiResyncRequest>(PacketType::AoiResyncRequest);
    EXPECT_TRUE(resync[0].EntityIds.empty());
    // The ship data kept from login has to be cleared, or the wait would be satisfied at once by
    // the old map and position.
    EXPECT_FALSE(client->Signals().ShipData.has_value());
    EXPECT_EQ(QELT::UI::LoadingScreenController::Instance()->ShownStage(),
              static_cast<int>(QELT::UI::LoadingStage::ShipData));
    // Ten frames with no data delivered: the replay must keep waiting and not finish by itself.
    Frames(10);
    EXPECT_TRUE(coord->IsPrologueReplayRunning());

    DeliverShipData(AfterReplay());
    ASSERT_TRUE(RunUntil([&] { return !coord->IsPrologueReplayRunning(); }));
    EXPECT_EQ(coord->SceneContext()->MapTileLoader()->GetCurrentMapId(), 12);
    auto* own = OwnShip();
    ASSERT_NE(own, nullptr);
    // The packet's two coordinates land on the ground plane: InitialX -5 becomes x, InitialY 60
    // becomes z, and the height stays 0.
    EXPECT_EQ(own->GetObject().Position(), (engine::Vector3{-5.0f, 0.0f, 60.0f}));
    EXPECT_TRUE(own->IsReadyToPlay());
    // Exactly one ship controller, so the ship from before the replay is not left standing beside
    // the new one.
    EXPECT_EQ(engine::FindObjectsOfType<QELT::World::NetworkShipController>().size(), 1u);
    EXPECT_EQ(server->CountOf(PacketType::PlayerReady), 1);  // no second ready
    EXPECT_TRUE(states.empty());                             // stayed GameplayReady
}

TEST_F(ReplayTest, LostConnectionEndsTheReplayAtOnce) {
    coord->StartPrologueReplay();
    ASSERT_TRUE(QELT::Prologue::PrologueSession::IsActive());
    // The prologue is still active and the test does not tear it down, so the lost connection
    // alone has to end both the session and the replay.
    server->DisconnectWith({});
    ASSERT_TRUE(RunUntil([&] { return !coord->IsPrologueReplayRunning(); }));
    EXPECT_FALSE(QELT::Prologue::PrologueSession::IsActive());
    EXPECT_EQ(coord->State(), State::LoginIdle);
}

TEST_F(ReplayTest, NoShipDataAfterTheReplayReturnsToLogin) {
    coord->StartPrologueReplay();
    QELT::Prologue::PrologueSession::Current()->Teardown(false);
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::AoiResyncRequest) == 1; }));
    // No ship data is delivered in this test, so the wait must run out by itself; 200 frames of
    // 0.1 s allow it up to 20 s.
    ASSERT_TRUE(RunUntil([&] { return coord->State() == State::LoginIdle; }, 200, 0.1));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[ClientSessionCoordinator] Brak PlayerShipDataResponse po powtórce Chrztu bojowego — "
                             "powrót do logowania."));
    // The player's message is separate from the log line: it is left pending on the client, so
    // that it is still there once the login scene is back.
    ASSERT_TRUE(client->PendingErrorMessage().has_value());
    EXPECT_EQ(*client->PendingErrorMessage(), "No ship data");
    EXPECT_FALSE(client->IsConnected());
    Frame();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LoginScene");
}

TEST_F(ReplayTest, NotOfferedOnUnsafeMapsDeadShipsOrWithoutAPendingTutorial) {
    auto* loader = coord->SceneContext()->MapTileLoader();
    // Baseline: everything allows a replay here. Each condition is broken alone and restored
    // before the next, up to the ship's death, so each refusal has one cause.
    EXPECT_TRUE(coord->CanStartPrologueReplay());
    tutorialPending = false;
    EXPECT_FALSE(coord->CanStartPrologueReplay());
    tutorialPending = true;
    // Not safe: port fighting on the haven, or a map that is not a haven.
    Packets::PortPvpState portPvp;
    portPvp.MapIds = {1};
    // The end lies 60 s ahead of server time, so the port fighting counts as still going on during
    // the check.
    portPvp.EndsAtMs = QELT::Network::NetworkTime::ServerNowMs() + 60000;
    QELT::State::PortPvpClientState::HandleState(portPvp);
    EXPECT_FALSE(coord->CanStartPrologueReplay());
    QELT::State::PortPvpClientState::Reset();
    EXPECT_TRUE(coord->CanStartPrologueReplay());
    loader->LoadMapTile(9);
    EXPECT_FALSE(coord->CanStartPrologueReplay());
    loader->LoadMapTile(1);
    // Dead own ship.
    auto* own = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>()->LocalPlayer();
    own->OnLocalPlayerKilled();
    EXPECT_FALSE(coord->CanStartPrologueReplay());
    // Outside the world.
    coord->CancelLogin();
    EXPECT_FALSE(coord->CanStartPrologueReplay());
    // Starting has its own guard: called when a replay is not allowed, it does nothing, so callers
    // are not relied on to ask first.
    coord->StartPrologueReplay();
    EXPECT_FALSE(coord->IsPrologueReplayRunning());
}

}  // namespace
}  // namespace coordtest
