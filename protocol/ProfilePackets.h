/*
 * Defines the wire layout of the profile, search, ranking and journal messages, together with the
 * enums and names they use. A record's Fields template receives an Io object and passes it the
 * members one after another; the same list serves whichever Io is supplied, so the order of those
 * calls is the format. Responses with lists nest entry records, whose MinWireSize goes to the Io
 * along with the count. Handlers decode a record whole and then pass it to a client store. The
 * records hold data only: Fields neither checks values nor relates one field to another.
 */
#pragma once
// Messages of what the client shows about players and standings: remote
// profiles, player search, rank changes, rank and bandera details,
// leaderboards and the personal journal.
//
// Each record lists its fields once, in wire order (RecordIo.h). Lists carry
// the count width given beside them; a list the sender does not have is sent
// as count 0 and always reads back as a vector.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ProgressionEncodings.h"
#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// ---- enumerations ------------------------------------------------------------------

enum class LeaderboardCategory : std::uint8_t {
    // Zero is also the default in the request and the response, so a record whose Category was
    // never set means this board.
    PlayerTotalLp = 0,
    GuildTotalLp = 1,
    // 2 is not assigned.
    PlayerTotalBp = 3,
    // The jump over 2 means a loop from 0 to 10 meets one number that is no category.
    GuildTotalBp = 4,
    PlayerSeasonLp = 5,
    PlayerSeasonLpPrev = 6,
    PlayerRankPoints = 7,
    PlayerIbPlayed = 8,
    PlayerIbWon = 9,
    PlayerRaidTop3 = 10,
};
// Ten rows although the highest value is 10, because 2 is missing. A new category needs a row and
// a larger count as well as its enum member.
inline constexpr EnumNames<LeaderboardCategory, 10> LeaderboardCategoryNames{{{
    {LeaderboardCategory::PlayerTotalLp, "PlayerTotalLp"},
    {LeaderboardCategory::GuildTotalLp, "GuildTotalLp"},
    {LeaderboardCategory::PlayerTotalBp, "PlayerTotalBp"},
    {LeaderboardCategory::GuildTotalBp, "GuildTotalBp"},
    {LeaderboardCategory::PlayerSeasonLp, "PlayerSeasonLp"},
    {LeaderboardCategory::PlayerSeasonLpPrev, "PlayerSeasonLpPrev"},
    {LeaderboardCategory::PlayerRankPoints, "PlayerRankPoints"},
    {LeaderboardCategory::PlayerIbPlayed, "PlayerIbPlayed"},
    {LeaderboardCategory::PlayerIbWon, "PlayerIbWon"},
    {LeaderboardCategory::PlayerRaidTop3, "PlayerRaidTop3"},
}}};
inline const char* EnumName(LeaderboardCategory value) {
    return LeaderboardCategoryNames.Find(value);
}

enum class JournalCategory : std::uint8_t {
    Combat = 0,
    Activity = 1,
    // The highest category the journal store accepts. A fourth category would need that limit
    // raised too, or its responses would be dropped on arrival.
    Economy = 2,
};
inline constexpr EnumNames<JournalCategory, 3> JournalCategoryNames{{{
    {JournalCategory::Combat, "Combat"},
    {JournalCategory::Activity, "Activity"},
    {JournalCategory::Economy, "Economy"},
}}};
inline const char* EnumName(JournalCategory value) {
    return JournalCategoryNames.Find(value);
}

