// ClientSessionCoordinator: life cycle, state and events, the start operations,
// the terms retry, cancel, the shared waiting routines, the account requests and
// the replay offer, the transport disconnect and the logout.
#include "session/ClientSessionCoordinator.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "guidance/PrologueSession.h"
#include "maps/MapPvpHint.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "session/GameplaySceneContext.h"
#include "session/RememberedAccountsStore.h"
#include "state/BountyRaidClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMissionCache.h"
#include "state/SessionResetList.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Network {

using engine::Format;
using engine::Log;

namespace {
ClientSessionCoordinator* g_instance = nullptr;
}  // namespace

// The switch has no default, so compilers can warn when a new state lacks a name. A value outside
// the enumeration gives nullptr.
const char* EnumName(ClientSessionState state) {
    switch (state) {
    case ClientSessionState::LoginIdle:
        return "LoginIdle";
    case ClientSessionState::Connecting:
        return "Connecting";
    case ClientSessionState::Authenticating:
        return "Authenticating";
    case ClientSessionState::Queued:
        return "Queued";
    case ClientSessionState::Authenticated:
        return "Authenticated";
    case ClientSessionState::LoadingGameplayScene:
        return "LoadingGameplayScene";
    case ClientSessionState::BindingGameplayScene:
        return "BindingGameplayScene";
    case ClientSessionState::RequestingInitialState:
        return "RequestingInitialState";
    case ClientSessionState::SpawningLocalPlayer:
        return "SpawningLocalPlayer";
    case ClientSessionState::GameplayReady:
        return "GameplayReady";
    }
    return nullptr;
}

// --- life cycle -----------------------------------------------------------------------------

ClientSessionCoordinator* ClientSessionCoordinator::Instance() {
    return g_instance;
}

bool ClientSessionCoordinator::IsInWorld() {
    return g_instance && g_instance->_state == ClientSessionState::GameplayReady;
}

NetworkClient* ClientSessionCoordinator::Client() const {
    return _client.Get();
}

void ClientSessionCoordinator::Awake() {
    // A second coordinator destroys itself and leaves _isInstance false, so its OnEnable
    // subscribes to nothing and its OnDestroy does not clear the first one's g_instance.
    if (g_instance && g_instance != this) {
        engine::Destroy(this);
        return;
    }
    g_instance = this;
    _isInstance = true;
    _client = GetComponent<NetworkClient>();
    _terms.EnterScene(engine::SceneManager::ActiveScene().Handle());
}

void ClientSessionCoordinator::OnEnable() {
    if (!_isInstance) return;
    if (!_client) _client = GetComponent<NetworkClient>();
    NetworkClient* client = _client.Get();
    if (!client) return;
    _disconnectSubscription = client->OnTransportDisconnected.Subscribe([this] { HandleTransportDisconnected(); });
    _logoutSubscription = client->OnLogoutComplete.Subscribe([this] { HandleLogoutComplete(); });
}

void ClientSessionCoordinator::OnDisable() {
    if (NetworkClient* client = _client.Get()) {
        client->OnTransportDisconnected.Unsubscribe(_disconnectSubscription);
        client->OnLogoutComplete.Unsubscribe(_logoutSubscription);
    }
    _disconnectSubscription = 0;
    _logoutSubscription = 0;
}

void ClientSessionCoordinator::OnDestroy() {
    _terms.Clear();
    if (g_instance == this) g_instance = nullptr;
    _isInstance = false;
}

void ClientSessionCoordinator::Update() {
    // The flows hold the client within their frames; without it none goes on
    // (this runs before the routines of the frame resume).
    if (!_client && RunningRoutineCount() > 0) {
        Log::Warning("[ClientSessionCoordinator] NetworkClient is gone — stopping the session flows");
        // The routines are stopped before their owners drop their handles; clearing a handle, as
        // AccountRequestFlows does in Forget, is not what stops them. A password request cut off
        // here does not call its completion.
        StopAllRoutines();
        _loginFlow.End();
        _accountRequests.Forget();
        _prologueReplay.Forget();
        SetState(ClientSessionState::LoginIdle);
    }
    // The password held for a terms retry does not outlive the scene it was asked in.
    _terms.EnterScene(engine::SceneManager::ActiveScene().Handle());
}

