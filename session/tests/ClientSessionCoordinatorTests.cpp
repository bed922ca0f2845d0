// ClientSessionCoordinator: the login flow driven frame by frame on the fake
// clock against a scripted server over the in-memory transport.
#include <cmath>
#include <ostream>

#include "hud/DeathScreenController.h"
#include "maps/MapTileLoader.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "session/tests/CoordinatorTestSupport.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace coordtest {
namespace {

using Packets::LoginErrorCode;

// The tests vary only the position; length and ETA are fixed fillers that no assertion here reads.
// What counts is that a status arrives, because each one restarts the reply window.
Packets::LoginQueueStatus QueueStatus(std::uint16_t position) {
    Packets::LoginQueueStatus s;
    s.Position = position;
    s.QueueLength = 10;
    s.EtaSeconds = 30;
    return s;
}

// Looks the manager up afresh on each call. Most callers dereference the result unchecked, so call
// it only once the flow has bound the gameplay scene.
QELT::World::NetworkEntityManager* EntityManager() {
    return engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
}

// --- the whole way into the world -----------------------------------------------------------

TEST_F(CoordinatorTest, LoginRunsEveryStateInOrderIntoTheWorld) {
    // Samples IsInWorld from inside the state event, one value per change. This pins the order
    // within the coordinator: the flag must already be true when handlers of GameplayReady run,
    // and still false for handlers of SpawningLocalPlayer.
    std::vector<bool> inWorld;
    coord->OnStateChanged.Subscribe([&](State) { inWorld.push_back(ClientSessionCoordinator::IsInWorld()); });
    StartLogin(/*remember=*/true);
    // ASSERT rather than EXPECT, since everything below reads objects that exist only after a
    // finished login; the captured log is printed to show where the flow stopped.
    ASSERT_TRUE(RunUntilState(State::GameplayReady)) << log.AllText();

    const std::vector<State> expected = {State::Connecting,           State::Authenticating,
                                         State::Authenticated,        State::LoadingGameplayScene,
                                         State::BindingGameplayScene, State::RequestingInitialState,
                                         State::SpawningLocalPlayer,  State::GameplayReady};
    // An exact comparison, so a skipped, repeated or additional state fails too. LoginIdle is
    // absent because the flow starts from it and only changes are recorded.
    EXPECT_EQ(states, expected);
    EXPECT_EQ(inWorld, (std::vector<bool>{false, false, false, false, false, false, false, true}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[ClientSessionCoordinator] State -> SpawningLocalPlayer"));
    // Connecting counted from 0, then the channel opened.
    ASSERT_GE(feedback.size(), 2u);
    // Each feedback entry pairs the text with an error flag. Progress texts such as these carry
    // false; texts that end a login, such as "Cannot connect", carry true.
    EXPECT_EQ(feedback.front(), std::make_pair(std::string("Connecting 0"), false));
    EXPECT_EQ(feedback.back(), std::make_pair(std::string("Logging in"), false));
    EXPECT_TRUE(ClientSessionCoordinator::IsInWorld());
    EXPECT_FALSE(coord->IsLoginFlowRunning());

    // The login went out once, sealed, with what was given; the ready followed.
    auto logins = server->ReceivedOf<Packets::PlayerLoginRequest>(PacketType::PlayerLoginRequest);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].Email, "kapitan@example.test");
    EXPECT_EQ(logins[0].Password, "Secr3t-Pass");
    EXPECT_TRUE(logins[0].RememberMe);
    // A first login names no terms version. The field is filled when AcceptTermsAndRetry repeats
    // the login after the server has asked for acceptance.
    EXPECT_EQ(logins[0].AcceptTermsVersion, "");
    // Exactly one ready: a second would mean that the last steps of the flow ran twice.
    EXPECT_EQ(server->CountOf(PacketType::PlayerReady), 1);

    // In the gameplay scene: bound, map loaded, own ship spawned at the server's position and ready.
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainScene");
    EXPECT_TRUE(client->HandlerContext().IsGameplaySceneBound);
    EXPECT_EQ(client->HandlerContext().OwnPlayerId(), PlayerId);
    ASSERT_NE(coord->SceneContext(), nullptr);
    EXPECT_EQ(coord->SceneContext()->MapTileLoader()->GetCurrentMapId(), 6);
    auto* own = EntityManager()->LocalPlayer();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetObject().Name(), "LocalPlayer_42");
    EXPECT_EQ(own->GetObject().Position(), (engine::Vector3{120.0f, 0.0f, -40.0f}));
    EXPECT_TRUE(own->IsReadyToPlay());
    EXPECT_EQ(own->GetMaxHP(), 1000);

    // The session and the remembered server.
    EXPECT_EQ(coord->SessionEmail(), "kapitan@example.test");
    EXPECT_EQ(coord->SessionServer(), "127.0.0.1");
    EXPECT_EQ(Net::RememberedAccountsStore::LastServer(), "127.0.0.1");
    // The overlay showed the stages and fades out.
    auto* overlay = QELT::UI::LoadingScreenController::Instance();
    ASSERT_NE(overlay, nullptr);
    // The fade may still be running or may already be over in the frame where GameplayReady is
    // seen, so both are accepted.
    EXPECT_TRUE(overlay->IsFinishing() || !overlay->IsVisible());
    // The password given to StartLogin must not turn up in any log line, whatever its level. The
    // device token test makes the same check for the token.
    EXPECT_FALSE(log.AllText().find("Secr3t-Pass") != std::string::npos);
}

