#pragma once
// Faction, island and world-map messages: joining a faction, the faction
// population, the faction island with its towers, the own guild's island
// treasury with the result of each treasury action, and the world map's island
// owners and live events. Every list of this family is u8-counted (at most 255
// entries).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/GuildPackets.h"
#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// The action an IslandTreasuryResult answers.
enum class IslandTreasuryAction : std::uint8_t {
    Deposit = 0,
    Upgrade = 1,
    Abandon = 2,
    SelectBonus = 3,
    FactionUpgrade = 4,
};
inline constexpr EnumNames<IslandTreasuryAction, 5> IslandTreasuryActionNames{{{
    {IslandTreasuryAction::Deposit, "Deposit"},
    {IslandTreasuryAction::Upgrade, "Upgrade"},
    {IslandTreasuryAction::Abandon, "Abandon"},
    {IslandTreasuryAction::SelectBonus, "SelectBonus"},
    {IslandTreasuryAction::FactionUpgrade, "FactionUpgrade"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(IslandTreasuryAction value) {
    return IslandTreasuryActionNames.Find(value);
}

// The owner bonus of a guild's island (0 on the wire: none chosen).
enum class IslandOwnerBonusKind : std::uint8_t {
    None = 0,
    NpcDamage = 1,
    Silver = 2,
    LevelPoints = 3,
    BattlePoints = 4,
};
inline constexpr EnumNames<IslandOwnerBonusKind, 5> IslandOwnerBonusKindNames{{{
    {IslandOwnerBonusKind::None, "None"},
    {IslandOwnerBonusKind::NpcDamage, "NpcDamage"},
    {IslandOwnerBonusKind::Silver, "Silver"},
    {IslandOwnerBonusKind::LevelPoints, "LevelPoints"},
    {IslandOwnerBonusKind::BattlePoints, "BattlePoints"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(IslandOwnerBonusKind value) {
    return IslandOwnerBonusKindNames.Find(value);
}

// --- list entries ---------------------------------------------------------------------

struct FactionIslandTower {
    static constexpr std::size_t WireSize = 9;
    std::uint8_t Index = 0;
    std::int32_t Hp = 0;  // 0 or less: the tower is down
    std::int32_t MaxHp = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Index);
        io.I32(Hp);
        io.I32(MaxHp);
    }
    QELT_RECORD_IO
    bool operator==(const FactionIslandTower&) const = default;
};

struct FactionIslandDamage {
    static constexpr std::size_t WireSize = 9;
    std::uint8_t FactionId = 0;
    std::int64_t Damage = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(FactionId);
        io.I64(Damage);
    }
    QELT_RECORD_IO
    bool operator==(const FactionIslandDamage&) const = default;
};

struct FactionIslandContributor {
    static constexpr std::size_t WireSize = 14;
    std::int32_t PlayerId = 0;
    std::string Nick;
    std::int64_t Silver = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Str(Nick);
        io.I64(Silver);
    }
    QELT_RECORD_IO
    bool operator==(const FactionIslandContributor&) const = default;
};

struct TreasuryContributor {
    static constexpr std::size_t WireSize = 22;
    std::int32_t PlayerId = 0;
    std::string Nick;
    std::int64_t Deposited = 0;
    std::int64_t Raid = 0;  // the contributor's total is Deposited + Raid

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Str(Nick);
        io.I64(Deposited);
        io.I64(Raid);
    }
    QELT_RECORD_IO
    bool operator==(const TreasuryContributor&) const = default;
};

struct IslandBonusOption {
    static constexpr std::size_t WireSize = 2;
    IslandOwnerBonusKind Kind = IslandOwnerBonusKind::None;
    std::uint8_t Percent = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Kind);
        io.U8(Percent);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBonusOption&) const = default;
};

struct WorldMapIsland {
    static constexpr std::size_t WireSize = 12;
    std::int32_t MapId = 0;
    std::uint8_t TeamSize = 0;
    std::int32_t GuildId = 0;  // the owner guild
    std::string Tag;           // the owner guild's tag
    std::uint8_t FactionId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(MapId);
        io.U8(TeamSize);
        io.I32(GuildId);
        io.Str(Tag);
        io.U8(FactionId);
    }
    QELT_RECORD_IO
    bool operator==(const WorldMapIsland&) const = default;
};

