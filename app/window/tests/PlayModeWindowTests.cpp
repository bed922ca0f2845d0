// The play mode as a person plays it, in a real window against the local
// server on loopback: every step is SDL mouse and key events pushed into the
// window, and every wait is on what the client shows. A picture of each step
// goes into PlayModeWindowTest/ under the test's working folder (the build tree).
//
// The first run logs in through the form (remember-me on), sails, sinks a patrol,
// chats, changes the zoom and closes the window, which logs out first. The second
// run is a restart (a new server and the stores read again from their files):
// the remembered account's tile logs in with one click, the zoom is the saved one,
// the menu bar logs out, and Escape on the login screen asks to quit.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AssetsDir.h"
#include "app/PlayMode.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/SceneGraph.h"
#include "engine/SecretStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/window/Window.h"
#include "engine/window/tests/WindowTestSupport.h"
#include "hud/ChatController.h"
#include "hud/HudMenuBarController.h"
#include "hud/TargetFrameController.h"
#include "input/CameraController.h"
#include "input/ShipTargetingSystem.h"
#include "input/settings/SettingsData.h"
#include "input/settings/SettingsMenuController.h"
#include "input/settings/SettingsRows.h"
#include "net/NetworkClient.h"
#include "server/LocalServer.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "session/RememberedAccountsStore.h"
#include "session/screens/AccountPickerView.h"
#include "session/screens/LoginScreenController.h"
#include "testing/ChatReads.h"
#include "testing/EndToEnd.h"
#include "ui/ConfirmDialog.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UiTheme.h"
#include "ui/WindowFrameView.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using QELT::Network::ClientSessionState;
using QELT::Network::NetworkClient;
using QELT::World::NetworkShipController;

// Until uses this when no other bound is given; the patrol fight passes 90 seconds instead.
constexpr double Wait = 60.0;  // the bound of every wait, in real seconds

// A steady clock does not jump when the system time is set. Its zero point is arbitrary, so only
// differences between two readings mean anything.
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Folder() {
    return (std::filesystem::current_path() / "PlayModeWindowTest").string();
}

// One start of the program: a fresh engine, the local server, the stores read
// from the files in the folder, the window, and the play mode.
class PlayRun {
public:
    // Early returns leave the server or the window null. A constructor cannot use the ASSERT
    // macros, so failures are added by hand and the test checks skipped, server and password
    // before it goes on.
    PlayRun(const std::string& stores, std::string shots) : _shots(std::move(shots)) {
        // Both stores are put in place before the play mode starts. The second run passes the same
        // folder, so it reads what the first one wrote.
        engine::Preferences::SetInstance(std::make_shared<engine::FilePreferenceStore>(stores + "/preferences"));
        engine::SecretStore::SetInstance(std::make_shared<engine::FileSecretStore>(stores + "/secrets"));
        std::string error;
        auto config = QELT::Server::LocalServerConfig::Load(std::string(QELT_ASSETS_DIR) + "/local-server.conf", error);
        if (!config) {
            ADD_FAILURE() << error;
            return;
        }
        // The password comes from the server's own configuration, for the account whose e-mail the
        // options already hold. It stays empty when no account matches. This has to happen before
        // the configuration is moved into the server.
        for (const auto& account : config->Accounts) {
            if (account.Email == options.email) password = account.Password;
        }
        server = std::make_unique<QELT::Server::LocalServer>(std::move(*config));
        // The device tokens are kept in a file so that the second run's new server still knows the
        // token handed out by the first.
        server->Accounts().KeepDeviceTokensIn(stores + "/local-server-devices");
        // Port 0 lets the system choose a free port, so the real number can be read only after the
        // start, and must be in the options before the play mode begins.
        if (!server->Start(0)) {
            ADD_FAILURE() << "the local server did not start";
            return;
        }
        options.port = server->Port();
        options.window = options.play = true;
        server->RunOnThread();
        // The engine's UTC time is set from the server's own time source, so both sides start from
        // the same clock.
        eng.Clock().SetUtcNowMs(QELT::Server::LocalServer::SystemNowMs());

        engine::window::WindowOptions windowOptions;
        windowOptions.title = "QELT play mode test";
        windowOptions.imageFolder = QELT_ASSETS_DIR;
        windowOptions.vsync = false;
        windowtest::SystemLibraries paused;
        window = engine::window::Window::Open(windowOptions, &error);
        // A window that cannot open is not a failure here; the reason is kept and the test decides
        // whether to skip.
        if (!window) {
            skipped = error;
            return;
        }
        driver.Events();
        window->SetCloseHandler(&QELT::App::PlaySession::OnWindowClose);
        QELT::App::StartPlayMode(options);
        // Taken after the start, so the time spent on setting up does not count towards the first
        // frame's step.
        _last = Seconds();
        std::filesystem::create_directories(_shots);
    }
    // The client's objects go first, while their window and server still exist. The guard has a
    // block of its own so that it ends before the server is stopped. The server is null when its
    // configuration did not load.
    ~PlayRun() {
        engine::Engine::DestroyAllObjects();
        {
            windowtest::SystemLibraries paused;
            window.reset();
        }
        if (server) server->Stop();
    }