// Measures the time between seeing SpawningLocalPlayer and seeing GameplayReady on the unscaled
// clock, so the pause is checked by duration and not by a count of frames.
TEST_F(CoordinatorTest, WorldStageLastsTheAreaOfInterestPause) {
    StartLogin();
    ASSERT_TRUE(RunUntilState(State::SpawningLocalPlayer));
    const double start = engine::Time::UnscaledTimeAsDouble();
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    const double waited = engine::Time::UnscaledTimeAsDouble() - start;
    // Two frames of spawn, then 0.5 s on the World stage.
    EXPECT_GE(waited, 0.5);
    // The four frames of slack cover the two spawn frames and two more for the frame steps at
    // which the states are noticed. A longer pause fails as surely as a shorter one.
    EXPECT_LT(waited, 0.5 + 4 * Dt);
}

TEST_F(CoordinatorTest, SuccessfulLoginRemembersTheIssuedDeviceToken) {
    // Set before StartLogin, because the scripted server answers from loginReply while the flow
    // runs. This is the only field of the reply that the test changes.
    loginReply->DeviceToken = "tok-ABC-123";
    StartLogin(/*remember=*/true);
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    // An account is looked up by e-mail and server together, so the same address on another server
    // would be a different entry.
    EXPECT_TRUE(Net::RememberedAccountsStore::IsRemembered("kapitan@example.test", "127.0.0.1"));
    auto all = Net::RememberedAccountsStore::All();
    // Guards the all[0] reads below, and shows that one login leaves one entry.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Token, "tok-ABC-123");
    EXPECT_EQ(all[0].Nickname, "Kapitan");
    EXPECT_EQ(all[0].Level, 7);
    EXPECT_EQ(all[0].DesignId, 3);
    // Remembered here means the running session as well as the stored entry; the coordinator
    // reports it separately from the store.
    EXPECT_TRUE(coord->IsSessionRemembered());
    EXPECT_FALSE(log.AllText().find("tok-ABC-123") != std::string::npos);
}

// Entities can be announced while the gameplay scene is still loading. The handler context then
// holds them until the scene is bound, and the binding hands them over. The test follows both
// halves and then the direct path used afterwards.
TEST_F(CoordinatorTest, EntriesThatArriveBeforeTheBindingSpawnWhenItHappens) {
    // Three entries for two ships: 7 with 300 HP, -12 with 800, then 7 again with 250. The wait
    // list must end at size 2, and ship 7 must end with 250 HP. The negative id checks that ids
    // below zero are kept like the others.
    for (auto [id, hp] : {std::pair{7, 300}, std::pair{-12, 800}, std::pair{7, 250}}) {
        Packets::EntityEnterAOI e;
        e.EntityId = id;
        e.Position = {10.0f, 20.0f};
        e.CurrentHp = hp;
        e.MaxHp = 1000;
        e.DesignId = 1;
        aoiOnLogin.push_back(e);
    }
    StartLogin();
    ASSERT_TRUE(RunUntilState(State::LoadingGameplayScene));
    // Not bound yet: the entries wait, one per ship (the later entry of 7 replaced the first).
    ASSERT_TRUE(RunUntil([&] { return client->HandlerContext().PendingEntityEnterAOI().size() == 2; }, 10));
    // From here the list must be empty and the ships must exist: binding and handing over are
    // checked as one step, with no frame between them.
    ASSERT_TRUE(RunUntil([&] { return client->HandlerContext().IsGameplaySceneBound; }));
    EXPECT_TRUE(client->HandlerContext().PendingEntityEnterAOI().empty());
    auto* entities = EntityManager();
    ASSERT_NE(entities->GetEntity(7), nullptr);
    ASSERT_NE(entities->GetEntity(-12), nullptr);
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    // Looked up again after the flow has moved on to GameplayReady, because the next line
    // dereferences the result.
    ASSERT_NE(entities->GetEntity(7), nullptr);
    EXPECT_EQ(entities->GetEntity(7)->GetCurrentHP(), 250);  // the later entry, taken on the ship's first frame
    // Once bound, an entry goes straight to the entity manager.
    Packets::EntityEnterAOI late;
    late.EntityId = 99;
    late.MaxHp = late.CurrentHp = 100;
    late.DesignId = 1;
    server->SendRecord(PacketType::EntityEnterAOI, late);
    // Ten frames are allowed for the record to cross the in-memory transport. The empty list
    // checked afterwards shows that the entry was not parked on its way.
    ASSERT_TRUE(RunUntil([&] { return entities->GetEntity(99) != nullptr; }, 10));
    EXPECT_TRUE(client->HandlerContext().PendingEntityEnterAOI().empty());
}

// --- connecting ---------------------------------------------------------------------------------

// A port the transport cannot use ends the login in its first frame with the
// network client's reason, not after the connect time.
TEST_F(CoordinatorTest, APortOutsideTheUdpRangeFailsTheLoginAtOnce) {
    // The sum is 74586. Cut to 16 bits it would become 9050, a usable port, so this value also
    // catches a narrowing cast that would quietly connect elsewhere instead of failing.
    coord->StartLogin("kapitan@example.test", "pw", "127.0.0.1", 65536 + 9050, false);
    // Checked with no frame run since StartLogin: the flow's first step happens inside the call,
    // so the refusal and its feedback are already there when it returns.
    EXPECT_EQ(coord->State(), State::LoginIdle);
    ASSERT_FALSE(feedback.empty());
    EXPECT_TRUE(feedback.back().second);
    EXPECT_EQ(feedback.back().first, "login_bad_port");
    EXPECT_FALSE(coord->IsLoginFlowRunning());
    // Two seconds of frames, enough for a connection attempt to reach the server if one had been
    // started despite the error.
    Frames(20, 0.1);
    EXPECT_EQ(server->connections, 0);
}

