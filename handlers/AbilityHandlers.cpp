/*
 * Turns ability and status packets into changes of client state, a sound or an effect on a ship.
 * The handlers here read one record from the reader and pass it on at once, keeping nothing
 * themselves. RegisterAbilityHandlers pairs packet types with new handler objects and gives each
 * object over to the sink. Of these only the ship effect handler is built with the context,
 * because it has to find the ship in the world or recognise the player's own id.
 */
#include "handlers/AbilityHandlers.h"

#include <optional>

#include "engine/Format.h"
#include "engine/Log.h"
#include "input/audio/Sfx.h"
#include "protocol/OwnShipEffectSeed.h"
#include "state/BookClientState.h"
#include "state/SelfStatusClientState.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network::Handlers {

using engine::transport::ByteReader;

namespace {

// The kind comes from a packet and may hold a number outside the enum, which ends in nullopt after
// the switch. Leaving out a default lets a compiler warn when a new kind has no case.
std::optional<State::SelfStatusId> StatusIdOf(Packets::SelfStatusKind kind) {
    using K = Packets::SelfStatusKind;
    using S = State::SelfStatusId;
    switch (kind) {
    case K::Slowed:
        return S::Slowed;
    case K::IslandBonusNpcDamage:
        return S::IslandBonusNpcDamage;
    case K::IslandBonusSilver:
        return S::IslandBonusSilver;
    case K::IslandBonusLevelPoints:
        return S::IslandBonusLevelPoints;
    case K::IslandBonusBattlePoints:
        return S::IslandBonusBattlePoints;
    case K::InvisibilityDamageDebuff:
        return S::InvisibilityDamageDebuff;
    case K::SelfHealCounter:
        return S::SelfHealCounter;
    case K::SelfHealResist:
        return S::SelfHealResist;
    case K::HullDamaged:
        return S::HullDamaged;
    }
    return std::nullopt;
}

}  // namespace

void BanderaPvpActivateResponseHandler::Handle(ByteReader& reader) {
    State::BanderaPvpSkillClientState::HandleActivateResponse(
        ReadRecord<Packets::BanderaPvpActivateResponse>(reader).Reason);
}

void BookStanceChangedEventHandler::Handle(ByteReader& reader) {
    const auto changed = ReadRecord<Packets::BookStanceChangedEvent>(reader);
    // The sound follows the stance ApplyChanged returns, not the one in the packet; a result other
    // than Damage or Range stays silent.
    switch (State::BookClientState::ApplyChanged(changed.ActiveBook)) {
    case Packets::BookStance::Damage:
        Audio::Sfx::Play(Audio::SfxId::BookDamage);
        break;
    case Packets::BookStance::Range:
        Audio::Sfx::Play(Audio::SfxId::BookRange);
        break;
    default:
        break;
    }
}

void SelfStatusUpdateHandler::Handle(ByteReader& reader) {
    const auto update = ReadRecord<Packets::SelfStatusUpdate>(reader);
    const std::optional<State::SelfStatusId> id = StatusIdOf(update.Kind);
    if (!id) {
        // An unknown kind is logged with its number and dropped before it can touch the state.
        engine::Log::Warning(engine::Format("[SelfStatusUpdate] Nieznany status {0}", static_cast<int>(update.Kind)));
        return;
    }
    State::SelfStatusClientState::Set(*id, update.RemainingMs, update.Magnitude);
}

void ShipEffectStateHandler::Handle(ByteReader& reader) {
    const auto effect = ReadRecord<Packets::ShipEffectState>(reader);
    World::NetworkEntityManager* manager = _context.EntityManager.Get();
    // A missing manager and a missing ship end the same way, with a null ship and the fallback
    // below.
    if (World::NetworkShipController* ship = manager ? manager->GetEntity(effect.PlayerId) : nullptr) {
        ship->SetShipEffect(effect.Kind, effect.RemainingMs, effect.Strength);
        return;
    }
    // Without a ship to act on, the player's own effect is stored with its kind, time and
    // strength, while one for another player is dropped.
    if (_context.IsOwnPlayerId(effect.PlayerId)) {
        OwnShipEffectSeed::Store(effect.Kind, effect.RemainingMs, effect.Strength);
    }
}

void RegisterAbilityHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::InvisibilityState, std::make_unique<InvisibilityStateHandler>());
    sink(PacketType::BookStanceChangedEvent, std::make_unique<BookStanceChangedEventHandler>());
    sink(PacketType::SelfStatusUpdate, std::make_unique<SelfStatusUpdateHandler>());
    sink(PacketType::SelfHealState, std::make_unique<SelfHealStateHandler>());
    sink(PacketType::ShipEffectState, std::make_unique<ShipEffectStateHandler>(context));
    sink(PacketType::BanderaPvpSkillState, std::make_unique<BanderaPvpSkillStateHandler>());
    sink(PacketType::BanderaPvpActivateResponse, std::make_unique<BanderaPvpActivateResponseHandler>());
    sink(PacketType::PortPvpState, std::make_unique<PortPvpStateHandler>());
}

}  // namespace QELT::Network::Handlers
