// The whole client against the local server over real loopback UDP (ENet):
// the program's scenes, network client and session coordinator driven by the
// frame loop, the server stepped on the test thread, the fake clock advanced in
// step with real time. The main road from connect to logout, and the ways it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <cstdlib>
#include <cstdio>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/transport/EnetTransport.h"
#include "engine/transport/UdpRelay.h"
#include "hud/ChatController.h"
#include "testing/ChatReads.h"
#include "hud/IslandBattleHudController.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/battle/IslandBattleZone.h"
#include "maps/MapPvpHint.h"
#include "maps/MapTileLoader.h"
#include "input/BankStation.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiTestDriver.h"
#include "input/settings/SettingsData.h"
#include "input/EntityPickService.h"
#include "input/interaction/BastionDepositManager.h"
#include "input/interaction/TreasureOpenController.h"
#include "server/LocalServerTravel.h"
#include "server/LocalServerTreasury.h"
#include "maps/GateInteractionManager.h"
#include "maps/MapTransition.h"
#include "state/LocalMovementLock.h"
#include "state/GuildClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "ui/AmountSliderView.h"
#include "ui/ConfirmDialog.h"
#include "ui/UIManager.h"
#include "engine/ui/Canvas.h"
#include "input/CameraController.h"
#include "ui/ResultDialog.h"
#include "input/interaction/WreckLootController.h"
#include "state/LootClientState.h"
#include "engine/Localisation.h"
#include "ui/Loc.h"
#include "AssetsDir.h"
#include "session/ClientSessionCoordinator.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "content/Scenes.h"
#include "protocol/SessionPackets.h"
#include "server/LocalServer.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConfig.h"
#include "state/CombatClientState.h"
#include "server/LocalServerIslandBattle.h"
#include "state/IbHistoryClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/IslandBattleMetaClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/NearestPortTeleportClientState.h"
#include "testing/EndToEnd.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/Projectile.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "testing/EventListener.h"

namespace {

namespace transport = engine::transport;
namespace Packets = QELT::Network::Packets;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::NetworkClient;
using QELT::Server::KickReason;
using QELT::Server::LocalServer;
using QELT::Server::LocalServerConfig;
using QELT::Server::LocalServerOptions;

constexpr double Limit = 5.0;  // seconds of real time for any one wait

LocalServerConfig ServerConfig() {
    LocalServerConfig config;
    config.NpcCount = 2;
    config.LogoutCountdownMs = 400;
    config.PasswordResetCode.clear();
    QELT::Server::LocalAccountSeed dev;
    dev.Email = "dev@localhost";
    dev.Password = "dev-password";
    dev.Nickname = "Developer";
    dev.PlayerId = 1;
    dev.Level = 10;
    dev.X = 4.0f;
    dev.Y = -3.0f;
    config.Accounts.push_back(dev);
    return config;
}

// The server's transport with one fault switched on at will: the data of every
// disconnect it sends has its last byte flipped (a kick record forged on the way).
class ForgingServer final : public transport::IServerManager {
public:
    // The peers the server sees: the real ones, each behind a forging wrapper.
    class Peer final : public transport::IPeer {
    public:
        Peer(transport::IPeer& inner, const bool& forge) : _inner(inner), _forge(forge) {}
        int Id() const override { return _inner.Id(); }
        const transport::Endpoint& RemoteEndpoint() const override { return _inner.RemoteEndpoint(); }
        transport::PeerState State() const override { return _inner.State(); }
        bool Send(std::span<const std::uint8_t> payload, transport::DeliveryMethod method) override {
            return _inner.Send(payload, method);
        }
        void Disconnect(std::span<const std::uint8_t> data) override {
            std::vector<std::uint8_t> sent(data.begin(), data.end());
            if (_forge && !sent.empty()) sent.back() ^= 0x01;
            _inner.Disconnect(sent);
        }
        int LatencyMs() const override { return _inner.LatencyMs(); }
        std::int64_t RemoteClockDeltaTicks() const override { return _inner.RemoteClockDeltaTicks(); }
        std::int64_t PingsAnswered() const override { return _inner.PingsAnswered(); }
        std::int64_t PingsLost() const override { return _inner.PingsLost(); }

    private:
        transport::IPeer& _inner;
        const bool& _forge;
    };

    ForgingServer(std::shared_ptr<transport::IEventListener> listener, transport::TransportSettings settings)
        : _peers(std::make_shared<Peers>()) {
        _peers->forge = &forge;
        _inner = transport::CreateEnetServer(std::make_shared<Listener>(std::move(listener), _peers), settings);
    }

    bool forge = false;

    void Poll() override { _inner->Poll(); }
    void Stop() override { _inner->Stop(); }
    bool IsRunning() const override { return _inner->IsRunning(); }
    std::uint16_t LocalPort() const override { return _inner->LocalPort(); }
    const transport::TransportSettings& Settings() const override { return _inner->Settings(); }
    bool SendUnconnected(std::span<const std::uint8_t> payload, const transport::Endpoint& to) override {
        return _inner->SendUnconnected(payload, to);
    }
    bool SendBroadcast(std::span<const std::uint8_t> payload, std::uint16_t port) override {
        return _inner->SendBroadcast(payload, port);
    }
    bool Start(const std::string& bindAddress, std::uint16_t port) override { return _inner->Start(bindAddress, port); }
    std::vector<transport::IPeer*> ConnectedPeers() override {
        std::vector<transport::IPeer*> peers;
        for (transport::IPeer* peer : _inner->ConnectedPeers()) peers.push_back(&_peers->Wrap(*peer));
        return peers;
    }

private:
    struct Peers {
        const bool* forge = nullptr;
        std::map<transport::IPeer*, std::unique_ptr<Peer>> wrappers;
        transport::IPeer& Wrap(transport::IPeer& inner) {
            auto& wrapper = wrappers[&inner];
            if (!wrapper) wrapper = std::make_unique<Peer>(inner, *forge);
            return *wrapper;
        }
    };
    class Listener final : public transport::IEventListener {
    public:
        Listener(std::shared_ptr<transport::IEventListener> inner, std::shared_ptr<Peers> peers)
            : _inner(std::move(inner)), _peers(std::move(peers)) {}
        void OnPeerConnected(transport::IPeer& peer) override { _inner->OnPeerConnected(_peers->Wrap(peer)); }
        void OnPeerDisconnected(transport::IPeer& peer, transport::DisconnectReason reason,
                                std::span<const std::uint8_t> data) override {
            _inner->OnPeerDisconnected(_peers->Wrap(peer), reason, data);
        }
        void OnNetworkError(const transport::Endpoint& endpoint, transport::SocketError error) override {
            _inner->OnNetworkError(endpoint, error);
        }
        void OnPacketReceived(transport::IPeer& peer, std::span<const std::uint8_t> payload, std::uint8_t channel,
                              transport::DeliveryMethod method) override {
            _inner->OnPacketReceived(_peers->Wrap(peer), payload, channel, method);
        }
        void OnUnconnectedMessage(const transport::Endpoint& from, std::span<const std::uint8_t> payload,
                                  transport::UnconnectedMessageKind kind) override {
            _inner->OnUnconnectedMessage(from, payload, kind);
        }
        void OnLatencyUpdate(transport::IPeer& peer, int latencyMs) override {
            _inner->OnLatencyUpdate(_peers->Wrap(peer), latencyMs);
        }
        void OnConnectionRequest(transport::IConnectionRequest& request) override {
            _inner->OnConnectionRequest(request);
        }

    private:
        std::shared_ptr<transport::IEventListener> _inner;
        std::shared_ptr<Peers> _peers;
    };

    std::shared_ptr<Peers> _peers;
    std::unique_ptr<transport::IServerManager> _inner;
};

class EndToEndTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;
    std::vector<ClientSessionState> states;
    std::vector<std::pair<std::string, bool>> feedback;

    void SetUp() override { engine::Application::SetVersion("1.4.0"); }

    void TearDown() override {
        env.reset();  // destroys the client's objects before the server goes
        if (server) server->Stop();
        // Nothing secret reached the log on any road.
        for (const char* secret : {"dev-password", "wrong-password", "Corr3ct-Horse-Battery"}) {
            EXPECT_EQ(log.AllText().find(secret), std::string::npos) << secret;
        }
    }

    // The server on a free loopback port, and the client's login scene.
    void Start(LocalServerConfig config = ServerConfig(), LocalServerOptions options = {},
               QELT::Server::TransportSettingsTweak tweak = {}) {
        env = std::make_unique<QELT::Testing::ClientEnvironment>(nullptr, std::move(tweak));
        server = std::make_unique<LocalServer>(std::move(config), std::move(options));
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        stepper->Step();
        ASSERT_NE(Coordinator(), nullptr);
        Coordinator()->OnStateChanged.Subscribe([this](ClientSessionState s) { states.push_back(s); });
        Coordinator()->OnLoginFeedback.Subscribe(
            [this](const std::string& text, bool error) { feedback.emplace_back(text, error); });
    }

