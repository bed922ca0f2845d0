#pragma once
// The session coordinator: turns the login screen's requests into a running
// game session.
//
// It sits on the persistent object of "LoginScene" next to NetworkClient and is
// never created by code (tests add it). The login screen starts and follows a
// session only through it: the start operations below and the five events.
//
// Facets, one source file each:
//   ClientSessionCoordinator.cpp              life cycle, state, events, start operations,
//                                             terms retry, cancel, shared waits, logout
//   ClientSessionCoordinatorLoginFlow.cpp     the login routine
//   ClientSessionCoordinatorAccountFlows.cpp  password reset, forgetting a device token,
//                                             transport disconnect, first-battle replay
//   ClientSessionCoordinatorSpawn.cpp         own-ship spawn and live seed
//
// Every multi-frame flow is a routine hosted by this component and resumed once
// per frame after NetworkClient's poll.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "net/SecretText.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "protocol/SessionPackets.h"

namespace QELT::World {
class NetworkShipController;
class NetworkEntityManager;
}  // namespace QELT::World
namespace QELT::UI {
class LoadingScreenController;
enum class LoadingStage;
}  // namespace QELT::UI

namespace QELT::Network {

class NetworkClient;
class GameplaySceneContext;
class SessionSignals;

enum class ClientSessionState : std::int32_t {
    LoginIdle = 0,
    Connecting = 1,
    Authenticating = 2,
    Queued = 3,
    Authenticated = 4,
    LoadingGameplayScene = 5,
    BindingGameplayScene = 6,
    RequestingInitialState = 7,
    SpawningLocalPlayer = 8,
    GameplayReady = 9,
};
const char* EnumName(ClientSessionState state);

// The login held after a terms-required reply, for AcceptTermsAndRetry. The
// login flow runs on the same record, with the terms version it accepts.
struct PendingTermsRetry {
    std::string Email;
    SecretText Password;
    SecretText DeviceToken;
    std::string Address;
    std::string Version;
    bool RememberMe = false;
    std::int32_t Port = 0;

    void WipeSecrets() {
        Password.Wipe();
        DeviceToken.Wipe();
    }
};

using PasswordResetCodeCompletion = std::function<void(const std::optional<Packets::PasswordResetCodeResponse>&)>;
using PasswordResetConfirmCompletion =
    std::function<void(const std::optional<Packets::PasswordResetConfirmResponse>&)>;
// Receives whether the forget request went out to the server.
using ForgetDeviceTokenCompletion = std::function<void(bool sent)>;

class ClientSessionCoordinator : public engine::Component {
public:
    static constexpr std::int32_t DeathSeedMarginMs = 500;
    // Wait after a device-token forget before the short connection is closed.
    static constexpr float ForgetDisconnectDelaySeconds = 0.5f;

    // Where the replay offer reads whether a tutorial step waits; empty: the
    // mission cache (tests and tools may answer instead).
    static inline std::function<bool()> TutorialPendingSource;

    // Settings (scene data may change them).
    std::string gameplaySceneName = "MainScene";
    float connectionTimeoutSeconds = 10.0f;
    float loginResponseTimeoutSeconds = 15.0f;
    float sceneContextTimeoutSeconds = 10.0f;
    float aoiCompletionSeconds = 0.5f;

