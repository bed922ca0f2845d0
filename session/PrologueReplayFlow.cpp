// PrologueReplayFlow: the first-battle replay and the return to the world.
#include "session/PrologueReplayFlow.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "guidance/PrologueSession.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "protocol/PacketType.h"
#include "protocol/WorldPackets.h"
#include "session/ClientSessionCoordinator.h"
#include "session/GameplaySceneContext.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Network {

using engine::Log;
using UI::LoadingStage;

// Does not stop a replay that is already running; its handle would simply be replaced, so the
// caller's check matters.
void PrologueReplayFlow::Start(Packets::PlayerShipDataResponse data) {
    _handle = _coordinator.StartRoutine(Run(std::move(data)));
}

// The handle is reset even when the routine has already ended, so a later IsRunning reads false.
void PrologueReplayFlow::Stop() {
    if (_handle.IsRunning()) _coordinator.StopRoutine(_handle);
    _handle.Reset();
}

// Polls once per frame until the session finishes, then runs Return inside the same routine, so
// that Stop covers the way back as well.
engine::Routine PrologueReplayFlow::Run(Packets::PlayerShipDataResponse data) {
    engine::Ref<Prologue::PrologueSession> session = Prologue::PrologueSession::Begin(data, true);
    for (;;) {
        // A session that did not start, or has gone, counts as finished and still takes the way
        // back to the world.
        if (!session || session->Finished()) break;
        NetworkClient* client = _coordinator.Client();
        if (client && client->IsConnected()) {
            co_await engine::NextFrame{};
            continue;
        }
        // Without a connection no fresh ship data can be requested, so the replay is ended here
        // and Return is skipped.
        if (Prologue::PrologueSession* s = session.Get()) s->EndReplay();
        _handle.Reset();
        co_return;
    }
    co_await Return();
    _handle.Reset();
}

engine::Routine PrologueReplayFlow::Return() {
    ClientSessionCoordinator& c = _coordinator;
    NetworkClient* client = c.Client();
    if (!client) co_return;
    engine::Ref<UI::LoadingScreenController> overlay = UI::LoadingScreenController::Instance();
    if (overlay) overlay->Show(LoadingStage::ShipData, 0.0f);
    // The slot must be emptied before the request goes out, or ship data left from an earlier
    // login would be taken for the answer.
    client->Signals().ShipData.reset();
    client->Send(PacketType::AoiResyncRequest, Packets::AoiResyncRequest{});
    float elapsed = 0.0f;
    for (;;) {
        // Checked ahead of the timeout and the connection, so an answer that has already arrived
        // is used even if either fails in the same frame.
        if (client->Signals().ShipData) break;
        if (!(elapsed < c.loginResponseTimeoutSeconds)) {
            Log::Error(
                "[ClientSessionCoordinator] Brak PlayerShipDataResponse po powtórce Chrztu bojowego — powrót "
                "do logowania.");
            if (UI::LoadingScreenController* o = overlay.Get()) o->HideImmediate();
            // The error text is stored on the client before the disconnect and the scene change,
            // ready for the login scene.
            client->SetPendingErrorMessage(UI::Loc::L("login_ship_data_timeout"));
            client->Disconnect();
            engine::SceneManager::LoadScene("LoginScene");
            c.SetState(ClientSessionState::LoginIdle);
            co_return;
        }
        if (!client->IsConnected()) co_return;
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    // Copied out of the signal slot, since the steps below span several frames in which the slot
    // can change.
    const Packets::PlayerShipDataResponse data = *client->Signals().ShipData;
    if (overlay) overlay->Show(LoadingStage::MapTile, 0.0f);
    GameplaySceneContext* context = c.SceneContext();
    if (context && context->MapTileLoader()) context->MapTileLoader()->LoadMapTile(data.MapId);
    if (overlay) overlay->Show(LoadingStage::Spawning, 0.0f);
    // Held as a reference across the waits and resolved again at the end, because the scene may
    // have been torn down meanwhile.
    engine::Ref<World::NetworkEntityManager> entities = context ? context->EntityManager() : nullptr;
    co_await c.SpawnOwnShip(data);
    co_await c.WaitWithStage(overlay, LoadingStage::World, c.aoiCompletionSeconds);
    if (UI::LoadingScreenController* o = overlay.Get()) o->Hide();
    // The ship is released for play after the world stage has been waited for and the overlay told
    // to hide.
    if (World::NetworkEntityManager* manager = entities.Get()) {
        if (World::NetworkShipController* own = manager->LocalPlayer()) own->SetReadyToPlay(true);
    }
    c.EnsureEventHuds();
}

}  // namespace QELT::Network