    engine::TestEngine eng;
    engine::ui::UiTestDriver driver{eng};
    QELT::Testing::ClientEnvironment environment;
    QELT::App::Options options;
    std::string password;
    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<engine::window::Window> window;
    std::string skipped;  // why no window opened

    // One frame of the program: the window's events, the engine on the real
    // time that passed (at most 0.1 s), drawing, a picture when one was asked.
    void Frame() {
        {
            windowtest::SystemLibraries paused;
            window->PumpEvents();
        }
        // A frame that took 0.25 s steps the engine by only 0.1 s, and one of 0.0002 s by 0.001 s.
        // Time therefore always moves on, and after a long pause the engine runs behind real time
        // instead of making one large jump.
        const double now = Seconds();
        eng.Step(std::clamp(now - _last, 0.001, 0.1));
        _last = now;
        windowtest::SystemLibraries paused;
        window->Draw();
        // Saved between Draw and Present, so the picture is the frame just drawn. Clearing the
        // path makes each request good for one picture.
        if (!_shot.empty()) {
            EXPECT_TRUE(window->SaveScreenshot(_shot)) << _shot;
            _shot.clear();
        }
        window->Present();
        // The short sleep gives the processor to other threads, the local server's among them.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The condition is tested before any frame runs, so one that already holds costs nothing. On
    // timeout or a requested quit it is evaluated once more and that answer is returned, so a wait
    // for the quit itself still succeeds. Conditions may run frames of their own; the bound is
    // checked only between calls, so such a wait can run a little over.
    bool Until(const std::function<bool()>& pred, double seconds = Wait) {
        const double end = Seconds() + seconds;
        while (!pred()) {
            if (Seconds() > end || engine::Application::IsQuitRequested()) return pred();
            Frame();
        }
        return true;
    }
    void For(double seconds) {
        const double end = Seconds() + seconds;
        while (Seconds() < end) Frame();
    }
    // Only sets the path; the frame run here does the saving. The running number keeps the files
    // in the order of the steps: the first call with "login-form" writes 01-login-form.png.
    void Shot(const std::string& step) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d-", ++_shotCount);
        _shot = _shots + "/" + number + step + ".png";
        Frame();
    }

    // --- what the person does, as SDL events -----------------------------------------

