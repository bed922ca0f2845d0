/*
 * Brings the cosmetic choices of players onto their ships and plays emotes. A design notice is
 * decoded, its ship found by player id, and the new design id given to the component on that ship
 * which draws it. The Accepted flag of the speed, projectile and teleport notices does not stop
 * this: it only decides whether a warning is logged. The emote wheel and purchase replies touch no
 * ship and go straight to their client stores.
 */
#include "handlers/CosmeticHandlers.h"

#include "effects/EmotePopup.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "guild/EmoteDatabase.h"
#include "input/audio/Sfx.h"
#include "state/CosmeticShopClientState.h"
#include "state/EmoteClientState.h"
#include "state/LocalPlayerCache.h"
#include "world/BastionFortressView.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"

namespace QELT::Network::Handlers {

using engine::Log;
using engine::transport::ByteReader;

namespace {

// Returns nullptr without an entity manager, so a notice that comes outside a scene ends at the
// caller's null test.
World::NetworkShipController* FindShip(const NetworkHandlerContext& context, std::int32_t playerId) {
    World::NetworkEntityManager* manager = context.EntityManager.Get();
    return manager ? manager->GetEntity(playerId) : nullptr;
}

// The entity manager's own ship exists and carries this player id.
bool IsOwnShip(const NetworkHandlerContext& context, std::int32_t playerId) {
    World::NetworkEntityManager* manager = context.EntityManager.Get();
    World::NetworkShipController* own = manager ? manager->LocalPlayer() : nullptr;
    return own && own->networkPlayerId == playerId;
}

}  // namespace

void DesignChangedEventHandler::Handle(ByteReader& reader) {
    const auto change = ReadRecord<Packets::DesignChangedEvent>(reader);
    World::NetworkShipController* ship = FindShip(_context, change.PlayerId);
    if (!ship) return;
    auto* appearance = ship->GetComponent<World::ShipAppearanceManager>();
    if (!appearance) {
        Log::Warning(
            engine::Format("[DesignChangedEventHandler] No ShipAppearanceManager on entity {0}", change.PlayerId));
        return;
    }
    // The old tier has to be copied before ApplyDesign, which may change the view. After that call
    // only the number is used, never this pointer.
    const World::BastionFortressView* before = appearance->CurrentBastionView();
    // Zero stands for a ship that had no bastion view.
    const std::int32_t oldTier = before ? before->Tier() : 0;
    appearance->ApplyDesign(change.NewDesignId);
    // Bastions are ships of this protocol: their upgrade arrives as a design change.
    World::BastionFortressView* after = appearance->CurrentBastionView();
    // Going from tier 1 to 2 plays the rebuild with 1 as the old tier, and so does a drop from 3
    // to 2, since the test is for any difference. A ship that had no bastion before (0 to 1) or
    // keeps its tier (2 to 2) plays nothing.
    if (oldTier > 0 && after && after->Tier() != oldTier) {
        after->PlayRebuild(oldTier);
        // The last argument is fixed to false here, even for the own player's bastion, whereas the
        // emote handler fills it from IsOwnShip.
        Audio::Sfx::PlayAt(Audio::SfxId::BastionUpgrade, ship->GetObject().Position(), false);
    }
}

void SpeedDesignChangedEventHandler::Handle(ByteReader& reader) {
    const auto change = ReadRecord<Packets::SpeedDesignChangedEvent>(reader);
    World::NetworkShipController* ship = FindShip(_context, change.PlayerId);
    if (!ship) return;
    if (auto* trail = ship->GetComponent<World::ShipSpeedTrail>()) {
        // Applied before Accepted is looked at: on a refusal DesignId is the design that stays in
        // force, so applying it puts the trail back in line with the server.
        trail->ApplyDesign(change.DesignId);
    } else {
        Log::Warning(engine::Format("[SpeedDesignChangedEventHandler] Brak ShipSpeedTrail na statku gracza {0}",
                                    change.PlayerId));
    }
    if (!change.Accepted) {
        Log::Warning(
            engine::Format("[SpeedDesignChangedEventHandler] Serwer odrzucił zmianę wyglądu Speeda — obowiązuje {0}",
                           change.DesignId));
    }
}

void ProjectileDesignChangedEventHandler::Handle(ByteReader& reader) {
    const auto change = ReadRecord<Packets::ProjectileDesignChangedEvent>(reader);
    World::NetworkShipController* ship = FindShip(_context, change.PlayerId);
    if (!ship) return;
    // A ship without this component is passed over without a log line, unlike in the speed and
    // teleport handlers.
    if (auto* appearance = ship->GetComponent<World::ShipAppearanceManager>()) {
        appearance->ApplyProjectileDesign(change.DesignId);
    }
    // Independent of the component test above, so a refusal for the own ship is logged even if
    // nothing could be applied.
    if (!change.Accepted && IsOwnShip(_context, change.PlayerId)) {
        Log::Warning(engine::Format(
            "[ProjectileDesignChangedEventHandler] Serwer odrzucił zmianę wyglądu pocisku — obowiązuje {0}",
            change.DesignId));
    }
}

void TeleportDesignChangedEventHandler::Handle(ByteReader& reader) {
    const auto change = ReadRecord<Packets::TeleportDesignChangedEvent>(reader);
    // Accepted or not, DesignId is the design in force.
    if (IsOwnShip(_context, change.PlayerId)) State::LocalPlayerCache::ApplyTeleportDesign(change.DesignId);
    // The cache write above stands on its own: it is kept even if the ship has no channel
    // component to show the design.
    World::NetworkShipController* ship = FindShip(_context, change.PlayerId);
    if (!ship) return;
    if (auto* channel = ship->GetComponent<World::ShipPortChannel>()) {
        channel->ApplyDesign(change.DesignId);
    } else {
        Log::Warning(engine::Format("[TeleportDesignChangedEventHandler] Brak ShipPortChannel na statku gracza {0}",
                                    change.PlayerId));
    }
    // Logged for any ship and after the design has been applied, so the warning reports a state
    // already in effect.
    if (!change.Accepted) {
        Log::Warning(engine::Format(
            "[TeleportDesignChangedEventHandler] Serwer odrzucił zmianę wyglądu teleportu — obowiązuje {0}",
            change.DesignId));
    }
}

void EmotePlayedHandler::Handle(ByteReader& reader) {
    const auto played = ReadRecord<Packets::EmotePlayed>(reader);
    World::NetworkShipController* ship = FindShip(_context, played.PlayerId);
    if (!ship) return;
    const Guild::EmoteDatabase* table = Guild::EmoteDatabase::Instance();
    // The name is looked up by the emote id from the packet, and a missing table gives the same
    // nullptr as an id without a picture.
    const std::string* picture = table ? table->SpriteOf(played.EmoteId) : nullptr;
    // A non-null picture implies a non-null table, so the table can be used on the right of the
    // test. An unknown emote or an unset template shows no bubble and makes no sound.
    if (!picture || table->popupTemplate.empty()) return;
    const auto bubble = engine::Resources::LoadTemplate(table->popupTemplate);
    if (!bubble) return;
    engine::Object& shipObject = ship->GetObject();
    // The popup gets a bare pointer to the template, which the local variable holds for the length
    // of the call.
    VFX::Emotes::EmotePopup::Show(bubble.get(), &shipObject, VFX::Emotes::EmotePopup::PictureSprite(*picture));
    // The sound comes from the ship's position, and the flag tells whether the emote is the own
    // player's.
    Audio::Sfx::PlayAt(Audio::SfxId::Emote, shipObject.Position(), IsOwnShip(_context, played.PlayerId));
}

void EmoteWheelChangedHandler::Handle(ByteReader& reader) {
    const auto wheel = ReadRecord<Packets::EmoteWheelChanged>(reader);
    if (!wheel.Accepted) {
        Log::Warning("[EmoteWheelChangedHandler] Serwer odrzucił układ koła emotek — obowiązuje poprzedni");
    }
    // Called for refusals too; the store gets the flag with the slots and must tell the two cases
    // apart itself.
    EmoteClientState::ApplyWheelChanged(wheel.Accepted, wheel.Slots);
}

void CosmeticBuyResponseHandler::Handle(ByteReader& reader) {
    CosmeticShopClientState::ApplyBuyResult(ReadRecord<Packets::CosmeticBuyResponse>(reader));
}

// The wheel and purchase handlers are built without the context because they need nothing from the
// scene.
void RegisterCosmeticHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::DesignChangedEvent, std::make_unique<DesignChangedEventHandler>(context));
    sink(PacketType::SpeedDesignChangedEvent, std::make_unique<SpeedDesignChangedEventHandler>(context));
    sink(PacketType::ProjectileDesignChangedEvent, std::make_unique<ProjectileDesignChangedEventHandler>(context));
    sink(PacketType::TeleportDesignChangedEvent, std::make_unique<TeleportDesignChangedEventHandler>(context));
    sink(PacketType::EmoteWheelChanged, std::make_unique<EmoteWheelChangedHandler>());
    sink(PacketType::EmotePlayed, std::make_unique<EmotePlayedHandler>(context));
    sink(PacketType::CosmeticBuyResponse, std::make_unique<CosmeticBuyResponseHandler>());
}

}  // namespace QELT::Network::Handlers