TEST_F(CoordinatorTest, ConnectFeedbackCountsWholeSecondsThenTheAttemptIsCancelled) {
    coord->connectionTimeoutSeconds = 4.0f;  // below the transport's own connect deadline
    // With the network cut off the attempt gets no answer at all, so it is the coordinator's own
    // time limit that ends it.
    net.SetFaults({.cutOff = true});
    StartLogin();
    EXPECT_EQ(coord->State(), State::Connecting);
    // 35 frames of 0.1 s make 3.5 s: past the whole seconds 1, 2 and 3 but short of the 4 s limit.
    // The list below therefore has four texts, which also shows that a text is raised once per
    // second and not once per frame.
    for (int i = 0; i < 35; ++i) Frame(0.1);
    EXPECT_EQ(FeedbackTexts(),
              (std::vector<std::string>{"Connecting 0", "Connecting 1", "Connecting 2", "Connecting 3"}));
    // Up to 2 s more, which takes the total to 5.5 s at most and so past the 4 s limit. A miss
    // shows up in the state check that follows.
    RunUntil([&] { return coord->State() == State::LoginIdle; }, 20, 0.1);
    EXPECT_EQ(coord->State(), State::LoginIdle);
    EXPECT_EQ(feedback.back(), std::make_pair(std::string("Cannot connect"), true));
    // The abandoned attempt does not connect later.
    EXPECT_EQ(client->Transport(), nullptr);
    // The network works again for 6 s. An attempt that had only been forgotten, not cancelled,
    // could now succeed and open a connection that no flow is waiting for.
    net.SetFaults({});
    Frames(60, 0.1);
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(server->connections, 0);
}

TEST_F(CoordinatorTest, StartWhileRunningRestartsSilentlyAndSkipsConnectWhenConnected) {
    // Without a scripted reply the server stays silent, which holds the first login in
    // Authenticating while the second one is started.
    loginReply.reset();
    StartLogin();
    ASSERT_TRUE(RunUntilState(State::Authenticating));
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::PlayerLoginRequest) == 1; }));
    // Both recordings are emptied so that the checks below see only what the restart itself
    // raises.
    states.clear();
    feedback.clear();
    coord->StartDeviceLogin("kapitan@example.test", "device-tok", "127.0.0.1", server->Port());
    // Already connected to this server: no Connecting, no count, straight to logging in.
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(FeedbackTexts(), (std::vector<std::string>{"Logging in"}));
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::DeviceLoginRequest) == 1; }));
    // Still one connection after both requests have arrived, so the device login travelled over
    // the channel opened for the first one.
    EXPECT_EQ(server->connections, 1);
    auto device = server->ReceivedOf<Packets::DeviceLoginRequest>(PacketType::DeviceLoginRequest);
    EXPECT_EQ(device[0].Token, "device-tok");
}

// A device login without a token would go out as an e-mail login with an empty password.
TEST_F(CoordinatorTest, ADeviceLoginWithoutATokenIsNotStarted) {
    // The three seconds of frames that follow would suffice for a connection and a request.
    // Nothing may happen in them: no state change, no connection and neither kind of login
    // request.
    coord->StartDeviceLogin("kapitan@example.test", "", "127.0.0.1", server->Port());
    Frames(30, 0.1);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(server->connections, 0);
    EXPECT_EQ(server->CountOf(PacketType::PlayerLoginRequest), 0);
    EXPECT_EQ(server->CountOf(PacketType::DeviceLoginRequest), 0);
}

TEST_F(CoordinatorTest, OpenConnectionToAnotherServerIsClosedBeforeTheLogin) {
    // The second server uses the same key id and seed as the first, so the client accepts either
    // identity. Only the port tells them apart, and the coordinator has to notice that difference
    // by itself.
    auto other = std::make_shared<ScriptedServer>(server->keyId);
    other->responder.emplace(server->keyId, std::span<const std::uint8_t, 32>(server->seed));
    other->manager = net.CreateServer(other, {});
    ASSERT_TRUE(other->manager->Start("127.0.0.1", 9060));
    loginReply.reset();
    coord->StartLogin("a@example.test", "pw-one", "127.0.0.1", 9060, false);
    ASSERT_TRUE(RunUntil([&] {
        // This server was created by the test, so the test polls it inside the condition;
        // otherwise it would handle none of its traffic.
        other->manager->Poll();
        return other->CountOf(PacketType::PlayerLoginRequest) == 1;
    }));
    // A login for the first server must not travel over the connection to the other one.
    loginReply = SuccessReply();
    // Started while the login to port 9060 is still waiting for its reply. The coordinator has to
    // drop that flow and its connection, then connect anew to the fixture's server.
    StartLogin();
    ASSERT_TRUE(RunUntil([&] {
        other->manager->Poll();
        return coord->State() == State::GameplayReady;
    })) << log.AllText();
    // One request on each side: the second login did not reach the old server, and the first was
    // not repeated on the new one.
    EXPECT_EQ(other->CountOf(PacketType::PlayerLoginRequest), 1);
    EXPECT_EQ(server->CountOf(PacketType::PlayerLoginRequest), 1);
    // Stopped and released by hand. The server was passed to the manager that it owns, so dropping
    // the manager ends any hold the two have on each other.
    other->manager->Stop();
    other->manager.reset();
}

// --- the reply window ---------------------------------------------------------------------------