// What a journal entry records (i16 on the wire).
enum class JournalKind : std::int16_t {
    // The kinds are numbered in separate blocks with unused numbers between them, such as 6 to 99,
    // 206 and 209. A received i16 can hold one of those and then matches no member, so code that
    // switches on the kind needs a fallback.
    PvpKill = 1,
    FriendlyKill = 2,
    SunkByPlayer = 3,
    SunkByNpc = 4,
    SunkByZone = 5,
    MissionStage = 100,
    LevelUp = 101,
    IslandBattle = 102,
    BountyRaid = 103,
    TreasureChest = 104,
    GrandBattle = 105,
    ShopPurchase = 200,
    SilverExchanged = 201,
    AuctionBid = 202,
    AuctionRefund = 203,
    AuctionWon = 204,
    TreasuryDeposit = 205,
    TravelFee = 207,
    NicknameChanged = 208,
    SkillTreeRespec = 210,
    AdminAdjustment = 211,
    WreckLooted = 212,
    WorkshopUpgrade = 213,
    CosmeticPurchase = 214,
    GuildCreated = 250,
    GuildJoined = 251,
    GuildLeft = 252,
    GuildKicked = 253,
    GuildRoleChanged = 254,
    GuildCaptainChanged = 255,
    // The first kind that no longer fits in one byte: 256 cut to u8 would become 0. The i16 base
    // type must stay.
    GuildDisbanded = 256,
    GuildFactionChanged = 257,
};
inline constexpr EnumNames<JournalKind, 32> JournalKindNames{{{
    {JournalKind::PvpKill, "PvpKill"},
    {JournalKind::FriendlyKill, "FriendlyKill"},
    {JournalKind::SunkByPlayer, "SunkByPlayer"},
    {JournalKind::SunkByNpc, "SunkByNpc"},
    {JournalKind::SunkByZone, "SunkByZone"},
    {JournalKind::MissionStage, "MissionStage"},
    {JournalKind::LevelUp, "LevelUp"},
    {JournalKind::IslandBattle, "IslandBattle"},
    {JournalKind::BountyRaid, "BountyRaid"},
    {JournalKind::TreasureChest, "TreasureChest"},
    {JournalKind::GrandBattle, "GrandBattle"},
    {JournalKind::ShopPurchase, "ShopPurchase"},
    {JournalKind::SilverExchanged, "SilverExchanged"},
    {JournalKind::AuctionBid, "AuctionBid"},
    {JournalKind::AuctionRefund, "AuctionRefund"},
    {JournalKind::AuctionWon, "AuctionWon"},
    {JournalKind::TreasuryDeposit, "TreasuryDeposit"},
    {JournalKind::TravelFee, "TravelFee"},
    {JournalKind::NicknameChanged, "NicknameChanged"},
    {JournalKind::SkillTreeRespec, "SkillTreeRespec"},
    {JournalKind::AdminAdjustment, "AdminAdjustment"},
    {JournalKind::WreckLooted, "WreckLooted"},
    {JournalKind::WorkshopUpgrade, "WorkshopUpgrade"},
    {JournalKind::CosmeticPurchase, "CosmeticPurchase"},
    {JournalKind::GuildCreated, "GuildCreated"},
    {JournalKind::GuildJoined, "GuildJoined"},
    {JournalKind::GuildLeft, "GuildLeft"},
    {JournalKind::GuildKicked, "GuildKicked"},
    {JournalKind::GuildRoleChanged, "GuildRoleChanged"},
    {JournalKind::GuildCaptainChanged, "GuildCaptainChanged"},
    {JournalKind::GuildDisbanded, "GuildDisbanded"},
    {JournalKind::GuildFactionChanged, "GuildFactionChanged"},
}}};
inline const char* EnumName(JournalKind value) {
    return JournalKindNames.Find(value);
}

// The outcome of a battle entry (the Result field, i16).
enum class JournalBattleResult : std::int16_t {
    // Zero is also the default of JournalEntry::Result, so a 0 means a lost battle only when the
    // entry's Kind is a battle.
    Lost = 0,
    Won = 1,
    Void = 2,
};
inline constexpr EnumNames<JournalBattleResult, 3> JournalBattleResultNames{{{
    {JournalBattleResult::Lost, "Lost"},
    {JournalBattleResult::Won, "Won"},
    {JournalBattleResult::Void, "Void"},
}}};
inline const char* EnumName(JournalBattleResult value) {
    return JournalBattleResultNames.Find(value);
}

// The Ref text of a travel-fee entry.
struct JournalFee {
    // These are compared with text from the wire, so spelling and case must match exactly. The
    // views refer to string literals, which live as long as the program.
    static constexpr std::string_view Gate = "gate";
    static constexpr std::string_view NearestPort = "nearest_port";
    static constexpr std::string_view SafePort = "safe_port";
};

