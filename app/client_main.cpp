// qelt_client [--server HOST] [--port N] [--email ADDRESS] [--password-env VAR] [--moves N] [--timeout S]
//             [--window]
//
// The client's main job, headless (or in a window with --window), on the real
// clock at 60 frames a second:
// logs in with a development account through the login screen as a player
// does (the scripted mouse and keyboard click its fields, type the e-mail and
// the password, Tab between them and press Enter), follows the whole login
// flow to the world, sails a few legs (move commands answered by the server's
// trajectory segments), sails to the nearest computer-controlled ship of the
// server and attacks it until it sinks (each hit confirmed by the server, shown
// as a shot from the own ship's muzzle), logs out through the logout overlay's
// countdown, and prints a summary with the screens it passed.
//
// Without --server it starts the local development server in this process, on
// 127.0.0.1 (port 9050 unless --port; a free port when 9050 is taken and no
// --port was given), with assets/local-server.conf, and takes
// the account's development password from that file. The login screen's LIVE
// server is then 127.0.0.1 at that port. With --server the client connects to that server and
// reads the password from the environment variable named by --password-env
// (never from the command line). Passwords are never printed.
//
// Exit status: 0 when the whole road was travelled, 1 when a step failed or
// timed out, 2 on a usage error.
#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/input/InputScript.h"
#include "engine/transport/UdpRelay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"
#include "input/SettingsData.h"
#ifdef QELT_HAVE_WINDOW
#include "engine/window/Window.h"
#endif
#include "net/ClientConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "session/SessionHooks.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "server/CountingTransport.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "content/Scenes.h"
#include "session/screens/AccountPickerView.h"
#include "session/screens/LoginScreenController.h"
#include "state/CombatClientState.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "ui/LoginQueuePanelController.h"
#include "ui/LogoutScreenController.h"
#include "ui/TermsAcceptPanelController.h"
#include "ui/UIManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::NetworkClient;
using QELT::Network::NetworkTime;

constexpr const char* Tag = "[MainRoad] ";
constexpr std::uint16_t DefaultPort = 9050;

struct Options {
    std::optional<std::string> server;  // none: the in-process local server
    std::uint16_t port = DefaultPort;
    bool portGiven = false;
    std::string email = "dev@localhost";
    std::string passwordEnv;
    int moves = 3;
    double timeoutSeconds = 30.0;
    bool window = false;  // draw in a window instead of running headless
    int lossPercent = 0;  // datagrams lost each way on a loopback relay before the in-process server
    long lossSeed = 1;
};

void PrintUsage() {
    std::printf(
        "usage: qelt_client [--server HOST] [--port N] [--email ADDRESS] [--password-env VAR]\n"
        "                   [--moves N] [--timeout S] [--window] [--loss PERCENT [--loss-seed N]]\n"
        "  (no --server)       start the local server in this process on 127.0.0.1 and log in\n"
        "                      to it through the login screen\n"
        "  --server HOST       connect to this server instead (\"localhost\" = LAN discovery)\n"
        "  --port N            the server's UDP port (default 9050)\n"
        "  --email ADDRESS     the account (default dev@localhost)\n"
        "  --password-env VAR  read the password from this environment variable; without it the\n"
        "                      in-process server's configured development password is used\n"
        "  --moves N           move commands to send in the world (default 3)\n"
        "  --timeout S         the limit of each stage in seconds (default 30)\n"
        "  --window            draw the client in a window (default: headless)\n"
        "  --loss PERCENT      without --server: lose this share of datagrams each way on a\n"
        "                      loopback relay in front of the in-process server (default 0)\n"
        "  --loss-seed N       the relay's random seed (default 1)\n");
}