// --- state and feedback -----------------------------------------------------------------------

void ClientSessionCoordinator::SetState(ClientSessionState state) {
    // Setting the current state again is silent. On a real change the field is written before the
    // event, so a listener that asks IsInWorld gets the new answer.
    if (state == _state) return;
    _state = state;
    Log::Info(Format("[ClientSessionCoordinator] State -> {0}", EnumName(state)));
    OnStateChanged.Raise(state);
}

// The client's pending error text, when not empty, wins over the key. With neither, nothing is
// shown; a caller passes nullopt to show only a message that is already there.
void ClientSessionCoordinator::ShowFailureFeedback(std::optional<std::string_view> key) {
    NetworkClient* client = _client.Get();
    if (client && client->PendingErrorMessage() && !client->PendingErrorMessage()->empty()) {
        const std::string text = *client->PendingErrorMessage();
        OnLoginFeedback.Raise(text, true);
        return;
    }
    if (key) OnLoginFeedback.Raise(UI::Loc::L(*key), true);
}

// More than a question: when the connection is lost or the client is gone, it also shows a pending
// error, returns the state to LoginIdle and, for a wait owned by the login flow, ends that flow. A
// routine that gets true must not go on with its work.
bool ClientSessionCoordinator::AbortedByDisconnect(bool ownedByLoginFlow) {
    NetworkClient* client = _client.Get();
    if (client && client->IsConnected()) return false;
    ShowFailureFeedback(std::nullopt);
    Log::Warning("[ClientSessionCoordinator] Connection lost during gameplay startup — aborting login flow");
    SetState(ClientSessionState::LoginIdle);
    if (ownedByLoginFlow) _loginFlow.End();
    return true;
}

bool ClientSessionCoordinator::ConnectionLeadsTo(const std::string& address, std::int32_t port) const {
    const NetworkClient* client = _client.Get();
    if (!client || !client->IsConnected()) return false;
    const bool sameAddress = address.empty() || address == client->serverAddress;
    const bool samePort = port <= 0 || port == client->serverPort;
    return sameAddress && samePort;
}

// --- start operations ---------------------------------------------------------------------------

void ClientSessionCoordinator::BeginLoginFlow(LoginFlow::Params params) {
    // A running flow is stopped first, so a new login replaces it and does not run beside it. The
    // login held for a terms retry is dropped too, since it belongs to the earlier attempt.
    _loginFlow.Stop();
    _terms.Clear();
    _loginFlow.Start(std::move(params));
}

namespace {
PendingTermsRetry MakeLogin(const std::string& email, const std::string& password, const std::string& deviceToken,
                            const std::string& serverAddress, std::int32_t port, bool rememberMe) {
    PendingTermsRetry login;
    login.Email = email;
    login.Password = SecretText(password);
    login.DeviceToken = SecretText(deviceToken);
    login.Address = serverAddress;
    login.Port = port;
    login.RememberMe = rememberMe;
    return login;
}
}  // namespace

void ClientSessionCoordinator::StartLogin(const std::string& email, const std::string& password,
                                          const std::string& serverAddress, std::int32_t port, bool rememberMe) {
    BeginLoginFlow({MakeLogin(email, password, {}, serverAddress, port, rememberMe), std::nullopt});
}

void ClientSessionCoordinator::StartDeviceLogin(const std::string& email, const std::string& deviceToken,
                                                const std::string& serverAddress, std::int32_t port) {
    // Without a token the login would go out as an e-mail login with no password.
    if (deviceToken.empty()) {
        Log::Warning("[ClientSessionCoordinator] A device login needs a device token — not started");
        return;
    }
    BeginLoginFlow({MakeLogin(email, {}, deviceToken, serverAddress, port, false), std::nullopt});
}

