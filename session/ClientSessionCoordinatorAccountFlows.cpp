// ClientSessionCoordinator: the account requests of the login screen, forgetting
// a device token, the coordinator's part of a transport disconnect, the replay
// of the offline first battle, and the account queries of the running session.
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "guidance/PrologueSession.h"
#include "maps/MapPvpHint.h"
#include "maps/MapTileLoader.h"
#include "session/ClientSessionCoordinator.h"
#include "session/GameplaySceneContext.h"
#include "net/NetworkClient.h"
#include "session/RememberedAccountsStore.h"
#include "protocol/PacketType.h"
#include "protocol/WorldPackets.h"
#include "state/AccountClientState.h"
#include "state/AuctionClientState.h"
#include "state/BankClientState.h"
#include "state/BountyRaidClientState.h"
#include "state/BuyNowClientState.h"
#include "state/CosmeticShopClientState.h"
#include "state/FactionIslandClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMissionCache.h"
#include "state/SessionResetList.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Network {

using engine::Log;
using UI::LoadingStage;

// --- account requests ---------------------------------------------------------------------------

bool ClientSessionCoordinator::CanStartAccountRequest() const {
    // Account requests and logins share the one client, its connection and its reply latches, so
    // two of them must not overlap. StartAccountRequest does not check this itself; its callers
    // ask here first.
    return _client.Get() != nullptr && !_loginFlow.IsRunning() && !_accountRequest.IsRunning();
}

void ClientSessionCoordinator::StartAccountRequest(const std::string& address, std::int32_t port,
                                                   AccountRequest request) {
    _accountRequest = StartRoutine(AccountRequestFlow(address, port, std::move(request)));
}

// Packs one kind of request into untyped actions, so that AccountRequestFlow can run all kinds
// with the same steps. The member pointer picks the latch in SessionSignals that the reply arrives
// in, and Reply is deduced from it.
template <class Reply, class Send>
ClientSessionCoordinator::AccountRequest ClientSessionCoordinator::MakeAccountRequest(
    std::optional<Reply> SessionSignals::*latch, Send send, std::function<void(const std::optional<Reply>&)> onDone) {
    // The actions keep this raw pointer across frames, so the client must outlive the request. It
    // is not null here because both callers have passed CanStartAccountRequest.
    NetworkClient* client = _client.Get();
    // Shared by snapshot and complete: the first fills it while the latch still holds the reply,
    // the second reads it after the connection may be gone.
    auto held = std::make_shared<std::optional<Reply>>();
    AccountRequest request;
    // A reply left from an earlier request would satisfy isSet on the first check and be reported
    // as the answer to this one.
    request.clearLatch = [client, latch] { (client->Signals().*latch).reset(); };
    request.send = std::move(send);
    request.isSet = [client, latch] { return (client->Signals().*latch).has_value(); };
    request.snapshot = [client, latch, held] { *held = client->Signals().*latch; };
    // An empty optional reaches the caller for every way of getting no reply: no connection, no
    // channel, a connection lost on the way or a timeout.
    request.complete = [held, onDone = std::move(onDone)] {
        if (onDone) onDone(*held);
    };
    return request;
}

void ClientSessionCoordinator::RequestPasswordResetCode(const std::string& email, const std::string& serverAddress,
                                                        std::int32_t port, PasswordResetCodeCompletion onDone) {
    // A refused request completes inside this call, before it returns, with the same empty value
    // as a timeout. The caller must be ready for its completion to run that early.
    if (!CanStartAccountRequest()) {
        if (onDone) onDone(std::nullopt);
        return;
    }
    NetworkClient* client = _client.Get();
    // The email is copied into the send action, which runs frames later, when the caller's string
    // may no longer exist.
    StartAccountRequest(serverAddress, port,
                        MakeAccountRequest(&SessionSignals::PasswordResetCodeResponse,
                                           [client, email] { client->SendPasswordResetCodeRequest(email); },
                                           std::move(onDone)));
}