bool ParseNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// 0: parsed; otherwise the exit status.
int ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return -1;
        }
        if (arg == "--window") {
#ifdef QELT_HAVE_WINDOW
            options.window = true;
            continue;
#else
            std::fprintf(stderr, "qelt_client: built without its window (SDL2, OpenGL and libpng were missing)\n");
            return 2;
#endif
        }
        if (arg == "--password") {
            std::fprintf(stderr,
                         "qelt_client: a password is never given on the command line; use --password-env VAR\n");
            return 2;
        }
        const bool takesValue = arg == "--server" || arg == "--port" || arg == "--email" || arg == "--password-env" ||
                                arg == "--moves" || arg == "--timeout" || arg == "--loss" || arg == "--loss-seed";
        if (!takesValue || i + 1 >= argc) {
            PrintUsage();
            return 2;
        }
        const char* value = argv[++i];
        long number = 0;
        if (arg == "--server") {
            options.server = value;
        } else if (arg == "--email") {
            options.email = value;
        } else if (arg == "--password-env") {
            options.passwordEnv = value;
        } else if (arg == "--port") {
            if (!ParseNumber(value, 1, 65535, number)) {
                std::fprintf(stderr, "qelt_client: bad port \"%s\"\n", value);
                return 2;
            }
            options.port = static_cast<std::uint16_t>(number);
            options.portGiven = true;
        } else if (arg == "--loss") {
            if (!ParseNumber(value, 0, 90, number)) {
                std::fprintf(stderr, "qelt_client: bad loss percentage \"%s\"\n", value);
                return 2;
            }
            options.lossPercent = static_cast<int>(number);
        } else if (arg == "--loss-seed") {
            if (!ParseNumber(value, 0, 1000000000, number)) {
                std::fprintf(stderr, "qelt_client: bad seed \"%s\"\n", value);
                return 2;
            }
            options.lossSeed = number;
        } else if (arg == "--moves") {
            if (!ParseNumber(value, 0, 100, number)) {
                std::fprintf(stderr, "qelt_client: bad move count \"%s\"\n", value);
                return 2;
            }
            options.moves = static_cast<int>(number);
        } else if (!ParseNumber(value, 1, 3600, number)) {
            std::fprintf(stderr, "qelt_client: bad timeout \"%s\"\n", value);
            return 2;
        } else {
            options.timeoutSeconds = static_cast<double>(number);
        }
    }
    return 0;
}

double Now() {
    return engine::Time::RealtimeAsDouble();
}

std::string Seconds(double s) {
    return engine::Format("{0:F3} s", s);
}

// What the run saw, for the summary.
struct RoadReport {
    struct Passed {
        ClientSessionState state;
        double at;  // seconds since the login started
    };
    std::vector<Passed> states;
    std::vector<std::string> screens;  // in the order they were first seen
    std::optional<double> gameplayReadyAfter;
    int movesSent = 0;
    int movesAcknowledged = 0;
    double moveRoundTripTotal = 0.0;
    int segmentsHandled = 0;  // trajectory segments applied to the own ship
    std::optional<double> logoutCountdown;
    engine::Vector3 finalPosition;
    // The fight with a computer-controlled ship of the server.
    std::int32_t foughtId = 0;
    int shotsFired = 0;  // attack commands sent
    int hitsSeen = 0;    // hits the server confirmed for the own ship
    int shipsSunk = 0;
    std::string failure;  // empty: the road was travelled
};

// What a player does, one frame at a time, through the scripted mouse and
// keyboard that the interface reads: each step runs in its own frame and
// reports whether it is done (a wait stays on its step).
class PlayerScript {
public:
    using Step = std::function<bool()>;

    void Add(Step step) { _steps.push_back(std::move(step)); }
    void Click(engine::Object* target) {
        Add([target = engine::Ref<engine::Object>(target)] {
            engine::Object* o = target.Get();
            if (!o) return true;
            engine::ui::Canvas::ForceUpdateCanvases();
            engine::InputScript::Next()
                .MoveMouse(engine::ui::UiTestDriver::CenterOf(*o))
                .PressMouse(engine::MouseButton::Left);
            return true;
        });
        Add([] {
            engine::InputScript::Next().ReleaseMouse(engine::MouseButton::Left);
            return true;
        });
    }
    void Type(std::string text) {
        Add([text = std::move(text)]() mutable {
            engine::InputScript::Next().Type(text);
            std::fill(text.begin(), text.end(), '\0');
            return true;
        });
    }
    void Press(engine::Key key) {
        Add([key] {
            engine::InputScript::Next().KeyDown(key).KeyUp(key);
            return true;
        });
    }
    // Runs the current step; true once every step ran.
    bool Run() {
        if (_next < _steps.size() && _steps[_next]()) ++_next;
        return _next >= _steps.size();
    }
    void Clear() {
        _steps.clear();
        _next = 0;
    }

private:
    std::vector<Step> _steps;
    size_t _next = 0;
};

// Drives the session through the main road, one step per frame.
class MainRoadDemo final : public engine::Component {
public:
    MainRoadDemo(Options options, std::string password, RoadReport& report)
        : _options(std::move(options)), _password(std::move(password)), _report(report) {}

    std::string_view TypeName() const override { return "MainRoadDemo"; }

    void OnDestroy() override {
        Unsubscribe();
        _password.Wipe();
    }