TEST_F(CoordinatorTest, QueueStatusesRestartTheUnscaledReplyWindow) {
    // At a quarter of normal speed a 15 s window counted in scaled time would last 60 s, so the
    // timing at the end of the test would fail clearly.
    engine::Time::SetTimeScale(0.25f);  // the reply window ignores it
    loginReply.reset();
    StartLogin();
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::PlayerLoginRequest) == 1; }));
    states.clear();
    // Statuses every 10 s of real time keep the login waiting well past 15 s.
    for (int round = 0; round < 3; ++round) {
        // Each round is 10 s, below the 15 s window, and three rounds make over 30 s in total. The
        // login survives only if each status starts the window anew.
        Frames(100, 0.1);
        server->SendRecord(PacketType::LoginQueueStatus, QueueStatus(static_cast<std::uint16_t>(5 - round)));
        Frame(0.1);
        ASSERT_EQ(coord->State(), State::Queued) << "round " << round;
    }
    // A second status while queued raises no state event.
    EXPECT_EQ(states, (std::vector<State>{State::Queued}));
    // 15 s of silence end it: not at 14.8 s, by 15.1 s.
    Frames(148, 0.1);
    EXPECT_EQ(coord->State(), State::Queued);
    Frames(3, 0.1);
    EXPECT_EQ(coord->State(), State::LoginIdle);
    EXPECT_EQ(feedback.back(), std::make_pair(std::string("No response"), true));
    // Running out of time also closes the connection, so a reply that comes late cannot reach a
    // flow that has ended.
    EXPECT_FALSE(client->IsConnected());
}

TEST_F(CoordinatorTest, ReplyWhileQueuedPassesThroughAuthenticating) {
    // The scripted reply is off so that the test can send the queue status and the refusal itself,
    // in that order and with the Queued state seen in between.
    loginReply.reset();
    StartLogin();
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::PlayerLoginRequest) == 1; }));
    server->SendRecord(PacketType::LoginQueueStatus, QueueStatus(1));
    ASSERT_TRUE(RunUntilState(State::Queued));
    server->SendRecord(PacketType::LoginResponse, FailureReply(LoginErrorCode::InvalidCredentials));
    ASSERT_TRUE(RunUntilState(State::LoginIdle));
    // Taking three from the end is within range: Connecting, Authenticating and Queued have all
    // been recorded before the refusal is sent.
    const std::vector<State> tail(states.end() - 3, states.end());
    EXPECT_EQ(tail, (std::vector<State>{State::Queued, State::Authenticating, State::LoginIdle}));
    ASSERT_EQ(loginFailures.size(), 1u);
    EXPECT_EQ(loginFailures[0].ErrorCode, LoginErrorCode::InvalidCredentials);
}

// Each wait of the flow on its own time base, with a time scale of one half:
// scaled waits take twice as long in real time, the reply window does not.
struct TimeoutCase {
    const char* name;
    // Runs before StartLogin and breaks the one thing the row needs. A plain function pointer
    // takes only lambdas without captures, so the fixture comes in as an argument.
    void (*setup)(CoordinatorTest&);
    State waitState;           // the state in which the wait runs
    double realSeconds;        // when it ends, in unscaled seconds after that state began
    // In the rows below exactly one of the two texts is set. Waits up to the login reply fail with
    // feedback on the login screen; later ones leave a pending message, which is there once the
    // login scene is back.
    const char* feedbackText;  // the error feedback raised (nullptr: none)
    const char* pendingText;   // the pending error for the login screen (nullptr: none)
};
// Printed by name, so that test listings stay the same from run to run.
void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }

// Adds the row parameter to the shared fixture, which TEST_F uses without one.
class CoordinatorTimeoutTest : public CoordinatorTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(CoordinatorTimeoutTest, EndsOnItsOwnTimeBase) {
    const TimeoutCase& c = GetParam();
    c.setup(*this);
    // Set before the login starts, so the whole flow runs at half speed and not just the wait
    // under test.
    engine::Time::SetTimeScale(0.5f);
    StartLogin();
    ASSERT_TRUE(RunUntilState(c.waitState)) << c.name;
    // Counting starts when the state is seen. In the "reply" row this includes the few frames of
    // channel setup before the request goes out, which the 0.3 s tolerance absorbs.
    const double start = engine::Time::UnscaledTimeAsDouble();
    // Not before its time.
    RunUntil([&] { return coord->State() == State::LoginIdle; }, static_cast<int>((c.realSeconds - 0.3) / 0.05), 0.05);
    ASSERT_NE(coord->State(), State::LoginIdle) << c.name << "\n" << log.AllText();
    // By its time.
    ASSERT_TRUE(RunUntil([&] { return coord->State() == State::LoginIdle; }, 20, 0.05)) << c.name;
    const double ended = engine::Time::UnscaledTimeAsDouble() - start;
    EXPECT_NEAR(ended, c.realSeconds, 0.3) << c.name;
    if (c.feedbackText) {
        EXPECT_EQ(feedback.back(), std::make_pair(std::string(c.feedbackText), true)) << c.name;
    }
    if (c.pendingText) {
        ASSERT_TRUE(client->PendingErrorMessage().has_value()) << c.name;
        EXPECT_EQ(*client->PendingErrorMessage(), c.pendingText) << c.name;
    }
    EXPECT_FALSE(client->IsConnected()) << c.name;
    EXPECT_FALSE(coord->IsLoginFlowRunning());
    // The return to the login scene needs one more frame before the active scene name shows it.
    Frame();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LoginScene") << c.name;
}