enum class PlayerSearchResult : std::uint8_t {
    // The default of PlayerSearchResponse::Result, so a record that was never filled looks like a
    // successful search with no hits.
    Ok = 0,
    InvalidQuery = 1,
    RateLimited = 2,
    Busy = 3,
    Error = 4,
};
inline constexpr EnumNames<PlayerSearchResult, 5> PlayerSearchResultNames{{{
    {PlayerSearchResult::Ok, "Ok"},
    {PlayerSearchResult::InvalidQuery, "InvalidQuery"},
    {PlayerSearchResult::RateLimited, "RateLimited"},
    {PlayerSearchResult::Busy, "Busy"},
    {PlayerSearchResult::Error, "Error"},
}}};
inline const char* EnumName(PlayerSearchResult value) {
    return PlayerSearchResultNames.Find(value);
}

enum class RankDetailsStatus : std::uint8_t {
    Ok = 0,
    NotComputed = 1,
    // Value 2 means something else in BanderaDetailsStatus, so the two status bytes are not
    // interchangeable even though 0 and 1 agree.
    Unranked = 2,
};
inline constexpr EnumNames<RankDetailsStatus, 3> RankDetailsStatusNames{{{
    {RankDetailsStatus::Ok, "Ok"},
    {RankDetailsStatus::NotComputed, "NotComputed"},
    {RankDetailsStatus::Unranked, "Unranked"},
}}};
inline const char* EnumName(RankDetailsStatus value) {
    return RankDetailsStatusNames.Find(value);
}

// Follows RankDetailsStatus for the first two values and then goes its own way, with one value
// more.
enum class BanderaDetailsStatus : std::uint8_t {
    Ok = 0,
    NotComputed = 1,
    FewDeaths = 2,
    Inactive = 3,
};
inline constexpr EnumNames<BanderaDetailsStatus, 4> BanderaDetailsStatusNames{{{
    {BanderaDetailsStatus::Ok, "Ok"},
    {BanderaDetailsStatus::NotComputed, "NotComputed"},
    {BanderaDetailsStatus::FewDeaths, "FewDeaths"},
    {BanderaDetailsStatus::Inactive, "Inactive"},
}}};
inline const char* EnumName(BanderaDetailsStatus value) {
    return BanderaDetailsStatusNames.Find(value);
}

// ---- leaderboards ------------------------------------------------------------------------

// 115, to server: one leaderboard.
struct LeaderboardRequest {
    LeaderboardCategory Category = LeaderboardCategory::PlayerTotalLp;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Category);
    }
    QELT_RECORD_IO
    bool operator==(const LeaderboardRequest&) const = default;
};

struct LeaderboardEntry {
    std::int32_t Rank = 0;  // 1-based place
    // The entry does not say which kind of id it holds; only the Category of the response around
    // it can tell. Do not use it as a player id without looking there.
    std::int32_t Id = 0;    // player or guild id
    std::string Name;
    std::int64_t Score = 0;
    std::uint8_t RankTier = 0;

    // The least an entry can take, in the order of Fields: 4 + 4 + 2 + 8 + 1 = 19 bytes, where the
    // 2 is the length of an empty Name. The sum is written by hand and passed to io.Records, so a
    // field added to Fields has to be added here as well.
    static constexpr std::size_t MinWireSize = 4 + 4 + 2 + 8 + 1;

    template <class Io>
    void Fields(Io& io) {
        io.I32(Rank);
        io.I32(Id);
        io.Str(Name);
        io.I64(Score);
        io.U8(RankTier);
    }
    QELT_RECORD_IO
    bool operator==(const LeaderboardEntry&) const = default;
};

// 116, to client.
struct LeaderboardResponse {
    LeaderboardCategory Category = LeaderboardCategory::PlayerTotalLp;
    std::vector<LeaderboardEntry> Entries;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Category);
        // An empty board still sends its count, so the shortest response is 1 + 4 = 5 bytes.
        io.Records(CountWidth::I32, Entries, LeaderboardEntry::MinWireSize);
    }
    QELT_RECORD_IO
    bool operator==(const LeaderboardResponse&) const = default;
};

// ---- profiles and search -------------------------------------------------------------------

// 123, to server.
struct PlayerProfileRequest {
    std::int32_t TargetPlayerId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(TargetPlayerId);
    }
    QELT_RECORD_IO
    bool operator==(const PlayerProfileRequest&) const = default;
};