    void Update() override {
        switch (_phase) {
        case Phase::Start:
            BeginLogin();
            break;
        case Phase::Typing:
            if (_script.Run()) {
                _script.Clear();
                _phase = Phase::LoggingIn;
                _stageStarted = Now();
            }
            NoteScreens();
            break;
        case Phase::LoggingIn:
            NoteScreens();
            AwaitWorld();
            break;
        case Phase::Sailing:
            Sail();
            break;
        case Phase::Fighting:
            Fight();
            break;
        case Phase::LoggingOut:
            AwaitLogout();
            break;
        case Phase::Closing:
            if (engine::FindFirstObjectOfType<QELT::UI::LoginScreenController>()) NoteScreen("login screen");
            if (++_closingFrames >= 3) Finish();
            break;
        case Phase::Done:
            break;
        }
    }

private:
    enum class Phase { Start, Typing, LoggingIn, Sailing, Fighting, LoggingOut, Closing, Done };

    void NoteScreen(const std::string& name) {
        if (_report.screens.empty() || _report.screens.back() != name) _report.screens.push_back(name);
    }
    // The screens on show this frame, in the order the player meets them.
    void NoteScreens() {
        auto* screen = engine::FindFirstObjectOfType<QELT::UI::LoginScreenController>();
        if (screen) {
            if (screen->RegisterPanel()) NoteScreen("registration panel");
            if (screen->TermsPanel()) NoteScreen("terms panel");
            if (screen->QueuePanel()) NoteScreen("login queue panel");
        }
        if (auto* overlay = QELT::UI::LoadingScreenController::Instance(); overlay && overlay->IsVisible()) {
            NoteScreen("loading overlay");
        }
    }

    void BeginLogin() {
        // The login scene is loaded at the end of the first frame; its screen
        // wires itself in its first frame.
        _coordinator = ClientSessionCoordinator::Instance();
        NetworkClient* client = NetworkClient::Instance();
        auto* screen = engine::FindFirstObjectOfType<QELT::UI::LoginScreenController>();
        if (!_coordinator || !client || !screen || !screen->loginButton.Get()) {
            if (engine::Time::FrameCount() > 10) Fail("the login scene has no network object or login screen");
            return;
        }
        if (++_screenFrames < 3) return;
        _client = client;
        _stateToken = _coordinator->OnStateChanged.Subscribe([this](ClientSessionState state) {
            _report.states.push_back({state, Now() - _loginStarted});
            if (state != ClientSessionState::LoginIdle) _leftIdle = true;
        });
        _feedbackToken = _coordinator->OnLoginFeedback.Subscribe([this](const std::string& text, bool error) {
            if (error) _lastError = text;
        });
        _failedToken = _coordinator->OnLoginFailed.Subscribe([this](const QELT::Network::Packets::LoginResponse& r) {
            _lastError = engine::Format("login refused (error code {0})", static_cast<int>(r.ErrorCode));
        });
        _disconnectToken = client->OnTransportDisconnected.Subscribe([this] {
            if (_phase != Phase::Closing && _phase != Phase::Done) _lostConnection = true;
        });
        _logoutToken = client->OnLogoutComplete.Subscribe([this] { _logoutComplete = true; });
        _cancelToken = client->OnLogoutCancelled.Subscribe([this](std::uint8_t reason) { _logoutCancelled = reason; });

        const std::string address =
            QELT::UI::LoginScreenController::Servers()[static_cast<size_t>(screen->SelectedServerIndex())].address;
        engine::Log::Info(std::string(Tag) + "Logging in through the login screen as " + _options.email + " at " +
                          address + ":" + std::to_string(screen->serverPort));
        // Remembered accounts open the picker: the player asks for the form.
        if (screen->PickerMode()) {
            NoteScreen("account picker");
            if (auto* picker = screen->accountPicker.Get())
                _script.Click(&picker->otherAccountButton.Get()->GetObject());
        }
        _script.Add([this] {
            NoteScreen("login form");
            return true;
        });
        // Not remembered on this device: the demo leaves no device token behind.
        if (engine::ui::Toggle* remember = screen->rememberToggle.Get(); remember && remember->IsOn()) {
            _script.Click(&remember->GetObject());
        }
        _script.Click(&screen->emailInput.Get()->GetObject());
        _script.Type(_options.email);
        _script.Press(engine::Key::Tab);
        _script.Type(_password.Get());
        _password.Wipe();
        _script.Press(engine::Key::Enter);
        _loginStarted = Now();
        _phase = Phase::Typing;
        _stageStarted = Now();
    }

