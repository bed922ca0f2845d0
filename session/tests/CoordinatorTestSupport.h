/*
 * Drives the session flows frame by frame in simulated time. A test sets the reply fields, starts
 * a flow and calls Frame, Frames or RunUntil; in each frame Answer turns newly received requests
 * into replies built from those fields. SetUp subscribes to the coordinator's events, so the
 * outcome collects in vectors that the test reads afterwards. Configuration, preferences, secrets,
 * texts and the transport factory are process-wide, so SetUp replaces them before the login scene
 * loads and TearDown resets them for the next test.
 */
#pragma once
// Shared fixture of the session-coordinator tests: the real "LoginScene" and
// "MainScene" builders, NetworkClient and ClientSessionCoordinator on their
// persistent object, and a scripted game server on the in-memory transport
// (the crypto library's server side of the handshake and envelope) that
// answers login, registration, password-reset and ship-data requests as each
// test sets it up. Frames run on the fake clock.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Localisation.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/SecretStore.h"
#include "engine/Time.h"
#include "session/ClientSessionCoordinator.h"
#include "session/GameplaySceneContext.h"
#include "session/RememberedAccountsStore.h"
#include "session/SessionScenes.h"
#include "state/PortPvpClientState.h"
#include "net/tests/NetTestSupport.h"
#include "guidance/PrologueSession.h"
#include "state/ResetTrace.h"
#include "ui/LoadingScreenController.h"

namespace coordtest {

using namespace nettest;
namespace Net = QELT::Network;
using Net::ClientSessionCoordinator;
using Net::ClientSessionState;
using State = ClientSessionState;

// Localised texts of the keys the flows show, so that tests see which text and which argument.
inline void LoadTestTexts() {
    auto& loc = engine::Localisation::Instance();
    // Drops entries of an earlier test, so that only the texts below can be found.
    loc.Clear();
    const std::pair<const char*, const char*> texts[] = {
        {"login_connecting", "Connecting {0}"},
        {"login_logging_in", "Logging in"},
        {"login.register.created_logging_in", "Created, logging in"},
        {"login_response_timeout", "No response"},
        {"login_failed_connect", "Cannot connect"},
        {"login_scene_misconfigured", "Scene misconfigured"},
        {"login_ship_data_timeout", "No ship data"},
        {"disconnect_during_login", "Lost during login"},
        {"server_identity_failed", "Server identity failed"},
        {"nameplate_self", "You"},
    };
    for (const auto& [key, text] : texts) loc.AddEntry("en", "UI", key, text);
    loc.SetSelectedLocale("en");
}

// Test names of table rows: the row's name with blanks as underscores.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    // Works on a copy because the row is const. GoogleTest accepts only letters, digits and
    // underscores here, and only blanks are replaced: "no reply" becomes "no_reply", but a hyphen
    // in a row's name would stay and be rejected.
    std::string name = info.param.name;
    for (char& ch : name) {
        if (ch == ' ') ch = '_';
    }
    return name;
}

class CoordinatorTest : public ::testing::Test {
public:  // the members are shared with table rows
    static constexpr double Dt = 1.0 / 60.0;
    static constexpr std::int32_t PlayerId = 42;
    static constexpr std::uint64_t SessionToken = 0xABCDEF;

    engine::TestEngine eng;
    transport::MemoryNetwork net;
    std::shared_ptr<ScriptedServer> server = std::make_shared<ScriptedServer>();
    engine::LogCapture log;
    // Neither pointer owns its object. Both are set near the end of SetUp and dangle once TearDown
    // has destroyed the engine's objects.
    NetworkClient* client = nullptr;
    ClientSessionCoordinator* coord = nullptr;

    // What the coordinator raised.
    std::vector<State> states;
    // Text and error flag in the order raised; the flag is true for an error message.
    std::vector<std::pair<std::string, bool>> feedback;
    std::vector<Packets::LoginResponse> loginFailures;
    std::vector<Packets::RegisterAccountResponse> registerFailures;
    std::vector<std::string> termsRequired;

    // The server's script: what it answers (nothing when empty).
    std::optional<Packets::LoginResponse> loginReply = SuccessReply();
    // Empty by default, so a registration gets no answer until a test sets this. A successful
    // reply here also makes the server send loginReply.
    std::optional<Packets::RegisterAccountResponse> registerReply;
    // Sent with a successful login reply.
    std::optional<Packets::PlayerShipDataResponse> shipData = DefaultShipData();
    std::optional<Packets::PasswordResetCodeResponse> resetCodeReply;
    std::optional<Packets::PasswordResetConfirmResponse> resetConfirmReply;
    // Area-of-interest entries sent right after a successful login reply.
    std::vector<Packets::EntityEnterAOI> aoiOnLogin;
    // Answer a login request with a queue status instead of a reply.
    bool queueOnLogin = false;

