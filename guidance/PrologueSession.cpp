#include "guidance/PrologueSession.h"

#include "engine/Log.h"
#include "hud/HudRestriction.h"

namespace QELT::Guidance {

namespace {
engine::Ref<PrologueSession>& CurrentSlot() {
    static engine::Ref<PrologueSession> current;
    return current;
}
}  // namespace

PrologueSession* PrologueSession::Begin(const Network::Packets::PlayerShipDataResponse& data, bool replay) {
    if (PrologueSession* running = CurrentSlot().Get()) return running;
    engine::Object* host = engine::Object::Create(replay ? "PrologueReplaySession" : "PrologueSession");
    auto* session = host->AddComponent<PrologueSession>();
    session->_data = data;
    session->_replay = replay;
    CurrentSlot() = session;
    Hud::HudRestriction::Set(true);  // the battle's own HUD only, until the client state is restored
    engine::Log::Info(replay ? "[PrologueSession] Replay started" : "[PrologueSession] First battle started");
    return session;
}

bool PrologueSession::IsActive() {
    return CurrentSlot().Get() != nullptr;
}

PrologueSession* PrologueSession::Current() {
    return CurrentSlot().Get();
}

void PrologueSession::Update() {
    if (!_finished && FinishesAtOnce) Finish();
}

void PrologueSession::Finish() {
    if (_finished) return;
    _finished = true;
    if (CurrentSlot().Get() == this) CurrentSlot().Reset();
    engine::Destroy(GetObject());
}

void PrologueSession::EndReplay() {
    if (!_replay) return;
    Finish();
}

void PrologueSession::OnDestroy() {
    if (CurrentSlot().Get() == this) CurrentSlot().Reset();
    if (!CurrentSlot().Get()) Hud::HudRestriction::Set(false);
}

}  // namespace QELT::Guidance