    void AwaitWorld() {
        const ClientSessionState state = _coordinator->State();
        if (state == ClientSessionState::GameplayReady) {
            NoteScreen("world");
            _report.gameplayReadyAfter = Now() - _loginStarted;
            engine::Log::Info(std::string(Tag) + "In the world after " + Seconds(*_report.gameplayReadyAfter));
            _phase = Phase::Sailing;
            _stageStarted = Now();
            return;
        }
        if (_leftIdle && state == ClientSessionState::LoginIdle) {
            return Fail("the login flow ended in LoginIdle" + (_lastError.empty() ? "" : ": " + _lastError));
        }
        if (Now() - _stageStarted > _options.timeoutSeconds) {
            return Fail(engine::Format("no GameplayReady within {0} s (state {1})", _options.timeoutSeconds,
                                       QELT::Network::EnumName(state)));
        }
    }

    QELT::World::NetworkShipController* OwnShip() const {
        NetworkClient* client = _client.Get();
        QELT::World::NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
        return entities ? entities->LocalPlayer() : nullptr;
    }

    void SendNextMove(QELT::World::NetworkShipController& ship) {
        // Legs of a small square around where the ship stands.
        static constexpr float Leg = 12.0f;
        static constexpr engine::Vector2 Corners[] = {{Leg, 0.0f}, {Leg, Leg}, {0.0f, Leg}, {0.0f, 0.0f}};
        const engine::Vector3 position = ship.GetObject().Position();
        const engine::Vector2 start{position.x, position.z};
        if (_report.movesSent == 0 && _attempt == 0) _origin = start;
        const engine::Vector2 corner = Corners[_report.movesAcknowledged % 4];
        const engine::Vector2 end{_origin.x + corner.x, _origin.y + corner.y};
        const float speed = ship.GetMoveSpeed();
        // The ship predicts the leg, stamps it and sends it; the server's segment acknowledges the stamp.
        ship.SetDestination({end.x, position.y, end.y});
        _moveStamp = ship.LastPredictedCommandMs();
        ++_report.movesSent;
        ++_attempt;
        _moveSentAt = Now();
        engine::Log::Info(engine::Format("{0}Move {1}: ({2:F1}, {3:F1}) -> ({4:F1}, {5:F1}) at {6:F1}", Tag,
                                         _report.movesAcknowledged + 1, start.x, start.y, end.x, end.y, speed));
    }

    void Sail() {
        if (_lostConnection) return Fail("the connection was lost in the world");
        QELT::World::NetworkShipController* ship = OwnShip();
        if (!ship) return Fail("the own ship is gone");
        if (ship->TrajectoryCount() != _lastTrajectoryCount) {
            _report.segmentsHandled += ship->TrajectoryCount() - _lastTrajectoryCount;
            _lastTrajectoryCount = ship->TrajectoryCount();
        }
        if (_report.movesAcknowledged >= _options.moves) return BeginFight();

        if (_moveStamp == 0) {
            // Between legs: a short pause to see the ship sail.
            if (Now() - _legEnded >= 0.4) SendNextMove(*ship);
            return;
        }
        const auto& segment = ship->LastTrajectory();
        if (segment && segment->AckCommandMs == _moveStamp) {
            const double roundTrip = Now() - _moveSentAt;
            _report.moveRoundTripTotal += roundTrip;
            ++_report.movesAcknowledged;
            engine::Log::Info(
                engine::Format("{0}Segment for move {1}: ({2:F1}, {3:F1}) -> ({4:F1}, {5:F1}), "
                               "speed {6:F1}, after {7:F1} ms",
                               Tag, _report.movesAcknowledged, segment->CurrentPos.x, segment->CurrentPos.y,
                               segment->EndPos.x, segment->EndPos.y, segment->NewSpeed, roundTrip * 1000.0));
            _moveStamp = 0;
            _attempt = 0;
            _legEnded = Now();
            return;
        }
        // Move commands travel unreliably: one that got no answer is sent again,
        // as a player clicks again, until the stage's time is up.
        if (Now() - _stageStarted > _options.timeoutSeconds) {
            return Fail(engine::Format("no trajectory segment answered move {0} in {1} tries",
                                       _report.movesAcknowledged + 1, _attempt));
        }
        if (Now() - _moveSentAt > 1.5) {
            engine::Log::Warning(std::string(Tag) + "No segment answered the move yet; sending it again");
            SendNextMove(*ship);
        }
    }

    QELT::World::NetworkEntityManager* Entities() const {
        NetworkClient* client = _client.Get();
        return client ? client->EntityManager() : nullptr;
    }