    static ClientSessionCoordinator* Coordinator() { return ClientSessionCoordinator::Instance(); }
    static NetworkClient* Client() { return NetworkClient::Instance(); }
    static QELT::World::NetworkShipController* OwnShip() {
        auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
        return entities ? entities->LocalPlayer() : nullptr;
    }

    bool Until(const std::function<bool()>& pred, double seconds = Limit) { return stepper->Until(pred, seconds); }

    bool ReachesState(ClientSessionState state) {
        return Until([&] { return Coordinator()->State() == state; });
    }

    void LogIn(const std::string& address = "127.0.0.1", std::int32_t port = 0) {
        Coordinator()->StartLogin("dev@localhost", "dev-password", address, port ? port : server->Port(), false);
        ASSERT_TRUE(ReachesState(ClientSessionState::GameplayReady)) << log.AllText();
        // In play once the loading screen has faded out.
        ASSERT_TRUE(Until([] {
            auto* overlay = QELT::UI::LoadingScreenController::Instance();
            return overlay && !overlay->IsVisible();
        }));
    }

    // The login flow ended back in LoginIdle after it had left it.
    bool EndsIdle() {
        return Until([&] {
            return !states.empty() && states.back() == ClientSessionState::LoginIdle &&
                   !Coordinator()->IsLoginFlowRunning();
        });
    }

    bool HasErrorFeedback(const std::string& text) const {
        for (const auto& [shown, error] : feedback) {
            if (error && shown == text) return true;
        }
        return false;
    }
};

// --- the main road ----------------------------------------------------------------------

TEST_F(EndToEndTest, MainRoadFromLanDiscoveryToLogout) {
    Start();
    // "localhost" finds the server by LAN discovery, and the query stays on loopback.
    Coordinator()->StartLogin("dev@localhost", "dev-password", "localhost", server->Port(), false);
    ASSERT_TRUE(Until([] { return Client()->Transport() != nullptr; }));
    EXPECT_EQ(Client()->Transport()->Settings().broadcastAddress, "127.0.0.1");
    ASSERT_TRUE(ReachesState(ClientSessionState::GameplayReady)) << log.AllText();

    const std::vector<ClientSessionState> road = {
        ClientSessionState::Connecting,           ClientSessionState::Authenticating,
        ClientSessionState::Authenticated,        ClientSessionState::LoadingGameplayScene,
        ClientSessionState::BindingGameplayScene, ClientSessionState::RequestingInitialState,
        ClientSessionState::SpawningLocalPlayer,  ClientSessionState::GameplayReady};
    EXPECT_EQ(states, road);
    EXPECT_TRUE(log.Contains("Serwer LOCAL odpowiedział z 127.0.0.1"));

    // Connected, secured, logged in, bound, with the account's ship data.
    EXPECT_TRUE(Client()->IsChannelReady());
    EXPECT_TRUE(Client()->IsAuthenticated());
    EXPECT_EQ(Client()->LocalPlayerId(), 1);
    EXPECT_TRUE(server->IsOnline(1));
    EXPECT_EQ(Coordinator()->SessionEmail(), "dev@localhost");
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainScene");
    EXPECT_EQ(QELT::State::LocalPlayerCache::Level(), 10);
    EXPECT_TRUE(ClientSessionCoordinator::IsInWorld());

    // The own ship spawned where the account stands, ready, with the patrols around it.
    QELT::World::NetworkShipController* ship = OwnShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->networkPlayerId, 1);
    EXPECT_TRUE(ship->isLocalPlayer);
    EXPECT_TRUE(ship->IsReadyToPlay());
    EXPECT_NEAR(ship->GetObject().Position().x, 4.0f, 0.01f);
    EXPECT_NEAR(ship->GetObject().Position().z, -3.0f, 0.01f);
    auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
    EXPECT_EQ(Client()->EntityManager(), entities);  // the scene is bound to the network layer
    ASSERT_TRUE(Until([&] { return entities->Entities().size() == 3; }));
    EXPECT_NE(entities->GetEntity(-1), nullptr);
    EXPECT_NE(entities->GetEntity(-2), nullptr);

    // A move: the server answers with a segment for the own ship acknowledging
    // the command, and the ship sails along it.
    ship->SetDestination({24.0f, 0.0f, -3.0f});
    const std::uint64_t stamp = ship->LastPredictedCommandMs();
    ASSERT_NE(stamp, 0u) << log.AllText();
    ASSERT_TRUE(Until([&] { return ship->LastTrajectory() && ship->LastTrajectory()->AckCommandMs == stamp; }))
        << log.AllText();
    const Packets::TrajectoryUpdate& segment = *ship->LastTrajectory();
    EXPECT_EQ(segment.PlayerId, 1);
    EXPECT_NEAR(segment.CurrentPos.x, 4.0f, 0.5f);
    EXPECT_FLOAT_EQ(segment.EndPos.x, 24.0f);
    EXPECT_FLOAT_EQ(segment.EndPos.y, -3.0f);
    EXPECT_FLOAT_EQ(segment.NewSpeed, 8.0f);
    const float startX = ship->GetObject().Position().x;
    ASSERT_TRUE(Until([&] { return ship->GetObject().Position().x > startX + 1.0f; }))
        << ship->GetObject().Position().x;
    EXPECT_LT(ship->GetObject().Position().x, 24.01f);

    // Logout through the server's countdown.
    bool complete = false;
    Client()->OnLogoutComplete.Subscribe([&] { complete = true; });
    ASSERT_TRUE(Client()->SendLogoutRequest(QELT::Network::NetworkTime::StampNowMs()));
    ASSERT_TRUE(Until([&] { return complete; })) << log.AllText();
    EXPECT_TRUE(log.Contains("[LocalServer] Player 1 logging out in 400 ms"));
    EXPECT_EQ(Coordinator()->State(), ClientSessionState::LoginIdle);
    EXPECT_FALSE(server->IsOnline(1));
    Client()->Disconnect();
    EXPECT_TRUE(Until([&] { return server->ConnectionCount() == 0; }));

    // The traffic went both ways through the counted transport.
    EXPECT_GT(env->Counters().PacketsSent.load(), 5u);
    EXPECT_GT(env->Counters().PacketsReceived.load(), 5u);
}

// The account stands on map 1, the western haven: the login loads its tile,
// the chat says the haven's rule and the replay counts it as safe.
TEST_F(EndToEndTest, LoginLoadsTheHavenAndSaysItIsSafe) {
    QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
    Start();
    LogIn();
    auto* loader = QELT::Maps::MapTileLoader::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetCurrentMapId(), 1);
    ASSERT_NE(loader->CurrentMap(), nullptr);
    EXPECT_EQ(loader->CurrentMap()->gridPosition, (QELT::Maps::GridPosition{0, 0}));
    QELT::Input::BankStation* station = nullptr;
    EXPECT_TRUE(loader->TryGetProp(station));
    EXPECT_TRUE(QELT::Maps::MapPvpHint::IsSafeNow(1));
    const auto lines = QELT::Testing::SystemTexts(*QELT::Hud::ChatController::Instance());
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "You are in a safe haven: players cannot attack each other here."),
              1);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "[MapTileLoader]"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "[MapData]"));
    engine::Localisation::Instance().Clear();
}

// --- combat ---------------------------------------------------------------------------

// The own ship shoots a patrol until it sinks: each hit sets the patrol's hit
// points, the kill is followed by a refused shot at the wreck, and the patrol
// comes back with full hit points.
TEST_F(EndToEndTest, AttackHitsAndSinksAPatrolThatThenRespawns) {
    Start();
    LogIn();
    auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
    ASSERT_TRUE(Until([&] { return entities->GetEntity(-1) != nullptr; }));
    QELT::World::NetworkShipController* own = OwnShip();
    ASSERT_NE(own, nullptr);

    // The hits the own ship landed, as the server reported them: a sunk patrol
    // leaves the entity map at once, so its hit points are read from the hits.
    std::vector<int> hitPoints{entities->GetEntity(-1)->GetCurrentHP()};
    const auto token = QELT::World::HitEventHandler::OnLocalPlayerHitLanded().Subscribe(
        [&](const QELT::Network::Packets::HitEvent& hit) { hitPoints.push_back(hit.TargetCurrentHP); });
    double nextShot = 0.0;
    ASSERT_TRUE(Until(
        [&] {
            if (hitPoints.back() == 0) return true;
            if (engine::Time::RealtimeAsDouble() >= nextShot) {
                QELT::State::CombatClientState::SendAttack(1, -1);
                nextShot = engine::Time::RealtimeAsDouble() + 0.4;
            }
            return false;
        },
        10.0))
        << log.AllText();
    QELT::World::HitEventHandler::OnLocalPlayerHitLanded().Unsubscribe(token);
    // 500 hit points, 200 a hit.
    EXPECT_EQ(hitPoints, (std::vector<int>{500, 300, 100, 0}));
    EXPECT_TRUE(log.Contains("[LocalServer] Player 1 sank Patrol 1"));
    // A sunk ship cannot be shot: the server refuses and the own ship hears of it.
    QELT::State::CombatClientState::SendAttack(1, -1);

    // The killing shot flies from the own ship's muzzle; at its impact the
    // patrol sinks out of the entity map, and goes to the pool when it has sunk.
    EXPECT_GE(QELT::World::Projectile::InFlightCount(), 1u);
    ASSERT_TRUE(Until([&] { return entities->GetEntity(-1) == nullptr; })) << log.AllText();
    EXPECT_TRUE(entities->IsSinkingId(-1));
    ASSERT_TRUE(Until([&] {
        return log.Contains(
            "[NetworkShipController] AttackRejected — clearing pending, will retry next frame if in range");
    })) << log.AllText();

    ASSERT_TRUE(Until([&] { return log.Contains("[RespawnEventHandler] Respawn entity -1"); })) << log.AllText();
    ASSERT_TRUE(Until([&] {
        QELT::World::NetworkShipController* patrol = entities->GetEntity(-1);
        return patrol && patrol->GetCurrentHP() == 500;
    }));
    EXPECT_NE(OwnShip(), nullptr);  // the patrol's respawn does not touch the own ship
    EXPECT_EQ(OwnShip()->TeleportCount(), own->TeleportCount());
}

