// ClientSessionCoordinator: life cycle, state and events, the start operations,
// the terms retry, cancel, the shared waiting routines and the logout.
#include "session/ClientSessionCoordinator.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "session/GameplaySceneContext.h"
#include "net/NetworkClient.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"

namespace QELT::Network {

using engine::Format;
using engine::Log;

namespace {
ClientSessionCoordinator* g_instance = nullptr;
}  // namespace

const char* EnumName(ClientSessionState state) {
    switch (state) {
        case ClientSessionState::LoginIdle: return "LoginIdle";
        case ClientSessionState::Connecting: return "Connecting";
        case ClientSessionState::Authenticating: return "Authenticating";
        case ClientSessionState::Queued: return "Queued";
        case ClientSessionState::Authenticated: return "Authenticated";
        case ClientSessionState::LoadingGameplayScene: return "LoadingGameplayScene";
        case ClientSessionState::BindingGameplayScene: return "BindingGameplayScene";
        case ClientSessionState::RequestingInitialState: return "RequestingInitialState";
        case ClientSessionState::SpawningLocalPlayer: return "SpawningLocalPlayer";
        case ClientSessionState::GameplayReady: return "GameplayReady";
    }
    return nullptr;
}

// --- life cycle -----------------------------------------------------------------------------

ClientSessionCoordinator* ClientSessionCoordinator::Instance() { return g_instance; }

bool ClientSessionCoordinator::IsInWorld() {
    return g_instance && g_instance->_state == ClientSessionState::GameplayReady;
}

NetworkClient* ClientSessionCoordinator::Client() const { return _client.Get(); }

void ClientSessionCoordinator::Awake() {
    if (g_instance && g_instance != this) {
        engine::Destroy(this);
        return;
    }
    g_instance = this;
    _isInstance = true;
    _client = GetComponent<NetworkClient>();
    _lastSceneHandle = engine::SceneManager::ActiveScene().handle();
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
    ClearPendingTerms();
    if (g_instance == this) g_instance = nullptr;
    _isInstance = false;
}

void ClientSessionCoordinator::Update() {
    // The flows hold the client within their frames; without it none goes on
    // (this runs before the routines of the frame resume).
    if (!_client && RunningRoutineCount() > 0) {
        Log::Warning("[ClientSessionCoordinator] NetworkClient is gone — stopping the session flows");
        StopAllRoutines();
        ++_loginGeneration;
        _loginFlow.Reset();
        _accountRequest.Reset();
        _prologueReplay.Reset();
        SetState(ClientSessionState::LoginIdle);
    }
    // The password held for a terms retry does not outlive the scene it was asked in.
    const int handle = engine::SceneManager::ActiveScene().handle();
    if (handle != _lastSceneHandle) {
        _lastSceneHandle = handle;
        ClearPendingTerms();
    }
}

// --- state and feedback -----------------------------------------------------------------------

void ClientSessionCoordinator::SetState(ClientSessionState state) {
    if (state == _state) return;
    _state = state;
    Log::Info(Format("[ClientSessionCoordinator] State -> {0}", EnumName(state)));
    OnStateChanged.Raise(state);
}

void ClientSessionCoordinator::ShowFailureFeedback(std::optional<std::string_view> key) {
    NetworkClient* client = _client.Get();
    if (client && client->PendingErrorMessage() && !client->PendingErrorMessage()->empty()) {
        const std::string text = *client->PendingErrorMessage();
        OnLoginFeedback.Raise(text, true);
        return;
    }
    if (key) OnLoginFeedback.Raise(UI::Loc::L(*key), true);
}

bool ClientSessionCoordinator::AbortedByDisconnect(bool ownedByLoginFlow) {
    NetworkClient* client = _client.Get();
    if (client && client->IsConnected()) return false;
    ShowFailureFeedback(std::nullopt);
    Log::Warning("[ClientSessionCoordinator] Connection lost during gameplay startup — aborting login flow");
    SetState(ClientSessionState::LoginIdle);
    if (ownedByLoginFlow) {
        ++_loginGeneration;
        _loginFlow.Reset();
    }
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

void ClientSessionCoordinator::ClearPendingTerms() {
    if (!_pendingTerms) return;
    _pendingTerms->WipeSecrets();
    _pendingTerms.reset();
}

void ClientSessionCoordinator::StopLoginFlow() {
    ++_loginGeneration;
    if (_loginFlow.IsRunning()) StopRoutine(_loginFlow);
    _loginFlow.Reset();
}

void ClientSessionCoordinator::BeginLoginFlow(LoginParams params) {
    StopLoginFlow();
    ClearPendingTerms();
    const std::uint64_t generation = _loginGeneration;
    engine::RoutineHandle handle = StartRoutine(LoginFlow(std::move(params), generation));
    // A flow that ended within its first step, or was replaced by a start made
    // from one of its event subscribers, keeps no handle.
    if (generation == _loginGeneration) _loginFlow = handle;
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
    BeginLoginFlow({MakeLogin(email, {}, deviceToken, serverAddress, port, false), std::nullopt});
}

void ClientSessionCoordinator::StartRegistration(const std::string& email, const std::string& nickname,
                                                 const std::string& password, std::int32_t referrerId,
                                                 bool rememberMe, const std::string& serverAddress,
                                                 std::int32_t port) {
    _referrerId = referrerId;
    BeginLoginFlow({MakeLogin(email, password, {}, serverAddress, port, rememberMe), nickname});
}

void ClientSessionCoordinator::AcceptTermsAndRetry() {
    if (!_pendingTerms) return;
    // Always a login: the account exists by now, also after a registration.
    LoginParams params{*_pendingTerms, std::nullopt};
    ClearPendingTerms();
    BeginLoginFlow(std::move(params));
}

void ClientSessionCoordinator::DeclineTerms() {
    ClearPendingTerms();
    NetworkClient* client = _client.Get();
    if (!_loginFlow.IsRunning() && client && client->IsConnected()) client->Disconnect();
}

void ClientSessionCoordinator::CancelLogin() {
    StopLoginFlow();
    ClearPendingTerms();
    if (NetworkClient* client = _client.Get(); client && client->IsConnected()) client->Disconnect();
    SetState(ClientSessionState::LoginIdle);
}

// --- shared waits -----------------------------------------------------------------------------------

engine::Routine ClientSessionCoordinator::WaitForLatch(std::function<bool()> isSet, float timeout,
                                                       std::function<void()> onTimeout, bool* aborted,
                                                       bool ownedByLoginFlow) {
    float t = 0.0f;
    for (;;) {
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

engine::Routine ClientSessionCoordinator::WaitForServerReply(std::function<bool()> isSet, bool* aborted) {
    NetworkClient* client = _client.Get();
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
        silence += engine::Time::UnscaledDeltaTime();
        co_await engine::NextFrame{};
    }
}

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

GameplaySceneContext* ClientSessionCoordinator::SceneContext() const { return _sceneContext.Get(); }

void ClientSessionCoordinator::RegisterGameplaySceneContext(GameplaySceneContext* context) {
    _sceneContext = context;
}

void ClientSessionCoordinator::UnregisterGameplaySceneContext(GameplaySceneContext* context) {
    if (_sceneContext.Get() == context) _sceneContext.Reset();
}

// --- logout -----------------------------------------------------------------------------------------------

void ClientSessionCoordinator::HandleLogoutComplete() {
    // The logout screen ends the connection itself; a finished logout is the end
    // of the session for the coordinator too, so that the next account that logs
    // in within this process starts from empty stores.
    StopLoginFlow();
    ClearPendingTerms();
    if (_prologueReplay.IsRunning()) StopRoutine(_prologueReplay);
    _prologueReplay.Reset();
    ResetDisconnectStores();
    SetState(ClientSessionState::LoginIdle);
}

}  // namespace QELT::Network
