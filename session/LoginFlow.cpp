// LoginFlow: the login routine and its run.
#include "session/LoginFlow.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "guidance/PrologueReplayPanel.h"
#include "guidance/PrologueSession.h"
#include "guild/EmoteWheelController.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "session/ClientSessionCoordinator.h"
#include "session/GameplaySceneContext.h"
#include "session/RememberedAccountsStore.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Network {

using engine::Log;
using Packets::LoginErrorCode;
using UI::LoadingStage;

namespace {
constexpr std::string_view LoginSceneName = "LoginScene";

// Turns "no version" into nullopt, so the send calls can tell it from a real one without comparing
// strings.
std::optional<std::string> VersionOrNone(const std::string& version) {
    if (version.empty()) return std::nullopt;
    return version;
}

// Does nothing when the overlay is gone, so the login never depends on it.
void ShowOverlay(const engine::Ref<UI::LoadingScreenController>& overlay, LoadingStage stage, float progress) {
    if (UI::LoadingScreenController* o = overlay.Get()) o->Show(stage, progress);
}
}  // namespace

// --- run ----------------------------------------------------------------------------------------

void LoginFlow::Start(Params params) {
    Stop();
    const std::uint64_t generation = _generation;
    engine::RoutineHandle handle = _coordinator.StartRoutine(Run(std::move(params), generation));
    // A flow that ended within its first step, or was replaced by a start made
    // from one of its event subscribers, keeps no handle.
    if (generation == _generation) _handle = handle;
}

// Ends a run from outside. The counter moves even when nothing is running, so any older generation
// value becomes stale.
void LoginFlow::Stop() {
    ++_generation;
    if (_handle.IsRunning()) _coordinator.StopRoutine(_handle);
    _handle.Reset();
}

// Ends the run from inside. Unlike Stop() it does not stop the routine, because Run() still has
// work to do after calling it, such as raising an event or creating the panels.
void LoginFlow::End() {
    ++_generation;
    _handle.Reset();
}

// The way back once the login scene has been left. The text is set on the client because the login
// screen that will show it has yet to load. End() comes last, and the calling routine must then
// return.
void LoginFlow::ReturnToLogin(std::string_view key) {
    if (NetworkClient* client = _coordinator.Client()) {
        client->SetPendingErrorMessage(UI::Loc::L(key));
        client->Disconnect();
    }
    engine::SceneManager::LoadScene(LoginSceneName);
    _coordinator.SetState(ClientSessionState::LoginIdle);
    End();
}

void LoginFlow::EndWithFailure(std::optional<std::string_view> key, std::uint64_t generation) {
    _coordinator.ShowFailureFeedback(key);
    // ShowFailureFeedback() can set off a new login through a subscriber. Its connection and state
    // must survive, so an outdated run stops here.
    if (generation != _generation) return;
    if (NetworkClient* client = _coordinator.Client()) client->Disconnect();
    _coordinator.SetState(ClientSessionState::LoginIdle);
    End();
}

// --- the routine -----------------------------------------------------------------------------------