void ClientSessionCoordinator::StartRegistration(const std::string& email, const std::string& nickname,
                                                 const std::string& password, std::int32_t referrerId, bool rememberMe,
                                                 const std::string& serverAddress, std::int32_t port) {
    _referrerId = referrerId;
    BeginLoginFlow({MakeLogin(email, password, {}, serverAddress, port, rememberMe), nickname});
}

void ClientSessionCoordinator::AcceptTermsAndRetry() {
    // Taken out before BeginLoginFlow, which clears _terms and would drop the login. With none
    // held, for example after DeclineTerms, nothing starts.
    std::optional<PendingTermsRetry> login = _terms.Take();
    if (!login) return;
    // Always a login: the account exists by now, also after a registration.
    BeginLoginFlow({std::move(*login), std::nullopt});
}

void ClientSessionCoordinator::DeclineTerms() {
    _terms.Clear();
    NetworkClient* client = _client.Get();
    if (!_loginFlow.IsRunning() && client && client->IsConnected()) client->Disconnect();
}

void ClientSessionCoordinator::CancelLogin() {
    // Stopping the flow comes before the disconnect, so a transport disconnect event that follows
    // finds no running flow and shows no failed-connection message.
    _loginFlow.Stop();
    _terms.Clear();
    if (NetworkClient* client = _client.Get(); client && client->IsConnected()) client->Disconnect();
    SetState(ClientSessionState::LoginIdle);
}

// --- shared waits -----------------------------------------------------------------------------------

