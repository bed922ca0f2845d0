/*
 * Turns the enum values of the leaderboard, journal, search and rank messages into their member
 * names. Each enum has a constant table that pairs values with text, and the EnumName overload for
 * that enum looks its argument up in the table. Nothing here decodes messages or changes state.
 */
#include "protocol/ProfilePackets.h"

namespace QELT::Network::Packets {
namespace {

// Rows pair a value with its name, and position is not the value: 2 is unassigned, so the row at
// index 2 holds PlayerTotalBp, which is 3.
constexpr EnumNames<LeaderboardCategory, 10> LeaderboardCategoryNames{{{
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

constexpr EnumNames<JournalCategory, 3> JournalCategoryNames{{{
    {JournalCategory::Combat, "Combat"},
    {JournalCategory::Activity, "Activity"},
    {JournalCategory::Economy, "Economy"},
}}};

// The 32 rows are made up of 5 kinds from 1, 6 from 100, 13 from 200 and 8 from 250. Because of
// the jumps, a kind's number cannot serve as an index into the rows.
constexpr EnumNames<JournalKind, 32> JournalKindNames{{{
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

// JournalEntry carries its Result as a plain i16, so it must be cast to this enum before it can be
// named, and only for battle entries.
constexpr EnumNames<JournalBattleResult, 3> JournalBattleResultNames{{{
    {JournalBattleResult::Lost, "Lost"},
    {JournalBattleResult::Won, "Won"},
    {JournalBattleResult::Void, "Void"},
}}};

constexpr EnumNames<PlayerSearchResult, 5> PlayerSearchResultNames{{{
    {PlayerSearchResult::Ok, "Ok"},
    {PlayerSearchResult::InvalidQuery, "InvalidQuery"},
    {PlayerSearchResult::RateLimited, "RateLimited"},
    {PlayerSearchResult::Busy, "Busy"},
    {PlayerSearchResult::Error, "Error"},
}}};

// Ok and NotComputed have the same numbers here as in the bandera table, but 2 is Unranked here
// and FewDeaths there. A raw status byte needs the right enum before it is named.
constexpr EnumNames<RankDetailsStatus, 3> RankDetailsStatusNames{{{
    {RankDetailsStatus::Ok, "Ok"},
    {RankDetailsStatus::NotComputed, "NotComputed"},
    {RankDetailsStatus::Unranked, "Unranked"},
}}};

constexpr EnumNames<BanderaDetailsStatus, 4> BanderaDetailsStatusNames{{{
    {BanderaDetailsStatus::Ok, "Ok"},
    {BanderaDetailsStatus::NotComputed, "NotComputed"},
    {BanderaDetailsStatus::FewDeaths, "FewDeaths"},
    {BanderaDetailsStatus::Inactive, "Inactive"},
}}};

}  // namespace

// The argument's enum type chooses the overload and with it the table. A bare integer selects none
// of them, because scoped enums do not convert implicitly.
const char* EnumName(LeaderboardCategory value) { return LeaderboardCategoryNames.Find(value); }
const char* EnumName(JournalCategory value) { return JournalCategoryNames.Find(value); }
const char* EnumName(JournalKind value) { return JournalKindNames.Find(value); }
const char* EnumName(JournalBattleResult value) { return JournalBattleResultNames.Find(value); }
const char* EnumName(PlayerSearchResult value) { return PlayerSearchResultNames.Find(value); }
const char* EnumName(RankDetailsStatus value) { return RankDetailsStatusNames.Find(value); }
const char* EnumName(BanderaDetailsStatus value) { return BanderaDetailsStatusNames.Find(value); }

}  // namespace QELT::Network::Packets