    // The nearest computer-controlled ship in view (negative ids), or none.
    QELT::World::NetworkShipController* NearestNpc(const QELT::World::NetworkShipController& own) const {
        QELT::World::NetworkEntityManager* entities = Entities();
        if (!entities) return nullptr;
        QELT::World::NetworkShipController* best = nullptr;
        float bestDistance = 0.0f;
        for (const auto& [id, ref] : entities->Entities()) {
            QELT::World::NetworkShipController* ship = ref.Get();
            if (id >= 0 || !ship || ship->GetCurrentHP() <= 0) continue;
            const float d = engine::Vector3::Distance(ship->GetObject().Position(), own.GetObject().Position());
            if (!best || d < bestDistance) {
                best = ship;
                bestDistance = d;
            }
        }
        return best;
    }

    void BeginFight() {
        _phase = Phase::Fighting;
        _stageStarted = Now();
        _hitToken = QELT::World::HitEventHandler::OnLocalPlayerHitLanded().Subscribe(
            [this](const QELT::Network::Packets::HitEvent& hit) {
                if (hit.TargetId != _report.foughtId) return;
                ++_report.hitsSeen;
                engine::Log::Info(engine::Format("{0}Hit on {1}: {2}/{3} hit points left", Tag, hit.TargetId,
                                                 hit.TargetCurrentHP, hit.TargetMaxHP));
                if (hit.TargetCurrentHP <= 0) _killedAt = Now();
            });
    }

    void Fight() {
        if (_lostConnection) return Fail("the connection was lost in the fight");
        QELT::World::NetworkShipController* own = OwnShip();
        QELT::World::NetworkEntityManager* entities = Entities();
        if (!own || !entities) return Fail("the own ship is gone");
        if (Now() - _stageStarted > _options.timeoutSeconds)
            return Fail("no computer-controlled ship was sunk in time");

        if (_killedAt) {
            // The sunk ship left the area of interest's map and sinks; then it goes to the pool.
            if (!entities->GetEntity(_report.foughtId) && !_sinkCounted) {
                _sinkCounted = true;
                ++_report.shipsSunk;
                engine::Log::Info(engine::Format("{0}Ship {1} sunk", Tag, _report.foughtId));
            }
            if (_sinkCounted && !entities->IsSinkingId(_report.foughtId) && Now() - *_killedAt > 0.5) {
                QELT::World::HitEventHandler::OnLocalPlayerHitLanded().Unsubscribe(_hitToken);
                _hitToken = 0;
                return BeginLogout(*own);
            }
            return;
        }

        QELT::World::NetworkShipController* target =
            _report.foughtId != 0 ? entities->GetEntity(_report.foughtId) : NearestNpc(*own);
        if (!target) {
            if (_report.foughtId != 0) return Fail("the ship under attack left the view before it sank");
            return;  // none in view yet
        }
        if (_report.foughtId == 0) {
            _report.foughtId = target->networkPlayerId;
            engine::Log::Info(engine::Format("{0}Sailing to attack {1}", Tag, _report.foughtId));
        }
        const engine::Vector3 at = target->GetObject().Position();
        const engine::Vector3 from = own->GetObject().Position();
        const float distance = engine::Vector3::Distance(at, from);
        if (distance > FightDistance) {
            // Sails towards it, a little short of its hull; a new course when the target moved on.
            if (Now() - _courseSetAt > 1.0) {
                const engine::Vector3 towards = (from - at).Normalized() * (FightDistance * 0.5f);
                own->SetDestination({at.x + towards.x, from.y, at.z + towards.z});
                _courseSetAt = Now();
            }
            return;
        }
        if (Now() - _lastShotAt >= ShotInterval) {
            QELT::State::CombatClientState::SendAttack(own->networkPlayerId, _report.foughtId);
            ++_report.shotsFired;
            _lastShotAt = Now();
        }
    }

    void BeginLogout(QELT::World::NetworkShipController& ship) {
        _report.finalPosition = ship.GetObject().Position();
        if (!_client.Get() || !_client.Get()->IsConnected()) return Fail("the logout request could not be sent");
        // The player asks to log out: the overlay sends the request and counts down.
        auto source = engine::Resources::LoadTemplate(QELT::UI::LogoutScreenController::TemplatePath);
        // The gameplay scene has no interface root of its own yet: the demo, standing in
        // for the HUD's menu bar, makes one for the overlay.
        if (!engine::FindFirstObjectOfType<QELT::UI::UIManager>(true)) {
            engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        }
        QELT::UI::UIManager* ui = QELT::UI::UIManager::Instance();
        auto* logout =
            ui ? ui->ShowPrefab<QELT::UI::LogoutScreenController>(source.get(), QELT::UI::UILayer::Logout) : nullptr;
        if (!logout) return Fail("the logout overlay could not be made");
        logout->Init();
        logout->Show();
        NoteScreen("logout overlay");
        engine::Log::Info(std::string(Tag) + "Logout requested; waiting for the server's countdown");
        _phase = Phase::LoggingOut;
        _stageStarted = Now();
        _lastCountdownSecond = 0;
    }

