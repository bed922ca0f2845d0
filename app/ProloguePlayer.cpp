/*
 * Plays the first battle from a script, one decision per call. An open stage dialog is dealt with
 * first; otherwise the session's step number selects either the guided steps or the island battle.
 * Both steer and shoot through shared helpers that hold back orders and shots until a stored time
 * has passed, so being called every frame does not flood the network. Progress lives in the
 * session and its simulator; the player itself keeps only the last step seen, those times and the
 * shot count.
 */
#include "app/ProloguePlayer.h"

#include <limits>

#include "guidance/PrologueSession.h"
#include "guidance/first_battle/PrologueBattle.h"
#include "guidance/first_battle/PrologueConfig.h"
#include "guidance/first_battle/PrologueSimulator.h"
#include "input/ShipTargetingSystem.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/AbilityPackets.h"
#include "protocol/CombatPackets.h"
#include "protocol/WorldPackets.h"
#include "ui/ConfirmDialog.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::App {

namespace Packets = Network::Packets;
using Network::NetworkClient;
using Network::PacketType;
using Prologue::PrologueConfig;
using Prologue::PrologueSession;
using Step = PrologueSession::Step;

namespace {
World::NetworkShipController* Own() {
    NetworkClient* client = NetworkClient::Instance();
    World::NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
    return entities ? entities->LocalPlayer() : nullptr;
}
// The y of the result holds the world's z, which is why callers pass at.y on as a z.
engine::Vector2 Planar(engine::Vector3 p) {
    return {p.x, p.z};
}
std::int32_t OwnId() {
    NetworkClient* client = NetworkClient::Instance();
    return client ? client->LocalPlayerId() : 0;
}
template <class T>
void Send(PacketType type, const T& record) {
    if (NetworkClient* client = NetworkClient::Instance()) client->Send(type, record);
}
}  // namespace

// The own ship is checked here on behalf of the stage methods, which use it without a check of
// their own.
void ProloguePlayer::Act() {
    PrologueSession* session = PrologueSession::Current();
    if (!session || !session->Simulator() || !Own()) return;
    // A stage dialog waits for its button.
    if (UI::ConfirmDialog::IsOpenFor(session)) {
        UI::ConfirmDialog::Close(session);
        return;
    }
    // Steps numbered below the count of step keys belong to the first stage; later ones are the
    // battle.
    if (session->CurrentStep() < static_cast<std::int32_t>(PrologueSession::StepKeys.size())) StageOne(*session);
    else StageTwo(*session);
}

// An order that comes within 250 ms of the last one is dropped, not queued. Callers repeat theirs
// each frame, so the next one due carries the newest position.
void ProloguePlayer::Sail(float x, float z) {
    const std::int64_t now = Network::NetworkTime::ServerNowMs();
    if (now < _nextOrderMs) return;
    _nextOrderMs = now + 250;
    if (World::NetworkShipController* own = Own()) own->SetDestination({x, 0.0f, z});
}

// Returns true only when the attack step was reached this frame. The ship closes in until it is
// 1.5 inside the range, which leaves some room for movement: with a range of 20 it sails on at a
// distance of 19 and may fire at 18.5.
bool ProloguePlayer::FireAt(std::int32_t targetId, float x, float z, float range, bool chase) {
    World::NetworkShipController* own = Own();
    const engine::Vector2 at = Planar(own->GetObject().Position());
    const engine::Vector2 target{x, z};
    const float distance = (target - at).Magnitude();
    if (distance > range - 1.5f) {
        Sail(x, z);
        return false;
    }
    // A ship under way is followed; a tower is fired at from where the player stopped.
    if (chase) Sail(x, z);
    else if (own->IsMoving()) Sail(at.x, at.y);
    const std::int64_t now = Network::NetworkTime::ServerNowMs();
    if (now < _nextShotMs) return false;
    // The reload in milliseconds plus 50 of slack: a reload of 2 s puts the next shot 2050 ms
    // away.
    _nextShotMs = now + static_cast<std::int64_t>(PrologueConfig::PlayerReload * 1000.0f) + 50;
    Send(PacketType::AttackCommand, Packets::AttackCommand{OwnId(), targetId});
    ++_shots;
    return true;
}