// 124, to client. BattlePoints is declared beside LevelPoints but travels
// after the projectile designs; the design lists have u16 counts.
struct PlayerProfileResponse {
    std::int32_t PlayerId = 0;
    std::string Name;
    std::uint8_t FactionId = 0;
    std::string GuildTag;
    std::uint8_t GuildRole = 0;
    std::int32_t Level = 0;
    std::int32_t LevelPoints = 0;
    // Its place in this list has no effect on the wire; only the call order in Fields has.
    std::int32_t BattlePoints = 0;
    std::int32_t MaxHP = 0;
    std::int32_t Damage = 0;
    // The defaulted comparison covers the floats, so a profile with a NaN in one of them is
    // unequal even to itself.
    float Speed = 0.0f;
    float AttackRange = 0.0f;
    float ReloadTime = 0.0f;
    float CritChance = 0.0f;
    // Nothing in the record ties this id to OwnedDesigns; code that looks it up in that list must
    // allow for its absence. The same holds for the speed, projectile and teleport pairs.
    std::int32_t CurrentDesignId = 0;
    std::vector<std::int32_t> OwnedDesigns;
    // Milliseconds need 64 bits: an i32 would run out after about 24.8 days.
    std::int64_t RegisteredAtUnixMs = 0;
    bool IsOnline = false;
    std::int64_t LastActiveUnixMs = 0;
    std::int32_t CurrentSpeedDesignId = 0;
    std::vector<std::int32_t> OwnedSpeedDesigns;
    std::int32_t CurrentProjectileDesignId = 0;
    std::vector<std::int32_t> OwnedProjectileDesigns;
    std::int32_t CurrentTeleportDesignId = 0;
    std::vector<std::int32_t> OwnedTeleportDesigns;
    float CritMultiplier = 0.0f;
    std::vector<StatBreakdownEntry> Breakdown;
    std::int32_t GuildId = 0;
    std::vector<TimedEffectEntry> TimedEffects;
    std::uint8_t Bandera = 0;
    std::uint8_t RankTier = 0;

    template <class Io>
    void Fields(Io& io) {
        // The fields carry no tags, so a reader knows them by position alone. Adding, removing or
        // moving a call shifts what follows and has to happen on both sides together.
        io.I32(PlayerId);
        io.Str(Name);
        io.U8(FactionId);
        io.Str(GuildTag);
        io.U8(GuildRole);
        io.I32(Level);
        io.I32(LevelPoints);
        io.I32(MaxHP);
        io.I32(Damage);
        io.F32(Speed);
        io.F32(AttackRange);
        io.F32(ReloadTime);
        io.F32(CritChance);
        io.I32(CurrentDesignId);
        // A u16 count caps the list at 65535 ids. The lists of the rank details use an i32 count
        // instead, so the width cannot be taken over from another record.
        io.List(CountWidth::U16, OwnedDesigns);
        io.I64(RegisteredAtUnixMs);
        io.Bool(IsOnline);
        io.I64(LastActiveUnixMs);
        io.I32(CurrentSpeedDesignId);
        io.List(CountWidth::U16, OwnedSpeedDesigns);
        io.I32(CurrentProjectileDesignId);
        io.List(CountWidth::U16, OwnedProjectileDesigns);
        // Moving this up beside LevelPoints would make a reader take the four bytes of MaxHP for
        // it and misplace every field up to here.
        io.I32(BattlePoints);
        io.I32(CurrentTeleportDesignId);
        io.List(CountWidth::U16, OwnedTeleportDesigns);
        io.F32(CritMultiplier);
        // The entry layout of this list comes from ProgressionEncodings.h, so a change there
        // alters this message too.
        StatBreakdown::Field(io, Breakdown);
        io.I32(GuildId);
        Packets::TimedEffects::Field(io, TimedEffects);  // the encoding, not the member
        // Bandera comes before RankTier here, while PlayerRankChanged sends the tier first. Both
        // are single bytes, so swapping them would still decode and would merely show the wrong
        // values.
        io.U8(Bandera);
        io.U8(RankTier);
    }
    QELT_RECORD_IO
    bool operator==(const PlayerProfileResponse&) const = default;
};

// 204, to server: search players by name.
struct PlayerSearchRequest {
    std::string Query;

    template <class Io>
    void Fields(Io& io) {
        io.Str(Query);
    }
    QELT_RECORD_IO
    bool operator==(const PlayerSearchRequest&) const = default;
};

struct PlayerSearchEntry {
    std::int32_t Id = 0;
    std::string Name;