    static Packets::LoginResponse SuccessReply() {
        Packets::LoginResponse r;
        r.Success = true;
        r.SessionToken = SessionToken;
        r.PlayerId = PlayerId;
        return r;
    }
    static Packets::LoginResponse FailureReply(Packets::LoginErrorCode code, std::string termsVersion = {}) {
        Packets::LoginResponse r;
        r.Success = false;
        r.ErrorCode = code;
        r.ErrorMessage = "refused";
        r.RequiredTermsVersion = std::move(termsVersion);
        return r;
    }
    // Related values differ, such as 900 current against 1000 maximum HP, so a test can notice two
    // mixed-up fields.
    static Packets::PlayerShipDataResponse DefaultShipData() {
        Packets::PlayerShipDataResponse d;
        d.MaxHP = 1000;
        d.CurrentHP = 900;
        d.Level = 7;
        d.DesignId = 3;
        d.MapId = 6;
        d.InitialX = 120.0f;
        d.InitialY = -40.0f;
        d.PlayerName = "Kapitan";
        d.PrologueDone = true;
        return d;
    }

    void SetUp() override {
        engine::Application::SetVersion("1.2.3");
        Net::ClientConfig config;
        config.broadcastAddress = "127.0.0.1";
        // The client's configuration pins the scripted server's public key under its key id, so
        // this must be set before a client connects.
        config.pinnedServerKeys[server->keyId] = Crypto::CryptoPrimitives::ToHex(server->PublicKey());
        Net::ClientConfig::SetCurrent(config);
        QELT::UI::Loc::ResetWarnings();
        LoadTestTexts();
        // In-memory stores keep remembered accounts and secrets of a test away from the real ones
        // and from other tests.
        engine::Preferences::SetInstance(std::make_shared<engine::MemoryPreferenceStore>());
        engine::SecretStore::SetInstance(std::make_shared<engine::MemorySecretStore>());
        QELT::State::PortPvpClientState::Reset();

        transport::TransportSettings serverSettings;
        server->manager = net.CreateServer(server, serverSettings);
        ASSERT_TRUE(server->manager->Start("127.0.0.1", 9050));
        // Must be installed before the login scene is loaded, so that the client gets the
        // in-memory transport. The lambda captures the fixture, so TearDown has to reset the
        // factory before the fixture dies.
        NetworkClient::SetTransportFactory(
            [this](std::shared_ptr<transport::IEventListener> listener, transport::TransportSettings settings) {
                return net.CreateClient(std::move(listener), std::move(settings));
            });

        QELT::RegisterScenes();
        engine::SceneManager::LoadScene(QELT::LoginSceneName);
        eng.Step(0.0);
        client = NetworkClient::Instance();
        coord = ClientSessionCoordinator::Instance();
        ASSERT_NE(client, nullptr);
        ASSERT_NE(coord, nullptr);
        ASSERT_NE(QELT::UI::LoadingScreenController::Instance(), nullptr);
        // Subscribed after the first frame, so whatever was raised while the scene loaded is not
        // in the vectors.
        coord->OnStateChanged.Subscribe([this](State s) { states.push_back(s); });
        coord->OnLoginFeedback.Subscribe(
            [this](const std::string& text, bool error) { feedback.emplace_back(text, error); });
        coord->OnLoginFailed.Subscribe([this](const Packets::LoginResponse& r) { loginFailures.push_back(r); });
        coord->OnRegisterFailed.Subscribe(
            [this](const Packets::RegisterAccountResponse& r) { registerFailures.push_back(r); });
        coord->OnTermsAcceptanceRequired.Subscribe([this](const std::string& v) { termsRequired.push_back(v); });
    }

    void TearDown() override {
        // Goes first, so that the client and coordinator are destroyed while the server, the
        // network and the replaced stores still exist.
        engine::Engine::DestroyAllObjects();
        if (server->manager) server->manager->Stop();
        server->manager.reset();
        NetworkClient::ResetTransportFactory();
        NetworkClient::SetLocalAuthority(nullptr);
        NetworkClient::SetSessionProfileRecorder(nullptr);
        Net::NetworkTime::Reset();
        Net::PacketLossMeter::Reset();
        QELT::Settings::SettingsData::ResetForTests();
        Net::ClientConfig::SetCurrent({});
        engine::Localisation::Instance().Clear();
        engine::Preferences::SetInstance(nullptr);
        engine::SecretStore::SetInstance(nullptr);
        QELT::State::PortPvpClientState::Reset();
        ClientSessionCoordinator::TutorialPendingSource = nullptr;
        // The time scale is global, so a value left by one test would change the pace of the next.
        engine::Time::SetTimeScale(1.0f);
    }