void ClientSessionCoordinator::ConfirmPasswordReset(const std::string& email, const std::string& code,
                                                    const std::string& newPassword, const std::string& serverAddress,
                                                    std::int32_t port, PasswordResetConfirmCompletion onDone) {
    if (!CanStartAccountRequest()) {
        if (onDone) onDone(std::nullopt);
        return;
    }
    NetworkClient* client = _client.Get();
    // The code and the new password live in the send action until it has run.
    auto secrets = std::make_shared<std::pair<SecretText, SecretText>>(SecretText(code), SecretText(newPassword));
    // Copies of this action share one pair of texts, so wiping them once reaches every copy. It
    // follows that the action can send only once; AccountRequestFlow calls it at most once.
    auto send = [client, email, secrets] {
        client->SendPasswordResetConfirm(email, secrets->first.Get(), secrets->second.Get());
        secrets->first.Wipe();
        secrets->second.Wipe();
    };
    StartAccountRequest(serverAddress, port,
                        MakeAccountRequest(&SessionSignals::PasswordResetConfirmResponse, std::move(send),
                                           std::move(onDone)));
}

// Runs one request from connection to completion. The strings are taken by value because the
// routine outlives the caller's. Each wait has its own time budget: with the default settings 10 s
// to connect, 10 s for the channel and 15 s for the reply, so about 35 s at worst. Whatever fails,
// control still reaches the finish, where the completion runs once.
engine::Routine ClientSessionCoordinator::AccountRequestFlow(std::string address, std::int32_t port,
                                                             AccountRequest request) {
    NetworkClient* client = _client.Get();
    // 1. Use a connection to this server, else open one.
    request.clearLatch();
    if (client->IsConnected() && !ConnectionLeadsTo(address, port)) {
        Log::Info("[ClientSessionCoordinator] Open connection leads to another server — reconnecting");
        client->Disconnect();
    }
    // One clock serves all three waits and is set back to zero between them. When a fitting
    // connection is already open, the connect wait is skipped and reached stays true.
    float elapsed = 0.0f;
    bool reached = true;
    if (!client->IsConnected()) {
        client->ConnectToServer(address, port);
        // 2. Connect wait.
        while (!client->IsConnected()) {
            // The budget is checked before each frame is waited for. With a limit of 10 s and
            // frames of 0.5 s, twenty frames pass and the next check gives up; a limit of 0 gives
            // up at once.
            if (!(elapsed < connectionTimeoutSeconds)) {
                reached = false;
                break;
            }
            elapsed += engine::Time::DeltaTime();
            co_await engine::NextFrame{};
        }
        // A login flow that began during the wait uses the same client, so the attempt is then
        // left to it.
        if (!reached && !_loginFlow.IsRunning()) {
            // The attempt is abandoned, not left to connect later unused.
            client->Disconnect();
        }
        elapsed = 0.0f;
    }
    // 3. Channel wait, then 4. reply wait.
    if (reached) {
        bool sent = false;
        for (;;) {
            // Readiness is tested before time and connection, so a channel that becomes ready in
            // the last frame still counts. If the connection has dropped by then, the loop ends
            // with nothing sent and the reply wait is skipped.
            if (client->Signals().ChannelReady) {
                if (client->IsConnected()) {
                    request.send();
                    sent = true;
                }
                break;
            }
            if (client->IsConnected() && elapsed < connectionTimeoutSeconds) {
                elapsed += engine::Time::DeltaTime();
                co_await engine::NextFrame{};
                continue;
            }
            break;
        }
        if (sent) {
            elapsed = 0.0f;
            while (!request.isSet() && client->IsConnected() && elapsed < loginResponseTimeoutSeconds) {
                elapsed += engine::Time::DeltaTime();
                co_await engine::NextFrame{};
            }
        }
    }
    // 5. Finish: the snapshot is taken before a disconnect empties the latches.
    request.snapshot();
    // The handle is released and the connection closed before the completion runs, because the
    // completion may start the next request, for example the confirmation after the code. With the
    // handle still set, CanStartAccountRequest would refuse it; with the disconnect placed after,
    // the new request would lose its connection.
    _accountRequest.Reset();
    if (!_loginFlow.IsRunning() && client->IsConnected()) client->Disconnect();
    request.complete();
}

