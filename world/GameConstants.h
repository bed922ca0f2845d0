#pragma once
// Names, heights, drawing orders and design-id ranges that many parts of the
// world share. Constants only.
#include <cstdint>
#include <string_view>

namespace QELT::World {

struct GameConstants {
    struct Scenes {
        // Loaded at start and after every disconnect or logout.
        static constexpr std::string_view Login = "LoginScene";
    };
    struct Tags {
        // The own ship's scene object.
        static constexpr std::string_view Player = "Player";
    };
    struct Layers {
        // Physics layer of the sea surface that pointer rays are cast against.
        static constexpr std::string_view Ground = "Ground";
    };
    // Heights of decals drawn flat on the sea: all below the water plane and
    // strictly ordered, the own ring highest, the sea decal lowest.
    struct GroundDecalLayers {
        static constexpr float SelfRing = -0.01f;
        static constexpr float TargetRing = -0.02f;
        static constexpr float FlatSprite = -0.03f;
        static constexpr float ZoneBorder = -0.04f;
        static constexpr float ZoneFill = -0.05f;
        static constexpr float Sea = -0.06f;
    };
    struct AirLayers {
        static constexpr float Gate = 4.5f;
        static constexpr float Bastion = 14.0f;
    };
    struct SortingOrders {
        static constexpr int Default = 0;
        static constexpr int Bastion = 5;
        // Added to projectile particles whose shooter or target is a bastion.
        static constexpr int ProjectileOverBastion = 8;
        static constexpr int BastionExplosion = 10;
        static constexpr int StationLabel = 60;
        static constexpr int AoiFog = 90;
    };
    // Ship hull designs lie below IslandMin; everything from it up is a structure.
    struct DesignIds {
        static constexpr std::int32_t IslandMin = 100000;
        static constexpr std::int32_t BastionT1 = 100000;
        static constexpr std::int32_t Wreck = 100001;
        static constexpr std::int32_t WreckTreasure = 100002;
        static constexpr std::int32_t BastionT2 = 100003;
        static constexpr std::int32_t BastionT3 = 100004;
        static constexpr std::int32_t BastionT4 = 100005;
        static constexpr std::int32_t BastionT5 = 100006;
        static constexpr std::int32_t TreasureChest = 100007;
        static constexpr std::int32_t Volcano = 100008;

        static constexpr bool IsStructure(std::int32_t id) { return id >= IslandMin; }
        static constexpr bool IsWreck(std::int32_t id) { return id == Wreck || id == WreckTreasure; }
        static constexpr bool IsTreasureChest(std::int32_t id) { return id == TreasureChest; }
        static constexpr bool IsBastion(std::int32_t id) { return BastionTierOf(id) != 0; }
        // 1 to 5 for the bastion tiers, else 0.
        static constexpr int BastionTierOf(std::int32_t id) {
            switch (id) {
            case BastionT1:
                return 1;
            case BastionT2:
                return 2;
            case BastionT3:
                return 3;
            case BastionT4:
                return 4;
            case BastionT5:
                return 5;
            default:
                return 0;
            }
        }
    };
};

}  // namespace QELT::World