    // One frame: the network moves dt, the server polls and answers, then the engine runs the frame.
    void Frame(double dt = Dt) {
        // Rounds to whole milliseconds: 1/60 s gives 16.67 + 0.5, cut to 17. The network thus runs
        // slightly ahead of the engine, by about 20 ms after 60 default frames, which matters to
        // tests close to a timeout.
        net.Advance(static_cast<int>(dt * 1000.0 + 0.5));
        server->manager->Poll();
        Answer();
        eng.Step(dt);
    }
    void Frames(int n, double dt = Dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Checks the condition before each frame, so one that already holds costs no frame, and once
    // more after the last. The default limit of 1200 frames is 20 seconds of simulated time.
    template <class Pred>
    bool RunUntil(Pred pred, int limit = 1200, double dt = Dt) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            Frame(dt);
        }
        return pred();
    }
    // Looks at the state between frames only; one that is entered and left within a single frame
    // is missed here but still recorded in states.
    bool RunUntilState(State s, int limit = 1200) {
        return RunUntil([&] { return coord->State() == s; }, limit);
    }

    // Only begins the login. The server answers from within Frame, so the test must run frames
    // afterwards.
    void StartLogin(bool remember = false) {
        coord->StartLogin("kapitan@example.test", "Secr3t-Pass", "127.0.0.1", server->Port(), remember);
    }

    // Hands the ship data to the client: over the wire when the client has its
    // handler, else straight into the latch (as that handler does).
    void DeliverShipData(const Packets::PlayerShipDataResponse& data) {
        if (client->HasHandler(PacketType::PlayerShipDataResponse)) {
            server->SendRecord(PacketType::PlayerShipDataResponse, data);
        } else {
            // Takes effect at once, without the wire, so the ship data can be in place before a
            // login reply sent just earlier has been processed.
            client->Signals().ShipData = data;
        }
    }

    // The server's answers to what it received since the last frame.
    void Answer() {
        // The index remembers how far the list was read, so each request is handled once. Tests
        // must not clear received: after two handled requests, a new one at index 0 would go
        // unanswered.
        while (answered < server->received.size()) {
            // Copied rather than referenced, so it stays valid if the list grows while replies are
            // sent.
            const Received r = server->received[answered++];
            // Unsealed packets, and those read while no peer is connected, are used up without a
            // reply, since the index has already moved on.
            if (!r.sealed || !server->peer) continue;
            switch (static_cast<PacketType>(r.type)) {
            case PacketType::PlayerLoginRequest:
            case PacketType::DeviceLoginRequest:
                // The queue status wins over loginReply and nothing follows it; a test that wants
                // the login to go on must send the reply itself.
                if (queueOnLogin) {
                    Packets::LoginQueueStatus status;
                    status.Position = 3;
                    server->SendRecord(PacketType::LoginQueueStatus, status);
                } else if (loginReply) {
                    server->SendRecord(PacketType::LoginResponse, *loginReply);
                    if (loginReply->Success) {
                        // Goes out after the login reply and before the ship data, so a test can
                        // have entities arrive ahead of the own ship's data.
                        for (const auto& entry : aoiOnLogin) server->SendRecord(PacketType::EntityEnterAOI, entry);
                    }
                    if (loginReply->Success && shipData) DeliverShipData(*shipData);
                }
                break;
            case PacketType::RegisterAccountRequest:
                if (registerReply) {
                    server->SendRecord(PacketType::RegisterAccountResponse, *registerReply);
                    // A created account is logged in without a login request of its own. This path
                    // sends a refusing loginReply too, but ignores queueOnLogin and aoiOnLogin.
                    if (registerReply->Success && loginReply) {
                        server->SendRecord(PacketType::LoginResponse, *loginReply);
                        if (loginReply->Success && shipData) DeliverShipData(*shipData);
                    }
                }
                break;
            case PacketType::PasswordResetCodeRequest:
                if (resetCodeReply) server->SendRecord(PacketType::PasswordResetCodeResponse, *resetCodeReply);
                break;
            case PacketType::PasswordResetConfirmRequest:
                if (resetConfirmReply) {
                    server->SendRecord(PacketType::PasswordResetConfirmResponse, *resetConfirmReply);
                }
                break;
            // Other requests count as handled and get no answer.
            default:
                break;
            }
        }
    }

    // Both the whole text and the error flag must match; the position in the list does not matter.
    bool HasFeedback(const std::string& text, bool error) const {
        for (const auto& f : feedback) {
            if (f.first == text && f.second == error) return true;
        }
        return false;
    }
    // Keeps order and repeats but drops the error flags, for tests that compare the whole
    // sequence.
    std::vector<std::string> FeedbackTexts() const {
        std::vector<std::string> out;
        for (const auto& f : feedback) out.push_back(f.first);
        return out;
    }

    std::size_t answered = 0;
};

}  // namespace coordtest
