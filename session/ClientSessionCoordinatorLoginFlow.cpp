// ClientSessionCoordinator: the login routine, from the connection to the own
// ship sailing in the gameplay scene.
#include <cmath>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "guidance/PrologueReplayPanel.h"
#include "guidance/PrologueSession.h"
#include "guild/EmoteWheelController.h"
#include "maps/MapTileLoader.h"
#include "session/ClientSessionCoordinator.h"
#include "session/GameplaySceneContext.h"
#include "net/NetworkClient.h"
#include "session/RememberedAccountsStore.h"
#include "state/BountyRaidClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/IslandBattleMatchClientState.h"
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

// An empty version becomes nullopt, so a login request carries no version instead of an empty
// string. The TermsNotAccepted branch below stores a version for a retry, and that retry then
// sends it through here.
std::optional<std::string> VersionOrNone(const std::string& version) {
    if (version.empty()) return std::nullopt;
    return version;
}

// Reads the reference again on each call, because the overlay may have gone during a wait. Without
// one the stage is skipped and the login goes on.
void ShowOverlay(const engine::Ref<UI::LoadingScreenController>& overlay, LoadingStage stage, float progress) {
    if (UI::LoadingScreenController* o = overlay.Get()) o->Show(stage, progress);
}
}  // namespace

// Each class checks for itself whether its event is running, so the call is made without
// conditions once the player is in the world.
void ClientSessionCoordinator::EnsureEventHuds() {
    BountyRaidClientState::EnsureHudIfActive();
    GrandBattleClientState::EnsureHudIfActive();
    IslandBattleMatchClientState::EnsureHudIfActive();
}

// Used once the gameplay scene has been requested, when feedback on the login screen would no
// longer be seen. The message is therefore left on the client, before the disconnect and the scene
// change. Without a client the scene and state are still reset.
void ClientSessionCoordinator::ReturnToLogin(std::string_view key) {
    if (NetworkClient* client = _client.Get()) {
        client->SetPendingErrorMessage(UI::Loc::L(key));
        client->Disconnect();
    }
    engine::SceneManager::LoadScene(LoginSceneName);
    SetState(ClientSessionState::LoginIdle);
    // Moving the counter on marks the running flow as finished. Dropping the handle does not stop
    // the routine, so the caller must still leave with co_return.
    ++_loginGeneration;
    _loginFlow.Reset();
}

// Ends an attempt that failed while the login screen is still up, so no scene is loaded. The
// generation is the one the calling flow was started with.
void ClientSessionCoordinator::EndLoginWithFailure(std::optional<std::string_view> key, std::uint64_t generation) {
    ShowFailureFeedback(key);
    // The feedback may lead a subscriber to start another login. If this flow began with 4 and the
    // counter is now 5, the connection and state belong to the new flow and must not be touched.
    if (generation != _loginGeneration) return;
    if (NetworkClient* client = _client.Get()) client->Disconnect();
    SetState(ClientSessionState::LoginIdle);
    ++_loginGeneration;
    _loginFlow.Reset();
}

