// Disconnects: the decision table of a transport disconnect (kicks, protocol
// rejections, plain losses), the client's own Disconnect and the session reset.
#include "content/CombatHudTemplates.h"
#include "engine/SceneGraph.h"
#include "hud/DeathScreenView.h"
#include "ui/UIManager.h"
#include "net/tests/NetTestSupport.h"

#include "engine/Localisation.h"
#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "state/ResetTrace.h"
#include "ui/ResultDialog.h"
#include "ui/LoadingScreenController.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"

namespace nettest {
namespace {

// The program's death overlay on a UIManager of the test's own.
void GiveDeathScreenTemplate(QELT::Hud::DeathScreenController& death) {
    // Creates a UIManager only when the search finds none, so calling the helper again doesn't add
    // a second one.
    if (!engine::FindFirstObjectOfType<QELT::UI::UIManager>(true))
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
    death.deathScreenTemplate = QELT::Content::DeathScreenTemplate();
}

using QELT::UI::LoadingScreenController;

// Adds to NetClientTest what the disconnect handling touches outside the client: localised texts,
// a loading overlay and a counter of reported transport disconnects. A test brings the client into
// a state, lets the server close the link, waits in AwaitDisconnect and then reads the client's
// flags, pending text and scene.
class DisconnectTest : public NetClientTest {
protected:
    LoadingScreenController* overlay = nullptr;
    // Only grows during a test. Waits compare it with an earlier value, which lets one test go
    // through several disconnects.
    int transportDisconnects = 0;

    void SetUp() override {
        NetClientTest::SetUp();
        auto& loc = engine::Localisation::Instance();
        // Localisation is one shared instance, so entries left by other tests are dropped before
        // this fixture's texts go in.
        loc.Clear();
        // The expected texts in the tables below depend on these entries. {0} takes the help
        // contact here, while in the build text {0} is the required build and {1} the client's
        // own, as in "Wymagany build 2.0.1 (masz 1.2.3)".
        loc.AddEntry("en", "UI", "login_account_blocked", "Konto zablokowane, napisz: {0}");
        loc.AddEntry("en", "UI", "login_banned_friendly_kills", "Ban, napisz: {0}");
        loc.AddEntry("en", "UI", "disconnect_kicked_by_admin", "Wyrzucony");
        loc.AddEntry("en", "UI", "disconnect_during_login", "Rozłączono podczas logowania");
        loc.AddEntry("en", "UI", "protocol_server_outdated", "Serwer za stary");
        loc.AddEntry("en", "UI", "protocol_client_outdated", "Klient za stary");
        loc.AddEntry("en", "UI", "protocol_client_build_outdated", "Wymagany build {0} (masz {1})");
        loc.AddEntry("en", "UI", "server_identity_failed", "Tożsamość serwera");
        loc.SetSelectedLocale("en");
        engine::Object* overlayObject = engine::Object::Create("Loading");
        // The overlay has to outlive scene loads: rows switch scenes and then still read it
        // through the raw pointer, which would dangle if the object went away with its scene.
        engine::DontDestroyOnLoad(overlayObject);
        overlay = overlayObject->AddComponent<LoadingScreenController>();
        client->OnTransportDisconnected.Subscribe([this] { ++transportDisconnects; });
    }
    void TearDown() override {
        // Empties the shared instance so that these texts don't reach tests that expect a bare key
        // back.
        engine::Localisation::Instance().Clear();
        NetClientTest::TearDown();
    }

