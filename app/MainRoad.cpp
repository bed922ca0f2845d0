#include "app/MainRoad.h"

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
#include "app/ProloguePlayer.h"
#include "app/WindowStages.h"
#include "content/HoverOutlineContent.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/device/Device.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"
#include "guidance/PrologueSession.h"
#include "input/EntityPickService.h"
#include "input/GameplayView.h"
#include "input/ShipTargetingSystem.h"
#include "input/settings/SettingsKeybindRow.h"
#include "net/ClientConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "session/SessionHooks.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "server/CountingTransport.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "session/SessionScenes.h"
#include "session/screens/AccountPickerView.h"
#include "session/screens/LoginScreenController.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "ui/LoginQueuePanelController.h"
#include "ui/LogoutScreenController.h"
#include "ui/TermsAcceptPanelController.h"
#include "ui/UIManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"

#include "world/WebLinks.h"

namespace QELT::App {

namespace {

using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::NetworkClient;
using QELT::Network::NetworkTime;

constexpr const char* Tag = "[MainRoad] ";

double Now() {
    return engine::Time::RealtimeAsDouble();
}

std::string Seconds(double s) {
    return engine::Format("{0:F3} s", s);
}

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

    app::StageShots shots;

    void OnDestroy() override {
        Unsubscribe();
        _password.Wipe();
    }

    void Update() override {
        // A click presses the button for one frame and lets go in the next.
        if (_releaseFrame && engine::Time::FrameCount() >= *_releaseFrame) {
            engine::InputScript::Next().ReleaseMouse(engine::MouseButton::Left);
            _releaseFrame.reset();
        }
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
            if (!QELT::Prologue::PrologueSession::IsActive()) NoteScreens();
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
            shots.Reach("loading");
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
        _script.Add([this] {
            shots.Reach("login-form");
            return true;
        });
        _password.Wipe();
        _script.Press(engine::Key::Enter);
        _loginStarted = Now();
        _phase = Phase::Typing;
        _stageStarted = Now();
    }

    void AwaitWorld() {
        // A new player's first battle comes before the world: the road plays it, and its time is its own.
        if (QELT::Prologue::PrologueSession* battle = QELT::Prologue::PrologueSession::Current()) {
            NoteScreen("first battle");
            if (battle->CurrentStep() != _prologueStep || battle->Attempts() != _prologueAttempt) {
                _prologueStep = battle->CurrentStep();
                _prologueAttempt = battle->Attempts();
                engine::Log::Info(engine::Format("{0}First battle: step {1}, island battle attempt {2}", Tag,
                                                 _prologueStep, _prologueAttempt));
            }
            _prologue.Act();
            _stageStarted = Now();
            return;
        }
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

    // A left click of the scripted mouse at a screen point: the world pointer
    // sees it in the next frame, when the button goes down.
    void ClickAt(engine::Vector2 screen) {
        engine::InputScript::Next().MoveMouse(screen).PressMouse(engine::MouseButton::Left);
        _clickFrame = engine::Time::FrameCount() + 1;
        _releaseFrame = _clickFrame;
    }
    // The screen point of a world point through the main camera, if it lies well inside the picture.
    static std::optional<engine::Vector2> OnScreen(engine::Vector3 world) {
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera || !InView(world)) return std::nullopt;
        const engine::Vector3 p = camera->WorldToScreenPoint(world);
        return engine::Vector2{p.x, p.y};
    }
    // A click on the sea at a world point: the pick finds no ship there, click-to-move sends the ship.
    bool ClickSea(engine::Vector3 world) {
        const std::optional<engine::Vector2> screen = OnScreen(world);
        if (!screen) return false;
        ClickAt(*screen);
        ++_report.seaClicks;
        return true;
    }
    // A click on open sea on the way from `from` along `towards`: the course's
    // own point or, where a bastion, a wreck or a ship lies under it, the first
    // of a few points turned off the course or nearer, as a player clicks
    // around an island rather than on it (a bastion opens its window).
    bool ClickOpenSea(engine::Vector3 from, engine::Vector3 towards) {
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera) return false;
        static constexpr float Turns[] = {0.0f, 25.0f, -25.0f, 50.0f, -50.0f, 80.0f, -80.0f};
        for (const float length : {1.0f, 0.6f}) {
            for (const float turn : Turns) {
                const float a = turn * engine::Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
                const float x = (towards.x * c + towards.z * s) * length, z = (towards.z * c - towards.x * s) * length;
                const engine::Vector3 point{from.x + x, 0.0f, from.z + z};
                const std::optional<engine::Vector2> screen = OnScreen(point);
                if (!screen || QELT::Input::EntityPickService::Pick(*camera, *screen).Kind != QELT::Input::PickKind::None)
                    continue;
                ClickAt(*screen);
                ++_report.seaClicks;
                return true;
            }
        }
        return false;
    }
    // The click has been handled once the frame after its press has begun.
    bool ClickHandled() const { return engine::Time::FrameCount() > _clickFrame; }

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
        // The player clicks the sea there; the ship predicts the leg, stamps it and sends it,
        // and the server's segment acknowledges the stamp.
        _stampBefore = ship.LastPredictedCommandMs();
        if (!ClickSea({end.x, 0.0f, end.y})) return Fail("the next leg's end is not in the camera's view");
        _clickPending = true;
        ++_report.movesSent;
        ++_attempt;
        _moveSentAt = Now();
        engine::Log::Info(engine::Format("{0}Move {1}: click on the sea at ({4:F1}, {5:F1}) from ({2:F1}, {3:F1}) at {6:F1}",
                                         Tag, _report.movesAcknowledged + 1, start.x, start.y, end.x, end.y, speed));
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
        // Clicks go to the world once the loading overlay has faded out.
        if (auto* overlay = QELT::UI::LoadingScreenController::Instance(); overlay && overlay->IsVisible()) return;