    void AwaitLogout() {
        const double waited = Now() - _stageStarted;
        if (_logoutComplete) {
            _report.logoutCountdown = waited;
            engine::Log::Info(std::string(Tag) + "Logged out after a countdown of " + Seconds(waited));
            if (NetworkClient* client = _client.Get(); client && client->IsConnected()) client->Disconnect();
            _phase = Phase::Closing;
            return;
        }
        if (_logoutCancelled)
            return Fail(
                engine::Format("the server cancelled the logout (reason {0})", static_cast<int>(*_logoutCancelled)));
        if (_lostConnection) return Fail("the connection was lost during the logout countdown");
        if (waited > _options.timeoutSeconds) return Fail("the logout did not complete in time");
        const int second = static_cast<int>(waited);
        if (second > _lastCountdownSecond) {
            _lastCountdownSecond = second;
            engine::Log::Info(engine::Format("{0}Logout countdown: {1} s", Tag, second));
        }
    }

    void Fail(const std::string& why) {
        _report.failure = why;
        engine::Log::Error(std::string(Tag) + "Failed: " + why);
        if (NetworkClient* client = _client.Get(); client && client->IsConnected()) client->Disconnect();
        Finish();
    }

    void Finish() {
        _phase = Phase::Done;
        Unsubscribe();
        engine::Application::Quit();
    }

    void Unsubscribe() {
        if (_hitToken != 0) QELT::World::HitEventHandler::OnLocalPlayerHitLanded().Unsubscribe(_hitToken);
        _hitToken = 0;
        if (ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance();
            coordinator && coordinator == _coordinator) {
            coordinator->OnStateChanged.Unsubscribe(_stateToken);
            coordinator->OnLoginFeedback.Unsubscribe(_feedbackToken);
            coordinator->OnLoginFailed.Unsubscribe(_failedToken);
        }
        if (NetworkClient* client = _client.Get()) {
            client->OnTransportDisconnected.Unsubscribe(_disconnectToken);
            client->OnLogoutComplete.Unsubscribe(_logoutToken);
            client->OnLogoutCancelled.Unsubscribe(_cancelToken);
        }
        _coordinator = nullptr;
        _client.Reset();
    }

    Options _options;
    QELT::Network::SecretText _password;
    PlayerScript _script;
    int _screenFrames = 0;
    RoadReport& _report;
    Phase _phase = Phase::Start;
    ClientSessionCoordinator* _coordinator = nullptr;  // compared with Instance() before use
    engine::Ref<NetworkClient> _client;
    engine::EventToken _stateToken = 0, _feedbackToken = 0, _failedToken = 0;
    engine::EventToken _disconnectToken = 0, _logoutToken = 0, _cancelToken = 0;
    double _loginStarted = 0.0;
    double _stageStarted = 0.0;
    bool _leftIdle = false;
    bool _lostConnection = false;
    std::string _lastError;
    engine::Vector2 _origin;
    std::uint64_t _moveStamp = 0;
    int _attempt = 0;
    double _moveSentAt = 0.0;
    double _legEnded = -1.0;
    int _lastTrajectoryCount = 0;
    bool _logoutComplete = false;
    std::optional<std::uint8_t> _logoutCancelled;
    int _lastCountdownSecond = 0;
    int _closingFrames = 0;
    // The fight: close in to this distance, then one attack every ShotInterval seconds.
    static constexpr float FightDistance = 30.0f;
    static constexpr double ShotInterval = 0.4;
    engine::EventToken _hitToken = 0;
    double _courseSetAt = -10.0;
    double _lastShotAt = -10.0;
    std::optional<double> _killedAt;
    bool _sinkCounted = false;
};