    void EnterGameplayScene() {
        // The load is only a request; the new scene becomes active at the end of the frame, hence
        // the Frame call before the name is checked. A failed ASSERT here leaves this helper, not
        // the calling test.
        engine::SceneManager::LoadScene("MainScene");
        Frame();
        ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "MainScene");
    }
    // The transport reports the loss and the client handles it.
    void AwaitDisconnect() {
        // The count is taken on entry, so call this straight after the server's action and before
        // running any frame. A disconnect that was already counted would leave the wait running
        // until it gives up.
        const int before = transportDisconnects;
        ASSERT_TRUE(RunUntil([&] { return transportDisconnects > before; })) << log.AllText();
    }
    // Builds the payload of a protocol rejection. An unset build leaves the field out, so
    // Rejection(2, 3, std::nullopt) is just 167, 2, 3, 0, while an empty string still writes the
    // field with no text in it. The two are separate cases for the reader.
    Bytes Rejection(std::uint8_t reason, std::uint16_t minVersion, std::optional<std::string> build) {
        transport::ByteWriter w;
        w.WriteU8(167);
        w.WriteU8(reason);
        w.WriteU16(minVersion);
        if (build) w.WriteString(*build);
        return w.Bytes();
    }
};

// One row per case of the decision table, driven through a real kick record
// sealed by the server's session (or a plain close).
TEST_F(DisconnectTest, DecisionTable) {
    enum class Cause { Kick, Close };
    // The fields up to inGameplay set the row up; the rest are what it must lead to. A null
    // logLine means that nothing mentioning LoginScene may be logged.
    struct Row {
        const char* name;
        Cause cause;
        std::uint8_t kickReason;
        bool overlayVisible;
        bool inGameplay;
        const char* logLine;
        std::optional<std::string> pending;
        bool kickedElsewhere;
        bool unexpected;
        bool loadsLogin;
        bool overlayAfter;
    };
    // The rows differ in who owns the message. Kick 8 sets only the kicked flag, leaves no pending
    // text and keeps the overlay up. Kicks 13, 14 and 15 leave a text and hide it. A plain loss
    // depends on where the player was: the overlay gives the login text, gameplay sets the
    // unexpected flag, and the login scene alone causes no load.
    const Row rows[] = {
        {"kick 8", Cause::Kick, 8, true, true,
         "[NetworkClient] Kicked: account logged in elsewhere — loading LoginScene", std::nullopt, true, false, true,
         true},
        {"kick 13", Cause::Kick, 13, true, true,
         "[NetworkClient] Kicked: account blocked by admin — loading LoginScene",
         "Konto zablokowane, napisz: help@test.invalid", false, false, true, false},
        {"kick 15", Cause::Kick, 15, true, true,
         "[NetworkClient] Kicked: account banned for sinking own-faction players — loading LoginScene",
         "Ban, napisz: help@test.invalid", false, false, true, false},
        {"kick 14", Cause::Kick, 14, true, false, "[NetworkClient] Kicked by admin — loading LoginScene", "Wyrzucony",
         false, false, true, false},
        {"plain, overlay visible", Cause::Close, 0, true, false,
         "[NetworkClient] Disconnected during loading — navigating back to LoginScene", "Rozłączono podczas logowania",
         false, false, true, false},
        {"plain, gameplay", Cause::Close, 0, false, true,
         "[NetworkClient] Unexpected disconnect during gameplay (scene=MainScene) — navigating back to LoginScene",
         std::nullopt, false, true, true, false},
        {"plain, login scene", Cause::Close, 0, false, false, nullptr, std::nullopt, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.Clear();
        // One client serves all rows, and these three values outlast a session, so each is reset
        // by hand. Otherwise a row could pass or fail on what the one before it left behind.
        client->SetPendingErrorMessage(std::nullopt);
        client->ClearKickedFlag();
        client->SetWasDisconnectedUnexpectedly(false);
        // A row that went as expected ends on LoginScene, so this load is for a start in another
        // scene or after a row that failed midway.
        if (engine::SceneManager::ActiveSceneName() != "LoginScene") {
            engine::SceneManager::LoadScene("LoginScene");
            Frame();
        }
        LoginReady();
        if (row.inGameplay) EnterGameplayScene();
        // Sets the overlay either way instead of relying on the previous row: it survives scene
        // loads, and its visibility decides which branch a plain loss takes.
        if (row.overlayVisible) {
            overlay->Show(QELT::UI::LoadingStage::ShipData, 0.0f);
        } else {
            overlay->HideImmediate();
        }
        // The name can't show a reload, because rows such as "kick 14" start on LoginScene and
        // load LoginScene again. A new handle proves that a load took place even when the name
        // stays the same.
        const int sceneBefore = engine::SceneManager::ActiveScene().Handle();
        if (row.cause == Cause::Kick) {
            // Both causes end in a close from the server's side; the kick adds a sealed reason,
            // the other sends an empty payload. That is why the transport line checked below is
            // the same for both.
            server->Kick(row.kickReason);
        } else {
            server->DisconnectWith({});
        }
        AwaitDisconnect();
        EXPECT_TRUE(log.Contains("[NetworkClient] Disconnected: RemoteConnectionClose, intentional=False"))
            << log.AllText();
        if (row.logLine) {
            EXPECT_TRUE(log.Contains(row.logLine)) << log.AllText();
        } else {
            // The log was cleared at the start of the row, so this shows that a loss on the login
            // screen with no overlay asks for no navigation.
            EXPECT_FALSE(log.Contains("LoginScene")) << log.AllText();
        }
        EXPECT_EQ(client->PendingErrorMessage(), row.pending);
        EXPECT_EQ(client->WasKickedElsewhere(), row.kickedElsewhere);
        EXPECT_EQ(client->WasDisconnectedUnexpectedly(), row.unexpected);
        // The load asked inside the poll took effect at the end of that frame.
        EXPECT_EQ(engine::SceneManager::ActiveScene().Handle() != sceneBefore, row.loadsLogin);
        // Holds for the last row too, which never left LoginScene; the handle comparison above
        // tells the two situations apart.
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LoginScene");
        EXPECT_EQ(overlay->IsVisible(), row.overlayAfter);
        // Whatever the cause, the session must be gone: a leftover channel would still hold the
        // keys of the closed connection.
        EXPECT_FALSE(client->IsConnected());
        EXPECT_FALSE(client->IsAuthenticated());
        EXPECT_EQ(client->SecureChannel(), nullptr);
    }
}

// Each payload starts with a kick reason but fails the seal check in its own way. All of them must
// end like a cable pull during play: a warning, the unexpected flag set, no kicked flag and no
// message.
TEST_F(DisconnectTest, KickRecordsThatDoNotVerifyArePlainLosses) {
    struct Case {
        const char* name;
        std::function<Bytes(Crypto::SessionCrypto&)> data;
    };
    const Case cases[] = {
        {"changed byte",
         [](Crypto::SessionCrypto& s) {
             auto p = s.SealDisconnectPayload(8);
             // Flips one bit well past the reason byte. The payload still reads as reason 8 and
             // keeps its length, so only the seal can give the change away.
             p[16] ^= 1;
             return Bytes(p.begin(), p.end());
         }},
        {"reason byte swapped",
         [](Crypto::SessionCrypto& s) {
             auto p = s.SealDisconnectPayload(13);
             // The seal is genuine but was made for 13. Showing 14 with it must fail, which proves
             // that the reason itself is covered by the seal.
             p[0] = 14;
             return Bytes(p.begin(), p.end());
         }},
        {"forged without a key", [](Crypto::SessionCrypto&) { return Bytes(17, 0x08); }},
        {"short",
         [](Crypto::SessionCrypto&) {
             // Begins with reason 8 but has only two bytes after it, too few for a seal. It must
             // still be reported as a kick without a valid seal, not as an unreadable reason.
             return Bytes{8, 1, 2};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        LoginReady();
        EnterGameplayScene();
        // The payload is built only now, from the session that LoginReady has just set up. A seal
        // made in an earlier round would belong to other keys and prove nothing about the change
        // made here.
        server->DisconnectWith(c.data(*server->session));
        AwaitDisconnect();
        EXPECT_TRUE(
            log.Contains(engine::LogLevel::Warning,
                         "[NetworkClient] Ładunek kicka bez ważnej pieczęci — traktuję jak zwykłe zerwanie łącza"));
        EXPECT_FALSE(client->WasKickedElsewhere());
        EXPECT_TRUE(client->WasDisconnectedUnexpectedly());  // plain loss during play
        EXPECT_FALSE(client->PendingErrorMessage());
        // Puts the next case back at the starting point. The unexpected flag outlasts the session,
        // so without clearing it the next case would find it set already and its check would prove
        // nothing.
        engine::SceneManager::LoadScene("LoginScene");
        Frame();
        client->SetWasDisconnectedUnexpectedly(false);
    }
}

TEST_F(DisconnectTest, AKickBeforeTheChannelExistsIsNotObeyed) {
    // The server takes the connection but leaves the client's hello unanswered, which holds the
    // client in the state between connected and having a channel.
    server->answerHello = false;
    ConnectDirect();
    ASSERT_TRUE(RunUntil([&] { return client->IsConnected(); }));
    // Seventeen bytes of 8: the first reads as the "logged in elsewhere" reason, the rest only
    // fill the place of a seal. With no session there is nothing to check it against, so the kick
    // must not count.
    server->DisconnectWith(Bytes(17, 0x08));
    AwaitDisconnect();
    EXPECT_TRUE(log.Contains("[NetworkClient] Ładunek kicka bez ważnej pieczęci"));
    EXPECT_FALSE(client->WasKickedElsewhere());
}

// The server refuses the connection request itself, so no handshake runs and the payload can't be
// sealed. Readable payloads leave a text for the login screen and an error in the log; unreadable
// ones leave a warning and no text.
TEST_F(DisconnectTest, ProtocolRejectionsBeforeTheHandshake) {
    struct Case {
        const char* name;
        Bytes data;
        std::optional<std::string> pending;
        // Matched as a part of the log line, so several rows give just the piece that matters to
        // them, such as the ending that says no build was given.
        const char* logged;
        engine::LogLevel level;
    };
    // Reason 5 names a build only if the text is usable. An empty, unprintable, marked-up or
    // 200-character build gives the general "Klient za stary" and is logged as not given, while
    // "1.4.0 (build 2207)" passes with its spaces and brackets. Reason 9 has no name, so the log
    // shows the number and the text is again the general one.
    const Case cases[] = {
        {"server too old", Rejection(2, 3, std::nullopt), "Serwer za stary",
         "[NetworkClient] Serwer odrzucił połączenie: ServerTooOld (protokół: nasz 3, serwer wymaga min. 3; build: "
         "nasz 1.2.3, serwer wymaga (nie podano))",
         engine::LogLevel::Error},
        {"client build too old", Rejection(5, 3, std::string("2.0.1")), "Wymagany build 2.0.1 (masz 1.2.3)",
         "[NetworkClient] Serwer odrzucił połączenie: ClientBuildTooOld (protokół: nasz 3, serwer wymaga min. 3; "
         "build: nasz 1.2.3, serwer wymaga 2.0.1)",
         engine::LogLevel::Error},
        {"build too old without a build", Rejection(5, 3, std::string()), "Klient za stary",
         "serwer wymaga (nie podano))", engine::LogLevel::Error},
        {"client too old", Rejection(1, 4, std::nullopt), "Klient za stary",
         "[NetworkClient] Serwer odrzucił połączenie: ClientTooOld (protokół: nasz 3, serwer wymaga min. 4; ",
         engine::LogLevel::Error},
        {"unnamed reason", Rejection(9, 4, std::nullopt), "Klient za stary",
         "[NetworkClient] Serwer odrzucił połączenie: 9 (protokół", engine::LogLevel::Error},
        // A build text that is not short printable text is not shown.
        {"unprintable build", Rejection(5, 3, std::string("2.0\n<b>x</b>")), "Klient za stary",
         "serwer wymaga (nie podano))", engine::LogLevel::Error},
        {"markup in build", Rejection(5, 3, std::string("<color=red>2.0</color>")), "Klient za stary",
         "serwer wymaga (nie podano))", engine::LogLevel::Error},
        {"overlong build", Rejection(5, 3, std::string(200, '9')), "Klient za stary", "serwer wymaga (nie podano))",
         engine::LogLevel::Error},
        {"build with its number", Rejection(5, 3, std::string("1.4.0 (build 2207)")),
         "Wymagany build 1.4.0 (build 2207) (masz 1.2.3)", "serwer wymaga 1.4.0 (build 2207))",
         engine::LogLevel::Error},
        {"two bytes", Bytes{167, 2}, std::nullopt,
         "[NetworkClient] Nieczytelny powód rozłączenia (traktuję jako nie-kick): ", engine::LogLevel::Warning},
        {"three bytes", Bytes{167, 2, 3}, std::nullopt,
         "[NetworkClient] Nieczytelny powód rozłączenia (traktuję jako nie-kick): ", engine::LogLevel::Warning},
        {"truncated build string", Bytes{167, 5, 3, 0, 9, 0, 'a'}, std::nullopt,
         "[NetworkClient] Nieczytelny powód rozłączenia (traktuję jako nie-kick): ", engine::LogLevel::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        client->SetPendingErrorMessage(std::nullopt);
        // Has to be set before ConnectDirect, as the server answers the connection request with
        // these bytes. LoginReady can't be used here, since no channel will ever come up.
        server->rejectWith = c.data;
        ConnectDirect();
        AwaitDisconnect();
        EXPECT_TRUE(log.Contains(c.level, c.logged)) << log.AllText();
        // A refused request has its own transport reason, unlike the RemoteConnectionClose of a
        // session that was running.
        EXPECT_TRUE(log.Contains("[NetworkClient] Disconnected: ConnectionRejected, intentional=False"));
        EXPECT_EQ(client->PendingErrorMessage(), c.pending);
        // The client is already where the text is to be shown, so a rejection must not ask for a
        // scene load.
        EXPECT_FALSE(engine::SceneManager::IsLoadPending());
    }
}

// Once a channel exists, the server could have sealed what it says. An unsealed rejection is then
// not believed, and neither its text nor its usual error line may appear.
TEST_F(DisconnectTest, ProtocolRejectionAfterTheChannelIsAPlainLoss) {
    LoginReady();
    server->DisconnectWith(Rejection(2, 3, std::nullopt));
    AwaitDisconnect();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "[NetworkClient] Odrzucenie protokołu po ustaleniu kanału — traktuję jak zwykłe zerwanie łącza"));
    EXPECT_FALSE(log.Contains("Serwer odrzucił połączenie"));
    EXPECT_FALSE(client->PendingErrorMessage());
}

// Two rules meet here: the rejection has a text of its own, and a visible overlay sets the general
// login text. The overlay comes last and wins, so "Serwer za stary" is lost, and the overlay is
// hidden as after any loss during loading.
TEST_F(DisconnectTest, TheOverlayTextReplacesAProtocolRejectionText) {
    overlay->Show(QELT::UI::LoadingStage::LoadingScene, 0.0f);
    server->rejectWith = Rejection(2, 3, std::nullopt);
    ConnectDirect();
    AwaitDisconnect();
    EXPECT_EQ(client->PendingErrorMessage(), std::optional<std::string>("Rozłączono podczas logowania"));
    EXPECT_FALSE(overlay->IsVisible());
}

// --- scene objects on the two ends ---------------------------------------------------------------

class SceneObjectsTest : public DisconnectTest {
protected:
    // These point to components of the "Gameplay" object, which the engine owns. They stay usable
    // only while the scene holding that object is not replaced.
    QELT::World::NetworkEntityManager* entities = nullptr;
    QELT::World::HitEventHandler* hits = nullptr;
    QELT::World::AoeZoneManager* zones = nullptr;
    QELT::Hud::DeathScreenController* death = nullptr;
    QELT::Hud::ChatController* chat = nullptr;

    void SetUp() override {
        DisconnectTest::SetUp();
        engine::Object* scene = engine::Object::Create("Gameplay");
        entities = scene->AddComponent<QELT::World::NetworkEntityManager>();
        hits = scene->AddComponent<QELT::World::HitEventHandler>();
        zones = scene->AddComponent<QELT::World::AoeZoneManager>();
        death = scene->AddComponent<QELT::Hud::DeathScreenController>();
        GiveDeathScreenTemplate(*death);
        chat = scene->AddComponent<QELT::Hud::ChatController>();
        auto& ctx = client->HandlerContext();
        // The test never hands the components to the client. These checks show that the context
        // and the client find them on their own; without that, the null checks in ExpectUnbound
        // would pass for nothing.
        ASSERT_EQ(ctx.EntityManager.Get(), entities);
        ASSERT_EQ(ctx.ChatController.Get(), chat);
        ASSERT_EQ(client->DeathScreenController(), death);
        // Set by hand, and the death screen shown, so that the reset has something to undo.
        ctx.IsGameplaySceneBound = true;
        death->ShowDeathScreen(3.0f);
    }
    // Checks that the client has let go of the scene. The components themselves still exist, as
    // the reads through death and zones show, so a null here means a cut binding and not a
    // destroyed object. Call it before any scene load, or those two pointers are no longer valid.
    void ExpectUnbound() {
        auto& ctx = client->HandlerContext();
        EXPECT_EQ(client->EntityManager(), nullptr);
        EXPECT_EQ(client->HitEventHandler(), nullptr);
        EXPECT_EQ(client->AoeZoneManager(), nullptr);
        EXPECT_EQ(client->DeathScreenController(), nullptr);
        EXPECT_EQ(ctx.EntityManager.Get(), nullptr);
        EXPECT_EQ(ctx.ChatController.Get(), nullptr);
        EXPECT_FALSE(ctx.IsGameplaySceneBound);
        EXPECT_EQ(ctx.OwnPlayerId(), std::nullopt);
        EXPECT_FALSE(death->IsShown());
        // Exactly one clear: zero would leave zones behind, and two would mean that the reset ran
        // twice for one disconnect.
        EXPECT_EQ(zones->ClearCount(), 1);
    }
};

TEST_F(SceneObjectsTest, OwnDisconnectClearsEntitiesAndTheQueue) {
    LoginReady();
    // A default packet is enough, since only the presence of an entry in the queue matters here.
    client->HandlerContext().QueueEntityEnterAOI(Packets::EntityEnterAOI{});
    client->Disconnect();
    ExpectUnbound();
    // The first line comes from the entity manager and the second from the client, so together
    // they show that the clear was both asked for and carried out.
    EXPECT_TRUE(log.Contains("[NetworkEntityManager] All entities and pool cleared"));
    EXPECT_TRUE(log.Contains("[NetworkClient] Cleared all entities from NetworkEntityManager"));
    EXPECT_TRUE(client->HandlerContext().PendingEntityEnterAOI().empty());
    EXPECT_EQ(transportDisconnects, 0);  // Disconnect raises nothing
    EXPECT_TRUE(log.Contains("[NetworkClient] Disconnected and cleaned up all state"));
}

// The entities stay for the scene load, but queued entries of the lost session
// are dropped: they would otherwise be spawned into the next session's scene.
TEST_F(SceneObjectsTest, TransportLossKeepsEntitiesButEmptiesTheQueue) {
    LoginReady();
    client->HandlerContext().QueueEntityEnterAOI(Packets::EntityEnterAOI{});
    server->DisconnectWith({});
    AwaitDisconnect();
    ExpectUnbound();
    // This is the difference from the client's own Disconnect, which does clear the entities.
    // Unbinding and emptying the queue are common to both.
    EXPECT_FALSE(log.Contains("All entities and pool cleared"));
    EXPECT_TRUE(client->HandlerContext().PendingEntityEnterAOI().empty());
}

// --- the client's own Disconnect -----------------------------------------------------------------

TEST_F(DisconnectTest, DisconnectWhileIdleStillRunsTheWholeReset) {
    // Records the reset calls made while it is in scope, so it is opened before the Disconnect and
    // read before the scope closes.
    QELT::State::ResetTrace::Scope trace;
    // The three values are planted first, because a reset that touched them could not be noticed
    // if they were still at their defaults.
    client->SetPendingErrorMessage(std::string("kept"));
    client->SetWasDisconnectedUnexpectedly(true);
    client->SetWasKickedElsewhere(true);
    client->Disconnect();
    // The same 37 entries that the next test lists by name. A store added to the reset or taken
    // out of it changes both this number and that list.
    EXPECT_EQ(QELT::State::ResetTrace::Calls().size(), 37u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[NetworkClient] Disconnected and cleaned up all state"));
    // Left as they were, except the kicked flag.
    EXPECT_EQ(client->PendingErrorMessage(), std::optional<std::string>("kept"));
    EXPECT_TRUE(client->WasDisconnectedUnexpectedly());
    EXPECT_FALSE(client->WasKickedElsewhere());
}

// Compares the recorded calls with the whole list, so a missing store, a repeated one or two in
// swapped places all fail. Both ways out of a session, the client's own and the server's, must
// give the same sequence.
TEST_F(DisconnectTest, ResetRunsTheStoresInTheirFixedOrder) {
    const std::vector<std::string> expected = {
        "LocalPlayerCache",
        "BookClientState",
        "GuildClientState",
        "GuildFactionVoteClientState",
        "IslandTreasuryClientState",
        "FactionPopulationClientState",
        "IslandBattleMetaClientState",
        "AdminCheatClientState",
        "InvisibilityClientState",
        "RankClientState",
        "RankDetailsClientState",
        "BanderaDetailsClientState",
        "BanderaPvpSkillClientState",
        "PortPvpClientState",
        "TimedEventClientState",
        "IbHistoryClientState",
        "JournalClientState",
        "RankingClientState",
        "LeaderboardClientState",
        "PlayerSearchClientState",
        "RemoteProfileClientState",
        "GameEventCalendarClientState",
        "BountyRaidClientState",
        "GrandBattleClientState",
        "FactionIslandClientState",
        "LocalMissionCache",
        "TutorialHintClientState::Clear",
        "RuneClientState",
        "SkillTreeClientState",
        "SelfHealClientState",
        "WorkshopClientState",
        "WorldMapClientState",
        "NearestPortTeleportClientState",
        "SelfStatusClientState",
        "OwnShipEffectSeed",
        "EmoteClientState",
        "ResultDialog::Clear",
    };
    LoginReady();
    {
        // Opened after LoginReady, so nothing the login does is recorded. The second block has a
        // scope of its own; with the first disconnect's calls still in the trace, the comparison
        // would see the list twice.
        QELT::State::ResetTrace::Scope trace;
        client->Disconnect();
        EXPECT_EQ(QELT::State::ResetTrace::Calls(), expected);
    }
    // The transport's end runs the same list.
    LoginReady();
    {
        QELT::State::ResetTrace::Scope trace;
        server->DisconnectWith({});
        AwaitDisconnect();
        EXPECT_EQ(QELT::State::ResetTrace::Calls(), expected);
    }
}

TEST_F(DisconnectTest, ResetEmptiesTheLatchesTheAuthorityAndTheResultQueue) {
    LoginReady();
    Packets::LoginQueueStatus status;
    server->SendRecord(PacketType::LoginQueueStatus, status);
    // Runs the record through to the client. The ASSERT that follows makes sure the latch really
    // was set, or the zero after the reset would say nothing.
    Frames(2);
    ASSERT_EQ(client->Signals().QueueStatusSeq, 1);
    QELT::UI::ResultDialog::Show("pending result");
    // Called directly, with the connection still open, so what is checked below comes from the
    // reset alone and not from the closing of the transport.
    client->ResetSessionState();
    EXPECT_FALSE(client->Signals().ChannelReady);
    EXPECT_FALSE(client->Signals().LoginResponse);
    EXPECT_FALSE(client->Signals().QueueStatus);
    // The counter has to go back along with the status: code that waits for a new number would
    // otherwise compare against one from the old session.
    EXPECT_EQ(client->Signals().QueueStatusSeq, 0);
    EXPECT_TRUE(QELT::UI::ResultDialog::Queue().empty());
}

TEST_F(DisconnectTest, DisconnectInsideThePollDoesNotApplyTheRestOfThatPoll) {
    LoginReady();
    // The logout screen disconnects when the server reports the logout complete.
    client->OnLogoutComplete.Subscribe([this] { client->Disconnect(); });
    // All three records are sent before a frame runs, so they wait together and the logout comes
    // first. Its handler disconnects while the poll is still handing out records, and the two
    // queue statuses behind it must not reach the freshly reset latches.
    server->SendSealed(PacketType::LogoutComplete, {});
    Packets::LoginQueueStatus status;
    status.Position = 1;
    server->SendRecord(PacketType::LoginQueueStatus, status);
    server->SendRecord(PacketType::LoginQueueStatus, status);
    Frames(3);
    EXPECT_TRUE(log.Contains("[NetworkClient] Disconnected and cleaned up all state"));
    EXPECT_FALSE(client->Signals().QueueStatus);
    EXPECT_EQ(client->Signals().QueueStatusSeq, 0);
    // The transport is already gone although Disconnect was called from one of its own callbacks.
    EXPECT_EQ(client->Transport(), nullptr);
    EXPECT_EQ(transportDisconnects, 0);
}

TEST_F(DisconnectTest, ReconnectAfterOwnDisconnectReadsTheFlagOnce) {
    LoginReady();
    // Leaves the intentional mark behind with no transport event to use it up, since the client's
    // own Disconnect raises none. The remote close after the second login must not inherit it.
    client->Disconnect();
    LoginReady();
    server->DisconnectWith({});
    AwaitDisconnect();
    // ConnectToServer cleared the intentional flag of the earlier Disconnect.
    EXPECT_TRUE(log.Contains("intentional=False"));
}

}  // namespace
}  // namespace nettest