// Boost, repair mode, a slow field and the nearest-port teleport, each
// confirmed by the server.
TEST_F(EndToEndTest, AbilitiesAndTheNearestPortTeleport) {
    // Out at sea: a haven refuses the teleport to port.
    LocalServerConfig config = ServerConfig();
    config.Accounts[0].MapId = 2;
    Start(std::move(config));
    LogIn();
    QELT::World::NetworkShipController* own = OwnShip();
    ASSERT_NE(own, nullptr);

    QELT::State::CombatClientState::SendSpeedBoost(1, 5.0f);
    QELT::State::HealClientState::SendRegenToggle(true);
    QELT::State::CombatClientState::SendSlowField(1);
    ASSERT_TRUE(Until([&] { return own->IsSpeedBoosted() && own->IsRegenEnabled() && own->IsSlowFieldActive(); }))
        << log.AllText();
    EXPECT_FLOAT_EQ(own->GetSpeedBoostMultiplier(), 1.5f);
    QELT::World::AoeZoneManager* zones = Client()->AoeZoneManager();
    ASSERT_NE(zones, nullptr);
    ASSERT_EQ(zones->Zones().size(), 1u);
    EXPECT_EQ(zones->Zones().begin()->second.Data.OwnerId, 1);

    using Teleport = QELT::State::NearestPortTeleportClientState;
    Teleport::SendStart();
    EXPECT_TRUE(Teleport::RequestPending());
    ASSERT_TRUE(Until([] { return Teleport::Channeling(); })) << log.AllText();
    EXPECT_EQ(Teleport::TargetMapId(), 1);
    const int jumps = own->TeleportCount();
    ASSERT_TRUE(Until([] { return Teleport::Departing(); }));
    ASSERT_TRUE(Until([&] { return !Teleport::Departing() && own->TeleportCount() == jumps + 1; })) << log.AllText();
    EXPECT_NEAR(own->GetObject().Position().x, 0.0f, 0.01f);
    EXPECT_NEAR(own->GetObject().Position().z, 0.0f, 0.01f);
}

TEST_F(EndToEndTest, RegistrationIntoTheWorld) {
    LocalServerConfig config = ServerConfig();
    config.NewAccountPrologueDone = true;
    Start(config);
    Coordinator()->StartRegistration("new@localhost", "Newcomer", "Corr3ct-Horse-Battery", 0, false, "127.0.0.1",
                                     server->Port());
    ASSERT_TRUE(ReachesState(ClientSessionState::GameplayReady)) << log.AllText();
    // One Authenticating: the registration reply and the login that follows it are awaited in it.
    EXPECT_EQ(std::count(states.begin(), states.end(), ClientSessionState::Authenticating), 1);
    EXPECT_GT(Client()->LocalPlayerId(), 1);
    ASSERT_NE(OwnShip(), nullptr);
    EXPECT_TRUE(server->IsOnline(Client()->LocalPlayerId()));
}

// --- the island battle ------------------------------------------------------------------

// The match store's phase as the HUD reads it.
std::string MatchPhase() {
    using Match = QELT::Network::IslandBattleMatchClientState;
    if (!Match::InMatch()) return "out";
    return Match::InFreezetime() ? "freeze" : "fighting";
}

class EndToEndIslandBattle : public EndToEndTest {
protected:
    using Match = QELT::Network::IslandBattleMatchClientState;
    using Meta = QELT::Network::IslandBattleMetaClientState;

    std::vector<std::string> phases;  // each change of the match phase, in order
    // The own ship after each of its teleports: map and position.
    struct Jump {
        std::int32_t map;
        float x;
        float z;
        bool operator==(const Jump&) const = default;
    };
    std::vector<Jump> jumps;
    int seenTeleports = 0;
    engine::EventToken phaseToken = 0;

    void SetUp() override {
        EndToEndTest::SetUp();
        Match::Reset();
        Match::ClearPanel();
        Match::ClearLastResult();
        Meta::Reset();
        QELT::Network::IbHistoryClientState::Reset();
    }
    void TearDown() override {
        Match::TravelLockChanged.Unsubscribe(phaseToken);
        EndToEndTest::TearDown();
        Match::Reset();
        Match::ClearPanel();
        Match::ClearLastResult();
        Meta::Reset();
    }

    void StartBattleServer(int freezeMs, int durationMs) {
        LocalServerConfig config = ServerConfig();
        config.IslandBattleFreezeMs = freezeMs;
        config.IslandBattleDurationMs = durationMs;
        config.IslandBattleExitCountdownMs = 400;
        config.IslandBattleFinaleMs = 300;
        config.IslandBattleResultsWindowMs = 60000;
        config.IslandBattleSpawnBuffMs = 500;
        Start(config);
        LogIn();
        seenTeleports = OwnShip()->TeleportCount();
        phaseToken = Match::TravelLockChanged.Subscribe([this] {
            const std::string phase = MatchPhase();
            if (phases.empty() || phases.back() != phase) phases.push_back(phase);
        });
    }
    // Steps until pred holds, noting every teleport of the own ship on the way.
    bool Follow(const std::function<bool()>& pred, double seconds = Limit) {
        return Until(
            [&] {
                QELT::World::NetworkShipController* own = OwnShip();
                if (own && own->TeleportCount() != seenTeleports) {
                    seenTeleports = own->TeleportCount();
                    auto* loader = QELT::Maps::MapTileLoader::Instance();
                    jumps.push_back({loader ? loader->GetCurrentMapId() : 0, own->GetObject().Position().x,
                                     own->GetObject().Position().z});
                }
                return pred();
            },
            seconds);
    }
    void SignUpAndEnter(std::uint8_t side) {
        std::optional<Packets::IslandBattleSignupResult> signup;
        const auto t = QELT::Testing::Listen(Meta::OnSignupResult, [&](const auto& r) { signup = r; });
        Meta::SendSignup(QELT::Server::LocalServerIslandBattle::EventId, side, true);
        ASSERT_TRUE(Follow([&] { return signup.has_value() && Match::PanelMode() == Packets::IbPanelMode::CanEnter; }))
            << log.AllText();
        EXPECT_TRUE(signup->Success);
        Match::SendEntryAction(Packets::IbEntryAction::Enter);
        ASSERT_TRUE(Follow([] { return Match::InMatch(); })) << log.AllText();
    }
};