// Each row's name becomes part of a test name through RowName. Googletest refuses duplicate names
// within a suite, so a new row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Waits, CoordinatorTimeoutTest,
                         ::testing::Values(
                             // The secure channel: 10 s of scaled time.
                             TimeoutCase{"channel", [](CoordinatorTest& t) { t.server->answerHello = false; },
                                         State::Authenticating, 20.0, "Cannot connect", nullptr},
                             // The reply window: 15 s of unscaled time.
                             TimeoutCase{"reply", [](CoordinatorTest& t) { t.loginReply.reset(); },
                                         State::Authenticating, 15.0, "No response", nullptr},
                             // The own ship data: 15 s of scaled time, then back to the login scene.
                             TimeoutCase{"ship data", [](CoordinatorTest& t) { t.shipData.reset(); },
                                         State::RequestingInitialState, 30.0, nullptr, "No ship data"},
                             // The scene context: 10 s of scaled time in a gameplay scene without one.
                             TimeoutCase{"context",
                                         [](CoordinatorTest&) {
                                             // Registers an empty scene under the name the flow
                                             // loads. Loading succeeds, but no context ever
                                             // appears, so the binding step waits until its limit.
                                             engine::SceneManager::RegisterScene("MainScene", [](engine::Scene&) {});
                                         },
                                         State::BindingGameplayScene, 20.0, nullptr, "Scene misconfigured"},
                             // A context whose scene lacks the map tile loader is not usable either.
                             TimeoutCase{"context without map loader",
                                         [](CoordinatorTest&) {
                                             engine::SceneManager::RegisterScene("MainScene", [](engine::Scene&) {
                                                 // The context is present here, so finding one is not
                                                 // enough to end the wait. The flow keeps waiting for
                                                 // a usable one and gives up after the same 10 s of
                                                 // scaled time as with no context.
                                                 engine::Object* root = engine::Object::Create("Gameplay");
                                                 root->AddComponent<QELT::World::NetworkEntityManager>();
                                                 root->AddComponent<QELT::World::HitEventHandler>();
                                                 root->AddComponent<QELT::World::AoeZoneManager>();
                                                 root->AddComponent<QELT::Hud::DeathScreenController>();
                                                 root->AddComponent<Net::GameplaySceneContext>();
                                             });
                                         },
                                         State::BindingGameplayScene, 20.0, nullptr, "Scene misconfigured"}),
                         RowName<TimeoutCase>);

// --- refusals ----------------------------------------------------------------------------------

TEST_F(CoordinatorTest, RefusedLoginRaisesLoginFailedAndReturnsToIdle) {
    loginReply = FailureReply(LoginErrorCode::RateLimited);
    StartLogin();
    ASSERT_TRUE(RunUntilState(State::LoginIdle));
    ASSERT_EQ(loginFailures.size(), 1u);
    EXPECT_EQ(loginFailures[0].ErrorCode, LoginErrorCode::RateLimited);
    // The terms event belongs to TermsNotAccepted; other refusals arrive through loginFailures
    // alone.
    EXPECT_TRUE(termsRequired.empty());
    EXPECT_FALSE(coord->IsLoginFlowRunning());
    // The client closes the connection itself after a refused login.
    EXPECT_TRUE(RunUntil([&] { return !client->IsConnected(); }, 120));
}

TEST_F(CoordinatorTest, RejectedDeviceTokenForgetsOnlyThatAccount) {
    // Two entries with the same e-mail on different servers. Forgetting by e-mail alone would
    // remove both.
    Net::RememberedAccountsStore::Remember("kapitan@example.test", "old-token", "127.0.0.1");
    Net::RememberedAccountsStore::Remember("kapitan@example.test", "other-token", "10.0.0.9");
    // After a password login the same code removes nothing.
    loginReply = FailureReply(LoginErrorCode::DeviceTokenRejected);
    // A password login sends no stored token, so a refusal with this code says nothing about the
    // stored ones and both entries stay.
    StartLogin();
    ASSERT_TRUE(RunUntilState(State::LoginIdle));
    EXPECT_EQ(Net::RememberedAccountsStore::All().size(), 2u);
    // Waits for the refused connection to close, so that the device login below gets a connection
    // of its own.
    ASSERT_TRUE(RunUntil([&] { return !client->IsConnected(); }, 120));

    coord->StartDeviceLogin("kapitan@example.test", "old-token", "127.0.0.1", server->Port());
    // Two, because the refusal of the password login above is still in the list.
    ASSERT_TRUE(RunUntil([&] { return loginFailures.size() == 2; }));
    EXPECT_FALSE(Net::RememberedAccountsStore::IsRemembered("kapitan@example.test", "127.0.0.1"));
    EXPECT_TRUE(Net::RememberedAccountsStore::IsRemembered("kapitan@example.test", "10.0.0.9"));
    EXPECT_EQ(coord->State(), State::LoginIdle);
}

TEST_F(CoordinatorTest, DeviceLoginWithoutNewTokenOnlyRefreshesTheAccount) {
    Net::RememberedAccountsStore::Remember("kapitan@example.test", "kept-token", "127.0.0.1");
    const auto before = Net::RememberedAccountsStore::All()[0].LastUsedAt;
    // Moves the fake clock on between the two uses. Without it both times could be equal and the
    // strict comparison at the end would fail.
    eng.Step(5.0);
    coord->StartDeviceLogin("kapitan@example.test", "kept-token", "127.0.0.1", server->Port());
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    const auto after = Net::RememberedAccountsStore::All();
    ASSERT_EQ(after.size(), 1u);
    // A reply without a new token must leave the stored one alone; overwriting it with an empty
    // value would cost the player the next device login.
    EXPECT_EQ(after[0].Token, "kept-token");
    EXPECT_GT(after[0].LastUsedAt, before);
}

// --- registration -------------------------------------------------------------------------------