    std::string_view TypeName() const override { return "ClientSessionCoordinator"; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // --- queries ----------------------------------------------------------------------
    static ClientSessionCoordinator* Instance();
    // Instance exists and its State is GameplayReady.
    static bool IsInWorld();
    ClientSessionState State() const { return _state; }
    const std::string& SessionEmail() const { return _sessionEmail; }
    const std::string& SessionServer() const { return _sessionServer; }
    std::int32_t ReferrerId() const { return _referrerId; }
    NetworkClient* Client() const;
    bool IsLoginFlowRunning() const { return _loginFlow.IsRunning(); }
    bool IsAccountRequestRunning() const { return _accountRequest.IsRunning(); }
    bool IsPrologueReplayRunning() const { return _prologueReplay.IsRunning(); }
    bool HasPendingTermsRetry() const { return _pendingTerms.has_value(); }
    const std::optional<PendingTermsRetry>& PendingTerms() const { return _pendingTerms; }

    // --- events -----------------------------------------------------------------------
    engine::Event<ClientSessionState> OnStateChanged;
    // Display text (already localised) and the error flag.
    engine::Event<const std::string&, bool> OnLoginFeedback;
    engine::Event<const Packets::LoginResponse&> OnLoginFailed;
    engine::Event<const Packets::RegisterAccountResponse&> OnRegisterFailed;
    // The required terms version as received.
    engine::Event<const std::string&> OnTermsAcceptanceRequired;

    // --- start operations ---------------------------------------------------------------
    void StartLogin(const std::string& email, const std::string& password, const std::string& serverAddress,
                    std::int32_t port, bool rememberMe);
    void StartDeviceLogin(const std::string& email, const std::string& deviceToken, const std::string& serverAddress,
                          std::int32_t port);
    void StartRegistration(const std::string& email, const std::string& nickname, const std::string& password,
                           std::int32_t referrerId, bool rememberMe, const std::string& serverAddress,
                           std::int32_t port);
    void AcceptTermsAndRetry();
    void DeclineTerms();
    void CancelLogin();

    // --- account flows --------------------------------------------------------------------
    // The network client exists, no login flow and no account request runs.
    bool CanStartAccountRequest() const;
    void RequestPasswordResetCode(const std::string& email, const std::string& serverAddress, std::int32_t port,
                                  PasswordResetCodeCompletion onDone);
    void ConfirmPasswordReset(const std::string& email, const std::string& code, const std::string& newPassword,
                              const std::string& serverAddress, std::int32_t port,
                              PasswordResetConfirmCompletion onDone);
    // Asks the server to forget the token. The completion (optional) learns once
    // whether the request went out: at once when it can tell, else when the
    // short connection of the forget routine has finished.
    void ForgetDeviceToken(const std::string& deviceToken, const std::string& serverAddress, std::int32_t port,
                           ForgetDeviceTokenCompletion onDone = {});
    bool CanStartPrologueReplay() const;
    void StartPrologueReplay();
    bool IsSessionRemembered() const;
    void ReplaceSessionDeviceToken(const std::string& deviceToken);

    // --- gameplay scene ---------------------------------------------------------------------
    GameplaySceneContext* SceneContext() const;
    void RegisterGameplaySceneContext(GameplaySceneContext* context);
    // Clears the current context only when it is this one.
    void UnregisterGameplaySceneContext(GameplaySceneContext* context);

    // Two frames: spawns the own ship, then applies the ship data and the live seed.
    engine::Routine SpawnOwnShip(Packets::PlayerShipDataResponse data);
    void ApplyOwnLiveSeed(World::NetworkShipController& ship, const Packets::PlayerShipDataResponse& data,
                          bool serverMoving, engine::Vector3 serverDestination);

    // The handling of a transport disconnect (subscribed while enabled).
    void HandleTransportDisconnected();
    // The handling of a completed logout (subscribed while enabled).
    void HandleLogoutComplete();

private:
    struct LoginParams {
        // Version: the terms version this login accepts (empty: none).
        PendingTermsRetry Login;
        // Present in registration mode.
        std::optional<std::string> Nickname;
    };
    // Four actions bound to one reply latch.
    struct AccountRequest {
        std::function<void()> clearLatch;
        std::function<void()> send;
        std::function<bool()> isSet;
        std::function<void()> snapshot;  // keeps a copy of the latch (or none)
        std::function<void()> complete;  // hands that copy to the caller
    };

    void SetState(ClientSessionState state);
    void ShowFailureFeedback(std::optional<std::string_view> key);
    // ownedByLoginFlow: the caller is the login flow, whose handle it then clears.
    bool AbortedByDisconnect(bool ownedByLoginFlow = true);
    void ClearPendingTerms();
    void StopLoginFlow();
    void BeginLoginFlow(LoginParams params);
    // Whether the open connection was opened to this server (an empty address or
    // a port of 0 stand for the stored ones, as ConnectToServer takes them).
    bool ConnectionLeadsTo(const std::string& address, std::int32_t port) const;
    void ResetDisconnectStores();
    void EnsureEventHuds();
    void ReturnToLogin(std::string_view key);

    engine::Routine LoginFlow(LoginParams params, std::uint64_t generation);
    engine::Routine WaitForLatch(std::function<bool()> isSet, float timeout, std::function<void()> onTimeout,
                                 bool* aborted, bool ownedByLoginFlow = true);
    engine::Routine WaitForServerReply(std::function<bool()> isSet, bool* aborted);
    engine::Routine WaitWithStage(engine::Ref<UI::LoadingScreenController> overlay, UI::LoadingStage stage,
                                  float seconds);
    engine::Routine AccountRequestFlow(std::string address, std::int32_t port, AccountRequest request);
    engine::Routine ForgetDeviceTokenFlow(SecretText token, std::string address, std::int32_t port,
                                          ForgetDeviceTokenCompletion onDone);
    engine::Routine PrologueReplayFlow(Packets::PlayerShipDataResponse data);
    engine::Routine PrologueReplayReturn();
    void StartAccountRequest(const std::string& address, std::int32_t port, AccountRequest request);
    // The four actions over one latch of SessionSignals, handing its copy to onDone.
    template <class Reply, class Send>
    AccountRequest MakeAccountRequest(std::optional<Reply> SessionSignals::*latch, Send send,
                                      std::function<void(const std::optional<Reply>&)> onDone);
    // The end of the login flow after a failure: feedback (the pending text wins
    // over the key), disconnect, LoginIdle; nothing more when a newer flow took over.
    void EndLoginWithFailure(std::optional<std::string_view> key, std::uint64_t generation);

    engine::Ref<NetworkClient> _client;
    engine::Ref<GameplaySceneContext> _sceneContext;
    engine::RoutineHandle _loginFlow;
    engine::RoutineHandle _prologueReplay;
    engine::RoutineHandle _accountRequest;
    ClientSessionState _state = ClientSessionState::LoginIdle;
    std::optional<PendingTermsRetry> _pendingTerms;
    std::string _sessionEmail;
    std::string _sessionServer;
    std::int32_t _referrerId = 0;
    // Counts login-flow starts and stops, so that a flow can tell it was superseded
    // by a start made from one of its own event subscribers.
    std::uint64_t _loginGeneration = 0;
    engine::EventToken _disconnectSubscription = 0;
    engine::EventToken _logoutSubscription = 0;
    int _lastSceneHandle = -1;
    bool _isInstance = false;
};

}  // namespace QELT::Network