TEST_F(EndToEndIslandBattle, SignUpEnterScoreAndEndThroughTheHandlers) {
    StartBattleServer(1200, 3000);
    // The events and rules, then the signup, the panel and the teleport in.
    Meta::SendStateRequest();
    ASSERT_TRUE(Follow([] { return Meta::HasState(); }));
    ASSERT_EQ(Meta::LastState().Events.size(), 1u);
    EXPECT_EQ(Meta::LastState().Events[0].MapId, 7);
    SignUpAndEnter(0);
    EXPECT_EQ(Match::MatchMapId(), 7);
    EXPECT_EQ(Match::MySide(), 0);
    EXPECT_TRUE(Match::LocalInBattle());
    EXPECT_TRUE(Match::IsTravelLocked(1));
    EXPECT_FALSE(Match::IsTravelLocked(7));
    EXPECT_TRUE(QELT::Maps::IslandBattleZone::IsActive());
    EXPECT_NE(QELT::Hud::IslandBattleHudController::Instance(), nullptr);
    EXPECT_TRUE(server->IslandBattle().IsInBattle(1));
    // The spawn buff reached the own ship and the own status.
    ASSERT_TRUE(Follow([] { return OwnShip() && OwnShip()->IbSpawnBuffMs() > 0; }));
    EXPECT_TRUE(log.Contains("[IslandBattle] Teleport → map 7 pos (112.9,-112.9) side 0, combatStarted=False"));

    // The freeze time ends with the server's start; then points.
    ASSERT_TRUE(Follow([] { return Match::CombatStarted(); })) << log.AllText();
    EXPECT_FALSE(QELT::Maps::IslandBattleZone::IsActive());
    ASSERT_TRUE(server->AwardIslandBattlePoints(1, 40, 1100));
    // Scores, bastions and standings travel as three messages, which may arrive in different frames.
    ASSERT_TRUE(Follow([] {
        return Match::AttackerScore() == 1140 && Match::BastionHp()[1] == 900 && !Match::Standings().Rows.empty();
    })) << log.AllText();
    EXPECT_EQ(Match::MyKillPoints(), 40);
    EXPECT_EQ(Match::MyBastionPoints(), 1100);
    EXPECT_TRUE(Match::BastionsKnown());
    EXPECT_EQ(Match::BastionHp()[0], 0);
    EXPECT_EQ(Match::BastionHp()[1], 900);
    EXPECT_EQ(Match::Standings().Rows.size(), 1u);

    // Time runs out: the finale plays, then the end takes the ship home and the
    // scoreboard of the battle arrives.
    ASSERT_TRUE(Follow([] { return QELT::Maps::IslandBattleFinaleSequence::IsPlaying(); }, 6.0)) << log.AllText();
    ASSERT_TRUE(Follow([] { return !Match::InMatch(); })) << log.AllText();
    ASSERT_TRUE(Follow([] { return Match::LastResult().HasResult; })) << log.AllText();
    EXPECT_FALSE(QELT::Maps::IslandBattleFinaleSequence::IsPlaying());
    EXPECT_EQ(Match::LastResult().EventId, QELT::Server::LocalServerIslandBattle::EventId);
    EXPECT_EQ(Match::LastResult().WinnerSide, 0);
    EXPECT_EQ(Match::LastResult().AttackerScore, 1140);
    EXPECT_TRUE(Match::ResultsPersisted());
    EXPECT_TRUE(Match::HasFreshResult());
    EXPECT_EQ(Match::PanelMode(), Packets::IbPanelMode::Results);
    EXPECT_FALSE(Match::IsTravelLocked(1));
    EXPECT_FALSE(server->IslandBattle().IsInBattle(1));

    EXPECT_EQ(phases, (std::vector<std::string>{"out", "freeze", "fighting", "out"}));
    // In at the attack's entry point on map 7, home where the ship stood on map 1.
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[0], (Jump{7, 120.0f - 7.0710678f, -120.0f + 7.0710678f}));  // inside the own start zone
    EXPECT_EQ(jumps[1].map, 1);
    EXPECT_NEAR(jumps[1].x, 4.0f, 0.01f);
    EXPECT_NEAR(jumps[1].z, -3.0f, 0.01f);
    EXPECT_FALSE(OwnShip()->IsDead());
    const auto lines = QELT::Testing::SystemTexts(*QELT::Hud::ChatController::Instance());
    EXPECT_NE(std::find(lines.begin(), lines.end(), QELT::UI::Loc::L("ib.hud.won")), lines.end());
    EXPECT_TRUE(log.Contains("[IslandBattle] Match end: winner=0 void=False captured=False atk=1140 def=0"));

    // The history tab asks for the battle and finds it.
    QELT::Network::IbHistoryClientState::RequestList();
    ASSERT_TRUE(Follow([] { return QELT::Network::IbHistoryClientState::ListFetched(); }));
    ASSERT_EQ(QELT::Network::IbHistoryClientState::Entries().size(), 1u);
    EXPECT_EQ(QELT::Network::IbHistoryClientState::Entries()[0].MyTotalPoints, 1140);
}

TEST_F(EndToEndIslandBattle, LeavingBeforeTheEndThroughTheExitTeleport) {
    StartBattleServer(10000, 60000);  // the player leaves during the freeze time
    SignUpAndEnter(1);
    std::vector<Packets::IbEntryAction> acks;
    const auto t = QELT::Testing::Listen(Match::OnEntryAck, [&](Packets::IbEntryAction a) { acks.push_back(a); });
    Match::SendEntryAction(Packets::IbEntryAction::BeginExit);
    ASSERT_TRUE(Follow([] { return Match::PanelMode() == Packets::IbPanelMode::Leaving; })) << log.AllText();
    EXPECT_TRUE(Match::LocalInBattle());
    ASSERT_TRUE(Follow([] { return !Match::InMatch(); })) << log.AllText();
    ASSERT_TRUE(Follow([] { return Match::PanelMode() == Packets::IbPanelMode::Hidden; }));

    EXPECT_EQ(acks, (std::vector<Packets::IbEntryAction>{Packets::IbEntryAction::BeginExit}));
    EXPECT_EQ(phases, (std::vector<std::string>{"out", "freeze", "out"}));
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[0], (Jump{7, -120.0f + 7.0710678f, -120.0f + 7.0710678f}));
    EXPECT_EQ(jumps[1].map, 1);
    EXPECT_FALSE(QELT::Maps::IslandBattleZone::IsActive());
    EXPECT_FALSE(server->IslandBattle().IsInBattle(1));
    EXPECT_TRUE(log.Contains("[IslandBattle] Wyjście z bitwy → mapa 1 (4.0,-3.0)"));
    // A second exit is refused by the server, and its reason shown in the chat.
    Match::SendEntryAction(Packets::IbEntryAction::BeginExit);
    const std::string refused = QELT::UI::Loc::L("ib.reason.invalid_action");
    ASSERT_TRUE(Follow([&] {
        const auto lines = QELT::Testing::SystemTexts(*QELT::Hud::ChatController::Instance());
        return std::find(lines.begin(), lines.end(), refused) != lines.end();
    }));
}

// The battle by clicks: in the freeze time a click on the sea inside the own
// start zone sails there and one outside it moves nothing; after the start the
// ship sails free; the finale flies the camera with the HUD hidden and the ship
// held; the end's teleport gives camera, sea, HUD and movement back.
TEST_F(EndToEndIslandBattle, FreezeClicksTheFinaleAndTheWayBack) {
    using QELT::Maps::IslandBattleFinaleSequence;
    using QELT::Maps::IslandBattleZone;
    StartBattleServer(6000, 2500);
    SignUpAndEnter(0);
    ASSERT_TRUE(IslandBattleZone::IsActive());
    auto* loader = QELT::Maps::MapTileLoader::Instance();
    ASSERT_TRUE(Follow([&] { return OwnShip() && loader->GetCurrentMapId() == 7; })) << log.AllText();
    stepper->For(0.5);  // the camera settles on the ship
    QELT::World::NetworkShipController* own = OwnShip();
    const engine::Vector3 entry = own->GetObject().Position();
    EXPECT_LT(engine::Vector3::Distance(entry, IslandBattleZone::Corner()), IslandBattleZone::Radius);

    engine::ui::UiTestDriver ui{eng};
    const auto clickSea = [&](float x, float z) {
        const engine::Vector3 p = engine::Camera::Main()->WorldToScreenPoint({x, 0.0f, z});
        EXPECT_TRUE(p.x > 0 && p.x < engine::ui::Screen::Width() && p.y > 0 && p.y < engine::ui::Screen::Height())
            << x << "," << z;
        ui.Click(engine::Vector2{p.x, p.y});
        stepper->Step();
    };
    clickSea(108.0f, -115.0f);  // 13 units from the corner
    EXPECT_NEAR(own->GetTargetPosition().x, 108.0f, 0.3f);
    EXPECT_NEAR(own->GetTargetPosition().z, -115.0f, 0.3f);
    ASSERT_TRUE(Follow([&] { return !own->IsMoving(); })) << log.AllText();
    clickSea(101.0f, -104.0f);  // 24 units out: no ground under the pointer
    EXPECT_NEAR(own->GetTargetPosition().x, 108.0f, 0.3f);
    EXPECT_NEAR(own->GetTargetPosition().z, -115.0f, 0.3f);
    EXPECT_FALSE(own->IsMoving());

    ASSERT_TRUE(Follow([] { return Match::CombatStarted(); }, 2 * Limit)) << log.AllText();
    EXPECT_FALSE(IslandBattleZone::IsActive());
    stepper->For(0.3);
    clickSea(101.0f, -104.0f);
    EXPECT_NEAR(own->GetTargetPosition().x, 101.0f, 0.3f);
    EXPECT_NEAR(own->GetTargetPosition().z, -104.0f, 0.3f);

    // The finale: the camera in its cut-scene, the sea enlarged, the HUD dark.
    auto* camera = engine::Camera::Main()->GetObject().GetComponent<QELT::Input::CameraController>();
    const engine::Object* sea = engine::FindObject("Ocean");
    ASSERT_NE(sea, nullptr);
    const engine::Vector3 seaScale = sea->LocalScale();
    const auto hudAlpha = [] {
        const auto* root = QELT::UI::UIManager::Instance()->GetLayerRoot(QELT::UI::UILayer::Hud);
        const auto* group = root->GetComponent<engine::ui::CanvasGroup>();
        return group ? group->Alpha() : 1.0f;
    };
    ASSERT_TRUE(Follow([] { return IslandBattleFinaleSequence::IsPlaying(); }, 2 * Limit)) << log.AllText();
    EXPECT_TRUE(camera->IsCinematic());
    EXPECT_GT(sea->LocalScale().x, seaScale.x);
    EXPECT_FLOAT_EQ(hudAlpha(), 0.0f);
    EXPECT_TRUE(QELT::State::LocalMovementLock::IsLocked());

    // The end's teleport ends the cut-scene; the title still holds, then all comes back.
    ASSERT_TRUE(Follow([] { return !Match::InMatch(); }, 2 * Limit)) << log.AllText();
    EXPECT_FALSE(IslandBattleFinaleSequence::IsPlaying());
    EXPECT_FALSE(camera->IsCinematic());
    EXPECT_EQ(sea->LocalScale(), seaScale);
    ASSERT_TRUE(Follow([] { return !IslandBattleFinaleSequence::IsShowingOutcome(); }, 3 * Limit)) << log.AllText();
    EXPECT_FLOAT_EQ(hudAlpha(), 1.0f);
    EXPECT_FALSE(QELT::State::LocalMovementLock::IsLocked());
    EXPECT_EQ(engine::FindObject("FinaleBarTop"), nullptr);
}