struct WorldMapLiveEvent {
    static constexpr std::size_t WireSize = 15;
    std::int32_t MapId = 0;
    std::uint8_t Type = 0;  // 1: an island battle
    std::uint8_t Ruleset = 0;
    std::uint8_t BountyMode = 0;
    std::int64_t EndsAtMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(MapId);
        io.U8(Type);
        io.U8(Ruleset);
        io.U8(BountyMode);
        io.I64(EndsAtMs);
    }
    QELT_RECORD_IO
    bool operator==(const WorldMapLiveEvent&) const = default;
};

// --- messages -------------------------------------------------------------------------------

namespace Detail {

template <class Marker>
struct BastionIndexRecord {
    std::uint8_t BastionIndex = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(BastionIndex);
    }
    QELT_RECORD_IO
    bool operator==(const BastionIndexRecord&) const = default;
};

}  // namespace Detail

// 17, to server: ask for the faction island state. Empty body.
using FactionIslandStateRequest = Detail::EmptyRecord<struct FactionIslandStateRequestTag>;

// 18, to client: the faction island state.
struct FactionIslandState {
    bool Active = false;
    std::int32_t MapId = 0;
    std::uint8_t OwnerFaction = 0;
    std::int64_t OwnerSinceMs = 0;
    std::int64_t Balance = 0;
    std::int64_t Cap = 0;
    std::vector<std::uint8_t> Tiers;      // per tower position
    std::vector<std::int64_t> NextCosts;  // per tower position; 0 or less at the top tier
    std::vector<FactionIslandTower> Towers;
    std::vector<FactionIslandDamage> Damage;
    bool CanUpgrade = false;
    std::vector<FactionIslandContributor> Contributors;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Active);
        io.I32(MapId);
        io.U8(OwnerFaction);
        io.I64(OwnerSinceMs);
        io.I64(Balance);
        io.I64(Cap);
        io.List(CountWidth::U8, Tiers);
        io.List(CountWidth::U8, NextCosts);
        io.Records(CountWidth::U8, Towers, FactionIslandTower::WireSize);
        io.Records(CountWidth::U8, Damage, FactionIslandDamage::WireSize);
        io.Bool(CanUpgrade);
        io.Records(CountWidth::U8, Contributors, FactionIslandContributor::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const FactionIslandState&) const = default;
};

// 19, to server: upgrade one tower of the faction island.
using FactionIslandUpgradeRequest = Detail::BastionIndexRecord<struct FactionIslandUpgradeRequestTag>;

// 67, to server: join a faction, or change to another.
struct FactionJoinRequest {
    std::uint8_t FactionId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(FactionId);
    }
    QELT_RECORD_IO
    bool operator==(const FactionJoinRequest&) const = default;
};

// 68, to client: the answer to 67.
struct FactionChangeResult {
    bool Success = false;
    std::uint8_t FactionId = 0;
    GuildReasonCode ReasonCode = GuildReasonCode::Ok;
    std::int64_t AvailableAtUnixMs = 0;  // next change allowed; 0 or less when not given
    std::uint8_t ThresholdPct = 0;       // the share limit of reasons 35 and 36

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.U8(FactionId);
        io.Enum(ReasonCode);
        io.I64(AvailableAtUnixMs);
        io.U8(ThresholdPct);
    }
    QELT_RECORD_IO
    bool operator==(const FactionChangeResult&) const = default;
};

// 143, to server: ask for the own guild's island treasury. Empty body.
using IslandTreasuryStateRequest = Detail::EmptyRecord<struct IslandTreasuryStateRequestTag>;

