/*
 * Runs the client for a person. The start function prepares the client, puts a session component
 * on an object that outlives scene loads and asks for the login scene. A window close either quits
 * at once or starts the menu bar's logout and is held as pending. It then ends in one of two ways:
 * the network client's logout event quits the application, or the per-frame update finds no logout
 * running and withdraws the close.
 */
#include "app/PlayMode.h"

#include <filesystem>

#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SecretStore.h"
#include "engine/SceneGraph.h"
#include "engine/input/Keyboard.h"
#include "hud/HudMenuBarController.h"
#include "session/screens/LoginScreenController.h"
#include "ui/ExclusiveWindows.h"
#include "ui/LogoutScreenController.h"

namespace QELT::App {

namespace {

constexpr const char* Tag = "[PlayMode] ";

PlaySession* g_session = nullptr;

UI::LogoutScreenController* RunningLogout() {
    auto* bar = engine::FindFirstObjectOfType<Hud::HudMenuBarController>();
    UI::LogoutScreenController* overlay = bar ? bar->LogoutScreen() : nullptr;
    return overlay && overlay->IsInProgress() ? overlay : nullptr;
}

}  // namespace

PlaySession* PlaySession::Instance() {
    return g_session;
}

void PlaySession::Awake() {
    g_session = this;
}

void PlaySession::OnDestroy() {
    EndClose();
    // A newer session may have taken the pointer in its own Awake, so only the current holder
    // clears it.
    if (g_session == this) g_session = nullptr;
}

void PlaySession::RequestClose() {
    if (_closing) {
        engine::Log::Info(std::string(Tag) + "Closed again during the logout: quitting now");
        engine::Application::Quit();
        return;
    }
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    auto* bar = engine::FindFirstObjectOfType<Hud::HudMenuBarController>();
    if (client && client->IsConnected() && client->IsAuthenticated() && bar) {
        // In the world: the menu bar's logout (unless the player already started it).
        if (!RunningLogout()) bar->ShowLogout();
        // Asked again because ShowLogout may leave no logout in progress; the close then falls
        // through to the plain quit.
        if (RunningLogout()) {
            _closing = true;
            _client = client;
            _completeToken = client->OnLogoutComplete.Subscribe([] { engine::Application::Quit(); });
            engine::Log::Info(std::string(Tag) + "The window is closing: logging out first");
            return;
        }
    }
    engine::Application::Quit();
}

void PlaySession::OnWindowClose() {
    if (PlaySession* session = Instance()) {
        session->RequestClose();
    } else {
        engine::Application::Quit();
    }
}

void PlaySession::EndClose() {
    // The subscription is dropped from the client it was made on; with no close pending the
    // reference is empty and there is nothing to drop.
    if (Network::NetworkClient* client = _client.Get()) client->OnLogoutComplete.Unsubscribe(_completeToken);
    _client.Reset();
    _completeToken = 0;
    _closing = false;
}

void PlaySession::Update() {
    // A completed logout may also stop running, so the quit request is what tells it apart from a
    // cancelled one. Escape is ignored while the close is pending.
    if (_closing) {
        // The close's logout stopped without completing (cancelled, refused, timed out): the player stays.
        if (!engine::Application::IsQuitRequested() && !RunningLogout()) {
            engine::Log::Info(std::string(Tag) + "The logout ended without completing; the window stays open");
            EndClose();
        }
        return;
    }
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    if (!keyboard || !keyboard->WasPressedThisFrame(engine::Key::Escape)) return;
    auto* screen = engine::FindFirstObjectOfType<UI::LoginScreenController>();
    // An Escape already taken this frame must not raise the quit question as well.
    if (!screen || screen->AnyModalOpen() || UI::ExclusiveWindows::EscapeTakenThisFrame()) return;
    screen->AskQuit();
}

engine::Object* StartPlayMode(const Options& options) {
    PrepareClient(options);
    engine::Object* holder = engine::Object::Create("PlaySession");
    holder->AddComponent<PlaySession>();
    engine::DontDestroyOnLoad(holder);
    engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
    engine::Log::Info(std::string(Tag) + "Client " + engine::Application::Version() + " starting");
    return holder;
}

std::string LocalServerDeviceFile() {
    // Only the file name is swapped: a secret file at /data/q/secrets gives
    // /data/q/local-server-devices.
    return (std::filesystem::path(engine::FileSecretStore::DefaultPath()).parent_path() / "local-server-devices")
        .string();
}

}  // namespace QELT::App