    // An id and an empty name: 6 bytes. It has to follow Fields, as in LeaderboardEntry.
    static constexpr std::size_t MinWireSize = 4 + 2;

    template <class Io>
    void Fields(Io& io) {
        io.I32(Id);
        io.Str(Name);
    }
    QELT_RECORD_IO
    bool operator==(const PlayerSearchEntry&) const = default;
};

// 205, to client: Query is the query answered.
struct PlayerSearchResponse {
    // Carrying the query back lets a receiver tell a late answer to an earlier search from the
    // answer to the current one.
    std::string Query;
    PlayerSearchResult Result = PlayerSearchResult::Ok;
    std::vector<PlayerSearchEntry> Entries;

    template <class Io>
    void Fields(Io& io) {
        io.Str(Query);
        io.Enum(Result);
        // Sent whatever Result says, since Fields has no branch: a refusal such as RateLimited
        // still carries a count, normally 0.
        io.Records(CountWidth::I32, Entries, PlayerSearchEntry::MinWireSize);
    }
    QELT_RECORD_IO
    bool operator==(const PlayerSearchResponse&) const = default;
};

// ---- journal ---------------------------------------------------------------------------------

// 227, to server: one journal category.
struct JournalRequest {
    // Asks for Combat unless set; one request covers one category, so showing all three takes
    // three requests.
    JournalCategory Category = JournalCategory::Combat;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Category);
    }
    QELT_RECORD_IO
    bool operator==(const JournalRequest&) const = default;
};

// One line of the journal. Currency and point fields are signed changes (0
// when unchanged). RefId is the map id of a treasury deposit or a travel fee;
// Ref is one of JournalFee for a travel fee; Result is a JournalBattleResult
// for battles and the stage number of a mission stage; Points are event points
// of battle events and days of a shop purchase or a won auction.
struct JournalEntry {
    std::int64_t AtMs = 0;
    // Decide on this first: it settles how RefId, Ref, Result and Points are to be read.
    JournalKind Kind = JournalKind::PvpKill;
    std::int32_t OtherId = 0;
    std::string OtherName;
    std::int32_t MapId = 0;  // 0 for none
    // Wider than MapId although it can hold a map id too; converting it to i32 needs a range
    // check.
    std::int64_t RefId = 0;
    std::string Ref;
    // Kept as a plain number because its meaning depends on Kind: 1 is Won for a battle but stage
    // 1 for a mission stage.
    std::int16_t Result = 0;
    std::int64_t Points = 0;
    std::int64_t Silver = 0;
    std::int64_t Gold = 0;
    std::int64_t Lp = 0;
    std::int64_t Bp = 0;
    std::int64_t Shards = 0;

    // Adds up to 80 bytes: 32 for the fields up to Result, with both texts empty, and 6 * 8 = 48
    // for the amounts from Points to Shards. A new amount makes it 7 * 8.
    static constexpr std::size_t MinWireSize = 8 + 2 + 4 + 2 + 4 + 8 + 2 + 2 + 6 * 8;

    template <class Io>
    void Fields(Io& io) {
        io.I64(AtMs);
        io.Enum(Kind);
        io.I32(OtherId);
        io.Str(OtherName);
        io.I32(MapId);
        io.I64(RefId);
        io.Str(Ref);
        io.I16(Result);
        io.I64(Points);
        io.I64(Silver);
        io.I64(Gold);
        io.I64(Lp);
        io.I64(Bp);
        io.I64(Shards);
    }
    QELT_RECORD_IO
    bool operator==(const JournalEntry&) const = default;
};

// 228, to client. The category byte is kept as it came: the store drops
// values above Economy.
struct JournalResponse {
    JournalCategory Category = JournalCategory::Combat;
    std::vector<JournalEntry> Entries;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Category);
        // With one entry whose texts are empty, the message takes 1 + 4 + 80 = 85 bytes.
        io.Records(CountWidth::I32, Entries, JournalEntry::MinWireSize);
    }
    QELT_RECORD_IO
    bool operator==(const JournalResponse&) const = default;
};

// ---- rank and bandera --------------------------------------------------------------------------