// --- device tokens ------------------------------------------------------------------------------------

namespace {
// Only over a ready secure channel: a token never travels in the clear.
bool CanSendSealed(NetworkClient& client) {
    // The transport is tested for null before its peer is asked for, so this order must stay.
    return client.IsConnected() && client.Signals().ChannelReady && client.Transport() &&
           client.Transport()->ServerPeer();
}
}  // namespace

// Takes one of three ways: sends over an open connection to the right server, refuses at once, or
// starts a routine that opens a short connection. Each way hands the result to the completion
// once.
void ClientSessionCoordinator::ForgetDeviceToken(const std::string& deviceToken, const std::string& serverAddress,
                                                 std::int32_t port, ForgetDeviceTokenCompletion onDone) {
    NetworkClient* client = _client.Get();
    // Refers to onDone rather than copying it, so it must not be called after onDone has been
    // moved into the routine below.
    auto report = [&onDone](bool sent) {
        if (onDone) onDone(sent);
    };
    if (deviceToken.empty() || !client) {
        report(false);
        return;
    }
    if (client->IsConnected()) {
        if (ConnectionLeadsTo(serverAddress, port)) {
            // This way does not wait for the channel: connected but not yet ready reports false at
            // once. The connection stays open afterwards, since a running session or login may be
            // using it.
            const bool sent = CanSendSealed(*client);
            if (sent) client->SendForgetDeviceToken(deviceToken);
            report(sent);
            return;
        }
        // The open connection leads to another server: never hand it this token.
        if (_loginFlow.IsRunning() || _state != ClientSessionState::LoginIdle) {
            report(false);
            return;
        }
        client->Disconnect();
    }
    // No connection is open, but a running login may be in the middle of making one; connecting
    // here would interfere with it.
    if (_loginFlow.IsRunning()) {
        report(false);
        return;
    }
    StartRoutine(ForgetDeviceTokenFlow(SecretText(deviceToken), serverAddress, port, std::move(onDone)));
}