engine::Routine ClientSessionCoordinator::WaitForLatch(std::function<bool()> isSet, float timeout,
                                                       std::function<void()> onTimeout, bool* aborted,
                                                       bool ownedByLoginFlow) {
    // The routine returns in the same way when the latch is set and when the time is up, so a
    // caller that passes no onTimeout must test its latch again. Only a lost connection is told
    // apart, through aborted.
    float t = 0.0f;
    for (;;) {
        // The latch is tested first, so one that is set counts even when the time is up or the
        // connection has just gone. With a timeout of 1.0 and frames of 0.4 seconds the tests fall
        // at 0, 0.4, 0.8 and 1.2, and the last one ends the wait.
        if (isSet() || !(t < timeout)) {
            if (!isSet() && onTimeout) onTimeout();
            co_return;
        }
        if (AbortedByDisconnect(ownedByLoginFlow)) {
            if (aborted) *aborted = true;
            co_return;
        }
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
}

// Limits the silence, not the whole wait: each new queue status restarts the timer, so a player
// can stay queued as long as statuses keep coming. With a limit of 10 seconds and a status every
// 5, the wait does not time out; 10 seconds without one end it. The caller tests its latch to
// learn whether the reply came.
engine::Routine ClientSessionCoordinator::WaitForServerReply(std::function<bool()> isSet, bool* aborted) {
    NetworkClient* client = _client.Get();
    // Starts from the current number, so a status received before this wait does not count as
    // news.
    std::int32_t seenSeq = client ? client->Signals().QueueStatusSeq : 0;
    float silence = 0.0f;
    for (;;) {
        if (isSet() || !(silence < loginResponseTimeoutSeconds)) co_return;
        if (AbortedByDisconnect()) {
            if (aborted) *aborted = true;
            co_return;
        }
        client = _client.Get();
        const std::int32_t seq = client ? client->Signals().QueueStatusSeq : seenSeq;
        if (seq != seenSeq) {
            seenSeq = seq;
            silence = 0.0f;
            SetState(ClientSessionState::Queued);
        }
        // Unscaled time, so a changed time scale does not shorten or lengthen the server's
        // allowance; WaitForLatch counts with DeltaTime.
        silence += engine::Time::UnscaledDeltaTime();
        co_await engine::NextFrame{};
    }
}

// Shows progress from 0 to just under 1: with 2 seconds in all, 0.5 elapsed gives 0.25. The
// overlay is looked up again in each frame because it may be destroyed during the wait, which then
// goes on without it. Zero or negative seconds return without showing the stage.
engine::Routine ClientSessionCoordinator::WaitWithStage(engine::Ref<UI::LoadingScreenController> overlay,
                                                        UI::LoadingStage stage, float seconds) {
    float t = 0.0f;
    while (t < seconds) {
        if (UI::LoadingScreenController* o = overlay.Get()) o->Show(stage, t / std::max(seconds, 0.01f));
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
    }
}

// --- gameplay scene context ---------------------------------------------------------------------------

GameplaySceneContext* ClientSessionCoordinator::SceneContext() const {
    return _sceneContext.Get();
}

void ClientSessionCoordinator::RegisterGameplaySceneContext(GameplaySceneContext* context) {
    _sceneContext = context;
}

void ClientSessionCoordinator::UnregisterGameplaySceneContext(GameplaySceneContext* context) {
    // When scenes change, the new context may register before the old one unregisters. Only the
    // context still registered is cleared, so a late call does not remove its successor.
    if (_sceneContext.Get() == context) _sceneContext.Reset();
}

// --- logout -----------------------------------------------------------------------------------------------

void ClientSessionCoordinator::HandleLogoutComplete() {
    // The logout screen ends the connection itself; a finished logout is the end
    // of the session for the coordinator too, so that the next account that logs
    // in within this process starts from empty stores.
    _loginFlow.Stop();
    _terms.Clear();
    _prologueReplay.Stop();
    // The stores are emptied before the state event, so its listeners see no data of the ended
    // session there.
    ResetDisconnectStores();
    SetState(ClientSessionState::LoginIdle);
}

// --- account requests ----------------------------------------------------------------------------------

bool ClientSessionCoordinator::CanStartAccountRequest() const {
    // One password request at a time, and none beside a login flow, because they share the one
    // client connection. A running token forget does not block.
    return _client.Get() != nullptr && !_loginFlow.IsRunning() && !_accountRequests.IsRequestRunning();
}

void ClientSessionCoordinator::RequestPasswordResetCode(const std::string& email, const std::string& serverAddress,
                                                        std::int32_t port, PasswordResetCodeCompletion onDone) {
    // A refused request answers at once with nullopt, the same as no reply, so a screen that waits
    // for the completion is not left hanging.
    if (!CanStartAccountRequest()) {
        if (onDone) onDone(std::nullopt);
        return;
    }
    _accountRequests.RequestPasswordResetCode(email, serverAddress, port, std::move(onDone));
}

void ClientSessionCoordinator::ConfirmPasswordReset(const std::string& email, const std::string& code,
                                                    const std::string& newPassword, const std::string& serverAddress,
                                                    std::int32_t port, PasswordResetConfirmCompletion onDone) {
    if (!CanStartAccountRequest()) {
        if (onDone) onDone(std::nullopt);
        return;
    }
    _accountRequests.ConfirmPasswordReset(email, code, newPassword, serverAddress, port, std::move(onDone));
}

void ClientSessionCoordinator::ForgetDeviceToken(const std::string& deviceToken, const std::string& serverAddress,
                                                 std::int32_t port, ForgetDeviceTokenCompletion onDone) {
    // Not gated by CanStartAccountRequest: the flow itself checks for a missing client, a running
    // login and a connection to another server, and reports false when it cannot send.
    _accountRequests.ForgetDeviceToken(deviceToken, serverAddress, port, std::move(onDone));
}

// --- own ship -----------------------------------------------------------------------------------------------

engine::Routine ClientSessionCoordinator::SpawnOwnShip(Packets::PlayerShipDataResponse data) {
    // This is an ordinary function that returns the spawner's routine, so the context is looked up
    // at the call and not when the routine resumes. Without a registered context the spawner gets
    // a null entity manager.
    GameplaySceneContext* context = _sceneContext.Get();
    return _ownShipSpawn.Spawn(_client, context ? context->EntityManager() : nullptr, std::move(data));
}

void ClientSessionCoordinator::ApplyOwnLiveSeed(World::NetworkShipController& ship,
                                                const Packets::PlayerShipDataResponse& data, bool serverMoving,
                                                engine::Vector3 serverDestination) {
    OwnShipSpawn::ApplyLiveSeed(_client.Get(), ship, data, serverMoving, serverDestination);
}

void ClientSessionCoordinator::EnsureEventHuds() {
    BountyRaidClientState::EnsureHudIfActive();
    GrandBattleClientState::EnsureHudIfActive();
    IslandBattleMatchClientState::EnsureHudIfActive();
}

// --- transport disconnect ---------------------------------------------------------------------------------

void ClientSessionCoordinator::ResetDisconnectStores() {
    State::ResetStores(State::DisconnectResetList());
}

void ClientSessionCoordinator::HandleTransportDisconnected() {
    if (_loginFlow.IsRunning()) {
        _loginFlow.Stop();
        // The failed-connection text is for the states before the login is accepted; a loss during
        // loading shows none from here. _state has to be read before SetState overwrites it below.
        if (_state == ClientSessionState::Connecting || _state == ClientSessionState::Authenticating ||
            _state == ClientSessionState::Queued) {
            ShowFailureFeedback("login_failed_connect");
        }
    }
    ResetDisconnectStores();
    SetState(ClientSessionState::LoginIdle);
}

// --- first-battle replay ---------------------------------------------------------------------------------------

namespace {
// Whether a tutorial mission waits (the mission cache answers once it knows the missions).
template <class Cache>
bool TutorialPending() {
    // In a template, the requires test on a dependent type gives false when the cache has no such
    // function; in an ordinary function the missing name would be a compile error.
    if constexpr (requires { Cache::IsTutorialPending(); }) {
        return Cache::IsTutorialPending();
    } else {
        return false;
    }
}
}  // namespace

// All conditions must hold: in the world, no login or replay running, a tutorial mission pending,
// the own ship alive and the current map safe now. Anything unknown, such as a missing context or
// map loader, counts as no.
bool ClientSessionCoordinator::CanStartPrologueReplay() const {
    if (!IsInWorld()) return false;
    if (_loginFlow.IsRunning() || _prologueReplay.IsRunning()) return false;
    if (Prologue::PrologueSession::IsActive()) return false;
    const bool tutorialPending =
        TutorialPendingSource ? TutorialPendingSource() : TutorialPending<State::LocalMissionCache>();
    if (!tutorialPending) return false;
    const GameplaySceneContext* context = _sceneContext.Get();
    if (!context) return false;
    const NetworkClient* client = _client.Get();
    // StartPrologueReplay dereferences ShipData, so it has to be present for the answer to be yes.
    if (!client || !client->Signals().ShipData) return false;
    const World::NetworkEntityManager* entities = context->EntityManager();
    const World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    if (!own || own->IsDead()) return false;
    const Maps::MapTileLoader* loader = context->MapTileLoader();
    return loader && Maps::MapPvpHint::IsSafeNow(loader->GetCurrentMapId());
}

void ClientSessionCoordinator::StartPrologueReplay() {
    // Tested again here, as things may have changed since the replay was offered. The test also
    // ensures that the client and the ship data used next exist.
    if (!CanStartPrologueReplay()) return;
    _prologueReplay.Start(*_client->Signals().ShipData);
}

// --- account queries of the running session -----------------------------------------------------------------

bool ClientSessionCoordinator::IsSessionRemembered() const {
    return RememberedAccountsStore::IsRemembered(_sessionEmail, _sessionServer);
}

void ClientSessionCoordinator::ReplaceSessionDeviceToken(const std::string& deviceToken) {
    // An empty token must not replace a remembered one, and without a session e-mail there is no
    // account to store the token under.
    if (deviceToken.empty() || _sessionEmail.empty()) return;
    RememberedAccountsStore::Remember(_sessionEmail, deviceToken, _sessionServer);
}

}  // namespace QELT::Network
