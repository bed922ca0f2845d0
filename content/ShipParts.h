#pragma once
// The parts of the ship template beyond its controller: the design tables its
// appearance, speed trail and port channel read (hull models, projectile,
// speed-trail and teleport-channel designs), the effects that ride on it
// (wake, status effects, rune aura, shield shards, hover outline) with their
// effect templates, and the outline material the range rings and zone borders
// draw with. Everything is made here, in code.
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {
class Object;
}

namespace QELT::World {
class ProjectileDesignDatabase;
class ShipDesignDatabase;
class SpeedDesignDatabase;
class TeleportDesignDatabase;
}  // namespace QELT::World

namespace QELT {

// The hull designs the world shows: the player's ship, the patrol and the bastion tower.
inline constexpr std::int32_t PlayerHullDesignId = 1;
inline constexpr std::int32_t PatrolHullDesignId = 2;
// A cosmetic projectile design a player can choose besides the default cannonball.
inline constexpr std::int32_t EmberShotDesignId = 2;
inline constexpr std::string_view EmberShotTemplatePath = "Projectiles/EmberShot";

namespace Content {

// The shared design tables (made once, on first use).
std::shared_ptr<const World::ShipDesignDatabase> ShipDesigns();
std::shared_ptr<const World::ProjectileDesignDatabase> ProjectileDesigns();
std::shared_ptr<const World::SpeedDesignDatabase> SpeedDesigns();
std::shared_ptr<const World::TeleportDesignDatabase> TeleportDesigns();

// Registers the effect and model templates and the outline material; harmless twice.
void RegisterShipPartTemplates();
// Adds the parts to a ship made from the template, after its controller,
// appearance, speed trail and port channel.
void AddShipParts(engine::Object& ship);

}  // namespace Content
}  // namespace QELT