TEST_F(CoordinatorTest, RegistrationPassesThroughAuthenticatingTwice) {
    // All replies are sent by hand here, so that a queue status can be placed before each of them.
    loginReply.reset();
    coord->StartRegistration("new@example.test", "Nowy", "Str0ng-Pass", 77, true, "127.0.0.1", server->Port());
    EXPECT_EQ(coord->ReferrerId(), 77);
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::RegisterAccountRequest) == 1; }));
    auto requests = server->ReceivedOf<Packets::RegisterAccountRequest>(PacketType::RegisterAccountRequest);
    EXPECT_EQ(requests[0].Nickname, "Nowy");
    EXPECT_EQ(requests[0].ReferrerId, 77);
    EXPECT_TRUE(requests[0].RememberMe);

    server->SendRecord(PacketType::LoginQueueStatus, QueueStatus(2));
    ASSERT_TRUE(RunUntilState(State::Queued));
    Packets::RegisterAccountResponse created;
    created.Success = true;
    server->SendRecord(PacketType::RegisterAccountResponse, created);
    ASSERT_TRUE(RunUntil([&] { return HasFeedback("Created, logging in", false); }));
    EXPECT_EQ(coord->State(), State::Authenticating);
    server->SendRecord(PacketType::LoginQueueStatus, QueueStatus(1));
    ASSERT_TRUE(RunUntilState(State::Queued));
    // The test waits for no further request before sending this: the login result follows the
    // registration over the same connection.
    server->SendRecord(PacketType::LoginResponse, SuccessReply());
    // Also sent by hand, since the scripted login reply is switched off; without it the flow would
    // stay in RequestingInitialState until that wait runs out.
    DeliverShipData(*shipData);
    ASSERT_TRUE(RunUntilState(State::GameplayReady));

    const std::vector<State> expected = {State::Connecting,
                                         State::Authenticating,
                                         State::Queued,
                                         State::Authenticating,
                                         State::Queued,
                                         State::Authenticating,
                                         State::Authenticated,
                                         State::LoadingGameplayScene,
                                         State::BindingGameplayScene,
                                         State::RequestingInitialState,
                                         State::SpawningLocalPlayer,
                                         State::GameplayReady};
    EXPECT_EQ(states, expected);
}

TEST_F(CoordinatorTest, RefusedRegistrationDisconnects) {
    Packets::RegisterAccountResponse taken;
    taken.Success = false;
    taken.ErrorCode = Packets::RegisterErrorCode::EmailTaken;
    registerReply = taken;
    coord->StartRegistration("new@example.test", "", "Str0ng-Pass", 0, false, "127.0.0.1", server->Port());
    ASSERT_TRUE(RunUntil([&] { return !registerFailures.empty(); }));
    EXPECT_EQ(registerFailures[0].ErrorCode, Packets::RegisterErrorCode::EmailTaken);
    EXPECT_EQ(coord->State(), State::LoginIdle);
    // Checked in the same step as the failure. A refused registration closes the connection at
    // once, while a refused login leaves that to the client some frames later.
    EXPECT_FALSE(client->IsConnected());
    // An empty nickname still registers.
    auto requests = server->ReceivedOf<Packets::RegisterAccountRequest>(PacketType::RegisterAccountRequest);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Nickname, "");
}

TEST_F(CoordinatorTest, RegistrationWithoutTheFollowingLoginTimesOut) {
    Packets::RegisterAccountResponse created;
    created.Success = true;
    registerReply = created;
    // The account is created but no login result follows, which leaves the flow waiting on the
    // reply window.
    loginReply.reset();
    coord->StartRegistration("new@example.test", "Nowy", "Str0ng-Pass", 0, false, "127.0.0.1", server->Port());
    ASSERT_TRUE(RunUntil([&] { return HasFeedback("Created, logging in", false); }));
    // 200 frames of 0.1 s are 20 s, enough for the 15 s reply window to run out.
    ASSERT_TRUE(RunUntil([&] { return coord->State() == State::LoginIdle; }, 200, 0.1));
    EXPECT_EQ(feedback.back(), std::make_pair(std::string("No response"), true));
}

// --- terms ---------------------------------------------------------------------------------------

TEST_F(CoordinatorTest, TermsRequiredThenAcceptedLogsInAgainOverTheSameConnection) {
    // The version travels with the refusal and has to come back unchanged in AcceptTermsVersion of
    // the second request.
    loginReply = FailureReply(LoginErrorCode::TermsNotAccepted, "2025-03");
    StartLogin(/*remember=*/true);
    ASSERT_TRUE(RunUntil([&] { return !termsRequired.empty(); }));
    EXPECT_EQ(termsRequired[0], "2025-03");
    EXPECT_EQ(coord->State(), State::LoginIdle);
    // Between the question and the answer no flow is running. What remains is the held login data
    // and the open connection.
    EXPECT_FALSE(coord->IsLoginFlowRunning());
    ASSERT_TRUE(coord->HasPendingTermsRetry());
    EXPECT_EQ(coord->PendingTerms()->Version, "2025-03");
    // Missing terms are a question to the player, not a failed login, so the login screen must not
    // get both events.
    EXPECT_TRUE(loginFailures.empty());
    Frames(10);
    EXPECT_TRUE(client->IsConnected());  // kept open for the retry

    loginReply = SuccessReply();
    states.clear();
    coord->AcceptTermsAndRetry();
    // The held data is given up inside the call, before any frame runs, so a second accept finds
    // nothing to send.
    EXPECT_FALSE(coord->HasPendingTermsRetry());
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    EXPECT_EQ(states.front(), State::Authenticating);  // no new connection
    EXPECT_EQ(server->connections, 1);
    auto logins = server->ReceivedOf<Packets::PlayerLoginRequest>(PacketType::PlayerLoginRequest);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].AcceptTermsVersion, "2025-03");
    // The player is not asked again: password and remember flag come from the data held since the
    // first attempt.
    EXPECT_EQ(logins[1].Password, "Secr3t-Pass");
    EXPECT_TRUE(logins[1].RememberMe);
}