// --- failures -----------------------------------------------------------------------------

TEST_F(EndToEndTest, WrongPasswordIsRefusedAndTheConnectionClosed) {
    Start();
    std::optional<Packets::LoginResponse> refused;
    Coordinator()->OnLoginFailed.Subscribe([&](const Packets::LoginResponse& r) { refused = r; });
    Coordinator()->StartLogin("dev@localhost", "wrong-password", "127.0.0.1", server->Port(), false);
    ASSERT_TRUE(EndsIdle()) << log.AllText();
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->Success);
    EXPECT_EQ(refused->ErrorCode, Packets::LoginErrorCode::InvalidCredentials);
    EXPECT_TRUE(Until([] { return !Client()->IsConnected(); }));
    EXPECT_TRUE(Until([&] { return server->ConnectionCount() == 0; }));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LoginScene");
    EXPECT_FALSE(server->IsOnline(1));

    // The right password then takes the same client into the world.
    states.clear();
    LogIn();
}

struct RegistrationRefusal {
    const char* name;
    bool registrationAllowed;
    const char* email;
    const char* nickname;
    Packets::RegisterErrorCode expected;
};

class EndToEndRegistrationRefusal : public EndToEndTest, public ::testing::WithParamInterface<RegistrationRefusal> {};

TEST_P(EndToEndRegistrationRefusal, EndsIdleDisconnectedWithTheServersCode) {
    const RegistrationRefusal& c = GetParam();
    LocalServerConfig config = ServerConfig();
    config.RegistrationAllowed = c.registrationAllowed;
    Start(config);
    std::optional<Packets::RegisterAccountResponse> refused;
    Coordinator()->OnRegisterFailed.Subscribe([&](const Packets::RegisterAccountResponse& r) { refused = r; });
    Coordinator()->StartRegistration(c.email, c.nickname, "Corr3ct-Horse-Battery", 0, false, "127.0.0.1",
                                     server->Port());
    ASSERT_TRUE(EndsIdle()) << log.AllText();
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->Success);
    EXPECT_EQ(refused->ErrorCode, c.expected);
    EXPECT_FALSE(Client()->IsConnected());
    EXPECT_TRUE(Until([&] { return server->ConnectionCount() == 0; }));
    EXPECT_EQ(server->Accounts().FindByEmail(c.email) != nullptr, std::string(c.email) == "dev@localhost");
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEndRegistrationRefusal,
                         ::testing::Values(RegistrationRefusal{"RegistrationClosed", false, "new@localhost", "Newcomer",
                                                               Packets::RegisterErrorCode::ServerBusy},
                                           RegistrationRefusal{"EmailTaken", true, "dev@localhost", "Newcomer",
                                                               Packets::RegisterErrorCode::EmailTaken},
                                           RegistrationRefusal{"NicknameTaken", true, "new@localhost", "Developer",
                                                               Packets::RegisterErrorCode::NicknameTaken}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEndTest, ServerSigningWithAKeyThatIsNotPinnedIsRefused) {
    LocalServerOptions options;
    options.SigningSeed.assign(32, 0x5a);  // a well-formed key, but not one the client pins
    Start(ServerConfig(), std::move(options));
    Coordinator()->StartLogin("dev@localhost", "dev-password", "127.0.0.1", server->Port(), false);
    ASSERT_TRUE(EndsIdle()) << log.AllText();
    EXPECT_FALSE(Client()->IsConnected());
    EXPECT_FALSE(Client()->IsChannelReady());
    EXPECT_EQ(Client()->PendingErrorMessage(), QELT::UI::Loc::L("server_identity_failed"));
    EXPECT_TRUE(HasErrorFeedback(QELT::UI::Loc::L("server_identity_failed")));
    // The password never went out: the server saw no login at all.
    EXPECT_FALSE(log.Contains("PlayerLoginRequest"));
    EXPECT_FALSE(log.Contains("logged in as player"));
    EXPECT_FALSE(server->IsOnline(1));
}

TEST_F(EndToEndTest, ProtocolRejectionOfAnOldBuildNamesTheRequiredBuild) {
    LocalServerConfig config = ServerConfig();
    config.MinClientBuild = "2.0";
    Start(config);
    Coordinator()->StartLogin("dev@localhost", "dev-password", "127.0.0.1", server->Port(), false);
    ASSERT_TRUE(EndsIdle()) << log.AllText();
    EXPECT_FALSE(Client()->IsConnected());
    const std::string expected =
        QELT::UI::Loc::L("protocol_client_build_outdated", std::string("2.0"), std::string("1.4.0"));
    EXPECT_EQ(Client()->PendingErrorMessage(), expected);
    EXPECT_TRUE(HasErrorFeedback(expected));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ClientBuildTooOld"));
    EXPECT_FALSE(server->IsOnline(1));
}

struct KickCase {
    const char* name;
    KickReason reason;
    const char* pendingKey;  // nullptr: none; the logged-in-elsewhere flag instead
};

