/*
 * Translates between packet numbers, their names and the direction each packet travels, from one
 * compile-time table. A second compile-time array maps a number straight to its row, and checks
 * made during the build keep the numbering consistent. Lookups by number go through Find, which
 * turns a raw number into a row pointer or null, and the public functions turn that null into
 * their own fallback. A lookup by name scans the table instead. Nothing here changes at run time,
 * so calls need no particular order and no locking.
 */
#include "protocol/PacketType.h"

#include <array>

namespace QELT::Network {

namespace {

// Rows must stand in strictly ascending order of their enum number, so a new packet goes where its
// number dictates, not where it fits by topic. The size is spelled out and changes with every row
// added or removed: one row too many does not compile, and one too few leaves a default row at the
// end, where a number of zero fails the ascending check below. Each name repeats its enumerator,
// but nothing checks that, so a rename has to touch both. Connect and Disconnect are the only rows
// without a direction, and Secure is the only one marked Both.
constexpr std::array<PacketTypeInfo, 247> Catalogue = {{
    {PacketType::Connect, "Connect", PacketDirection::None},
    {PacketType::Disconnect, "Disconnect", PacketDirection::None},
    {PacketType::PlayerLoginRequest, "PlayerLoginRequest", PacketDirection::ToServer},
    {PacketType::DeviceLoginRequest, "DeviceLoginRequest", PacketDirection::ToServer},
    {PacketType::PlayerShipDataResponse, "PlayerShipDataResponse", PacketDirection::ToClient},
    {PacketType::LoginResponse, "LoginResponse", PacketDirection::ToClient},
    {PacketType::LogoutRequest, "LogoutRequest", PacketDirection::ToServer},
    {PacketType::AccountLoggedInElsewhere, "AccountLoggedInElsewhere", PacketDirection::ToClient},
    {PacketType::PlayerReady, "PlayerReady", PacketDirection::ToServer},
    {PacketType::MoveCommand, "MoveCommand", PacketDirection::ToServer},
    {PacketType::TrajectoryUpdate, "TrajectoryUpdate", PacketDirection::ToClient},
    {PacketType::DeviceTokenForgetRequest, "DeviceTokenForgetRequest", PacketDirection::ToServer},
    {PacketType::AccountBlocked, "AccountBlocked", PacketDirection::ToClient},
    {PacketType::KickedByAdmin, "KickedByAdmin", PacketDirection::ToClient},
    {PacketType::BannedFriendlyKills, "BannedFriendlyKills", PacketDirection::ToClient},
    {PacketType::LoginQueueStatus, "LoginQueueStatus", PacketDirection::ToClient},
    {PacketType::FactionIslandStateRequest, "FactionIslandStateRequest", PacketDirection::ToServer},
    {PacketType::FactionIslandState, "FactionIslandState", PacketDirection::ToClient},
    {PacketType::FactionIslandUpgradeRequest, "FactionIslandUpgradeRequest", PacketDirection::ToServer},
    {PacketType::EntityEnterAOI, "EntityEnterAOI", PacketDirection::ToClient},
    {PacketType::EntityLeaveAOI, "EntityLeaveAOI", PacketDirection::ToClient},
    {PacketType::GrandBattlePanelState, "GrandBattlePanelState", PacketDirection::ToClient},
    {PacketType::GrandBattleMyScore, "GrandBattleMyScore", PacketDirection::ToClient},
    {PacketType::GrandBattleResultRequest, "GrandBattleResultRequest", PacketDirection::ToServer},
    {PacketType::GrandBattleResultResponse, "GrandBattleResultResponse", PacketDirection::ToClient},
    {PacketType::TimedEventLobbyRequest, "TimedEventLobbyRequest", PacketDirection::ToServer},
    {PacketType::TimedEventLobbyState, "TimedEventLobbyState", PacketDirection::ToClient},
    {PacketType::TimedEventStatus, "TimedEventStatus", PacketDirection::ToClient},
    {PacketType::TimedEventInstanceState, "TimedEventInstanceState", PacketDirection::ToClient},
    {PacketType::AttackCommand, "AttackCommand", PacketDirection::ToServer},
    {PacketType::HitEvent, "HitEvent", PacketDirection::ToClient},
    {PacketType::KillEvent, "KillEvent", PacketDirection::ToClient},
    {PacketType::RespawnRequest, "RespawnRequest", PacketDirection::ToServer},
    {PacketType::RespawnEvent, "RespawnEvent", PacketDirection::ToClient},
    {PacketType::InvisibilityCommand, "InvisibilityCommand", PacketDirection::ToServer},
    {PacketType::InvisibilityState, "InvisibilityState", PacketDirection::ToClient},
    {PacketType::TimedEventInstanceRequest, "TimedEventInstanceRequest", PacketDirection::ToServer},
    {PacketType::TimedEventTeleport, "TimedEventTeleport", PacketDirection::ToClient},
    {PacketType::TimedEventLava, "TimedEventLava", PacketDirection::ToClient},
    {PacketType::SpeedBoostCommand, "SpeedBoostCommand", PacketDirection::ToServer},
    {PacketType::SpeedModifierUpdate, "SpeedModifierUpdate", PacketDirection::ToClient},
    {PacketType::RegenToggleCommand, "RegenToggleCommand", PacketDirection::ToServer},
    {PacketType::HpRegenEvent, "HpRegenEvent", PacketDirection::ToClient},
    {PacketType::HealRequestCommand, "HealRequestCommand", PacketDirection::ToServer},
    {PacketType::SlowFieldCommand, "SlowFieldCommand", PacketDirection::ToServer},
    {PacketType::AoeZoneCreated, "AoeZoneCreated", PacketDirection::ToClient},
    {PacketType::AoeZoneExpired, "AoeZoneExpired", PacketDirection::ToClient},
    {PacketType::ChangeDesignRequest, "ChangeDesignRequest", PacketDirection::ToServer},
    {PacketType::DesignChangedEvent, "DesignChangedEvent", PacketDirection::ToClient},
    {PacketType::MapChangeRequest, "MapChangeRequest", PacketDirection::ToServer},
    {PacketType::ChatMessageRequest, "ChatMessageRequest", PacketDirection::ToServer},
    {PacketType::ChatMessageBroadcast, "ChatMessageBroadcast", PacketDirection::ToClient},
    {PacketType::EdgeTransitionRequest, "EdgeTransitionRequest", PacketDirection::ToServer},
    {PacketType::EdgePreAuthRequest, "EdgePreAuthRequest", PacketDirection::ToServer},
    {PacketType::EdgePreAuthResponse, "EdgePreAuthResponse", PacketDirection::ToClient},
    {PacketType::EdgeTransitionResponse, "EdgeTransitionResponse", PacketDirection::ToClient},
    {PacketType::MapChangeResponse, "MapChangeResponse", PacketDirection::ToClient},
    {PacketType::GatePreAuthRequest, "GatePreAuthRequest", PacketDirection::ToServer},
    {PacketType::GatePreAuthResponse, "GatePreAuthResponse", PacketDirection::ToClient},
    {PacketType::PlayerProgressionUpdate, "PlayerProgressionUpdate", PacketDirection::ToClient},
    {PacketType::ClaimBonus, "ClaimBonus", PacketDirection::ToServer},
    {PacketType::AttackRejected, "AttackRejected", PacketDirection::ToClient},
    {PacketType::ChatMessageReportRequest, "ChatMessageReportRequest", PacketDirection::ToServer},
    {PacketType::ChatMessageReportAck, "ChatMessageReportAck", PacketDirection::ToClient},
    {PacketType::ChatModerationStateUpdate, "ChatModerationStateUpdate", PacketDirection::ToClient},
    {PacketType::MissionState, "MissionState", PacketDirection::ToClient},
    {PacketType::FactionJoinRequest, "FactionJoinRequest", PacketDirection::ToServer},
    {PacketType::FactionChangeResult, "FactionChangeResult", PacketDirection::ToClient},
    {PacketType::GuildCreateRequest, "GuildCreateRequest", PacketDirection::ToServer},
    {PacketType::GuildCreateResult, "GuildCreateResult", PacketDirection::ToClient},
    {PacketType::GuildInviteRequest, "GuildInviteRequest", PacketDirection::ToServer},
    {PacketType::GuildInviteResponse, "GuildInviteResponse", PacketDirection::ToServer},
    {PacketType::GuildApplyRequest, "GuildApplyRequest", PacketDirection::ToServer},
    {PacketType::GuildApplicationNotify, "GuildApplicationNotify", PacketDirection::ToClient},
    {PacketType::GuildApplicationDecision, "GuildApplicationDecision", PacketDirection::ToServer},
    {PacketType::GuildKickRequest, "GuildKickRequest", PacketDirection::ToServer},
    {PacketType::GuildRoleChangeRequest, "GuildRoleChangeRequest", PacketDirection::ToServer},
    {PacketType::GuildLeaveRequest, "GuildLeaveRequest", PacketDirection::ToServer},
    {PacketType::GuildTransferCaptainRequest, "GuildTransferCaptainRequest", PacketDirection::ToServer},
    {PacketType::GuildFactionVoteRequest, "GuildFactionVoteRequest", PacketDirection::ToServer},
    {PacketType::GuildFactionVoteStateRequest, "GuildFactionVoteStateRequest", PacketDirection::ToServer},
    {PacketType::GuildMemberListRequest, "GuildMemberListRequest", PacketDirection::ToServer},
    {PacketType::GuildMemberListResponse, "GuildMemberListResponse", PacketDirection::ToClient},
    {PacketType::GuildInviteListRequest, "GuildInviteListRequest", PacketDirection::ToServer},
    {PacketType::GuildInviteListResponse, "GuildInviteListResponse", PacketDirection::ToClient},
    {PacketType::GuildActionResult, "GuildActionResult", PacketDirection::ToClient},
    {PacketType::FactionGuildUpdate, "FactionGuildUpdate", PacketDirection::ToClient},
    {PacketType::GuildRosterUpdate, "GuildRosterUpdate", PacketDirection::ToClient},
    {PacketType::RegenStateUpdate, "RegenStateUpdate", PacketDirection::ToClient},
    {PacketType::IslandBattleStateRequest, "IslandBattleStateRequest", PacketDirection::ToServer},
    {PacketType::IslandBattleStateResponse, "IslandBattleStateResponse", PacketDirection::ToClient},
    {PacketType::IslandBattleRegisterRequest, "IslandBattleRegisterRequest", PacketDirection::ToServer},
    {PacketType::IslandBattleRegisterResult, "IslandBattleRegisterResult", PacketDirection::ToClient},
    {PacketType::IslandBattleRankingRequest, "IslandBattleRankingRequest", PacketDirection::ToServer},
    {PacketType::IslandBattleRankingResponse, "IslandBattleRankingResponse", PacketDirection::ToClient},
    {PacketType::GuildSentInviteListRequest, "GuildSentInviteListRequest", PacketDirection::ToServer},
    {PacketType::GuildSentInviteListResponse, "GuildSentInviteListResponse", PacketDirection::ToClient},
    {PacketType::GuildInviteByKeyRequest, "GuildInviteByKeyRequest", PacketDirection::ToServer},
    {PacketType::IslandBattleSignupRequest, "IslandBattleSignupRequest", PacketDirection::ToServer},
    {PacketType::IslandBattleSignupResult, "IslandBattleSignupResult", PacketDirection::ToClient},
    {PacketType::IslandBattleRosterRequest, "IslandBattleRosterRequest", PacketDirection::ToServer},
    {PacketType::IslandBattleRosterResponse, "IslandBattleRosterResponse", PacketDirection::ToClient},
    {PacketType::IslandBattleRosterSetRequest, "IslandBattleRosterSetRequest", PacketDirection::ToServer},
    {PacketType::IslandBattleRosterResult, "IslandBattleRosterResult", PacketDirection::ToClient},
    {PacketType::GuildInviteCancelRequest, "GuildInviteCancelRequest", PacketDirection::ToServer},
    {PacketType::GuildApplicationListRequest, "GuildApplicationListRequest", PacketDirection::ToServer},
    {PacketType::GuildApplicationListResponse, "GuildApplicationListResponse", PacketDirection::ToClient},
    {PacketType::GuildApplyByTagRequest, "GuildApplyByTagRequest", PacketDirection::ToServer},
    {PacketType::GuildMyApplicationListRequest, "GuildMyApplicationListRequest", PacketDirection::ToServer},
    {PacketType::GuildMyApplicationListResponse, "GuildMyApplicationListResponse", PacketDirection::ToClient},
    {PacketType::GuildApplicationCancelRequest, "GuildApplicationCancelRequest", PacketDirection::ToServer},
    {PacketType::LeaderboardRequest, "LeaderboardRequest", PacketDirection::ToServer},
    {PacketType::LeaderboardResponse, "LeaderboardResponse", PacketDirection::ToClient},
    {PacketType::BookStanceCommand, "BookStanceCommand", PacketDirection::ToServer},
    {PacketType::LogoutCancelRequest, "LogoutCancelRequest", PacketDirection::ToServer},
    {PacketType::LogoutCancelled, "LogoutCancelled", PacketDirection::ToClient},
    {PacketType::LogoutComplete, "LogoutComplete", PacketDirection::ToClient},
    {PacketType::WalletUpdate, "WalletUpdate", PacketDirection::ToClient},
    {PacketType::SellItemRequest, "SellItemRequest", PacketDirection::ToServer},
    {PacketType::PlayerProfileRequest, "PlayerProfileRequest", PacketDirection::ToServer},
    {PacketType::PlayerProfileResponse, "PlayerProfileResponse", PacketDirection::ToClient},
    {PacketType::BuyNowRequest, "BuyNowRequest", PacketDirection::ToServer},
    {PacketType::BuyNowResponse, "BuyNowResponse", PacketDirection::ToClient},
    {PacketType::BulkNpcClear, "BulkNpcClear", PacketDirection::ToClient},
    {PacketType::EntitlementSnapshot, "EntitlementSnapshot", PacketDirection::ToClient},
    {PacketType::GuildPublicInfoRequest, "GuildPublicInfoRequest", PacketDirection::ToServer},
    {PacketType::GuildPublicInfoResponse, "GuildPublicInfoResponse", PacketDirection::ToClient},
    {PacketType::AdminCheatToggle, "AdminCheatToggle", PacketDirection::ToServer},
    {PacketType::AdminCheatState, "AdminCheatState", PacketDirection::ToClient},
    {PacketType::IslandBattleMatchTeleport, "IslandBattleMatchTeleport", PacketDirection::ToClient},
    {PacketType::IslandBattleMatchStart, "IslandBattleMatchStart", PacketDirection::ToClient},
    {PacketType::IslandBattleScoreUpdate, "IslandBattleScoreUpdate", PacketDirection::ToClient},
    {PacketType::IslandBattleBastionState, "IslandBattleBastionState", PacketDirection::ToClient},
    {PacketType::IslandBattleMatchEnd, "IslandBattleMatchEnd", PacketDirection::ToClient},
    {PacketType::IslandBattleLastResultRequest, "IslandBattleLastResultRequest", PacketDirection::ToServer},
    {PacketType::IslandBattleLastResultResponse, "IslandBattleLastResultResponse", PacketDirection::ToClient},
    {PacketType::IslandBattleStandings, "IslandBattleStandings", PacketDirection::ToClient},
    {PacketType::WreckLootRequest, "WreckLootRequest", PacketDirection::ToServer},
    {PacketType::WreckLootUpdate, "WreckLootUpdate", PacketDirection::ToClient},
    {PacketType::IslandTreasuryStateRequest, "IslandTreasuryStateRequest", PacketDirection::ToServer},
    {PacketType::IslandTreasuryState, "IslandTreasuryState", PacketDirection::ToClient},
    {PacketType::BastionUpgradeRequest, "BastionUpgradeRequest", PacketDirection::ToServer},
    {PacketType::TreasuryDepositRequest, "TreasuryDepositRequest", PacketDirection::ToServer},
    {PacketType::IslandBattlePanelState, "IslandBattlePanelState", PacketDirection::ToClient},
    {PacketType::IslandBattleEntryAction, "IslandBattleEntryAction", PacketDirection::ToServer},
    {PacketType::IslandBattleEntryResult, "IslandBattleEntryResult", PacketDirection::ToClient},
    {PacketType::IslandBattleExitTeleport, "IslandBattleExitTeleport", PacketDirection::ToClient},
    {PacketType::GameEventCalendarRequest, "GameEventCalendarRequest", PacketDirection::ToServer},
    {PacketType::GameEventCalendarResponse, "GameEventCalendarResponse", PacketDirection::ToClient},
    {PacketType::IslandBattleHistoryRequest, "IslandBattleHistoryRequest", PacketDirection::ToServer},
    {PacketType::IslandBattleHistoryResponse, "IslandBattleHistoryResponse", PacketDirection::ToClient},
    {PacketType::IslandBattleStateStale, "IslandBattleStateStale", PacketDirection::ToClient},
    {PacketType::ChangeSpeedDesignRequest, "ChangeSpeedDesignRequest", PacketDirection::ToServer},
    {PacketType::SpeedDesignChangedEvent, "SpeedDesignChangedEvent", PacketDirection::ToClient},
    {PacketType::TutorialHint, "TutorialHint", PacketDirection::ToClient},
    {PacketType::MissionActionReport, "MissionActionReport", PacketDirection::ToServer},
    {PacketType::ChangeProjectileDesignRequest, "ChangeProjectileDesignRequest", PacketDirection::ToServer},
    {PacketType::ProjectileDesignChangedEvent, "ProjectileDesignChangedEvent", PacketDirection::ToClient},
    {PacketType::GuildFactionVoteState, "GuildFactionVoteState", PacketDirection::ToClient},
    {PacketType::FactionPopulationRequest, "FactionPopulationRequest", PacketDirection::ToServer},
    {PacketType::FactionPopulationState, "FactionPopulationState", PacketDirection::ToClient},
    {PacketType::ClientHello, "ClientHello", PacketDirection::ToServer},
    {PacketType::ServerHello, "ServerHello", PacketDirection::ToClient},
    {PacketType::ProtocolRejected, "ProtocolRejected", PacketDirection::ToClient},
    {PacketType::RegisterAccountRequest, "RegisterAccountRequest", PacketDirection::ToServer},
    {PacketType::RegisterAccountResponse, "RegisterAccountResponse", PacketDirection::ToClient},
    {PacketType::PasswordResetCodeRequest, "PasswordResetCodeRequest", PacketDirection::ToServer},
    {PacketType::PasswordResetCodeResponse, "PasswordResetCodeResponse", PacketDirection::ToClient},
    {PacketType::PasswordResetConfirmRequest, "PasswordResetConfirmRequest", PacketDirection::ToServer},
    {PacketType::PasswordResetConfirmResponse, "PasswordResetConfirmResponse", PacketDirection::ToClient},
    {PacketType::BountyRaidPanelState, "BountyRaidPanelState", PacketDirection::ToClient},
    {PacketType::BountyRaidMyScore, "BountyRaidMyScore", PacketDirection::ToClient},
    {PacketType::BountyRaidResultRequest, "BountyRaidResultRequest", PacketDirection::ToServer},
    {PacketType::BountyRaidResultResponse, "BountyRaidResultResponse", PacketDirection::ToClient},
    {PacketType::IbSpawnBuffState, "IbSpawnBuffState", PacketDirection::ToClient},
    {PacketType::AuctionStateRequest, "AuctionStateRequest", PacketDirection::ToServer},
    {PacketType::AuctionState, "AuctionState", PacketDirection::ToClient},
    {PacketType::AuctionBidRequest, "AuctionBidRequest", PacketDirection::ToServer},
    {PacketType::AuctionBidResponse, "AuctionBidResponse", PacketDirection::ToClient},
    {PacketType::AccountInfoRequest, "AccountInfoRequest", PacketDirection::ToServer},
    {PacketType::AccountInfoResponse, "AccountInfoResponse", PacketDirection::ToClient},
    {PacketType::NicknameChangeRequest, "NicknameChangeRequest", PacketDirection::ToServer},
    {PacketType::NicknameChangeResponse, "NicknameChangeResponse", PacketDirection::ToClient},
    {PacketType::PasswordChangeRequest, "PasswordChangeRequest", PacketDirection::ToServer},
    {PacketType::PasswordChangeResponse, "PasswordChangeResponse", PacketDirection::ToClient},
    {PacketType::EntityNameUpdate, "EntityNameUpdate", PacketDirection::ToClient},
    {PacketType::RuneSnapshot, "RuneSnapshot", PacketDirection::ToClient},
    {PacketType::WorldMapOwners, "WorldMapOwners", PacketDirection::ToClient},
    {PacketType::WorldMapLiveEvents, "WorldMapLiveEvents", PacketDirection::ToClient},
    {PacketType::NearestPortTeleportRequest, "NearestPortTeleportRequest", PacketDirection::ToServer},
    {PacketType::NearestPortTeleportUpdate, "NearestPortTeleportUpdate", PacketDirection::ToClient},
    {PacketType::IslandTreasuryResult, "IslandTreasuryResult", PacketDirection::ToClient},
    {PacketType::GuildMemberPresence, "GuildMemberPresence", PacketDirection::ToClient},
    {PacketType::NearestPortChannelState, "NearestPortChannelState", PacketDirection::ToClient},
    {PacketType::ChangeTeleportDesignRequest, "ChangeTeleportDesignRequest", PacketDirection::ToServer},
    {PacketType::TeleportDesignChangedEvent, "TeleportDesignChangedEvent", PacketDirection::ToClient},
    {PacketType::PlayerSearchRequest, "PlayerSearchRequest", PacketDirection::ToServer},
    {PacketType::PlayerSearchResponse, "PlayerSearchResponse", PacketDirection::ToClient},
    {PacketType::ResourceGained, "ResourceGained", PacketDirection::ToClient},
    {PacketType::IslandAbandonRequest, "IslandAbandonRequest", PacketDirection::ToServer},
    {PacketType::BookStanceChangedEvent, "BookStanceChangedEvent", PacketDirection::ToClient},
    {PacketType::GuildCreateInfoRequest, "GuildCreateInfoRequest", PacketDirection::ToServer},
    {PacketType::GuildCreateInfoResponse, "GuildCreateInfoResponse", PacketDirection::ToClient},
    {PacketType::AoiResyncRequest, "AoiResyncRequest", PacketDirection::ToServer},
    {PacketType::SelfStatusUpdate, "SelfStatusUpdate", PacketDirection::ToClient},
    {PacketType::AoiViewPreference, "AoiViewPreference", PacketDirection::ToServer},
    {PacketType::IslandOwnerBonusSelectRequest, "IslandOwnerBonusSelectRequest", PacketDirection::ToServer},
    {PacketType::IbChallengeListRequest, "IbChallengeListRequest", PacketDirection::ToServer},
    {PacketType::IbChallengeListResponse, "IbChallengeListResponse", PacketDirection::ToClient},
    {PacketType::IbChallengeCreateRequest, "IbChallengeCreateRequest", PacketDirection::ToServer},
    {PacketType::IbChallengeRespondRequest, "IbChallengeRespondRequest", PacketDirection::ToServer},
    {PacketType::IbChallengeCancelRequest, "IbChallengeCancelRequest", PacketDirection::ToServer},
    {PacketType::IbChallengeResult, "IbChallengeResult", PacketDirection::ToClient},
    {PacketType::IbChallengeNotify, "IbChallengeNotify", PacketDirection::ToClient},
    {PacketType::SkillTreeSnapshot, "SkillTreeSnapshot", PacketDirection::ToClient},
    {PacketType::SkillTreeCommit, "SkillTreeCommit", PacketDirection::ToServer},
    {PacketType::SelfHealCommand, "SelfHealCommand", PacketDirection::ToServer},
    {PacketType::SelfHealState, "SelfHealState", PacketDirection::ToClient},
    {PacketType::ShipEffectState, "ShipEffectState", PacketDirection::ToClient},
    {PacketType::JournalRequest, "JournalRequest", PacketDirection::ToServer},
    {PacketType::JournalResponse, "JournalResponse", PacketDirection::ToClient},
    {PacketType::WorkshopSnapshot, "WorkshopSnapshot", PacketDirection::ToClient},
    {PacketType::WorkshopUpgradeRequest, "WorkshopUpgradeRequest", PacketDirection::ToServer},
    {PacketType::PlayerRankChanged, "PlayerRankChanged", PacketDirection::ToClient},
    {PacketType::EmoteWheelSetRequest, "EmoteWheelSetRequest", PacketDirection::ToServer},
    {PacketType::EmoteWheelChanged, "EmoteWheelChanged", PacketDirection::ToClient},
    {PacketType::EmotePlayRequest, "EmotePlayRequest", PacketDirection::ToServer},
    {PacketType::EmotePlayed, "EmotePlayed", PacketDirection::ToClient},
    {PacketType::WreckChannelVisual, "WreckChannelVisual", PacketDirection::ToClient},
    {PacketType::RankDetailsRequest, "RankDetailsRequest", PacketDirection::ToServer},
    {PacketType::RankDetailsResponse, "RankDetailsResponse", PacketDirection::ToClient},
    {PacketType::BanderaDetailsRequest, "BanderaDetailsRequest", PacketDirection::ToServer},
    {PacketType::BanderaDetailsResponse, "BanderaDetailsResponse", PacketDirection::ToClient},
    {PacketType::BanderaPvpSkillState, "BanderaPvpSkillState", PacketDirection::ToClient},
    {PacketType::BanderaPvpActivateRequest, "BanderaPvpActivateRequest", PacketDirection::ToServer},
    {PacketType::PortPvpState, "PortPvpState", PacketDirection::ToClient},
    {PacketType::BanderaPvpActivateResponse, "BanderaPvpActivateResponse", PacketDirection::ToClient},
    {PacketType::IslandBattleFinale, "IslandBattleFinale", PacketDirection::ToClient},
    {PacketType::CosmeticBuyRequest, "CosmeticBuyRequest", PacketDirection::ToServer},
    {PacketType::CosmeticBuyResponse, "CosmeticBuyResponse", PacketDirection::ToClient},
    {PacketType::PrologueComplete, "PrologueComplete", PacketDirection::ToServer},
    {PacketType::BankDepositPlayed, "BankDepositPlayed", PacketDirection::ToClient},
    {PacketType::TreasureOpenRequest, "TreasureOpenRequest", PacketDirection::ToServer},
    {PacketType::TreasureOpenUpdate, "TreasureOpenUpdate", PacketDirection::ToClient},
    {PacketType::DayNightCycleInfo, "DayNightCycleInfo", PacketDirection::ToClient},
    {PacketType::ActionResult, "ActionResult", PacketDirection::ToClient},
    {PacketType::Secure, "Secure", PacketDirection::Both},
}};

// Number -> index into Catalogue, or -1.
struct IndexByNumber {
    // Indexed by packet number, holding a row position. The element type has to be signed for the
    // -1 marker and wider than eight bits, since positions run up to 246 and a signed byte ends at
    // 127. With 247 distinct numbers in 256 slots, nine slots stay at -1.
    std::array<std::int16_t, 256> index{};
    // Being constexpr lets the whole table be computed while compiling, so there is no start-up
    // work and no dependence on the order in which static objects are initialised. It reads
    // Catalogue, which therefore has to be defined above it.
    constexpr IndexByNumber() {
        // The braces on the member leave zeros, and zero is a real position, that of Connect.
        // Without this fill, each unassigned number would be reported as Connect. It has to run
        // before the loop below, or it would wipe the positions just written.
        for (auto& i : index) i = -1;
        // Row 0 writes 0 into the slot of Connect's number, and the last row writes 246 into the
        // slot of Secure's. If two rows shared a number, the later would silently replace the
        // earlier, which is why uniqueness is checked below. A number of 256 or more would index
        // past the array; constant evaluation does not permit that, so the build stops until the
        // array is made larger.
        for (std::size_t i = 0; i < Catalogue.size(); ++i)
            index[static_cast<std::uint16_t>(Catalogue[i].Type)] = static_cast<std::int16_t>(i);
    }
};
// Declaring the object constexpr forces the constructor to run in the compiler, which turns an
// out-of-range packet number into a build error rather than a stray write at run time.
constexpr IndexByNumber Index{};

// Compares each row with the one before it. Because the relation is transitive, strictly rising
// neighbours prove the whole table sorted and free of repeats in one pass, with no need to compare
// every pair.
constexpr bool CatalogueAscending() {
    // Starts at 1 because each step looks back at row i - 1. The test is >= and not >, so equal
    // numbers fail as well: for rows numbered 4, 7, 7 the step at i = 2 compares 7 with 7 and
    // returns false. The casts compare enumerators as the same 16-bit numbers that the index is
    // built from.
    for (std::size_t i = 1; i < Catalogue.size(); ++i)
        if (static_cast<std::uint16_t>(Catalogue[i - 1].Type) >= static_cast<std::uint16_t>(Catalogue[i].Type))
            return false;
    // Reached when no neighbouring pair was out of order; a table with zero or one row would also
    // end here, as it has no pairs.
    return true;
}
// A duplicate would leave one row unreachable by number while a name lookup could still find it.
// The sorted order is what AllPacketTypes hands out; the index itself would work with rows in any
// order. Only numbers are checked here, not names or directions.
static_assert(CatalogueAscending(), "packet catalogue must be sorted and free of duplicates");

// The one place where a raw number is range-checked, so the by-number functions below accept all
// 65536 values. It takes constant time: a bounds test, one array read and a sign test. The
// returned pointer refers to static storage, so it stays valid for the life of the program and
// must not be freed.
const PacketTypeInfo* Find(std::uint16_t number) {
    // Has to come before the array read, as operator[] does not promise a range check of its own.
    // The parameter is unsigned, so the upper bound suffices: 255 passes, while 256 and 65535
    // return null.
    if (number >= Index.index.size()) return nullptr;
    // The deduced type is the signed 16-bit type of the array. An unsigned one would turn -1 into
    // 65535, and the test below could not see it.
    const auto i = Index.index[number];
    // The sign is tested before the cast, because -1 converted to size_t becomes the largest value
    // it can hold and would point far outside the table. Position 0 is valid, hence < 0 and not <=
    // 0; with the latter, Connect would count as unknown.
    return i < 0 ? nullptr : &Catalogue[static_cast<std::size_t>(i)];
}

}  // namespace

// Gives a read-only view and copies no rows. The span points at static storage, so callers may
// keep it, and the rows come in ascending order of packet number. A position in the span is not a
// packet number, since unassigned numbers can shift the rows after them; read Type from the row
// instead.
std::span<const PacketTypeInfo> AllPacketTypes() {
    return Catalogue;
}

// Returns null for a type outside the table, which can happen because an enum variable can hold a
// number that has no enumerator, for instance after a cast from an integer. Check the result
// before building a std::string from it or printing it; where a printable text is needed in all
// cases, PacketTypeLabel gives one.
const char* PacketTypeName(PacketType type) {
    const auto* info = Find(static_cast<std::uint16_t>(type));
    // Passes the table's own pointer on, so nothing is allocated and the text outlives the call.
    return info ? info->Name : nullptr;
}

// Takes the raw number, not the enum, so it can also describe a packet the table does not know.
// The result is never empty: a known number yields its name and an unknown one its decimal digits,
// so 300 gives "300". That fallback is one-way, as PacketTypeFromName finds nothing for "300".
std::string PacketTypeLabel(std::uint16_t number) {
    const auto* info = Find(number);
    return info ? std::string(info->Name) : std::to_string(number);
}

// Tells only whether the number has a row. It does not look at the direction, so Connect and
// Disconnect count as known, and a packet travelling the wrong way is not turned down here; that
// takes PacketTypeDirection as well.
bool IsKnownPacketType(std::uint16_t number) {
    // Gaps within 0 to 255 and numbers above 255 both come back from Find as null, so one test
    // covers them.
    return Find(number) != nullptr;
}

// The view need not end in a zero byte, as the comparison uses its length. The match is exact and
// case-sensitive, so "Connect" is found while "connect", "Connect " and an empty view give
// nullopt.
std::optional<PacketType> PacketTypeFromName(std::string_view name) {
    // A plain scan in table order, with 247 comparisons for a name that is absent, so it costs
    // more than the by-number lookups. Should two rows ever carry the same name, the first would
    // win, because only the numbers are checked for repeats.
    for (const auto& info : Catalogue)
        if (name == info.Name) return info.Type;
    // An empty optional keeps a failed lookup apart from each real type; returning some default
    // PacketType instead would look like a match.
    return std::nullopt;
}

// None has two meanings here: the row says None, as for Connect and Disconnect, or the type has no
// row at all. A caller that must tell them apart asks IsKnownPacketType too. Both is a value of
// its own, so an equality test for ToServer or ToClient misses Secure and has to allow for Both.
PacketDirection PacketTypeDirection(PacketType type) {
    const auto* info = Find(static_cast<std::uint16_t>(type));
    // Falls back to None, so an unknown number is never reported as travelling to either side.
    return info ? info->Direction : PacketDirection::None;
}

}  // namespace QELT::Network
