#pragma once
// The data assets of a ship template: its static values (ShipData) and the
// fallbacks used when the server sends a regeneration or boost value of 0 or
// less (NetworkGameConfig).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Resources.h"

namespace QELT::World {

struct ShipData {
    // The asset's name, shown by the validation lines.
    std::string name = "ShipData";
    std::int32_t maxHP = 1000;
    // Handed to each visual projectile; the numbers shown come from the server.
    std::int32_t damage = 100;
    float reloadTime = 2.0f;
    float attackRange = 10.0f;
    // Speed of ships that are not the own ship until the server sets one.
    float moveSpeed = 5.0f;
    std::shared_ptr<const engine::Template> projectilePrefab;
    float projectileSpeed = 20.0f;
    float projectileMinFlightTime = 0.2f;
    float projectileGravity = 9.81f;
    float projectileMaxArc = 2.0f;

    // Logs an error for every failed rule (each value above 0; gravity and arc
    // not negative) and returns whether all passed. Changes nothing.
    bool Validate() const;
};

// The base ship's figures.
struct BaseShipStatsConfig {
    // Speed without modifiers, in units per second.
    static constexpr float BaseSpeed = 4.6f;
};

struct NetworkGameConfig {
    float defaultRegenAmount = 500.0f;
    float defaultRegenInterval = 5.0f;
    float defaultRegenDelay = 8.0f;
    float defaultSpeedBoostMultiplier = 1.5f;
    float defaultSpeedBoostDuration = 5.0f;
    float defaultSpeedBoostCooldown = 20.0f;
};

}  // namespace QELT::World