class EndToEndKick : public EndToEndTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(EndToEndKick, SealedKickReturnsToLoginWithItsReason) {
    const KickCase& c = GetParam();
    Start();
    LogIn();
    ASSERT_TRUE(server->Kick(1, c.reason));
    ASSERT_TRUE(Until([] { return !Client()->IsConnected(); })) << log.AllText();
    ASSERT_TRUE(Until([] { return engine::SceneManager::ActiveSceneName() == "LoginScene"; }));
    EXPECT_EQ(Coordinator()->State(), ClientSessionState::LoginIdle);
    EXPECT_FALSE(log.Contains("bez ważnej pieczęci"));
    EXPECT_FALSE(Client()->WasDisconnectedUnexpectedly());
    if (c.pendingKey) {
        EXPECT_FALSE(Client()->WasKickedElsewhere());
        const std::string text = std::string(c.pendingKey) == "disconnect_kicked_by_admin"
                                     ? QELT::UI::Loc::L(c.pendingKey)
                                     : QELT::UI::Loc::L(c.pendingKey, std::string("support@example.invalid"));
        EXPECT_EQ(Client()->PendingErrorMessage(), text);
    } else {
        EXPECT_TRUE(Client()->WasKickedElsewhere());
    }
    EXPECT_EQ(OwnShip(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, EndToEndKick,
    ::testing::Values(KickCase{"LoggedInElsewhere", KickReason::LoggedInElsewhere, nullptr},
                      KickCase{"AccountBlocked", KickReason::AccountBlocked, "login_account_blocked"},
                      KickCase{"KickedByAdmin", KickReason::KickedByAdmin, "disconnect_kicked_by_admin"},
                      KickCase{"BannedFriendlyKills", KickReason::BannedFriendlyKills, "login_banned_friendly_kills"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEndTest, ForgedKickIsOnlyALostConnection) {
    ForgingServer* forging = nullptr;
    LocalServerOptions options;
    options.Transport = [&forging](std::shared_ptr<transport::IEventListener> listener,
                                   transport::TransportSettings settings) {
        auto made = std::make_unique<ForgingServer>(std::move(listener), settings);
        forging = made.get();
        return made;
    };
    Start(ServerConfig(), std::move(options));
    ASSERT_NE(forging, nullptr);
    LogIn();

    // A kick record whose seal no longer matches: logged in elsewhere, says its first byte.
    forging->forge = true;
    ASSERT_TRUE(server->Kick(1, KickReason::LoggedInElsewhere));
    ASSERT_TRUE(Until([] { return !Client()->IsConnected(); })) << log.AllText();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "bez ważnej pieczęci"));
    EXPECT_FALSE(Client()->WasKickedElsewhere());
    EXPECT_TRUE(Client()->WasDisconnectedUnexpectedly());
    EXPECT_FALSE(Client()->PendingErrorMessage().has_value()) << log.AllText();
    ASSERT_TRUE(Until([] { return engine::SceneManager::ActiveSceneName() == "LoginScene"; }));
    EXPECT_EQ(Coordinator()->State(), ClientSessionState::LoginIdle);
}

TEST_F(EndToEndTest, ServerGoneSilentInTheWorldEndsTheSession) {
    // The client gives up on a silent server after one second instead of five.
    Start(ServerConfig(), {}, [](transport::TransportSettings& s) { s.disconnectTimeoutMs = 1000; });
    transport::UdpRelay relay({"127.0.0.1", server->Port()}, 0.0);
    ASSERT_TRUE(relay.Start());
    LogIn("127.0.0.1", relay.Port());
    ASSERT_GT(relay.Forwarded(), 0u);

    relay.SetBlackhole(true);
    ASSERT_TRUE(Until([] { return !Client()->IsConnected(); }, 4.0)) << log.AllText();
    EXPECT_TRUE(log.Contains("[NetworkClient] Disconnected: Timeout"));
    EXPECT_TRUE(Client()->WasDisconnectedUnexpectedly());
    ASSERT_TRUE(Until([] { return engine::SceneManager::ActiveSceneName() == "LoginScene"; }));
    EXPECT_EQ(Coordinator()->State(), ClientSessionState::LoginIdle);
    EXPECT_EQ(OwnShip(), nullptr);
}

// The login road through the loss relay. At 40 % random loss one reliable
// message now and then goes unanswered past a deadline (about one attempt in
// sixty), so an attempt may fail; it must then end cleanly in LoginIdle with an
// error shown, and the player's next attempt goes on from there. Three
// attempts always reach GameplayReady. The relay's seed is fixed per run;
// QELT_LOSS_RUNS sets the runs per loss rate (2 by default, to keep the suite
// short; 20 or more for the figures).
int LossRuns() {
    const char* text = std::getenv("QELT_LOSS_RUNS");
    const int runs = text ? std::atoi(text) : 2;
    return runs > 0 ? runs : 2;
}

class EndToEndThroughLoss : public EndToEndTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EndToEndThroughLoss, TheLoginRoadReachesGameplayReadyWithinThreeAttempts) {
    const auto [lossPercent, run] = GetParam();
    Start();
    transport::UdpRelay relay({"127.0.0.1", server->Port()}, lossPercent / 100.0,
                              1000 + static_cast<std::uint64_t>(lossPercent) * 100 + static_cast<std::uint64_t>(run));
    ASSERT_TRUE(relay.Start());
    const auto started = std::chrono::steady_clock::now();
    constexpr int kAttempts = 3;
    int attempt = 1;
    for (;; ++attempt) {
        states.clear();
        feedback.clear();
        Coordinator()->StartLogin("dev@localhost", "dev-password", "127.0.0.1", relay.Port(), false);
        ASSERT_TRUE(Until(
            [&] {
                return Coordinator()->State() == ClientSessionState::GameplayReady ||
                       (!states.empty() && states.back() == ClientSessionState::LoginIdle &&
                        !Coordinator()->IsLoginFlowRunning());
            },
            40.0))
            << "attempt " << attempt << " neither reached play nor ended; state "
            << static_cast<int>(Coordinator()->State()) << "\n"
            << log.AllText();
        if (Coordinator()->State() == ClientSessionState::GameplayReady) break;
        // A failed attempt tells the player so and leaves nothing open.
        ASSERT_FALSE(feedback.empty()) << log.AllText();
        EXPECT_TRUE(feedback.back().second) << feedback.back().first;
        ASSERT_TRUE(Until([] { return !Client()->IsConnected(); })) << log.AllText();
        ASSERT_LT(attempt, kAttempts) << log.AllText();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("loss %d%% run %d: GameplayReady in %.2f s, attempt %d (%llu datagrams lost of %llu)\n", lossPercent,
                run, seconds, attempt, static_cast<unsigned long long>(relay.Dropped()),
                static_cast<unsigned long long>(relay.Dropped() + relay.Forwarded()));
    EXPECT_GT(relay.Dropped(), 0u);
    EXPECT_TRUE(server->IsOnline(1));
}

INSTANTIATE_TEST_SUITE_P(Loss, EndToEndThroughLoss,
                         ::testing::Combine(::testing::Values(20, 40), ::testing::Range(0, LossRuns())),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param)) + "pct_run" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(EndToEndTest, ServerThatNeverAnswersFailsTheConnect) {
    Start(ServerConfig(), {}, [](transport::TransportSettings& s) {
        s.maxConnectAttempts = 2;
        s.reconnectDelayMs = 250;
    });
    transport::UdpRelay relay({"127.0.0.1", server->Port()}, 0.0);
    ASSERT_TRUE(relay.Start());
    relay.SetBlackhole(true);
    Coordinator()->StartLogin("dev@localhost", "dev-password", "127.0.0.1", relay.Port(), false);
    ASSERT_TRUE(EndsIdle()) << log.AllText();
    EXPECT_FALSE(Client()->IsConnected());
    EXPECT_EQ(states.front(), ClientSessionState::Connecting);
    EXPECT_EQ(std::count(states.begin(), states.end(), ClientSessionState::Authenticating), 0);
    EXPECT_FALSE(feedback.empty());
    EXPECT_TRUE(feedback.back().second);
    EXPECT_EQ(server->ConnectionCount(), 0u);
}

// --- wrecks and chests ------------------------------------------------------------------

// The structures near the start answer over loopback: an unknown id is gone, a
// request from afar or while sailing is refused, the own ship's approach stops
// 4 units before the wreck, waits for the server's word on the stop, and the
// channel's remaining time moves the deadline until the salvage completes and
// the wreck leaves; a chest's opening is interrupted by sailing off.
TEST_F(EndToEndTest, WrecksAndChestsAnswerTheApproaches) {
    using QELT::Interaction::ApproachInteraction;
    using QELT::Network::Packets::WreckLootRejectReason;
    using QELT::State::WreckLootClientState;
    LocalServerConfig config = ServerConfig();
    config.LootStructures = true;
    Start(config);
    LogIn();
    auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
    ASSERT_TRUE(Until([&] { return entities->GetEntity(-1001) && entities->GetEntity(-1007); }));
    QELT::World::NetworkShipController* own = OwnShip();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(Until([&] { return own->GetComponent<QELT::Interaction::WreckLootController>() != nullptr; }));
    auto* wreckLoot = own->GetComponent<QELT::Interaction::WreckLootController>();
    auto* chestOpen = own->GetComponent<QELT::Interaction::TreasureOpenController>();
    ASSERT_NE(chestOpen, nullptr);

    std::vector<std::pair<std::int32_t, WreckLootRejectReason>> rejected;
    std::vector<float> started;
    int completed = 0;
    engine::EventSubscription onRejected(
        WreckLootClientState::OnRejected,
        [&](std::int32_t id, WreckLootRejectReason r) { rejected.emplace_back(id, r); });
    engine::EventSubscription onStarted(WreckLootClientState::OnStarted,
                                        [&](std::int32_t, float remaining) { started.push_back(remaining); });
    engine::EventSubscription onCompleted(WreckLootClientState::OnCompleted, [&](std::int32_t) { ++completed; });

    WreckLootClientState::SendLoot(-4242);
    ASSERT_TRUE(Until([&] { return rejected.size() == 1; }));
    EXPECT_EQ(rejected.back(), std::make_pair(-4242, WreckLootRejectReason::Gone));
    WreckLootClientState::SendLoot(-1001);  // 16 units away
    ASSERT_TRUE(Until([&] { return rejected.size() == 2; }));
    EXPECT_EQ(rejected.back().second, WreckLootRejectReason::TooFar);

    QELT::World::NetworkShipController* wreck = entities->GetEntity(-1001);
    wreckLoot->BeginApproach(wreck);
    EXPECT_EQ(wreckLoot->GetState(), ApproachInteraction::State::Approaching);
    const engine::Vector3 to = own->GetTargetPosition();
    const engine::Vector3 at = wreck->GetObject().Position();
    EXPECT_NEAR(std::hypot(to.x - at.x, to.z - at.z), 4.0f, 0.05f);
    WreckLootClientState::SendLoot(-1001);  // while sailing
    ASSERT_TRUE(Until([&] { return rejected.size() == 3; }));
    EXPECT_EQ(rejected.back().second, WreckLootRejectReason::Moving);
    EXPECT_EQ(wreckLoot->GetState(), ApproachInteraction::State::Approaching);

    ASSERT_TRUE(Until([&] { return !started.empty(); }, 2 * Limit))
        << own->GetObject().Position().x << "," << own->GetObject().Position().z << " wreck "
        << wreck->GetObject().Position().x << "," << wreck->GetObject().Position().z << " to " << to.x << "," << to.z;
    EXPECT_FALSE(own->IsMoving());
    EXPECT_EQ(started.back(), 4.0f);
    EXPECT_TRUE(wreckLoot->ChannelStarted());
    EXPECT_NEAR(wreckLoot->Deadline() - engine::Time::ScaledTime(), 7.0f, 0.3f);
    ASSERT_TRUE(Until([&] { return completed == 1; }, 2 * Limit));
    EXPECT_EQ(wreckLoot->GetState(), ApproachInteraction::State::Idle);
    EXPECT_TRUE(Until([&] { return entities->GetEntity(-1001) == nullptr; }));

    // The chest: the opening starts once the ship stands, and sailing off interrupts it.
    QELT::World::NetworkShipController* chest = entities->GetEntity(-1007);
    ASSERT_NE(chest, nullptr);
    chestOpen->BeginApproach(chest);
    ASSERT_TRUE(Until([&] { return chestOpen->ChannelStarted(); }, 3 * Limit)) << log.AllText();
    EXPECT_NEAR(chestOpen->Deadline() - engine::Time::ScaledTime(), 23.0f, 0.3f);
    own->SetDestination(own->GetObject().Position() + engine::Vector3{10.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Until([&] { return chestOpen->GetState() == ApproachInteraction::State::Idle; }));
    const auto lines = QELT::Testing::SystemTexts(*QELT::Hud::ChatController::Instance());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), QELT::UI::Loc::L("treasure.open.interrupted")), 1);
}

}  // namespace

