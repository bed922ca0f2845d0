#pragma once
// The session coordinator: turns the login screen's requests into a running
// game session.
//
// It sits on the persistent object of "LoginScene" next to NetworkClient and is
// never created by code (tests add it). The login screen starts and follows a
// session only through it: the start operations below and the five events.
//
// The coordinator holds the session's state, raises its events and runs the
// waits the flows share; its collaborators, each with its own header:
//   LoginFlow            the login routine and its run (one at a time, generations)
//   AccountRequestFlows  password reset requests, forgetting a device token
//   PrologueReplayFlow   the first-battle replay and the return to the world
//   OwnShipSpawn         the own ship's spawn, ship data and live seed
//   TermsRetryHolder     the login held for a terms retry, wiped when let go
//
// Every multi-frame flow is a routine hosted by this component and resumed once
// per frame after NetworkClient's poll.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "protocol/SessionPackets.h"
#include "session/AccountRequestFlows.h"
#include "session/LoginFlow.h"
#include "session/OwnShipSpawn.h"
#include "session/PrologueReplayFlow.h"
#include "session/TermsRetryHolder.h"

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

class ClientSessionCoordinator : public engine::Component {
public:
    static constexpr std::int32_t DeathSeedMarginMs = OwnShipSpawn::DeathSeedMarginMs;
    // Wait after a device-token forget before the short connection is closed.
    static constexpr float ForgetDisconnectDelaySeconds = AccountRequestFlows::ForgetDisconnectDelaySeconds;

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
    bool IsAccountRequestRunning() const { return _accountRequests.IsRequestRunning(); }
    bool IsPrologueReplayRunning() const { return _prologueReplay.IsRunning(); }
    bool HasPendingTermsRetry() const { return _terms.Has(); }
    const std::optional<PendingTermsRetry>& PendingTerms() const { return _terms.Held(); }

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
    // The flows run on the coordinator's state, events and shared waits.
    friend class LoginFlow;
    friend class AccountRequestFlows;
    friend class PrologueReplayFlow;

    void SetState(ClientSessionState state);
    void ShowFailureFeedback(std::optional<std::string_view> key);
    // ownedByLoginFlow: the caller is the login flow, which then ends.
    bool AbortedByDisconnect(bool ownedByLoginFlow = true);
    void BeginLoginFlow(LoginFlow::Params params);
    // Whether the open connection was opened to this server (an empty address or
    // a port of 0 stand for the stored ones, as ConnectToServer takes them).
    bool ConnectionLeadsTo(const std::string& address, std::int32_t port) const;
    void ResetDisconnectStores();
    void EnsureEventHuds();

    // Waits for the latch until the timeout (scaled time); a lost connection aborts.
    engine::Routine WaitForLatch(std::function<bool()> isSet, float timeout, std::function<void()> onTimeout,
                                 bool* aborted, bool ownedByLoginFlow = true);
    // Waits for a reply through a window of silence (unscaled time) that every queue status restarts.
    engine::Routine WaitForServerReply(std::function<bool()> isSet, bool* aborted);
    engine::Routine WaitWithStage(engine::Ref<UI::LoadingScreenController> overlay, UI::LoadingStage stage,
                                  float seconds);

    engine::Ref<NetworkClient> _client;
    engine::Ref<GameplaySceneContext> _sceneContext;
    LoginFlow _loginFlow{*this};
    AccountRequestFlows _accountRequests{*this};
    PrologueReplayFlow _prologueReplay{*this};
    TermsRetryHolder _terms;
    OwnShipSpawn _ownShipSpawn;
    ClientSessionState _state = ClientSessionState::LoginIdle;
    std::string _sessionEmail;
    std::string _sessionServer;
    std::int32_t _referrerId = 0;
    engine::EventToken _disconnectSubscription = 0;
    engine::EventToken _logoutSubscription = 0;
    bool _isInstance = false;
};

}  // namespace QELT::Network