        if (_clickPending) {
            if (!ClickHandled()) return;
            _clickPending = false;
            // The click sent a move when the ship stamped a new command.
            if (ship->LastPredictedCommandMs() != _stampBefore) {
                _moveStamp = ship->LastPredictedCommandMs();
            } else {
                engine::Log::Info(std::string(Tag) + "The click on the sea sent no move; clicking again");
                _legEnded = Now();
            }
            return;
        }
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
        // as a player clicks again, until the sailing stage's time is up.
        if (Now() - _moveSentAt > 1.5) {
            if (Now() - _stageStarted > _options.timeoutSeconds) {
                return Fail(engine::Format("no trajectory segment answered move {0} in {1} tries",
                                           _report.movesAcknowledged + 1, _attempt));
            }
            engine::Log::Warning(std::string(Tag) + "No segment answered the move yet; sending it again");
            SendNextMove(*ship);
        }
    }

    QELT::World::NetworkEntityManager* Entities() const {
        NetworkClient* client = _client.Get();
        return client ? client->EntityManager() : nullptr;
    }

    // Whether the point lies well inside the main camera's picture.
    static bool InView(engine::Vector3 world) {
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera) return false;
        const engine::Vector3 v = camera->WorldToViewportPoint(world);
        return v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f;
    }

    // The nearest computer-controlled ship in view (negative ids; wrecks and chests are not attackable), or none.
    QELT::World::NetworkShipController* NearestNpc(const QELT::World::NetworkShipController& own) const {
        QELT::World::NetworkEntityManager* entities = Entities();
        if (!entities) return nullptr;
        QELT::World::NetworkShipController* best = nullptr;
        float bestDistance = 0.0f;
        for (const auto& [id, ref] : entities->Entities()) {
            QELT::World::NetworkShipController* ship = ref.Get();
            if (id >= 0 || !ship || ship->GetCurrentHP() <= 0 || !ship->Attackable()) continue;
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
            if (Now() - *_killedAt > 0.9) shots.Reach("sinking");
            // The sunk ship left the area of interest's map and sinks; then it goes to the pool.
            if (!entities->GetEntity(_report.foughtId) && !_sinkCounted) {
                _sinkCounted = true;
                ++_report.shipsSunk;
                engine::Log::Info(engine::Format("{0}Ship {1} sunk", Tag, _report.foughtId));
            }
            if (_sinkCounted && !entities->IsSinkingId(_report.foughtId) && Now() - *_killedAt > 0.5) {
                const auto* targeting = own->GetComponent<QELT::Input::ShipTargetingSystem>();
                if (targeting && !targeting->HasTarget()) {
                    engine::Log::Info(std::string(Tag) + "The target was dropped on its kill");
                } else if (targeting) {
                    engine::Log::Info(engine::Format("{0}Still targeting {1} after its kill", Tag, targeting->TargetId()));
                }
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
        // The world's picture once the ship it fights has come into the camera's view beside the own ship.
        if (!shots.Reached("world") && InView(at)) {
            shots.Reach("world");
            _worldShotFrame = engine::Time::FrameCount();
        }
        // A shot well on its way from the muzzle, in a later frame than the world's picture.
        if (auto* ball = engine::FindFirstObjectOfType<QELT::World::Projectile>();
            ball && shots.Reached("world") && engine::Time::FrameCount() > _worldShotFrame &&
            engine::Vector3::Distance(ball->GetObject().Position(), from) > 10.0f)
            shots.Reach("shot");
        CountShots(*own);
        QELT::Input::ShipTargetingSystem* targeting = own->GetComponent<QELT::Input::ShipTargetingSystem>();
        if (!targeting) return Fail("the own ship has no targeting");
        if (!ClickHandled()) return;
        const bool inRange = own->IsInAttackRange(target);
        if (!inRange || !InView(at)) {
            // Sails towards it, a little short of its hull, by clicking the sea on the way
            // (within the picture); a new course when the target moved on.
            if (Now() - _courseSetAt > 1.0) {
                const float step = std::min(distance - FightDistance * 0.5f, CourseStep);
                const engine::Vector3 towards = (at - from).Normalized() * std::max(step, 1.0f);
                if (ClickOpenSea(from, towards)) _courseSetAt = Now();
            }
            return;
        }
        // In range and in view: the player clicks the ship; selected, it is attacked
        // automatically each time the guns allow.
        if (targeting->TargetId() != _report.foughtId && Now() - _targetClickedAt > 0.5) {
            if (const std::optional<engine::Vector2> screen = OnScreen(at)) {
                ClickAt(*screen);
                ++_report.shipClicks;
                _targetClickedAt = Now();
                engine::Log::Info(engine::Format("{0}Click on ship {1}", Tag, _report.foughtId));
            }
        }
    }

    // Every attack the own ship sends marks its attack pending; the marks are the shots.
    void CountShots(const QELT::World::NetworkShipController& own) {
        const bool pending = own.IsAttackPending();
        if (pending && !_attackWasPending) ++_report.shotsFired;
        _attackWasPending = pending;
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
        if (waited > 1.0) shots.Reach("logout");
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
    ProloguePlayer _prologue;
    std::int32_t _prologueStep = -1;
    std::int32_t _prologueAttempt = -1;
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
    std::int64_t _worldShotFrame = 0;  // the frame the world's picture was taken in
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
    // The fight: courses of at most CourseStep units towards the target, then a click on it.
    static constexpr float FightDistance = 30.0f;
    static constexpr float CourseStep = 10.0f;
    engine::EventToken _hitToken = 0;
    double _courseSetAt = -10.0;
    double _targetClickedAt = -10.0;
    bool _attackWasPending = false;
    // The scripted mouse: the frame of the last press and of the release still to come.
    std::int64_t _clickFrame = 0;
    std::optional<std::int64_t> _releaseFrame;
    bool _clickPending = false;
    std::uint64_t _stampBefore = 0;
    std::optional<double> _killedAt;
    bool _sinkCounted = false;
};

}  // namespace

void PrepareClient(const Options& options) {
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
    // the one it selects first (the in-process server on 127.0.0.1, or --server).
    clientConfig.testServerAddress = options.server.value_or("127.0.0.1");
    clientConfig.serverPort = options.port;
    QELT::Network::ClientConfig::SetCurrent(std::move(clientConfig));

    // The texts start in the system's language; the login scene's graphics settings
    // applier then selects the saved one.
    engine::Device::DetectSystemLanguage();
    QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::nullopt,
                         engine::Device::SystemLanguage());
    // The render pipeline: full render scale (the preferences set theirs), the
    // bloom that the bloom switch restores, and the hover outline.
    auto pipeline = std::make_shared<engine::RenderPipelineAsset>();
    auto pipelineProfile = std::make_shared<engine::VolumeProfile>("PipelineDefault");
    pipelineProfile->Add<engine::Bloom>(true)->intensity.SetValue(0.6f);
    pipeline->SetDefaultVolumeProfile(std::move(pipelineProfile));
    QELT::Content::AddHoverOutline(*pipeline);
    engine::RenderPipeline::SetActiveAsset(std::move(pipeline));
    QELT::World::BuildInfo::Log();
    QELT::Input::GameplayView::ResetOnPlay();
    QELT::Settings::SettingsKeybindRow::ResetStaticState();
    QELT::Network::InstallSessionHooks();
    QELT::RegisterScenes();
    QELT::SetLoginScreenEnabled(true);
}

engine::Object* StartMainRoad(const Options& options, std::string password, RoadReport& report) {
    PrepareClient(options);
    engine::Object* driver = engine::Object::Create("MainRoad");
    auto* demo = driver->AddComponent<MainRoadDemo>(options, std::move(password), report);
    demo->shots.folder = options.screenshots;
    demo->shots.request = options.requestScreenshot;
    engine::DontDestroyOnLoad(driver);
    engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
    engine::Log::Info(std::string(Tag) + "Client " + engine::Application::Version() + " starting");
    return driver;
}

}  // namespace QELT::App