void ProloguePlayer::StageOne(PrologueSession& session) {
    Prologue::PrologueSimulator& sim = *session.Simulator();
    const auto step = static_cast<Step>(session.CurrentStep());
    // Clearing the flag lets a new step's command go at once, even when the previous step's 1.5 s
    // wait is still running.
    if (session.CurrentStep() != _lastStep) {
        _lastStep = session.CurrentStep();
        _stepSent = false;
    }
    World::NetworkShipController* own = Own();
    const Prologue::SimShip* pirate = sim.TryGetShip(PrologueConfig::PirateId);
    const auto chasePirate = [&] {
        if (!pirate) return;
        // Where it will be in a second: it flees once hit.
        const engine::Vector2 p = pirate->PosAt(sim.Now() + 1000);
        FireAt(pirate->Id, p.x, p.y, PrologueConfig::PlayerRange, true);
    };
    // A command goes again every 1.5 s while its step waits (a refusal, a cooldown).
    const auto once = [&](auto send) {
        const std::int64_t now = sim.Now();
        // A command sent at 10000 is held back until 11500, then goes again if the step has not
        // changed.
        if (_stepSent && now < _nextCommandMs) return;
        _stepSent = true;
        _nextCommandMs = now + 1500;
        send();
    };
    switch (step) {
        case Step::Sail: {
            const engine::Vector2 at = Planar(own->GetObject().Position());
            // Measured from the present position each time, so the goal stays 8 ahead on both axes
            // and the ship keeps going until the step changes.
            Sail(at.x + 8.0f, at.y + 8.0f);
            break;
        }
        case Step::Target:
            // Selected once (again after 1.5 s): a new selection drops the resolved target until the next frame.
            once([own] {
                if (auto* targeting = own->GetObject().GetComponent<Input::ShipTargetingSystem>()) {
                    targeting->SetTargetById(PrologueConfig::PirateId);
                }
            });
            break;
        case Step::Attack:
        case Step::Finish:
            chasePirate();
            break;
        case Step::BookRange:
            once([] { Send(PacketType::BookStanceCommand, Packets::BookStanceCommand{OwnId(), Packets::BookStance::Range}); });
            break;
        case Step::Speed:
            once([] { Send(PacketType::SpeedBoostCommand, Packets::SpeedBoostCommand{OwnId(), 4.0f}); });
            break;
        case Step::SelfHeal:
            once([] { Send(PacketType::SelfHealCommand, Packets::SelfHealCommand{}); });
            break;
        case Step::Slow:
            once([] { Send(PacketType::SlowFieldCommand, Packets::SlowFieldCommand{OwnId()}); });
            break;
        case Step::BookDamage:
            once([] { Send(PacketType::BookStanceCommand, Packets::BookStanceCommand{OwnId(), Packets::BookStance::Damage}); });
            break;
        case Step::Wreck: {
            if (!sim.WreckAlive() || sim.IsSalvaging()) break;
            const engine::Vector2 wreck = sim.WreckPosition();
            const engine::Vector2 at = Planar(own->GetObject().Position());
            if ((wreck - at).Magnitude() > Prologue::PrologueSimulator::WreckLootRange - 2.0f) {
                Sail(wreck.x, wreck.y);
            } else if (own->IsMoving()) {
                // A course to its own position stops the ship; the loot request is sent only once
                // it is at rest.
                Sail(at.x, at.y);
            } else {
                const std::int64_t now = sim.Now();
                if (now >= _nextOrderMs) {
                    _nextOrderMs = now + 500;
                    Send(PacketType::WreckLootRequest, Packets::WreckLootRequest{PrologueConfig::WreckId});
                }
            }
            break;
        }
    }
}

void ProloguePlayer::StageTwo(PrologueSession& session) {
    Prologue::PrologueBattle* battle = session.Battle();
    if (!battle || !battle->Running()) return;
    Prologue::PrologueSimulator& sim = *session.Simulator();
    const engine::Vector2 at = Planar(Own()->GetObject().Position());
    const Prologue::SimShip* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    // The second pass runs only when the first found no living bastion, so a far bastion is
    // preferred to a near ship. bestDistance needs no reset in between, as it changes only
    // together with best.
    for (int pass = 0; pass < 2 && !best; ++pass) {
        const auto kind = pass == 0 ? Prologue::ShipKind::Bastion : Prologue::ShipKind::Bot;
        for (std::size_t i = 0; i < sim.SlotCount(); ++i) {
            const Prologue::SimShip* ship = sim.SlotAt(i);
            if (!ship || !ship->Alive || ship->Kind != kind) continue;
            if (kind == Prologue::ShipKind::Bot && ship->Side != Prologue::PrologueSimulator::SideDefend) continue;
            const float d = (ship->PosAt(sim.Now()) - at).Magnitude();
            if (d < bestDistance) {
                bestDistance = d;
                best = ship;
            }
        }
    }
    if (!best) return;
    const bool moving = best->Kind == Prologue::ShipKind::Bot;
    // A ship is approached where it will be in one second; for a bastion the present position is
    // enough.
    const engine::Vector2 p = best->PosAt(sim.Now() + (moving ? 1000 : 0));
    FireAt(best->Id, p.x, p.y, PrologueConfig::PlayerRange, moving);
}

}  // namespace QELT::App