// Runs the whole login as one routine that gives way to the engine at every co_await. The
// parameters are taken by value because they must outlive the call that started it. Exits after a
// noticed disconnect change no state here, while the other failures go through a helper or clean
// up in place.
engine::Routine ClientSessionCoordinator::LoginFlow(LoginParams params, std::uint64_t generation) {
    // True once a start operation made from one of this flow's own event
    // subscribers has replaced it: the flow then leaves everything to the new one.
    auto superseded = [this, generation] { return generation != _loginGeneration; };
    // Also makes superseded() true from here on, so it must not be asked after endFlow(). The body
    // goes on running, which the last steps of the login rely on.
    auto endFlow = [this] {
        ++_loginGeneration;
        _loginFlow.Reset();
    };
    NetworkClient* client = _client.Get();
    if (!client) {
        Log::Error("[ClientSessionCoordinator] NetworkClient is missing — cannot log in");
        endFlow();
        co_return;
    }
    // The presence of a nickname alone chooses registration. An empty nickname would still
    // register, since has_value() is true for it.
    const bool registration = params.Nickname.has_value();
    PendingTermsRetry& login = params.Login;
    // Settled before anything is sent, and it decides three things: which request goes out,
    // whether a rejected token is forgotten, and whether a stored account is touched.
    const bool usesDeviceToken = !login.DeviceToken.Empty();
    SessionSignals& signals = client->Signals();
    bool aborted = false;

    // 1-2. Connect, unless a connection to this server is already open.
    if (client->IsConnected() && !ConnectionLeadsTo(login.Address, login.Port)) {
        Log::Info("[ClientSessionCoordinator] Open connection leads to another server — reconnecting");
        client->Disconnect();
    }
    if (!client->IsConnected()) {
        SetState(ClientSessionState::Connecting);
        client->ConnectToServer(login.Address, login.Port);
        float elapsed = 0.0f;
        // Starts at -1 so that second 0 is shown too.
        int lastShown = -1;
        while (!client->IsConnected()) {
            // Written as a negated comparison so that a timeout that is not a number ends the wait
            // at once instead of never.
            if (!(elapsed < connectionTimeoutSeconds)) {
                // The attempt is abandoned: a late connection must not stay open unused.
                EndLoginWithFailure("login_failed_connect", generation);
                co_return;
            }
            elapsed += engine::Time::DeltaTime();
            const int s = static_cast<int>(std::floor(elapsed));
            // Raises the text once per whole second, not once per frame. With frames of 0.4 s,
            // elapsed runs 0.4, 0.8, 1.2, which gives s = 0, 0, 1 and so two messages.
            if (s != lastShown) {
                lastShown = s;
                OnLoginFeedback.Raise(UI::Loc::L("login_connecting", s), false);
                if (superseded()) co_return;
            }
            co_await engine::NextFrame{};
            // The client may have gone during the frame, so the pointer is fetched again before
            // the loop condition uses it.
            client = _client.Get();
            if (!client) co_return;
        }
    }

    // 3-4. Secure channel.
    SetState(ClientSessionState::Authenticating);
    OnLoginFeedback.Raise(UI::Loc::L("login_logging_in"), false);
    if (superseded()) co_return;
    // The wait ends in one of three ways, told apart in the next lines: aborted, channel ready, or
    // time run out. The time allowed is the same as for connecting, counted separately.
    co_await WaitForLatch([&signals] { return signals.ChannelReady; }, connectionTimeoutSeconds, {}, &aborted);
    if (aborted || AbortedByDisconnect()) co_return;
    if (!signals.ChannelReady) {
        EndLoginWithFailure("login_failed_connect", generation);
        co_return;
    }

    // 5. The request.
    signals.LoginResponse.reset();
    bool awaitingLogin = true;
    if (registration) {
        signals.RegisterResponse.reset();
        client->SendRegister(login.Email, *params.Nickname, login.Password.Get(), _referrerId, login.RememberMe);
        co_await WaitForServerReply([&signals] { return signals.RegisterResponse.has_value(); }, &aborted);
        if (aborted) co_return;
        // 6. Registration reply.
        awaitingLogin = false;
        if (signals.RegisterResponse) {
            // A reply means the wait in the queue is over, so the state goes back before the
            // answer is handled.
            if (_state == ClientSessionState::Queued) SetState(ClientSessionState::Authenticating);
            // Copied so that the event below does not depend on the signal after the disconnect.
            const Packets::RegisterAccountResponse response = *signals.RegisterResponse;
            if (!response.Success) {
                // The flow is fully closed before the event is raised, so a subscriber can start a
                // new attempt from inside it without this one undoing its work.
                endFlow();
                SetState(ClientSessionState::LoginIdle);
                client->Disconnect();
                OnRegisterFailed.Raise(response);
                co_return;
            }
            OnLoginFeedback.Raise(UI::Loc::L("login.register.created_logging_in"), false);
            if (superseded()) co_return;
            // No login request is sent after a registration. The flow expects the server to follow
            // the created account with a login reply on the same connection.
            co_await WaitForServerReply([&signals] { return signals.LoginResponse.has_value(); }, &aborted);
            if (aborted) co_return;
            awaitingLogin = true;
        }
    } else {
        if (!usesDeviceToken) {
            client->SendLogin(login.Email, login.Password.Get(), login.RememberMe,
                              VersionOrNone(login.Version));
        } else {
            client->SendDeviceLogin(login.DeviceToken.Get(), VersionOrNone(login.Version));
        }
        co_await WaitForServerReply([&signals] { return signals.LoginResponse.has_value(); }, &aborted);
        if (aborted) co_return;
    }

    // 7. Login reply.
    if (!awaitingLogin || !signals.LoginResponse) {
        // 8. No reply within the window.
        if (AbortedByDisconnect()) co_return;
        OnLoginFeedback.Raise(UI::Loc::L("login_response_timeout"), true);
        // Must come before Disconnect(), which would otherwise cut the connection of a login
        // started by the subscriber.
        if (superseded()) co_return;
        client->Disconnect();
        SetState(ClientSessionState::LoginIdle);
        endFlow();
        co_return;
    }
    if (_state == ClientSessionState::Queued) SetState(ClientSessionState::Authenticating);
    const Packets::LoginResponse response = *signals.LoginResponse;
    if (!response.Success) {
        if (response.ErrorCode == LoginErrorCode::TermsNotAccepted) {
            SetState(ClientSessionState::LoginIdle);
            endFlow();
            // The whole login, secrets included, is kept for the retry, so it is not wiped here.
            // It is stored before the event so that a subscriber can retry at once, and the
            // required version replaces the one sent before.
            _pendingTerms = login;
            _pendingTerms->Version = response.RequiredTermsVersion;
            OnTermsAcceptanceRequired.Raise(response.RequiredTermsVersion);
            co_return;
        }
        // Only a login made with the token may remove the stored account. After a password login
        // the same code leaves the list alone.
        if (response.ErrorCode == LoginErrorCode::DeviceTokenRejected && usesDeviceToken) {
            RememberedAccountsStore::Remove(login.Email, login.Address);
        }
        OnLoginFailed.Raise(response);
        if (superseded()) co_return;
        SetState(ClientSessionState::LoginIdle);
        endFlow();
        co_return;
    }

    // 9. Success.
    if (!response.DeviceToken.empty()) {
        RememberedAccountsStore::Remember(login.Email, response.DeviceToken, login.Address);
    } else if (usesDeviceToken) {
        RememberedAccountsStore::Touch(login.Email, login.Address);
    }
    // Done as soon as no later step needs the password or token. Email and Address are read just
    // after it, so the wipe must leave them in place.
    login.WipeSecrets();
    _sessionEmail = login.Email;
    _sessionServer = login.Address;
    RememberedAccountsStore::RememberServer(login.Address);
    SetState(ClientSessionState::Authenticated);
    SetState(ClientSessionState::LoadingGameplayScene);
    engine::Ref<UI::LoadingScreenController> overlay = UI::LoadingScreenController::Instance();
    if (overlay) {
        overlay->Show(LoadingStage::LoadingScene, 0.0f);
    } else {
        Log::Error("[ClientSessionCoordinator] LoadingScreenController is missing from bootstrap/login scene.");
    }
    std::shared_ptr<const engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(gameplaySceneName);

    // 10. Scene load.
    while (load && !load->IsDone()) {
        if (AbortedByDisconnect()) co_return;
        // Scales the progress so that 0.9 fills the bar: 0.45 is shown as 0.5 and 0.9 as 1.0.
        ShowOverlay(overlay, LoadingStage::LoadingScene, load->Progress() / 0.9f);
        co_await engine::NextFrame{};
    }

    // 11-12. Binding.
    SetState(ClientSessionState::BindingGameplayScene);
    ShowOverlay(overlay, LoadingStage::Binding, 0.0f);
    float wait = 0.0f;
    // The context can arrive by registering itself in OnEnable or through the search here. The
    // lookup is repeated each frame because the objects it needs may appear later than the
    // context.
    while ((!_sceneContext || !_sceneContext->HasRequiredReferences()) && wait < sceneContextTimeoutSeconds) {
        if (AbortedByDisconnect()) co_return;
        if (GameplaySceneContext* found = engine::FindFirstObjectOfType<GameplaySceneContext>()) {
            _sceneContext = found;
            found->ResolveMissingReferences();
        }
        wait += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    // The loop checks the connection only at the start of a round, so a loss during its last frame
    // is caught here.
    if (AbortedByDisconnect()) co_return;
    if (!_sceneContext || !_sceneContext->HasRequiredReferences()) {
        Log::Error("[ClientSessionCoordinator] GameplaySceneContext is missing required references. Returning to "
                   "login.");
        if (UI::LoadingScreenController* o = overlay.Get()) o->HideImmediate();
        ReturnToLogin("login_scene_misconfigured");
        co_return;
    }

    // 13-14. Own ship data.
    client->BindGameplayScene(_sceneContext.Get());
    SetState(ClientSessionState::RequestingInitialState);
    ShowOverlay(overlay, LoadingStage::ShipData, 0.0f);
    // The condition tests the stored signal, so data that came before this point counts as well.
    co_await WaitForLatch([&signals] { return signals.ShipData.has_value(); }, loginResponseTimeoutSeconds, {},
                          &aborted);
    if (aborted || AbortedByDisconnect()) co_return;
    if (!signals.ShipData) {
        Log::Error("[ClientSessionCoordinator] Timeout oczekiwania na PlayerShipDataResponse — powrót do logowania.");
        if (UI::LoadingScreenController* o = overlay.Get()) o->HideImmediate();
        ReturnToLogin("login_ship_data_timeout");
        co_return;
    }
    // A copy, so the battle, the map and the spawn all use the same data even if another ship-data
    // message replaces the signal during the waits.
    const Packets::PlayerShipDataResponse shipData = *signals.ShipData;
    RememberedAccountsStore::UpdateProfile(_sessionEmail, _sessionServer, shipData.PlayerName, shipData.Level,
                                           shipData.DesignId);

    // 15. The offline first battle, once.
    if (!shipData.PrologueDone) {
        if (UI::LoadingScreenController* o = overlay.Get()) o->Hide();
        engine::Ref<Guidance::PrologueSession> session = Guidance::PrologueSession::Begin(shipData, false);
        while (session && !session->Finished()) {
            if (AbortedByDisconnect()) co_return;
            co_await engine::NextFrame{};
        }
    }

    // 16. Map and ready.
    ShowOverlay(overlay, LoadingStage::MapTile, 0.0f);
    GameplaySceneContext* context = _sceneContext.Get();
    if (context && context->MapTileLoader()) context->MapTileLoader()->LoadMapTile(shipData.MapId);
    client->SendPlayerReadyRequest();
    SetState(ClientSessionState::SpawningLocalPlayer);
    ShowOverlay(overlay, LoadingStage::Spawning, 0.0f);
    // Kept as a reference, not a raw pointer, because it is used again only after several frames.
    engine::Ref<World::NetworkEntityManager> entityManager = context ? context->EntityManager() : nullptr;
    co_await engine::NextFrame{};

    // 17-18. Spawn, then the short pause on the World stage.
    co_await SpawnOwnShip(shipData);
    // Read after the spawn, since the manager has no own ship to give before it.
    engine::Ref<World::NetworkShipController> ownShip =
        entityManager ? entityManager->LocalPlayer() : nullptr;
    co_await WaitWithStage(overlay, LoadingStage::World, aoiCompletionSeconds);

    // 19. In the world.
    if (UI::LoadingScreenController* o = overlay.Get()) o->Hide();
    if (World::NetworkShipController* ship = ownShip.Get()) ship->SetReadyToPlay(true);
    SetState(ClientSessionState::GameplayReady);
    // The flow is closed before the event HUDs and panels are set up, so the login already counts
    // as finished if any of them asks for a new start.
    endFlow();
    EnsureEventHuds();
    Guild::EmoteWheelController::EnsureExists();
    Guidance::PrologueReplayPanel::EnsureExists();
}

}  // namespace QELT::Network