// 231, to client: a player's rank tier or bandera tier changed.
struct PlayerRankChanged {
    std::int32_t PlayerId = 0;
    std::uint8_t Tier = 0;
    // Both tiers travel in each message, even when just one changed, so a receiver can overwrite
    // the pair without knowing the old values.
    std::uint8_t Bandera = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        // Fixed size of 4 + 1 + 1 = 6 bytes. Tier goes first, the reverse of the order in
        // PlayerProfileResponse.
        io.U8(Tier);
        io.U8(Bandera);
    }
    QELT_RECORD_IO
    bool operator==(const PlayerRankChanged&) const = default;
};

// 237, to server: the own rank details. Empty body.
struct RankDetailsRequest {
    // Fields stays, with nothing to visit, so that code written for any record works on this one.
    // Two such requests always compare equal.
    template <class Io>
    void Fields(Io&) {}
    QELT_RECORD_IO
    bool operator==(const RankDetailsRequest&) const = default;
};

// 238, to client. The vectors are kept and forwarded as they came.
struct RankDetailsResponse {
    RankDetailsStatus Status = RankDetailsStatus::Ok;
    std::uint8_t Tier = 0;
    std::int64_t RankPoints = 0;
    // This list and the four after it each send a count of their own, so equal lengths are not
    // guaranteed. Code that walks two of them together must check both sizes.
    std::vector<std::int64_t> Amounts;
    std::vector<double> Weights;
    std::vector<std::int64_t> Parts;
    std::vector<std::int64_t> Cutoffs;
    std::vector<std::int32_t> TierCounts;
    std::int32_t Population = 0;
    std::int64_t ComputedAtMs = 0;
    std::int64_t NextRecomputeAtMs = 0;

    template <class Io>
    void Fields(Io& io) {
        // Status does not shorten the message: the same fields follow for NotComputed or Unranked
        // as for Ok. With all five lists empty it is 10 + 5 * 4 + 20 = 50 bytes.
        io.Enum(Status);
        io.U8(Tier);
        io.I64(RankPoints);
        io.List(CountWidth::I32, Amounts);
        io.List(CountWidth::I32, Weights);
        io.List(CountWidth::I32, Parts);
        io.List(CountWidth::I32, Cutoffs);
        io.List(CountWidth::I32, TierCounts);
        io.I32(Population);
        io.I64(ComputedAtMs);
        io.I64(NextRecomputeAtMs);
    }
    QELT_RECORD_IO
    bool operator==(const RankDetailsResponse&) const = default;
};

// 239, to server: the own bandera details. Empty body.
struct BanderaDetailsRequest {
    // Carries no player id; the request is about the sender itself.
    template <class Io>
    void Fields(Io&) {}
    QELT_RECORD_IO
    bool operator==(const BanderaDetailsRequest&) const = default;
};

// 240, to client.
struct BanderaDetailsResponse {
    BanderaDetailsStatus Status = BanderaDetailsStatus::Ok;
    std::uint8_t Bandera = 0;
    std::int64_t DaySinksMilli = 0;
    std::int32_t DayDeaths = 0;
    std::int64_t LiveSinksMilli = 0;
    std::int32_t LiveDeaths = 0;
    std::int32_t MinDeaths = 0;
    // Cutoffs and Counts are independent lists, and the record does not promise that their lengths
    // match.
    std::vector<std::int64_t> Cutoffs;
    std::vector<std::int32_t> Counts;
    std::int32_t Population = 0;
    std::int64_t ComputedAtMs = 0;
    std::int64_t NextRecomputeAtMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Status);
        io.U8(Bandera);
        // The day and live pairs each go as an i64 followed by an i32. Grouping the sinks and the
        // deaths instead would keep the total size but make the reader split the bytes in the
        // wrong places.
        io.I64(DaySinksMilli);
        io.I32(DayDeaths);
        io.I64(LiveSinksMilli);
        io.I32(LiveDeaths);
        io.I32(MinDeaths);
        // Each list costs four bytes even when empty, so the shortest message is 30 + 2 * 4 + 20 =
        // 58 bytes.
        io.List(CountWidth::I32, Cutoffs);
        io.List(CountWidth::I32, Counts);
        io.I32(Population);
        io.I64(ComputedAtMs);
        io.I64(NextRecomputeAtMs);
    }
    QELT_RECORD_IO
    bool operator==(const BanderaDetailsResponse&) const = default;
};

}  // namespace QELT::Network::Packets