void PrintSummary(const Options& options, const RoadReport& report, const QELT::Server::TransportCounters& traffic,
                  std::int64_t frames, double elapsed) {
    std::printf("\n== Main road summary ==\n");
    std::printf("result:      %s\n", report.failure.empty() ? "ok" : ("FAILED: " + report.failure).c_str());
    if (options.server) {
        std::printf("server:      %s:%u\n", options.server->c_str(), options.port);
    } else {
        std::printf("server:      in-process local server on 127.0.0.1:%u\n", options.port);
    }
    std::printf("screens:    ");
    for (size_t i = 0; i < report.screens.size(); ++i) {
        std::printf("%s%s", i == 0 ? " " : " -> ", report.screens[i].c_str());
    }
    std::printf("\n");
    std::printf("states:     ");
    for (const auto& passed : report.states) {
        std::printf(" %s (%.3f s)", QELT::Network::EnumName(passed.state), passed.at);
    }
    std::printf("\n");
    if (report.gameplayReadyAfter) {
        std::printf("time to GameplayReady: %.3f s\n", *report.gameplayReadyAfter);
    } else {
        std::printf("time to GameplayReady: not reached\n");
    }
    std::printf("moves:       %d sent, %d answered by trajectory segments", report.movesSent, report.movesAcknowledged);
    if (report.movesAcknowledged > 0) {
        std::printf(" (mean round trip %.1f ms)", 1000.0 * report.moveRoundTripTotal / report.movesAcknowledged);
    }
    std::printf("; own-ship segments handled: %d; ship at (%.1f, %.1f)\n", report.segmentsHandled,
                report.finalPosition.x, report.finalPosition.z);
    std::printf("fight:       ship %d: %d shots fired, %d hits seen, %d ships sunk\n", report.foughtId,
                report.shotsFired, report.hitsSeen, report.shipsSunk);
    if (report.logoutCountdown) {
        std::printf("logout:      complete after a countdown of %.3f s\n", *report.logoutCountdown);
    } else {
        std::printf("logout:      not completed\n");
    }
    std::printf("packets:     %llu sent (%llu bytes), %llu received (%llu bytes)\n",
                static_cast<unsigned long long>(traffic.PacketsSent.load()),
                static_cast<unsigned long long>(traffic.BytesSent.load()),
                static_cast<unsigned long long>(traffic.PacketsReceived.load()),
                static_cast<unsigned long long>(traffic.BytesReceived.load()));
    std::printf("frames:      %lld in %.3f s\n", static_cast<long long>(frames), elapsed);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = ParseArgs(argc, argv, options); status != 0) return status < 0 ? 0 : status;

    std::mutex outputMutex;
    engine::Log::SetSink([&outputMutex](engine::LogLevel level, const std::string& text) {
        std::lock_guard<std::mutex> lock(outputMutex);
        std::printf("%s %s\n", engine::LogLevelName(level), text.c_str());
        std::fflush(stdout);
    });
    engine::Application::SetUrlOpener(std::make_shared<engine::DesktopUrlOpener>());
    engine::Application::SetTargetFrameRate(60);

    // The password: from the named environment variable, else the in-process
    // server's development account.
    QELT::Network::SecretText password;
    if (!options.passwordEnv.empty()) {
        const char* value = std::getenv(options.passwordEnv.c_str());
        if (!value) {
            std::fprintf(stderr, "qelt_client: the environment variable %s is not set\n", options.passwordEnv.c_str());
            return 2;
        }
        password = QELT::Network::SecretText(value);
    }

    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<engine::transport::UdpRelay> relay;  // --loss: between the client and the server
    if (!options.server) {
        std::string error;
        auto config = QELT::Server::LocalServerConfig::Load("assets/local-server.conf", error);
        if (!config) {
            engine::Log::Error(std::string(Tag) + "Local server configuration: " + error);
            return 1;
        }
        if (password.Empty()) {
            for (const auto& account : config->Accounts) {
                if (account.Email == options.email) password = QELT::Network::SecretText(account.Password);
            }
            if (password.Empty()) {
                engine::Log::Error(std::string(Tag) + "The local server has no account " + options.email +
                                   "; give its password with --password-env");
                return 2;
            }
        }
        server = std::make_unique<QELT::Server::LocalServer>(std::move(*config));
        bool listening = server->Start(options.port);
        if (!listening && !options.portGiven) {
            // The usual port is taken (another server runs there): any free loopback port will do.
            engine::Log::Warning(
                engine::Format("{0}127.0.0.1:{1} is taken; the local server takes a free port", Tag, options.port));
            listening = server->Start(0);
        }
        if (!listening) {
            engine::Log::Error(
                engine::Format("{0}The local server could not listen on 127.0.0.1:{1} (is another "
                               "server running there? then use --server 127.0.0.1)",
                               Tag, options.port));
            return 1;
        }
        options.port = server->Port();
        server->RunOnThread();
        if (options.lossPercent > 0) {
            relay = std::make_unique<engine::transport::UdpRelay>(
                engine::transport::Endpoint{"127.0.0.1", options.port}, options.lossPercent / 100.0,
                static_cast<std::uint64_t>(options.lossSeed));
            if (!relay->Start()) {
                engine::Log::Error(std::string(Tag) + "The loss relay could not start");
                return 1;
            }
            engine::Log::Info(engine::Format("{0}Losing {1}% of datagrams each way on 127.0.0.1:{2}", Tag,
                                             options.lossPercent, relay->Port()));
            options.port = relay->Port();
        }
    } else if (password.Empty()) {
        std::fprintf(stderr,
                     "qelt_client: with --server give the password's environment variable: --password-env VAR\n");
        return 2;
    }

    // The client's configuration; against the in-process server the LAN query
    // stays on the loopback address whatever the file says.
    auto clientConfig = QELT::Network::ClientConfig::Load(QELT::Network::ClientConfig::DefaultPath());
    if (!options.server && clientConfig.broadcastAddress != "127.0.0.1") {
        engine::Log::Warning(std::string(Tag) +
                             "LAN discovery kept on 127.0.0.1 for the local server (the "
                             "configuration names " +
                             clientConfig.broadcastAddress + ")");
        clientConfig.broadcastAddress = "127.0.0.1";
    }
    // The login screen offers the configured servers; the main job's server is
    // the one it selects (the in-process server on 127.0.0.1, or --server).
    clientConfig.liveServerAddress = options.server.value_or("127.0.0.1");
    clientConfig.defaultServer = "LIVE";
    clientConfig.serverPort = options.port;
    QELT::Network::ClientConfig::SetCurrent(std::move(clientConfig));

    auto traffic = std::make_shared<QELT::Server::TransportCounters>();
    NetworkClient::SetTransportFactory(QELT::Server::CountingEnetFactory(traffic));

    RoadReport report;
    QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", QELT::Input::SettingsData::Language(),
                         QELT::UI::Loc::SystemLanguage());
    QELT::Network::InstallSessionHooks();
    QELT::RegisterScenes();
    QELT::SetLoginScreenEnabled(true);
    engine::Object* driver = engine::Object::Create("MainRoad");
    driver->AddComponent<MainRoadDemo>(options, password.Get(), report);
    password.Wipe();
    engine::DontDestroyOnLoad(driver);
    engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));

    engine::Log::Info(std::string(Tag) + "Client " + engine::Application::Version() + " starting");
    const auto started = std::chrono::steady_clock::now();
    // A frame limit far above the stages' time limits, so that a stuck run ends.
    const auto frameLimit = static_cast<std::int64_t>(options.timeoutSeconds * 4 * 60);
    std::int64_t frames = 0;