    // SDL's window points run top down from the top left; the engine's screen bottom up.
    void Click(Vector2 screen) {
        const int x = static_cast<int>(screen.x);
        const int y = window->Height() - 1 - static_cast<int>(screen.y);
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = x;
        move.motion.y = y;
        SDL_PushEvent(&move);
        Frame();
        windowtest::PushMouseButton(SDL_MOUSEBUTTONDOWN, x, y);
        Frame();
        windowtest::PushMouseButton(SDL_MOUSEBUTTONUP, x, y);
        Frame();
    }
    // The layout is brought up to date first, because the centre is worked out from the control's
    // current rectangle.
    void Click(const engine::Object& target) {
        engine::ui::Canvas::ForceUpdateCanvases();
        Click(engine::ui::UiTestDriver::CenterOf(target));
    }
    void Key(SDL_Scancode code) {
        windowtest::PushKey(SDL_KEYDOWN, code);
        Frame();
        windowtest::PushKey(SDL_KEYUP, code);
        Frame();
    }
    // SDL's text event holds 32 bytes with the closing zero, so longer text goes in pieces: the 20
    // letters of the chat line become 16 and 4. The cut counts bytes, so the text should be plain
    // ASCII, or a character could be split between two events. All pieces arrive in the same
    // frame.
    void Type(const std::string& text) {
        for (std::size_t at = 0; at < text.size(); at += 16) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            const std::string part = text.substr(at, 16);
            std::memcpy(e.text.text, part.c_str(), part.size() + 1);
            SDL_PushEvent(&e);
        }
        Frame();
    }
    void Close() {
        windowtest::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        Frame();
    }

    // --- what the client shows ------------------------------------------------------

    static bool InWorld() {
        auto* coordinator = QELT::Network::ClientSessionCoordinator::Instance();
        auto* overlay = QELT::UI::LoadingScreenController::Instance();
        return coordinator && coordinator->State() == ClientSessionState::GameplayReady && OwnShip() &&
               engine::FindFirstObjectOfType<QELT::Hud::HudMenuBarController>() && !(overlay && overlay->IsVisible());
    }
    // Null at every stage before the ship exists. The waits ask for it again on each pass instead
    // of holding on to an old pointer.
    static NetworkShipController* OwnShip() {
        NetworkClient* client = NetworkClient::Instance();
        auto* entities = client ? client->EntityManager() : nullptr;
        return entities ? entities->LocalPlayer() : nullptr;
    }
    static QELT::Hud::HudMenuBarController* MenuBar() {
        return engine::FindFirstObjectOfType<QELT::Hud::HudMenuBarController>();
    }
    // A band along the edges counts as out of view, a tenth of the width at the sides and 15
    // percent of the height at top and bottom: a point at (0.5, 0.1) is refused. Without a main
    // camera nothing is in view.
    static bool InView(Vector3 world) {
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera) return false;
        const Vector3 v = camera->WorldToViewportPoint(world);
        return v.x > 0.1f && v.x < 0.9f && v.y > 0.15f && v.y < 0.85f;
    }
    // Needs a main camera. The callers test InView first, which is false without one.
    static Vector2 OnScreen(Vector3 world) {
        const Vector3 p = engine::Camera::Main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // The pixel drawn now at a screen point.
    engine::Color32 PixelAt(Vector2 screen) {
        windowtest::SystemLibraries paused;
        window->Draw();
        return window->ReadPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    // Looks for the text inside each shown text by itself; words spread over two labels are not
    // found.
    bool Shows(const std::string& text) {
        for (const std::string& shown : driver.VisibleTexts()) {
            if (shown.find(text) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::string _shots;
    // The picture waiting to be saved by the next Frame; empty when none is asked for.
    std::string _shot;
    int _shotCount = 0;
    double _last = 0.0;
};

// The nearest computer-controlled ship afloat that can be attacked (negative ids).
NetworkShipController* NearestPatrol(const NetworkShipController& own) {
    NetworkClient* client = NetworkClient::Instance();
    auto* entities = client ? client->EntityManager() : nullptr;
    if (!entities) return nullptr;
    NetworkShipController* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& [id, ref] : entities->Entities()) {
        NetworkShipController* ship = ref.Get();
        if (id >= 0 || !ship || ship->GetCurrentHP() <= 0 || !ship->Attackable()) continue;
        const float d = Vector3::Distance(ship->GetObject().Position(), own.GetObject().Position());
        if (!best || d < bestDistance) {
            best = ship;
            bestDistance = d;
        }
    }
    return best;
}

// The chat's lines, for a failure's message.
std::string ChatLines() {
    std::string out = "chat:";
    if (auto* chat = QELT::Hud::ChatController::Instance()) {
        for (const auto& entry : QELT::Testing::ChatEntries(*chat)) out += "\n  " + entry.VisibleText;
        out += "\n  input: " + chat->InputText();
    }
    return out;
}

TEST(PlayModeWindowTest, APersonPlaysLogsOutByClosingTheWindowAndComesBackThroughTheRememberedTile) {
    const std::string folder = Folder();
    // Stores left by an earlier run would hold a remembered account, and the login screen would
    // then open on its tiles instead of the form.
    std::filesystem::remove_all(folder);
    const std::string stores = folder + "/stores";
    std::filesystem::create_directories(stores);
    const std::string chatLine = "Ahoy from the window";
    // Lives outside the blocks because the zoom chosen in the first run is compared with the file
    // and with the second run.
    int savedZoom = 0;

    {
        // The block ends this run, with its engine, window and server, before the files are read
        // and the second run begins.
        PlayRun run(stores, folder + "/first");
        if (!run.skipped.empty()) GTEST_SKIP() << "no window can be opened here (" << run.skipped << ")";
        ASSERT_TRUE(run.server && run.server->IsRunning());
        ASSERT_FALSE(run.password.empty());

        // The login form, nothing remembered yet: e-mail, Tab, password, Enter.
        QELT::UI::LoginScreenController* screen = nullptr;
        ASSERT_TRUE(run.Until([&] {
            screen = engine::FindFirstObjectOfType<QELT::UI::LoginScreenController>();
            // Started: remember-me is on by default.
            return screen && screen->emailInput.Get() && !screen->PickerMode() && screen->rememberToggle.Get() &&
                   screen->rememberToggle.Get()->IsOn();
        }));
        run.Click(screen->emailInput.Get()->GetObject());
        run.Type(run.options.email);
        run.Key(SDL_SCANCODE_TAB);
        run.Type(run.password);
        // Checked after the password was typed: had Tab not moved the focus, the password would
        // have ended up in this field too.
        EXPECT_EQ(screen->emailInput.Get()->GetText(), run.options.email);
        EXPECT_TRUE(run.Shows(run.options.email));
        run.Shot("login-form");
        run.Key(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(run.Until(&PlayRun::InWorld));
        run.Shot("world");

        // A click on the sea ahead: the own ship sails there on the server's segment.
        NetworkShipController* own = PlayRun::OwnShip();
        const Vector3 start = own->GetObject().Position();
        const Vector3 sea{start.x + 10.0f, 0.0f, start.z + 4.0f};
        ASSERT_TRUE(PlayRun::InView(sea));
        // Read before the click, so that the wait below can tell the new command from an earlier
        // one.
        const std::uint64_t stampBefore = own->LastPredictedCommandMs();
        run.Click(PlayRun::OnScreen(sea));
        // Two things must happen: the client stamps a new command, and the server's trajectory
        // acknowledges that same stamp. If the stamp goes from 5000 to 5400, a trajectory that
        // acknowledges 5000 does not end the wait.
        ASSERT_TRUE(run.Until([&] {
            NetworkShipController* ship = PlayRun::OwnShip();
            return ship && ship->LastPredictedCommandMs() != stampBefore && ship->LastTrajectory() &&
                   ship->LastTrajectory()->AckCommandMs == ship->LastPredictedCommandMs();
        }));
        ASSERT_TRUE(run.Until([&] {
            return Vector3::Distance(PlayRun::OwnShip()->GetObject().Position(), sea) < 2.0f;
        }));
        run.Shot("sailed");

        // A patrol: sail at it by clicks on the sea, then click it; the target frame
        // shows it and the auto attack's shots fly until it sinks.
        std::int32_t patrolId = 0;
        // Counts the moments when the sea goes from no shot to at least one. Looks that find none,
        // one, one, none, one give 2, and several shots in the air together count once.
        int shotsSeen = 0;
        bool shotInFlight = false, frameShowedPatrol = false;
        auto* frame = engine::FindFirstObjectOfType<QELT::Hud::TargetFrameController>();
        ASSERT_NE(frame, nullptr);
        // The condition also plays: each call looks at the state, takes at most one step (sail,
        // click the patrol or take the picture) and returns false until the patrol is sunk.
        const bool sunk = run.Until(
            [&] {
                own = PlayRun::OwnShip();
                auto* entities = NetworkClient::Instance()->EntityManager();
                if (!own || !entities) return false;
                const bool flying = engine::FindFirstObjectOfType<QELT::World::Projectile>() != nullptr;
                if (flying && !shotInFlight) ++shotsSeen;
                shotInFlight = flying;
                // The nearest patrol is chosen once and then followed by its id, so another ship
                // coming closer does not change the target.
                NetworkShipController* patrol = patrolId ? entities->GetEntity(patrolId) : NearestPatrol(*own);
                // A sunk ship may be gone from the entities or still be there with no hit points;
                // both count. The id must be set, or having found no patrol yet would pass for a
                // victory.
                if (patrolId != 0 && (!patrol || patrol->GetCurrentHP() <= 0)) return true;
                if (!patrol) return false;
                patrolId = patrol->networkPlayerId;
                const Vector3 at = patrol->GetObject().Position();
                const Vector3 from = own->GetObject().Position();
                if (!own->IsInAttackRange(patrol) || !PlayRun::InView(at)) {
                    // Steps of at most 8 units and never more than half the distance: 8 for a
                    // patrol 30 away, 5 for one 10 away. The click thus lands on the sea before
                    // the patrol, not on it.
                    const Vector3 way = (at - from).Normalized() * std::min(8.0f, Vector3::Distance(at, from) * 0.5f);
                    if (PlayRun::InView(from + way)) run.Click(PlayRun::OnScreen({from.x + way.x, 0, from.z + way.z}));
                    // Lets the ship sail for a while before the next course is chosen, as the
                    // patrol may have moved too.
                    run.For(0.8);
                    return false;
                }
                auto* targeting = own->GetComponent<QELT::Input::ShipTargetingSystem>();
                // Clicks only while the patrol is not the target. The next call checks again, so a
                // click that missed a moving ship is repeated, and one that hit is not.
                if (targeting && targeting->TargetId() != patrolId) {
                    run.Click(PlayRun::OnScreen(at));
                    return false;
                }
                // The picture waits until the frame names this patrol and a shot has been seen;
                // the flag keeps it to one picture.
                if (frame->ShownTargetId() == patrolId && shotsSeen > 0 && !frameShowedPatrol) {
                    frameShowedPatrol = true;
                    run.Shot("target-frame");
                }
                return false;
            },
            90.0);
        ASSERT_TRUE(sunk) << "patrol " << patrolId;
        EXPECT_NE(patrolId, 0);
        EXPECT_TRUE(frameShowedPatrol) << "the target frame showed the patrol under fire";
        EXPECT_GT(shotsSeen, 0);
        run.For(1.0);
        run.Shot("sunk");

        // Enter opens the chat line; the line sent comes back from the server into the chat window.
        run.Key(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(run.Until([] { return QELT::Hud::ChatController::IsTyping(); }));
        run.Type(chatLine);
        run.Key(SDL_SCANCODE_RETURN);
        // The text alone would not do: the newest line must also carry a message id and be visible
        // on the screen. The size is tested first because Back needs an entry.
        ASSERT_TRUE(run.Until([&] {
            auto* chat = QELT::Hud::ChatController::Instance();
            const auto& all = chat->History(QELT::Hud::ChatTab::All);
            return all.Size() > 0 && all.Back().VisibleText == chatLine && all.Back().MessageId != 0 &&
                   run.Shows(chatLine);
        })) << ChatLines();
        run.Shot("chat");

        // The settings from the menu bar; the Camera tab's zoom slider; closed by its button.
        auto* bar = PlayRun::MenuBar();
        ASSERT_TRUE(bar && bar->settingsButton.Get());
        run.Click(bar->settingsButton.Get()->GetObject());
        ASSERT_TRUE(run.Until([&] { return bar->IsSettingsOpen(); }));
        QELT::UI::SettingsMenuController* settings = bar->SettingsScreen();
        // The tab's enum value is its index among the tab buttons.
        const auto camera = static_cast<std::size_t>(QELT::UI::SettingsMenuController::Tab::Camera);
        ASSERT_TRUE(settings->tabButtons[camera].Get());
        run.Click(settings->tabButtons[camera].Get()->GetObject());
        ASSERT_TRUE(run.Until([&] { return settings->ActiveTab() == QELT::UI::SettingsMenuController::Tab::Camera; }));
        engine::ui::Slider* zoom = settings->zoomRow.Get() ? settings->zoomRow.Get()->slider.Get() : nullptr;
        ASSERT_NE(zoom, nullptr);
        const int zoomBefore = QELT::Settings::SettingsData::CameraZoomLevel();
        engine::ui::Canvas::ForceUpdateCanvases();
        // The handle's parent is the area it slides in, so a place along the slider is measured on
        // that rectangle and not on the whole row.
        const engine::ui::RectTransform* track = zoom->HandleRect() ? zoom->HandleRect()->ParentRect() : nullptr;
        ASSERT_NE(track, nullptr);
        const engine::ui::Rect area = track->ScreenRect();
        // At 85 percent of the track, halfway up: a track starting at 100 and 200 wide is clicked
        // at 270.
        run.Click(Vector2{area.x + area.width * 0.85f, area.y + area.height * 0.5f});
        // Read without a wait, since Click has already run the frames for press and release.
        savedZoom = QELT::Settings::SettingsData::CameraZoomLevel();
        EXPECT_NE(savedZoom, zoomBefore);
        EXPECT_GE(savedZoom, 15);
        run.Shot("settings-zoom");
        // The frame's own close button is preferred; the menu's separate one is used when there is
        // no frame or the frame has none.
        engine::ui::Button* close = settings->frame.Get() && settings->frame.Get()->CloseButton()
                                        ? settings->frame.Get()->CloseButton()
                                        : settings->closeButton.Get();
        ASSERT_NE(close, nullptr);
        run.Click(close->GetObject());
        ASSERT_TRUE(run.Until([&] { return !bar->IsSettingsOpen(); }));
        auto* view = engine::FindFirstObjectOfType<QELT::Input::CameraController>();
        ASSERT_NE(view, nullptr);
        // The setting must have reached the camera in the running world, not just the stored
        // preference.
        EXPECT_EQ(view->currentZoomStep, QELT::Input::CameraController::StepFromPreference(savedZoom));

        // Closing the window: the logout overlay counts down, the logout completes, the program quits.
        bool logoutComplete = false;
        // A Ref and not a plain pointer, because the client may be gone by the time the wait ends;
        // Get is tested before it is used again.
        engine::Ref<NetworkClient> client(NetworkClient::Instance());
        // Subscribed before the window is closed so that the event cannot be missed. The handler
        // writes to a local variable that ends before the run does, which is why it is
        // unsubscribed below.
        const engine::EventToken completed = client->OnLogoutComplete.Subscribe([&] { logoutComplete = true; });
        run.Close();
        // The close event must not quit at once; it only opens the logout, and the quit follows
        // when that has finished.
        EXPECT_FALSE(engine::Application::IsQuitRequested());
        ASSERT_TRUE(bar->IsLogoutOpen());
        EXPECT_TRUE(QELT::App::PlaySession::Instance()->ClosingAfterLogout());
        run.For(1.0);
        run.Shot("closing-logout");
        ASSERT_TRUE(run.Until([] { return engine::Application::IsQuitRequested(); }));
        EXPECT_TRUE(logoutComplete) << "quit only once the logout completed";
        if (NetworkClient* still = client.Get()) still->OnLogoutComplete.Unsubscribe(completed);
    }

    // What the first run left in its files: the account with its token, and the zoom.
    {
        // New store objects, so the values come from the files and not from the memory of the run
        // that has just ended.
        engine::FilePreferenceStore preferences(stores + "/preferences");
        EXPECT_EQ(preferences.GetInt(QELT::Settings::SettingsData::K_CAM_ZOOM), savedZoom);
        EXPECT_EQ(preferences.GetString("Acc_0_Email"), "dev@localhost");
        EXPECT_FALSE(preferences.HasKey("Acc_0_Token")) << "the token lives in the secret file only";
        engine::FileSecretStore secrets(stores + "/secrets");
        EXPECT_TRUE(secrets.Read("Acc_0_Token").has_value());
    }

    {
        PlayRun run(stores, folder + "/second");
        // Asserted and not skipped: the first run has already opened a window here, so failing to
        // do so now is an error.
        ASSERT_TRUE(run.skipped.empty()) << run.skipped;

        // The remembered account's tile: one click into the world.
        QELT::UI::LoginScreenController* screen = nullptr;
        ASSERT_TRUE(run.Until([&] {
            screen = engine::FindFirstObjectOfType<QELT::UI::LoginScreenController>();
            return screen && screen->PickerMode() && screen->accountPicker.Get() &&
                   screen->accountPicker.Get()->FirstTile();
        }));
        // Compared before logging in, so the value can only come from the stored preferences.
        EXPECT_EQ(QELT::Settings::SettingsData::CameraZoomLevel(), savedZoom);
        run.Shot("remembered-tile");
        // The tile is a control under the light ink of its texts, not a bare white box.
        {
            engine::ui::Canvas::ForceUpdateCanvases();
            const auto* rect = screen->accountPicker.Get()->FirstTile()->GetObject().GetComponent<engine::ui::RectTransform>();
            const engine::ui::Rect tile = rect->ScreenRect();
            // A point 8 pixels in from the tile's left edge, at half its height. White lies close
            // to the light ink, so a bare white tile would fail the distance of 80.
            const engine::Color32 face = run.PixelAt({tile.x + 8.0f, tile.y + tile.height * 0.5f});
            const engine::Color32 ink = engine::Color32::FromColor(QELT::UI::UiTheme::Palette().text);
            EXPECT_GT(std::max({std::abs(face.r - ink.r), std::abs(face.g - ink.g), std::abs(face.b - ink.b)}), 80)
                << "tile face " << int(face.r) << "," << int(face.g) << "," << int(face.b);
        }
        run.Click(screen->accountPicker.Get()->FirstTile()->GetObject());
        ASSERT_TRUE(run.Until(&PlayRun::InWorld));
        auto* view = engine::FindFirstObjectOfType<QELT::Input::CameraController>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->currentZoomStep, QELT::Input::CameraController::StepFromPreference(savedZoom));
        run.Shot("world-again");

        // The menu bar's logout brings the login screen back; there Escape asks to quit.
        auto* bar = PlayRun::MenuBar();
        ASSERT_TRUE(bar && bar->logoutButton.Get());
        run.Click(bar->logoutButton.Get()->GetObject());
        // The login screen alone is not enough; the connection must be closed too, and the
        // remembered account must still bring up the tiles.
        ASSERT_TRUE(run.Until([] {
            auto* back = engine::FindFirstObjectOfType<QELT::UI::LoginScreenController>();
            return back && back->PickerMode() && !NetworkClient::Instance()->IsConnected();
        }));
        // Half a second with no key pressed shows that the question does not open by itself, so
        // the Escape below is what brings it up.
        run.For(0.5);
        EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());
        run.Key(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(run.Until([] { return QELT::UI::ConfirmDialog::IsOpen(); }));
        QELT::UI::ConfirmDialog* question = QELT::UI::ConfirmDialog::Live();
        ASSERT_TRUE(question && question->confirmButton.Get());
        EXPECT_TRUE(run.Shows(QELT::UI::Loc::L("quit.question")));
        run.Shot("quit-question");
        run.Click(question->confirmButton.Get()->GetObject());
        // No wait is needed: the frames run by the click are enough for the confirmed quit to be
        // requested.
        EXPECT_TRUE(engine::Application::IsQuitRequested());
    }
}

}  // namespace