engine::Routine LoginFlow::Run(Params params, std::uint64_t generation) {
    // The session data stays in the coordinator. The run writes the scene context, email and
    // server there, so they remain after it ends.
    ClientSessionCoordinator& c = _coordinator;
    // True once a start operation made from one of this flow's own event
    // subscribers has replaced it: the flow then leaves everything to the new one.
    auto superseded = [this, generation] { return generation != _generation; };
    auto endFlow = [this] { End(); };
    NetworkClient* client = c.Client();
    if (!client) {
        Log::Error("[ClientSessionCoordinator] NetworkClient is missing — cannot log in");
        endFlow();
        co_return;
    }
    const bool registration = params.Nickname.has_value();
    PendingTermsRetry& login = params.Login;
    // Tested before the secrets are wiped further down, and used for the rest of the run in place
    // of the token itself.
    const bool usesDeviceToken = !login.DeviceToken.Empty();
    SessionSignals& signals = client->Signals();
    bool aborted = false;

    // 1-2. Connect, unless a connection to this server is already open.
    if (client->IsConnected() && !c.ConnectionLeadsTo(login.Address, login.Port)) {
        Log::Info("[ClientSessionCoordinator] Open connection leads to another server — reconnecting");
        client->Disconnect();
    }
    if (!client->IsConnected()) {
        c.SetState(ClientSessionState::Connecting);
        // An attempt that cannot even begin fails at once, without counting down the whole
        // timeout.
        if (!client->ConnectToServer(login.Address, login.Port)) {
            EndWithFailure("login_failed_connect", generation);
            co_return;
        }
        float elapsed = 0.0f;
        int lastShown = -1;
        while (!client->IsConnected()) {
            // The test comes before the time is added, so a timeout of zero fails on the first
            // round without showing a countdown.
            if (!(elapsed < c.connectionTimeoutSeconds)) {
                // The attempt is abandoned: a late connection must not stay open unused.
                EndWithFailure("login_failed_connect", generation);
                co_return;
            }
            elapsed += engine::Time::DeltaTime();
            const int s = static_cast<int>(std::floor(elapsed));
            // Compares whole seconds: at 1.9 s and 1.95 s the value is 1 and nothing new is shown,
            // and at 2.0 s the text changes to 2.
            if (s != lastShown) {
                lastShown = s;
                c.OnLoginFeedback.Raise(UI::Loc::L("login_connecting", s), false);
                if (superseded()) co_return;
            }
            co_await engine::NextFrame{};
            client = c.Client();
            // The run cannot go on without the client, and the old pointer must not be used after
            // the wait.
            if (!client) co_return;
        }
    }

    // 3-4. Secure channel.
    c.SetState(ClientSessionState::Authenticating);
    c.OnLoginFeedback.Raise(UI::Loc::L("login_logging_in"), false);
    if (superseded()) co_return;
    co_await c.WaitForLatch([&signals] { return signals.ChannelReady; }, c.connectionTimeoutSeconds, {}, &aborted);
    if (aborted || c.AbortedByDisconnect()) co_return;
    // Reached only when the time ran out. To the player this is the same failure as not
    // connecting, hence the same text.
    if (!signals.ChannelReady) {
        EndWithFailure("login_failed_connect", generation);
        co_return;
    }

    // 5. The request.
    signals.LoginResponse.reset();
    bool awaitingLogin = true;
    if (registration) {
        signals.RegisterResponse.reset();
        client->SendRegister(login.Email, *params.Nickname, login.Password.Get(), c.ReferrerId(), login.RememberMe);
        co_await c.WaitForServerReply([&signals] { return signals.RegisterResponse.has_value(); }, &aborted);
        if (aborted) co_return;
        // 6. Registration reply.
        awaitingLogin = false;
        if (signals.RegisterResponse) {
            // Either kind of wait can pass through the queue, so the state is restored in both
            // places where a reply is read.
            if (c.State() == ClientSessionState::Queued) c.SetState(ClientSessionState::Authenticating);
            const Packets::RegisterAccountResponse response = *signals.RegisterResponse;
            if (!response.Success) {
                // Ending first lets an OnRegisterFailed subscriber start again straight away;
                // nothing after the event touches the session.
                endFlow();
                c.SetState(ClientSessionState::LoginIdle);
                client->Disconnect();
                c.OnRegisterFailed.Raise(response);
                co_return;
            }
            c.OnLoginFeedback.Raise(UI::Loc::L("login.register.created_logging_in"), false);
            if (superseded()) co_return;
            // The server is expected to log the new account in by itself, so this waits for a
            // login reply without sending a request.
            co_await c.WaitForServerReply([&signals] { return signals.LoginResponse.has_value(); }, &aborted);
            if (aborted) co_return;
            awaitingLogin = true;
        }
    } else {
        if (!usesDeviceToken) {
            client->SendLogin(login.Email, login.Password.Get(), login.RememberMe, VersionOrNone(login.Version));
        } else {
            client->SendDeviceLogin(login.DeviceToken.Get(), VersionOrNone(login.Version));
        }
        co_await c.WaitForServerReply([&signals] { return signals.LoginResponse.has_value(); }, &aborted);
        if (aborted) co_return;
    }

    // 7. Login reply.
    if (!awaitingLogin || !signals.LoginResponse) {
        // 8. No reply within the window.
        if (c.AbortedByDisconnect()) co_return;
        c.OnLoginFeedback.Raise(UI::Loc::L("login_response_timeout"), true);
        if (superseded()) co_return;
        client->Disconnect();
        c.SetState(ClientSessionState::LoginIdle);
        endFlow();
        co_return;
    }
    if (c.State() == ClientSessionState::Queued) c.SetState(ClientSessionState::Authenticating);
    const Packets::LoginResponse response = *signals.LoginResponse;
    if (!response.Success) {
        if (response.ErrorCode == LoginErrorCode::TermsNotAccepted) {
            c.SetState(ClientSessionState::LoginIdle);
            endFlow();
            // Held after the run has ended and before the event, so a subscriber that accepts the
            // terms finds the login waiting. The connection is left open, and a retry to the same
            // server can reuse it.
            c._terms.Hold(login, response.RequiredTermsVersion);
            c.OnTermsAcceptanceRequired.Raise(response.RequiredTermsVersion);
            co_return;
        }
        // The stored token is of no more use once the server has refused it, so the account is
        // removed for this address only.
        if (response.ErrorCode == LoginErrorCode::DeviceTokenRejected && usesDeviceToken) {
            RememberedAccountsStore::Remove(login.Email, login.Address);
        }
        // Raised while the run still counts as current, so the next line can tell whether a
        // subscriber started another login. The connection stays open for a new try.
        c.OnLoginFailed.Raise(response);
        if (superseded()) co_return;
        c.SetState(ClientSessionState::LoginIdle);
        endFlow();
        co_return;
    }

    // 9. Success.
    if (!response.DeviceToken.empty()) {
        RememberedAccountsStore::Remember(login.Email, response.DeviceToken, login.Address);
    } else if (usesDeviceToken) {
        RememberedAccountsStore::Touch(login.Email, login.Address);
    }
    // The secrets are dropped before the long scene load. The email and address are still needed
    // below and must outlast the wipe.
    login.WipeSecrets();
    c._sessionEmail = login.Email;
    c._sessionServer = login.Address;
    RememberedAccountsStore::RememberServer(login.Address);
    // Passed through within one step: the next state is set at once, with no wait between them.
    c.SetState(ClientSessionState::Authenticated);
    c.SetState(ClientSessionState::LoadingGameplayScene);
    engine::Ref<UI::LoadingScreenController> overlay = UI::LoadingScreenController::Instance();
    if (overlay) {
        overlay->Show(LoadingStage::LoadingScene, 0.0f);
    } else {
        Log::Error("[ClientSessionCoordinator] LoadingScreenController is missing from bootstrap/login scene.");
    }
    std::shared_ptr<const engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(c.gameplaySceneName);

    // 10. Scene load.
    while (load && !load->IsDone()) {
        if (c.AbortedByDisconnect()) co_return;
        // Progress 0.9 is treated as a full bar, so 0.3 is shown as about 0.33 and 0.9 as 1.0.
        ShowOverlay(overlay, LoadingStage::LoadingScene, load->Progress() / 0.9f);
        co_await engine::NextFrame{};
    }

    // 11-12. Binding.
    c.SetState(ClientSessionState::BindingGameplayScene);
    ShowOverlay(overlay, LoadingStage::Binding, 0.0f);
    float wait = 0.0f;
    // Ends early as soon as the context is complete, even on the first test if OnEnable has
    // registered it and its references are set. Otherwise each frame searches again until the time
    // is used up.
    while ((!c._sceneContext || !c._sceneContext->HasRequiredReferences()) && wait < c.sceneContextTimeoutSeconds) {
        if (c.AbortedByDisconnect()) co_return;
        if (GameplaySceneContext* found = engine::FindFirstObjectOfType<GameplaySceneContext>()) {
            c._sceneContext = found;
            found->ResolveMissingReferences();
        }
        wait += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    if (c.AbortedByDisconnect()) co_return;
    // Repeats the loop's test, because the loop also ends when time runs out. Chat may be missing
    // without failing the login.
    if (!c._sceneContext || !c._sceneContext->HasRequiredReferences()) {
        Log::Error(
            "[ClientSessionCoordinator] GameplaySceneContext is missing required references. Returning to "
            "login.");
        if (UI::LoadingScreenController* o = overlay.Get()) o->HideImmediate();
        ReturnToLogin("login_scene_misconfigured");
        co_return;
    }

    // 13-14. Own ship data.
    client->BindGameplayScene(c._sceneContext.Get());
    c.SetState(ClientSessionState::RequestingInitialState);
    ShowOverlay(overlay, LoadingStage::ShipData, 0.0f);
    // Uses the login reply timeout, counted from here and not from the login. Data already stored
    // ends the wait.
    co_await c.WaitForLatch([&signals] { return signals.ShipData.has_value(); }, c.loginResponseTimeoutSeconds, {},
                            &aborted);
    if (aborted || c.AbortedByDisconnect()) co_return;
    if (!signals.ShipData) {
        Log::Error("[ClientSessionCoordinator] Timeout oczekiwania na PlayerShipDataResponse — powrót do logowania.");
        if (UI::LoadingScreenController* o = overlay.Get()) o->HideImmediate();
        ReturnToLogin("login_ship_data_timeout");
        co_return;
    }
    // Copied because the signal can change during the waits that follow, while the spawn must use
    // the same data as the map.
    const Packets::PlayerShipDataResponse shipData = *signals.ShipData;
    RememberedAccountsStore::UpdateProfile(c._sessionEmail, c._sessionServer, shipData.PlayerName, shipData.Level,
                                           shipData.DesignId);

    // 15. The offline first battle, once.
    if (!shipData.PrologueDone) {
        if (UI::LoadingScreenController* o = overlay.Get()) o->Hide();
        engine::Ref<Prologue::PrologueSession> session = Prologue::PrologueSession::Begin(shipData, false);
        while (session && !session->Finished()) {
            if (c.AbortedByDisconnect()) co_return;
            co_await engine::NextFrame{};
        }
    }

    // 16. Map and ready.
    ShowOverlay(overlay, LoadingStage::MapTile, 0.0f);
    GameplaySceneContext* context = c._sceneContext.Get();
    // The map is requested before the ready message and without waiting for it to finish. Without
    // a loader the step is skipped.
    if (context && context->MapTileLoader()) context->MapTileLoader()->LoadMapTile(shipData.MapId);
    client->SendPlayerReadyRequest();
    c.SetState(ClientSessionState::SpawningLocalPlayer);
    ShowOverlay(overlay, LoadingStage::Spawning, 0.0f);
    engine::Ref<World::NetworkEntityManager> entityManager = context ? context->EntityManager() : nullptr;
    co_await engine::NextFrame{};

    // 17-18. Spawn, then the short pause on the World stage.
    co_await c.SpawnOwnShip(shipData);
    engine::Ref<World::NetworkShipController> ownShip = entityManager ? entityManager->LocalPlayer() : nullptr;
    // Tested before the missing ship, so a connection lost during the spawn is not reported as a
    // failed spawn.
    if (c.AbortedByDisconnect()) co_return;
    // Only a manager that is present can show that the ship is missing; without one, ownShip is
    // empty for a different reason.
    if (entityManager && !ownShip) {
        // The own ship could not be made (its template lacks the ship data).
        Log::Error("[ClientSessionCoordinator] The own ship could not be spawned. Returning to login.");
        if (UI::LoadingScreenController* o = overlay.Get()) o->HideImmediate();
        ReturnToLogin("login_spawn_failed");
        co_return;
    }
    co_await c.WaitWithStage(overlay, LoadingStage::World, c.aoiCompletionSeconds);

    // 19. In the world.
    if (UI::LoadingScreenController* o = overlay.Get()) o->Hide();
    // Fetched through the reference again, because the ship may have been removed during the
    // pause.
    if (World::NetworkShipController* ship = ownShip.Get()) ship->SetReadyToPlay(true);
    c.SetState(ClientSessionState::GameplayReady);
    // From here the run is over for Start() and Stop(), and the lines below are plain calls with
    // no further wait.
    endFlow();
    c.EnsureEventHuds();
    // Passed as a function, so the wheel can ask for the current answer each time. It is set
    // before EnsureExists() so that a wheel created there already has it.
    Guild::EmoteWheelController::SetInWorldSource(&ClientSessionCoordinator::IsInWorld);
    Guild::EmoteWheelController::EnsureExists();
    Prologue::PrologueReplayPanel::EnsureExists();
}

}  // namespace QELT::Network