// 144, to client: the own guild's island treasury.
struct IslandTreasuryState {
    bool Owns = false;
    std::int32_t MapId = 0;
    std::int64_t Balance = 0;
    std::int64_t Cap = 0;
    std::vector<std::uint8_t> Tiers;
    std::vector<std::int64_t> NextCosts;
    double LevelPointsPerSilver = 0.0;
    std::vector<TreasuryContributor> Contributors;
    bool AbandonLocked = false;
    IslandOwnerBonusKind OwnerBonus = IslandOwnerBonusKind::None;
    std::vector<IslandBonusOption> BonusOptions;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Owns);
        io.I32(MapId);
        io.I64(Balance);
        io.I64(Cap);
        io.List(CountWidth::U8, Tiers);
        io.List(CountWidth::U8, NextCosts);
        io.F64(LevelPointsPerSilver);
        io.Records(CountWidth::U8, Contributors, TreasuryContributor::WireSize);
        io.Bool(AbandonLocked);
        io.Enum(OwnerBonus);
        io.Records(CountWidth::U8, BonusOptions, IslandBonusOption::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const IslandTreasuryState&) const = default;
};

// 145, to server: upgrade a bastion of the own guild's island.
using BastionUpgradeRequest = Detail::BastionIndexRecord<struct BastionUpgradeRequestTag>;

// 146, to server: deposit silver at one of the own guild's bastions.
struct TreasuryDepositRequest {
    std::int32_t TargetNpcId = 0;  // entity id of the bastion
    std::int64_t Amount = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(TargetNpcId);
        io.I64(Amount);
    }
    QELT_RECORD_IO
    bool operator==(const TreasuryDepositRequest&) const = default;
};

// 163, to server: ask for the faction population. Empty body.
using FactionPopulationRequest = Detail::EmptyRecord<struct FactionPopulationRequestTag>;

// 164, to client: the level points of the factions.
struct FactionPopulationState {
    std::int64_t Faction1Lp = 0;
    std::int64_t Faction2Lp = 0;
    std::int64_t Faction3Lp = 0;
    bool Faction1Reachable = false;
    bool Faction2Reachable = false;
    bool Faction3Reachable = false;
    std::int64_t OwnGuildLp = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I64(Faction1Lp);
        io.I64(Faction2Lp);
        io.I64(Faction3Lp);
        io.Bool(Faction1Reachable);
        io.Bool(Faction2Reachable);
        io.Bool(Faction3Reachable);
        io.I64(OwnGuildLp);
    }
    QELT_RECORD_IO
    bool operator==(const FactionPopulationState&) const = default;
};

// 192, to client: the owners of the world map's islands.
struct WorldMapOwners {
    std::vector<WorldMapIsland> Islands;

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::U8, Islands, WorldMapIsland::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const WorldMapOwners&) const = default;
};

// 193, to client: the live events on the world map.
struct WorldMapLiveEvents {
    std::vector<WorldMapLiveEvent> Events;

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::U8, Events, WorldMapLiveEvent::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const WorldMapLiveEvents&) const = default;
};

// 198, to client: the result of a treasury or faction-island action. There is
// no success flag: the key says what happened.
struct IslandTreasuryResult {
    IslandTreasuryAction Action = IslandTreasuryAction::Deposit;
    std::string LocKey;
    std::vector<std::string> LocArgs;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Action);
        io.Str(LocKey);
        io.List(CountWidth::U8, LocArgs);
    }
    QELT_RECORD_IO
    bool operator==(const IslandTreasuryResult&) const = default;
};

// 207, to server: give up the own guild's island.
struct IslandAbandonRequest {
    std::int32_t MapId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(MapId);
    }
    QELT_RECORD_IO
    bool operator==(const IslandAbandonRequest&) const = default;
};

// 214, to server: choose the owner bonus of the own guild's island.
struct IslandOwnerBonusSelectRequest {
    IslandOwnerBonusKind Kind = IslandOwnerBonusKind::None;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Kind);
    }
    QELT_RECORD_IO
    bool operator==(const IslandOwnerBonusSelectRequest&) const = default;
};

}  // namespace QELT::Network::Packets