// Connects, waits for the secure channel, sends the token and closes again. The token and the
// completion are owned by the routine, as the caller's call has long returned.
engine::Routine ClientSessionCoordinator::ForgetDeviceTokenFlow(SecretText token, std::string address,
                                                                std::int32_t port,
                                                                ForgetDeviceTokenCompletion onDone) {
    NetworkClient* client = _client.Get();
    auto report = [&onDone](bool sent) {
        if (onDone) onDone(sent);
    };
    client->ConnectToServer(address, port);
    float elapsed = 0.0f;
    while (!client->IsConnected()) {
        // Uses the same limit as the channel wait below, each counted from zero: 10 s and 10 s
        // with the default setting.
        if (!(elapsed < connectionTimeoutSeconds)) {
            // Nothing was sent; the abandoned attempt is cancelled.
            if (!_loginFlow.IsRunning()) client->Disconnect();
            report(false);
            co_return;
        }
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    SessionSignals& signals = client->Signals();
    bool aborted = false;
    // Three outcomes are told apart afterwards: aborted means the connection was lost, a latch
    // still unset means the time ran out, and otherwise the channel is ready. The last argument
    // keeps a lost connection here from being handled as the end of a login flow.
    co_await WaitForLatch([&signals] { return signals.ChannelReady; }, connectionTimeoutSeconds, {}, &aborted,
                          /*ownedByLoginFlow=*/false);
    if (aborted) {
        report(false);
        co_return;
    }
    if (!signals.ChannelReady) {
        client->Disconnect();
        report(false);
        co_return;
    }
    // Asked anew after the waits, because the connection or its peer may have gone in the
    // meantime.
    const bool sent = CanSendSealed(*client);
    if (sent) client->SendForgetDeviceToken(token.Get());
    // Wiped before the delay, so that the token does not stay in the suspended routine.
    token.Wipe();
    // True means that the request was handed to the client, not that the server confirmed it.
    report(sent);
    // No reply is awaited, so this pause is all that separates sending from closing. A login that
    // starts during it keeps the connection, as the check below shows.
    co_await engine::WaitSeconds{ForgetDisconnectDelaySeconds};
    if (!_loginFlow.IsRunning() && client->IsConnected()) client->Disconnect();
}

// --- transport disconnect ---------------------------------------------------------------------------------

void ClientSessionCoordinator::ResetDisconnectStores() { State::ResetStores(State::DisconnectResetList()); }

void ClientSessionCoordinator::HandleTransportDisconnected() {
    if (_loginFlow.IsRunning()) {
        StopLoginFlow();
        // The state must be read before it is set to LoginIdle below. Only the steps up to the
        // queue show the connect failure: a drop while Queued does, one while LoadingGameplayScene
        // does not.
        if (_state == ClientSessionState::Connecting || _state == ClientSessionState::Authenticating ||
            _state == ClientSessionState::Queued) {
            ShowFailureFeedback("login_failed_connect");
        }
    }
    // The stores are emptied before the state changes, so whoever reacts to LoginIdle no longer
    // finds the old session's data.
    ResetDisconnectStores();
    SetState(ClientSessionState::LoginIdle);
}

// --- first-battle replay ---------------------------------------------------------------------------------------

namespace {
// Whether a tutorial mission waits (the mission cache answers once it knows the missions).
template <class Cache>
bool TutorialPending() {
    // Decided at compile time. Cache has to be a template parameter: only then does a cache type
    // without this function select the other branch instead of failing to compile.
    if constexpr (requires { Cache::IsTutorialPending(); }) {
        return Cache::IsTutorialPending();
    } else {
        return false;
    }
}
}  // namespace

// -------------------------------------------------------------------------------------

bool ClientSessionCoordinator::CanStartPrologueReplay() const {
    if (!IsInWorld()) return false;
    if (_loginFlow.IsRunning() || _prologueReplay.IsRunning()) return false;
    if (Guidance::PrologueSession::IsActive()) return false;
    // When a source is set, its answer replaces that of the cache entirely, also when it is false.
    const bool tutorialPending =
        TutorialPendingSource ? TutorialPendingSource() : TutorialPending<State::LocalMissionCache>();
    if (!tutorialPending) return false;
    const GameplaySceneContext* context = _sceneContext.Get();
    if (!context) return false;
    const NetworkClient* client = _client.Get();
    // StartPrologueReplay reads the ship data without a check of its own and relies on this one.
    if (!client || !client->Signals().ShipData) return false;
    const World::NetworkEntityManager* entities = context->EntityManager();
    const World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    if (!own || own->IsDead()) return false;
    const Maps::MapTileLoader* loader = context->MapTileLoader();
    return loader && Maps::MapPvpHint::IsSafeNow(loader->GetCurrentMapId());
}

void ClientSessionCoordinator::StartPrologueReplay() {
    if (!CanStartPrologueReplay()) return;
    // A copy is needed, since the return to the world empties this latch.
    Packets::PlayerShipDataResponse data = *_client->Signals().ShipData;
    _prologueReplay = StartRoutine(PrologueReplayFlow(std::move(data)));
}

// Watches the replay once per frame. A session that has finished or no longer exists leads back to
// the world; a lost connection ends the replay without that return, which needs the server. The
// handle is released on both ways out.
engine::Routine ClientSessionCoordinator::PrologueReplayFlow(Packets::PlayerShipDataResponse data) {
    engine::Ref<Guidance::PrologueSession> session = Guidance::PrologueSession::Begin(data, true);
    for (;;) {
        if (!session || session->Finished()) break;
        NetworkClient* client = _client.Get();
        if (client && client->IsConnected()) {
            co_await engine::NextFrame{};
            continue;
        }
        if (Guidance::PrologueSession* s = session.Get()) s->EndReplay();
        _prologueReplay.Reset();
        co_return;
    }
    co_await PrologueReplayReturn();
    _prologueReplay.Reset();
}

engine::Routine ClientSessionCoordinator::PrologueReplayReturn() {
    NetworkClient* client = _client.Get();
    if (!client) co_return;
    engine::Ref<UI::LoadingScreenController> overlay = UI::LoadingScreenController::Instance();
    if (overlay) overlay->Show(LoadingStage::ShipData, 0.0f);
    // The latch must be emptied before the request goes out. The ship data from before the replay
    // would otherwise end the wait below at once, and the ship would spawn from old values.
    client->Signals().ShipData.reset();
    client->Send(PacketType::AoiResyncRequest, Packets::AoiResyncRequest{});
    float elapsed = 0.0f;
    for (;;) {
        if (client->Signals().ShipData) break;
        if (!(elapsed < loginResponseTimeoutSeconds)) {
            Log::Error("[ClientSessionCoordinator] Brak PlayerShipDataResponse po powtórce Chrztu bojowego — powrót "
                       "do logowania.");
            // The overlay is looked up again after the waits, because it may have been destroyed
            // in the meantime.
            if (UI::LoadingScreenController* o = overlay.Get()) o->HideImmediate();
            // The message is left with the client, which sits on a persistent object and so
            // outlives the change of scene.
            client->SetPendingErrorMessage(UI::Loc::L("login_ship_data_timeout"));
            client->Disconnect();
            engine::SceneManager::LoadScene("LoginScene");
            SetState(ClientSessionState::LoginIdle);
            co_return;
        }
        if (!client->IsConnected()) co_return;
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    // Copied out of the latch, so that the spawn and the waits that follow do not depend on what
    // happens to it.
    const Packets::PlayerShipDataResponse data = *client->Signals().ShipData;
    if (overlay) overlay->Show(LoadingStage::MapTile, 0.0f);
    GameplaySceneContext* context = _sceneContext.Get();
    // The map tile is requested before the ship is spawned on it.
    if (context && context->MapTileLoader()) context->MapTileLoader()->LoadMapTile(data.MapId);
    if (overlay) overlay->Show(LoadingStage::Spawning, 0.0f);
    engine::Ref<World::NetworkEntityManager> entities = context ? context->EntityManager() : nullptr;
    co_await SpawnOwnShip(data);
    co_await WaitWithStage(overlay, LoadingStage::World, aoiCompletionSeconds);
    if (UI::LoadingScreenController* o = overlay.Get()) o->Hide();
    // Resolved again after the spawn and the wait. The ship becomes ready to play only now, once
    // the loading screen has been told to hide.
    if (World::NetworkEntityManager* manager = entities.Get()) {
        if (World::NetworkShipController* own = manager->LocalPlayer()) own->SetReadyToPlay(true);
    }
    EnsureEventHuds();
}

// --- account queries of the running session -----------------------------------------------------------------

bool ClientSessionCoordinator::IsSessionRemembered() const {
    return RememberedAccountsStore::IsRemembered(_sessionEmail, _sessionServer);
}

void ClientSessionCoordinator::ReplaceSessionDeviceToken(const std::string& deviceToken) {
    // An empty token, or a call before any session email is known, leaves the remembered account
    // as it is.
    if (deviceToken.empty() || _sessionEmail.empty()) return;
    RememberedAccountsStore::Remember(_sessionEmail, deviceToken, _sessionServer);
}

}  // namespace QELT::Network