TEST_F(CoordinatorTest, TermsWithoutVersionHoldAnEmptyVersion) {
    loginReply = FailureReply(LoginErrorCode::TermsNotAccepted);
    coord->StartDeviceLogin("kapitan@example.test", "dev-tok", "127.0.0.1", server->Port());
    ASSERT_TRUE(RunUntil([&] { return !termsRequired.empty(); }));
    // A refusal that names no version still counts as a pending question, with an empty version.
    // Treating empty as nothing pending would leave the player unable to accept.
    EXPECT_EQ(termsRequired[0], "");
    EXPECT_EQ(coord->PendingTerms()->Version, "");
    EXPECT_EQ(coord->PendingTerms()->DeviceToken.Get(), "dev-tok");
    loginReply = SuccessReply();
    coord->AcceptTermsAndRetry();
    // Two counts the first attempt as well. The retry goes out as a device login again because the
    // held data carries the device token.
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::DeviceLoginRequest) == 2; }));
}

TEST_F(CoordinatorTest, HeldTermsPasswordIsWipedOnDeclineCancelNewStartAndSceneChange) {
    // One way of leaving the terms question. Each starts from freshly held data in the loop below.
    struct Way {
        const char* name;
        void (*leave)(CoordinatorTest&);
    };
    const Way ways[] = {
        {"decline", [](CoordinatorTest& t) { t.coord->DeclineTerms(); }},
        {"cancel", [](CoordinatorTest& t) { t.coord->CancelLogin(); }},
        {"new start",
         [](CoordinatorTest& t) { t.coord->StartLogin("b@example.test", "x", "127.0.0.1", t.server->Port(), false); }},
        {"scene change",
         [](CoordinatorTest& t) {
             // The change is requested first and takes place while the frames run, so two frames
             // pass before the loop checks the result.
             engine::SceneManager::LoadScene("LoginScene");
             t.Frame();
             t.Frame();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        loginReply = FailureReply(LoginErrorCode::TermsNotAccepted, "v9");
        // Left over from the previous round, an entry here would satisfy the wait below before the
        // new refusal had arrived.
        termsRequired.clear();
        coord->StartLogin("kapitan@example.test", "Held-Secret", "127.0.0.1", server->Port(), false);
        ASSERT_TRUE(RunUntil([&] { return !termsRequired.empty(); }));
        ASSERT_TRUE(coord->HasPendingTermsRetry());
        // Refers straight into the held data, so it is valid only until way.leave runs. It must
        // not be read after that call.
        const std::string& held = coord->PendingTerms()->Password.Get();
        ASSERT_EQ(held, "Held-Secret");
        way.leave(*this);
        EXPECT_FALSE(coord->HasPendingTermsRetry());
        // The "new start" way leaves a login running. Cancelling here gives every round the same
        // idle start; for the other ways there is nothing left to stop.
        coord->CancelLogin();
        Frames(5);
    }
}

TEST_F(CoordinatorTest, DeclineClosesTheHeldConnection) {
    loginReply = FailureReply(LoginErrorCode::TermsNotAccepted, "v1");
    StartLogin();
    ASSERT_TRUE(RunUntil([&] { return !termsRequired.empty(); }));
    ASSERT_TRUE(client->IsConnected());
    states.clear();
    coord->DeclineTerms();
    // No frame has run since the call, so declining closes the connection directly and not through
    // the client's delayed close after a refusal.
    EXPECT_FALSE(client->IsConnected());
    EXPECT_TRUE(states.empty());   // stays LoginIdle
    coord->AcceptTermsAndRetry();  // nothing held: nothing happens
    EXPECT_FALSE(coord->IsLoginFlowRunning());
}

// --- cancel and lost connections ---------------------------------------------------------------------

TEST_F(CoordinatorTest, CancelStopsTheFlowAndDisconnects) {
    loginReply.reset();
    StartLogin();
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::PlayerLoginRequest) == 1; }));
    // Emptied so that the last check covers only the time after the cancel: the player asked for
    // it, so no error text may appear, not even in the three seconds that follow.
    feedback.clear();
    coord->CancelLogin();
    EXPECT_EQ(coord->State(), State::LoginIdle);
    EXPECT_FALSE(coord->IsLoginFlowRunning());
    EXPECT_FALSE(client->IsConnected());
    Frames(30, 0.1);
    EXPECT_TRUE(feedback.empty());
}

TEST_F(CoordinatorTest, ConnectionClosedUnderTheFlowShowsOnlyThePendingText) {
    loginReply.reset();
    StartLogin();
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::PlayerLoginRequest) == 1; }));
    // Emptied so that the exact comparison below can show that a single text is raised, without a
    // general "Cannot connect" beside it.
    feedback.clear();
    // The client's own disconnect (no transport report) leaves the flow to notice.
    client->RejectServerAndDisconnect("test");
    // One frame is enough, because the flow checks the connection while it waits instead of
    // relying on a report or on the reply window.
    Frame();
    EXPECT_EQ(coord->State(), State::LoginIdle);
    EXPECT_FALSE(coord->IsLoginFlowRunning());
    EXPECT_EQ(FeedbackTexts(), (std::vector<std::string>{"Server identity failed"}));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "[ClientSessionCoordinator] Connection lost during gameplay startup — aborting login flow"));
}

// A transport loss at each waiting step: the flow stops; only the connection
// steps show "cannot connect", later steps are the network client's to report.
struct LossCase {
    const char* name;
    // Runs before StartLogin and sets up whatever keeps the flow standing in waitIn long enough to
    // be cut off there.
    void (*arrange)(CoordinatorTest&);
    State waitIn;
    // True in the rows up to Queued, while the login is still unanswered; false from
    // BindingGameplayScene on.
    bool coordinatorFeedback;
};