// --- the island treasury -----------------------------------------------------------------

namespace {

using QELT::Interaction::BastionDepositManager;

// The development account in a seeded guild whose island has its bastion 30
// units east of the start, its treasury 900 of 1000 at a quarter level point a
// silver.
LocalServerConfig TreasuryConfig() {
    LocalServerConfig config = ServerConfig();
    config.Accounts[0].FactionId = 1;
    config.Guilds.push_back({"SEA", 1, {1}});
    QELT::Server::LocalIslandSeed island;
    island.GuildTag = "SEA";
    island.MapId = 1;
    island.X = config.Accounts[0].X + 30.0f;
    island.Y = config.Accounts[0].Y;
    island.Balance = 900;
    island.Cap = 1000;
    island.LevelPointsPerSilver = 0.25;
    config.Islands.push_back(island);
    return config;
}

}  // namespace

// A tap on the own guild's bastion from 30 units: the ship sails to 9.6 units,
// the server's treasury state opens the dialog from 1 to the free room, and the
// deposits are answered with their level points rounded away from zero and the
// silver taken; the refusals name their reason.
TEST_F(EndToEndTest, TreasuryDepositAtTheOwnGuildsBastion) {
    Start(TreasuryConfig());
    LogIn();
    auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
    const std::int32_t bastionId = QELT::Server::LocalServerTreasury::FirstBastionId;
    ASSERT_TRUE(Until([&] { return entities->GetEntity(bastionId) != nullptr; })) << log.AllText();
    QELT::World::NetworkShipController* bastion = entities->GetEntity(bastionId);
    QELT::World::NetworkShipController* own = OwnShip();
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(bastion->Attackable());
    EXPECT_EQ(QELT::State::GuildClientState::OwnGuildTag(), "SEA");
    ASSERT_TRUE(BastionDepositManager::IsDepositTarget(bastion));
    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::Silver() == 5000; }));

    std::vector<Packets::IslandTreasuryResult> results;
    engine::EventSubscription onResult(QELT::State::IslandTreasuryClientState::OnResult,
                                       [&](Packets::IslandTreasuryResult r) { results.push_back(r); });
    // From afar the server refuses, as it does another bastion and no amount.
    const std::pair<std::int32_t, std::int64_t> refused[] = {{bastionId, 10}, {-4242, 10}, {bastionId, 0}};
    for (const auto& [id, amount] : refused) QELT::State::IslandTreasuryClientState::SendDeposit(id, amount);
    ASSERT_TRUE(Until([&] { return results.size() == 3; }));
    EXPECT_EQ(results[0].LocKey, "treasury.deposit_too_far");
    EXPECT_EQ(results[1].LocKey, "treasury.deposit_invalid");
    EXPECT_EQ(results[2].LocKey, "treasury.deposit_invalid");
    results.clear();
    QELT::UI::ResultDialog::Clear();
    QELT::UI::ConfirmDialog::Close();

    // The tap, on screen at the widest zoom.
    QELT::Settings::SettingsData::SetCameraZoomLevel(1);
    stepper->For(0.5);
    auto* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 at = bastion->GetObject().Position();
    const engine::Vector3 p = camera->WorldToScreenPoint(at + engine::Vector3{0.0f, 1.5f, 0.0f});
    ASSERT_TRUE(p.x > 0 && p.x < engine::ui::Screen::Width() && p.y > 0 && p.y < engine::ui::Screen::Height())
        << p.x << "," << p.y;
    const auto pick = QELT::Input::EntityPickService::Pick(*camera, {p.x, p.y});
    ASSERT_TRUE(pick.Is(QELT::Input::PickKind::Bastion)) << static_cast<int>(pick.Kind);
    engine::ui::UiTestDriver ui{eng};
    ui.Click(engine::Vector2{p.x, p.y});
    BastionDepositManager* manager = BastionDepositManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetState(), BastionDepositManager::State::Approaching);
    const engine::Vector3 to = own->GetTargetPosition();
    EXPECT_NEAR(std::hypot(to.x - at.x, to.z - at.z), 9.6f, 0.05f);

    ASSERT_TRUE(Until([&] { return QELT::UI::ConfirmDialog::IsOpenFor(QELT::UI::DialogOwner(manager)); }, 3 * Limit))
        << log.AllText();
    auto* slider = QELT::UI::ConfirmDialog::Live()->amountSlider.Get();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->Min(), 1);
    EXPECT_EQ(slider->Max(), 100);
    EXPECT_EQ(slider->Value(), 100);
    EXPECT_EQ(QELT::UI::ConfirmDialog::Live()->messageText->GetText(),
              QELT::UI::Loc::L("treasury.deposit_prompt", 100, 25));

    // 10 silver earn 2.5 level points, shown as 3; then 6 earn 1.5, shown as 2.
    slider->SetValue(10);
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    ASSERT_TRUE(Until([&] { return results.size() == 1 && QELT::State::LocalPlayerCache::Silver() == 4990; }));
    EXPECT_EQ(results[0].LocKey, "chat.sys.treasury_deposited");
    EXPECT_EQ(results[0].LocArgs, (std::vector<std::string>{"10", "3"}));
    ASSERT_TRUE(Until([] { return QELT::UI::ResultDialog::Current().has_value(); }));
    EXPECT_EQ(*QELT::UI::ResultDialog::Current(), QELT::UI::Loc::L("chat.sys.treasury_deposited", "10", "3"));
    QELT::State::IslandTreasuryClientState::SendDeposit(bastionId, 6);
    ASSERT_TRUE(Until([&] { return results.size() == 2; }));
    EXPECT_EQ(results[1].LocArgs, (std::vector<std::string>{"6", "2"}));

    // The room left is 84: more is refused, and more than the wallet holds too.
    const auto& island = server->Treasury().Islands().front();
    EXPECT_EQ(island.Seed.Balance, 916);
    ASSERT_EQ(island.Contributors.size(), 1u);
    EXPECT_EQ(island.Contributors[0].Deposited, 16);
    QELT::State::IslandTreasuryClientState::SendDeposit(bastionId, 85);
    QELT::State::IslandTreasuryClientState::SendDeposit(bastionId, 5000);
    ASSERT_TRUE(Until([&] { return results.size() == 4; }));
    EXPECT_EQ(results[2].LocKey, "treasury.deposit_full");
    EXPECT_EQ(results[3].LocKey, "treasury.deposit_not_enough_silver");
    EXPECT_EQ(QELT::State::LocalPlayerCache::Silver(), 4984);
}

// --- the haven gates ---------------------------------------------------------------------

