#pragma once
// Every tuning value of the first battle: the player's ship, the pirate of
// stage 1, the stage-2 island battle with its towers and bots, and the intro
// cut-scene. Times ending in Ms are milliseconds, in Seconds seconds;
// distances and speeds are world units (per second); positions are (x, z) on
// the sea plane. The bots' own ship values live with the simulator (AddBot).
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Math.h"

namespace QELT::Prologue {

struct BotSeat {
    std::string_view Name;
    std::int32_t FallbackDesignId;
};

class PrologueConfig {
public:
    PrologueConfig() = delete;

    // --- the player's ship ------------------------------------------------------------
    static constexpr std::int32_t MapId = 50;
    static constexpr std::string_view MapResourcePath = "Prologue/PrologueMap";
    static constexpr std::int32_t PlayerMaxHp = 12500;
    static constexpr float PlayerSpeed = 5.2f;
    static constexpr std::int32_t PlayerDamage = 1000;
    static constexpr float PlayerCritChance = 0.25f;
    static constexpr float PlayerCritMultiplier = 1.2f;
    static constexpr float PlayerRange = 12.5f;
    static constexpr float PlayerReload = 3.5f;
    static inline const engine::Vector2 PlayerStart{0.0f, 0.0f};

    // --- the pirate of stage 1 ----------------------------------------------------------
    static constexpr std::int32_t PirateId = -900001;
    static constexpr std::int32_t PirateDesignId = 10;
    static constexpr std::string_view PirateName = "Vex";
    static constexpr std::int32_t PirateMaxHp = 6000;
    static constexpr std::int32_t PirateDamage = 300;
    static constexpr float PirateRange = 8.0f;
    static constexpr float PirateReload = 7.0f;
    static constexpr float PirateCruiseSpeed = 3.0f;
    static constexpr float PirateFleeSpeed = 4.6f;
    static constexpr std::int32_t PirateBroadsideDamage = 4000;
    // A hit before its death is allowed that would leave it under this share of
    // its hit points makes it patch its hull back to PiratePatchTo.
    static constexpr float PiratePatchBelow = 0.3f;
    static constexpr float PiratePatchTo = 0.7f;
    // The closed patrol ring, sailed in this order from the first point.
    static inline const std::array<engine::Vector2, 8> PirateLoop{{
        {0.0f, 34.0f},
        {26.0f, 27.0f},
        {38.0f, 4.0f},
        {24.0f, -26.0f},
        {-4.0f, -38.0f},
        {-30.0f, -24.0f},
        {-38.0f, 6.0f},
        {-22.0f, 30.0f},
    }};

    // --- skill slots and stage 1 -----------------------------------------------------------
    static constexpr std::uint8_t Slot1 = 3;  // SelfHeal
    static constexpr std::uint8_t Slot2 = 1;  // SlowField
    static constexpr float SailDistance = 6.0f;
    static constexpr std::int32_t WreckId = -900002;
    static constexpr std::int64_t WreckSilver = 100;
    static constexpr float StageDialogDelaySeconds = 1.0f;

    // --- stage-2 island battle and towers ----------------------------------------------------
    static constexpr float BattleSeconds = 150.0f;
    static constexpr float FreezeSeconds = 30.0f;
    static constexpr float FreezeIntroSeconds = 15.0f;
    static constexpr std::int32_t SpawnBuffMs = 5000;
    static inline const engine::Vector2 RingCenter{0.0f, 18.0f};
    static constexpr float RingRadius = 16.0f;
    static constexpr std::int32_t RingSize = 5;
    static constexpr std::int32_t BastionDesignId = 100000;
    static constexpr std::int32_t BastionMaxHp = 5000;
    static constexpr std::int32_t BastionDamage = 150;
    static constexpr float BastionRange = 9.0f;
    static constexpr float BastionReload = 6.0f;
    // Tower i has the id BastionIdBase - 1 - i.
    static constexpr std::int32_t BastionIdBase = -900100;
    static constexpr std::int32_t ProjectileDesignId = 2;
    static constexpr std::int32_t FinaleDurationMs = 8000;
    static constexpr float RetryPauseSeconds = 1.5f;
    // The map spans -MapHalfSize .. MapHalfSize on both axes; courses stay 2 inside.
    static constexpr float MapHalfSize = 60.0f;

    // --- bots --------------------------------------------------------------------------------------
    // Ally bot ids start here, enemy bot ids 100 above.
    static constexpr std::int32_t BotIdBase = 2100000000;
    static constexpr float BotRespawnSeconds = 5.0f;
    static constexpr std::string_view EnemyTag = "VEX";
    static constexpr float SpawnArcRadius = 13.0f;
    static constexpr std::int32_t SpawnSlots = 5;
    static constexpr std::int32_t PlayerSpawnSlot = 2;
    static inline const std::array<BotSeat, 4> AllyBots{{
        {"Kestrel", 17},
        {"Halyard", 18},
        {"Brine", 25},
        {"Corvina", 26},
    }};
    static inline const std::array<BotSeat, 5> EnemyBots{{
        {"Rook", 19},
        {"Morrow", 20},
        {"Sable", 22},
        {"Grisk", 27},
        {"Dunmore", 28},
    }};

    // --- intro cut-scene of stage 2 ------------------------------------------------------------------
    static constexpr float IntroFlySeconds = 2.6f;
    static constexpr float IntroTowerInterval = 0.35f;
    static constexpr float IntroHoldSeconds = 2.8f;
    static constexpr float IntroRingDistance = 30.0f;
    static constexpr float IntroRingHeight = 22.0f;
    static constexpr float IntroFieldOfView = 55.0f;
};

}  // namespace QELT::Prologue
