#pragma once
// The template of every networked ship and the shot visuals it carries until
// its design brings its own. The program, the tests, the benchmarks and the
// fuzz targets all build their ships from this one builder.
#include <memory>
#include <string_view>

#include "engine/Resources.h"

namespace QELT {

// Template of every networked ship (registered when absent).
inline constexpr std::string_view ShipTemplatePath = "Ships/NetworkShip";
// Shot visuals of every ship until its design brings its own (registered when absent).
inline constexpr std::string_view CannonballTemplatePath = "Projectiles/Cannonball";
inline constexpr std::string_view HitSparkTemplatePath = "Effects/HitSpark";
inline constexpr std::string_view ShipExplosionTemplatePath = "Effects/ShipExplosion";

namespace Content {

// Registers the shot templates and the ship template, each when absent.
void RegisterShipTemplates();
// The ship template, registered first when absent.
std::shared_ptr<const engine::Template> ShipTemplate();

}  // namespace Content
}  // namespace QELT