// The development account placed on map 12, 20 units south of its gate. A tap
// on the gate sails the ship to 9.6 units and asks the server; the price is a
// tenth of the silver (no rune discount here). A map change the server does
// not answer ends with the ship grown back and "no response"; one it refuses
// (its grant replaced meanwhile) with the trip's failure; the granted one
// takes the ship to map 1, where the gate back is refused by the client
// itself, map 12 not being released.
TEST_F(EndToEndTest, GateTripFromMapTwelveWithTheLostAndTheRefusedMapChange) {
    LocalServerConfig config = ServerConfig();
    config.Accounts[0].MapId = 12;
    config.Accounts[0].X = -24.0f;
    config.Accounts[0].Y = 40.0f;
    Start(config);
    LogIn();
    auto* gates = QELT::Maps::GateInteractionManager::Instance();
    ASSERT_NE(gates, nullptr);
    ASSERT_TRUE(Until([&] { return gates->Portal() != nullptr && OwnShip() != nullptr; })) << log.AllText();
    QELT::World::NetworkShipController* own = OwnShip();
    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::Silver() == 5000; }));
    QELT::Settings::SettingsData::SetCameraZoomLevel(1);
    stepper->For(0.5);
    engine::ui::UiTestDriver ui{eng};
    const engine::Vector3 gate = gates->Portal()->GetObject().Position();
    const auto clickGate = [&] {
        const engine::Vector3 p = engine::Camera::Main()->WorldToScreenPoint(gate + engine::Vector3{0.0f, 2.0f, 0.0f});
        ui.Click(engine::Vector2{p.x, p.y});
    };
    const auto dialogOpen = [&] { return QELT::UI::ConfirmDialog::IsOpenFor(QELT::UI::DialogOwner(gates)); };

    clickGate();
    ASSERT_EQ(gates->GetState(), QELT::Maps::GateInteractionManager::State::Approaching);
    const engine::Vector3 to = own->GetTargetPosition();
    EXPECT_NEAR(std::hypot(to.x - gate.x, to.z - gate.z), 9.6f, 0.05f);
    ASSERT_TRUE(Until(dialogOpen, 3 * Limit)) << log.AllText();
    EXPECT_EQ(QELT::UI::ConfirmDialog::Live()->messageText->GetText(),
              QELT::UI::Loc::L("gate.transfer_prompt", QELT::Maps::MapTileLoader::GetDisplayName(1), 500));

    // Lost: the sequence gives up after 5 s, grows the ship back and says so.
    server->Travel().answerMapChanges = false;
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    ASSERT_TRUE(gates->RequestPending());
    ASSERT_TRUE(Until([&] { return gates->Sequence()->IsAwaitingServer(); }));
    ASSERT_TRUE(Until([&] { return !gates->RequestPending(); }, 3 * Limit));
    EXPECT_FALSE(gates->Sequence()->IsBusy());
    EXPECT_FALSE(QELT::State::LocalMovementLock::IsLocked());
    ASSERT_TRUE(Until([] { return QELT::UI::ResultDialog::Current().has_value(); }));
    EXPECT_EQ(*QELT::UI::ResultDialog::Current(), QELT::UI::Loc::L("common.no_response"));
    QELT::UI::ResultDialog::Clear();
    QELT::UI::ConfirmDialog::Close();
    server->Travel().answerMapChanges = true;

    // Refused: another request replaced the grant before the confirmation.
    stepper->For(0.3);
    clickGate();
    ASSERT_TRUE(Until(dialogOpen)) << log.AllText();
    Client()->Send(QELT::Network::PacketType::GatePreAuthRequest, Packets::GatePreAuthRequest{5});
    stepper->For(0.3);
    ASSERT_TRUE(dialogOpen());
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    ASSERT_TRUE(Until([&] { return !gates->RequestPending(); }, 2 * Limit));
    ASSERT_TRUE(Until([&] { return !gates->Sequence()->IsBusy(); }));
    ASSERT_TRUE(Until([] { return QELT::UI::ResultDialog::Current().has_value(); }));
    EXPECT_EQ(*QELT::UI::ResultDialog::Current(), QELT::UI::Loc::L("gate_teleport_failed"));
    EXPECT_EQ(engine::FindFirstObjectOfType<QELT::Maps::MapTileLoader>()->GetCurrentMapId(), 12);
    QELT::UI::ResultDialog::Clear();
    QELT::UI::ConfirmDialog::Close();

    // Granted: the departure, the server's move, the arrival on map 1.
    stepper->For(0.3);
    clickGate();
    ASSERT_TRUE(Until(dialogOpen)) << log.AllText();
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    auto* maps = engine::FindFirstObjectOfType<QELT::Maps::MapTileLoader>();
    ASSERT_TRUE(Until([&] { return maps->GetCurrentMapId() == 1; }, 2 * Limit)) << log.AllText();
    ASSERT_TRUE(Until([&] { return !gates->Sequence()->IsBusy(); }));
    EXPECT_FALSE(QELT::State::LocalMovementLock::IsLocked());
    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::Silver() == 4500; }));
    own = OwnShip();
    ASSERT_NE(own, nullptr);
    EXPECT_NEAR(own->GetObject().Position().x, QELT::Server::LocalServerTravel::GateArrivalX, 0.1f);
    EXPECT_NEAR(own->GetObject().Position().z, QELT::Server::LocalServerTravel::GateArrivalY, 0.1f);

    // Back through map 1's gate: map 12 is closed, so nothing is asked.
    ASSERT_TRUE(Until([&] { return gates->Portal() != nullptr; }));
    const std::size_t before = QELT::Testing::SystemTexts(*QELT::Hud::ChatController::Instance()).size();
    const engine::Vector3 home = gates->Portal()->GetObject().Position();
    own->TeleportTo({home.x, 0.0f, home.z - 8.0f});
    stepper->For(0.5);
    const engine::Vector3 q = engine::Camera::Main()->WorldToScreenPoint(home + engine::Vector3{0.0f, 2.0f, 0.0f});
    ui.Click(engine::Vector2{q.x, q.y});
    const auto lines = QELT::Testing::SystemTexts(*QELT::Hud::ChatController::Instance());
    ASSERT_GT(lines.size(), before);
    EXPECT_EQ(lines.back(), QELT::UI::Loc::L("map_zone_closed"));
    EXPECT_FALSE(gates->PreAuthPending());
}

// --- map-edge travel ---------------------------------------------------------------------

// The development account (level 10) 10 units inside map 1's eastern edge:
// sailing within 5 units is granted the crossing to map 2 and shows the
// banner; a crossing asked right after a fight is refused with the time left
// and the bar; once the fight is 10 s old the crossing takes the ship to map 2
// at the same place along the edge, just inside it.
TEST_F(EndToEndTest, EdgeCrossingFromMapOneToTwoWithTheCombatRefusal) {
    LocalServerConfig config = ServerConfig();
    config.Accounts[0].X = 110.0f;
    config.Accounts[0].Y = 20.0f;
    Start(config);
    LogIn();
    auto* edges = QELT::Maps::MapTransition::Instance();
    ASSERT_NE(edges, nullptr);
    ASSERT_NE(edges->Banner(), nullptr);
    QELT::World::NetworkShipController* own = OwnShip();
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(edges->Banner()->IsShown());
    own->SetDestination({116.0f, 0.0f, 20.0f});
    ASSERT_TRUE(Until([&] { return edges->IsGranted() && edges->Banner()->IsShown(); }, 2 * Limit)) << log.AllText();
    EXPECT_EQ(edges->Banner()->MapId(), 2);
    ASSERT_TRUE(Until([&] { return !own->IsMoving(); }));

    engine::ui::UiTestDriver ui{eng};
    ASSERT_TRUE(server->SetLastFightAgo(1, 0));
    ui.Click(edges->Banner()->Button()->GetObject());
    const std::string refusal = QELT::UI::Loc::L("map_edge_in_combat", 10);
    ASSERT_TRUE(Until([&] {
        const auto lines = QELT::Testing::SystemTexts(*QELT::Hud::ChatController::Instance());
        return std::find(lines.begin(), lines.end(), refusal) != lines.end();
    })) << log.AllText();
    EXPECT_TRUE(edges->IsGranted());
    EXPECT_TRUE(edges->IsCombatTagConfirmed());
    stepper->Step();
    EXPECT_TRUE(edges->Banner()->_cooldownBar->ActiveSelf());
    EXPECT_GT(edges->Banner()->_cooldownFill->AnchorMax().x, 0.8f);
    auto* maps = engine::FindFirstObjectOfType<QELT::Maps::MapTileLoader>();
    EXPECT_EQ(maps->GetCurrentMapId(), 1);

    ASSERT_TRUE(server->SetLastFightAgo(1, 10000));
    ui.Click(edges->Banner()->Button()->GetObject());
    ASSERT_TRUE(Until([&] { return maps->GetCurrentMapId() == 2; })) << log.AllText();
    ASSERT_TRUE(Until([&] { return OwnShip() != nullptr; }));
    own = OwnShip();
    EXPECT_NEAR(own->GetObject().Position().x, -120.0f + QELT::Server::LocalServerTravel::ArrivalInset, 0.1f);
    EXPECT_NEAR(own->GetObject().Position().z, 20.0f, 0.1f);
    EXPECT_FALSE(edges->Banner()->IsShown());
    EXPECT_FALSE(QELT::State::LocalMovementLock::IsLocked());
}