class CoordinatorLossTest : public CoordinatorTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(CoordinatorLossTest, StopsTheFlow) {
    const LossCase& c = GetParam();
    c.arrange(*this);
    StartLogin();
    if (c.waitIn == State::Connecting) {
        // While connecting there is no peer to drop yet, so the server turns the request down
        // instead. Setting this after StartLogin works because the frames that deliver the request
        // run later.
        server->rejectWith = Bytes{1, 2, 3};
    } else {
        ASSERT_TRUE(RunUntilState(c.waitIn)) << log.AllText();
        // Three frames with no change show that the flow is really waiting in this state and not
        // just passing through it.
        Frames(3);
        ASSERT_EQ(coord->State(), c.waitIn);
        // Removes texts from before the loss, so that the check for a missing "Cannot connect"
        // judges only the reaction to it.
        feedback.clear();
        ASSERT_NE(server->peer, nullptr);
        server->DisconnectWith({});
    }
    ASSERT_TRUE(RunUntil([&] { return coord->State() == State::LoginIdle; }, 600)) << log.AllText();
    EXPECT_FALSE(coord->IsLoginFlowRunning());
    EXPECT_FALSE(client->IsConnected());
    if (c.coordinatorFeedback) {
        EXPECT_EQ(feedback.back(), std::make_pair(std::string("Cannot connect"), true));
    } else {
        EXPECT_FALSE(HasFeedback("Cannot connect", true));
    }
    Frames(3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LoginScene");
    // Taken as a baseline, then compared after three more seconds. A routine that outlived the
    // loss could still change the state or send a ready.
    const std::size_t readies = static_cast<std::size_t>(server->CountOf(PacketType::PlayerReady));
    Frames(30, 0.1);
    EXPECT_EQ(coord->State(), State::LoginIdle);
    EXPECT_EQ(static_cast<std::size_t>(server->CountOf(PacketType::PlayerReady)), readies);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CoordinatorLossTest,
    ::testing::Values(
        LossCase{"connecting", [](CoordinatorTest&) {}, State::Connecting, true},
        LossCase{"channel", [](CoordinatorTest& t) { t.server->answerHello = false; }, State::Authenticating, true},
        LossCase{"reply", [](CoordinatorTest& t) { t.loginReply.reset(); }, State::Authenticating, true},
        LossCase{"queued", [](CoordinatorTest& t) { t.queueOnLogin = true; }, State::Queued, true},
        LossCase{"binding",
                 [](CoordinatorTest&) { engine::SceneManager::RegisterScene("MainScene", [](engine::Scene&) {}); },
                 State::BindingGameplayScene, false},
        LossCase{"ship data", [](CoordinatorTest& t) { t.shipData.reset(); }, State::RequestingInitialState, false},
        LossCase{"first battle",
                 [](CoordinatorTest& t) {
                     // With the data present but the prologue not done, the flow waits in the same
                     // state as in the row above for a different reason: it is held by the running
                     // battle.
                     t.shipData->PrologueDone = false;
                 },
                 State::RequestingInitialState, false}),
    RowName<LossCase>);

TEST_F(CoordinatorTest, FlowsStopWhenTheNetworkClientIsGone) {
    loginReply.reset();
    StartLogin();
    ASSERT_TRUE(RunUntilState(State::Authenticating));
    // The client pointer must not be used from here on, so the checks below ask only the
    // coordinator.
    engine::Destroy(client);
    Frames(3);
    EXPECT_EQ(coord->State(), State::LoginIdle);
    EXPECT_FALSE(coord->IsLoginFlowRunning());
    // The state alone would not reveal a routine still waiting on the destroyed client; the count
    // does.
    EXPECT_EQ(coord->RunningRoutineCount(), 0);
}

// --- first battle ------------------------------------------------------------------------------------

TEST_F(CoordinatorTest, FirstBattleRunsOnceWithTheOverlayHiddenThenTheFlowGoesOn) {
    // This flag in the ship data is what sends the flow into the battle. It has to be set before
    // the server delivers the data.
    shipData->PrologueDone = false;
    StartLogin();
    ASSERT_TRUE(RunUntil([&] { return QELT::Prologue::PrologueSession::IsActive(); }));
    auto* session = QELT::Prologue::PrologueSession::Current();
    EXPECT_FALSE(session->IsReplay());
    EXPECT_EQ(session->Data().MapId, 6);
    // Gives the overlay time to fade and shows that the flow stays put while the battle lasts.
    Frames(60);
    EXPECT_EQ(coord->State(), State::RequestingInitialState);
    EXPECT_FALSE(ClientSessionCoordinator::IsInWorld());
    EXPECT_TRUE(QELT::UI::LoadingScreenController::Instance()->IsFinishing() ||
                !QELT::UI::LoadingScreenController::Instance()->IsVisible());
    // The server must not hear that the player is ready while the battle is on; the ready goes out
    // once, after it.
    EXPECT_EQ(server->CountOf(PacketType::PlayerReady), 0);
    // Ends the battle and lets the waiting flow continue. The session pointer is not used after
    // this call.
    session->Teardown(false);
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    EXPECT_EQ(server->CountOf(PacketType::PlayerReady), 1);
    // The ship data taken before the battle places the ship.
    EXPECT_EQ(EntityManager()->LocalPlayer()->GetObject().Position(), (engine::Vector3{120.0f, 0.0f, -40.0f}));
}

}  // namespace
}  // namespace coordtest