#ifdef QELT_HAVE_WINDOW
    std::unique_ptr<engine::window::Window> window;
    if (options.window) {
        engine::window::WindowOptions windowOptions;
        windowOptions.title = "QELT";
        windowOptions.imageFolder = QELT_ASSETS_DIR;
        std::string error;
        window = engine::window::Window::Open(windowOptions, &error);
        if (!window) {
            engine::Log::Error(std::string(Tag) + "No window: " + error);
            report.failure = "the window could not be opened";
        }
    }
    if (options.window) {
        if (window) frames = window->RunMainLoop(frameLimit);
        // The close button asks to quit like the road's end does: the road was not travelled.
        if (window && report.failure.empty() && !report.logoutCountdown) report.failure = "the window was closed";
    } else {
        frames = engine::Engine::RunMainLoop(frameLimit);
    }
#else
    frames = engine::Engine::RunMainLoop(frameLimit);
#endif
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (report.failure.empty() && !engine::Application::IsQuitRequested())
        report.failure = "the frame limit was reached";

    engine::Engine::DestroyAllObjects();
#ifdef QELT_HAVE_WINDOW
    window.reset();
#endif
    NetworkClient::ResetTransportFactory();
    if (server) server->Stop();
    if (relay) {
        std::printf("loss relay: %llu of %llu datagrams lost\n", static_cast<unsigned long long>(relay->Dropped()),
                    static_cast<unsigned long long>(relay->Dropped() + relay->Forwarded()));
    }

    PrintSummary(options, report, *traffic, frames, elapsed);
    engine::Log::SetSink({});
    return report.failure.empty() ? 0 : 1;
}
