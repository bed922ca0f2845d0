/*
 * Ties the message numbers to their names and to the side that sends them, so that registration,
 * sending and logging agree on one list. Code that holds a PacketType uses the enum overloads;
 * code that holds a number straight off the wire uses the u16 ones, which also cope with numbers
 * that have no member. PacketTypeInfo is the row that joins number, name and direction, and
 * AllPacketTypes exposes those rows for walking. The EnumName overloads at the end let formatted
 * text show names. Only constants are declared here, so no call has to come before another.
 */
#pragma once
// The message numbers. Every message between the client and the game server
// starts with one of these (u16 inside the secure envelope); the records in
// this folder do not know their own number, the sender passes it.
//
// Numbers 72, 100, 101, 191, 194, 195, 200 and 254 have no member: no record,
// no sender, no handler. 255 is the envelope tag, never a message.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/EnumNames.h"

namespace QELT::Network {

// The underlying type is fixed, so casting a received u16 such as 72 to PacketType is well defined
// even though no member has that value. A PacketType variable is therefore no proof of a known
// message: ask IsKnownPacketType, and give a switch over it a path for unmatched values.
enum class PacketType : std::uint16_t {
    // Numbering starts at 1, so a value-initialized PacketType{} is 0 and equals no member.
    Connect = 1,
    Disconnect = 2,
    PlayerLoginRequest = 3,
    DeviceLoginRequest = 4,
    PlayerShipDataResponse = 5,
    LoginResponse = 6,
    LogoutRequest = 7,
    AccountLoggedInElsewhere = 8,
    PlayerReady = 9,
    MoveCommand = 10,
    TrajectoryUpdate = 11,
    DeviceTokenForgetRequest = 12,
    AccountBlocked = 13,
    KickedByAdmin = 14,
    BannedFriendlyKills = 15,
    LoginQueueStatus = 16,
    FactionIslandStateRequest = 17,
    FactionIslandState = 18,
    FactionIslandUpgradeRequest = 19,
    EntityEnterAOI = 20,
    EntityLeaveAOI = 21,
    GrandBattlePanelState = 22,
    GrandBattleMyScore = 23,
    GrandBattleResultRequest = 24,
    GrandBattleResultResponse = 25,
    TimedEventLobbyRequest = 26,
    TimedEventLobbyState = 27,
    TimedEventStatus = 28,
    TimedEventInstanceState = 29,
    AttackCommand = 30,
    HitEvent = 31,
    KillEvent = 32,
    RespawnRequest = 33,
    RespawnEvent = 34,
    InvisibilityCommand = 35,
    InvisibilityState = 36,
    TimedEventInstanceRequest = 37,
    TimedEventTeleport = 38,
    TimedEventLava = 39,
    SpeedBoostCommand = 40,
    SpeedModifierUpdate = 41,
    RegenToggleCommand = 42,
    HpRegenEvent = 43,
    HealRequestCommand = 44,
    SlowFieldCommand = 45,
    AoeZoneCreated = 46,
    AoeZoneExpired = 47,
    ChangeDesignRequest = 48,
    DesignChangedEvent = 49,
    MapChangeRequest = 50,
    ChatMessageRequest = 51,
    ChatMessageBroadcast = 52,
    EdgeTransitionRequest = 53,
    EdgePreAuthRequest = 54,
    EdgePreAuthResponse = 55,
    EdgeTransitionResponse = 56,
    MapChangeResponse = 57,
    GatePreAuthRequest = 58,
    GatePreAuthResponse = 59,
    PlayerProgressionUpdate = 60,
    ClaimBonus = 61,
    AttackRejected = 62,
    ChatMessageReportRequest = 63,
    ChatMessageReportAck = 64,
    ChatModerationStateUpdate = 65,
    MissionState = 66,
    FactionJoinRequest = 67,
    FactionChangeResult = 68,
    GuildCreateRequest = 69,
    GuildCreateResult = 70,
    GuildInviteRequest = 71,
    // The written value matters here: after GuildInviteRequest = 71 an implicit one would become
    // 72 and move this message to another number. Both sides of the connection must agree on each
    // number, so members keep explicit values and are not renumbered to close a gap.
    GuildInviteResponse = 73,
    GuildApplyRequest = 74,
    GuildApplicationNotify = 75,
    GuildApplicationDecision = 76,
    GuildKickRequest = 77,
    GuildRoleChangeRequest = 78,
    GuildLeaveRequest = 79,
    GuildTransferCaptainRequest = 80,
    GuildFactionVoteRequest = 81,
    GuildFactionVoteStateRequest = 82,
    GuildMemberListRequest = 83,
    GuildMemberListResponse = 84,
    GuildInviteListRequest = 85,
    GuildInviteListResponse = 86,
    GuildActionResult = 87,
    FactionGuildUpdate = 88,
    GuildRosterUpdate = 89,
    RegenStateUpdate = 90,
    IslandBattleStateRequest = 91,
    IslandBattleStateResponse = 92,
    IslandBattleRegisterRequest = 93,
    IslandBattleRegisterResult = 94,
    IslandBattleRankingRequest = 95,
    // Its handler is registered with the profile family, next to 116, although the number lies
    // among the island-battle ones. Number ranges do not tell which handler group owns a message.
    IslandBattleRankingResponse = 96,
    GuildSentInviteListRequest = 97,
    GuildSentInviteListResponse = 98,
    GuildInviteByKeyRequest = 99,
    // Jumps from 99 to 102, so code that walks the numbers one by one meets values without a
    // member. AllPacketTypes visits the members only.
    IslandBattleSignupRequest = 102,
    IslandBattleSignupResult = 103,
    IslandBattleRosterRequest = 104,
    IslandBattleRosterResponse = 105,
    IslandBattleRosterSetRequest = 106,
    IslandBattleRosterResult = 107,
    GuildInviteCancelRequest = 108,
    GuildApplicationListRequest = 109,
    GuildApplicationListResponse = 110,
    GuildApplyByTagRequest = 111,
    GuildMyApplicationListRequest = 112,
    GuildMyApplicationListResponse = 113,
    GuildApplicationCancelRequest = 114,
    LeaderboardRequest = 115,
    LeaderboardResponse = 116,
    BookStanceCommand = 117,
    LogoutCancelRequest = 118,
    LogoutCancelled = 119,
    LogoutComplete = 120,
    WalletUpdate = 121,
    SellItemRequest = 122,
    PlayerProfileRequest = 123,
    PlayerProfileResponse = 124,
    BuyNowRequest = 125,
    BuyNowResponse = 126,
    BulkNpcClear = 127,
    EntitlementSnapshot = 128,
    GuildPublicInfoRequest = 129,
    GuildPublicInfoResponse = 130,
    AdminCheatToggle = 131,
    AdminCheatState = 132,
    IslandBattleMatchTeleport = 133,
    IslandBattleMatchStart = 134,
    IslandBattleScoreUpdate = 135,
    IslandBattleBastionState = 136,
    IslandBattleMatchEnd = 137,
    IslandBattleLastResultRequest = 138,
    IslandBattleLastResultResponse = 139,
    IslandBattleStandings = 140,
    WreckLootRequest = 141,
    WreckLootUpdate = 142,
    IslandTreasuryStateRequest = 143,
    IslandTreasuryState = 144,
    BastionUpgradeRequest = 145,
    TreasuryDepositRequest = 146,
    IslandBattlePanelState = 147,
    IslandBattleEntryAction = 148,
    IslandBattleEntryResult = 149,
    IslandBattleExitTeleport = 150,
    GameEventCalendarRequest = 151,
    GameEventCalendarResponse = 152,
    IslandBattleHistoryRequest = 153,
    IslandBattleHistoryResponse = 154,
    IslandBattleStateStale = 155,
    ChangeSpeedDesignRequest = 156,
    SpeedDesignChangedEvent = 157,
    TutorialHint = 158,
    MissionActionReport = 159,
    ChangeProjectileDesignRequest = 160,
    ProjectileDesignChangedEvent = 161,
    GuildFactionVoteState = 162,
    FactionPopulationRequest = 163,
    FactionPopulationState = 164,
    ClientHello = 165,
    ServerHello = 166,
    ProtocolRejected = 167,
    RegisterAccountRequest = 168,
    RegisterAccountResponse = 169,
    PasswordResetCodeRequest = 170,
    PasswordResetCodeResponse = 171,
    PasswordResetConfirmRequest = 172,
    PasswordResetConfirmResponse = 173,
    BountyRaidPanelState = 174,
    BountyRaidMyScore = 175,
    BountyRaidResultRequest = 176,
    BountyRaidResultResponse = 177,
    IbSpawnBuffState = 178,
    AuctionStateRequest = 179,
    AuctionState = 180,
    AuctionBidRequest = 181,
    AuctionBidResponse = 182,
    AccountInfoRequest = 183,
    AccountInfoResponse = 184,
    NicknameChangeRequest = 185,
    NicknameChangeResponse = 186,
    PasswordChangeRequest = 187,
    PasswordChangeResponse = 188,
    EntityNameUpdate = 189,
    RuneSnapshot = 190,
    WorldMapOwners = 192,
    WorldMapLiveEvents = 193,
    NearestPortTeleportRequest = 196,
    NearestPortTeleportUpdate = 197,
    IslandTreasuryResult = 198,
    GuildMemberPresence = 199,
    NearestPortChannelState = 201,
    ChangeTeleportDesignRequest = 202,
    TeleportDesignChangedEvent = 203,
    PlayerSearchRequest = 204,
    PlayerSearchResponse = 205,
    ResourceGained = 206,
    IslandAbandonRequest = 207,
    BookStanceChangedEvent = 208,
    GuildCreateInfoRequest = 209,
    GuildCreateInfoResponse = 210,
    AoiResyncRequest = 211,
    SelfStatusUpdate = 212,
    AoiViewPreference = 213,
    IslandOwnerBonusSelectRequest = 214,
    IbChallengeListRequest = 215,
    IbChallengeListResponse = 216,
    IbChallengeCreateRequest = 217,
    IbChallengeRespondRequest = 218,
    IbChallengeCancelRequest = 219,
    IbChallengeResult = 220,
    IbChallengeNotify = 221,
    SkillTreeSnapshot = 222,
    SkillTreeCommit = 223,
    SelfHealCommand = 224,
    SelfHealState = 225,
    ShipEffectState = 226,
    JournalRequest = 227,
    JournalResponse = 228,
    WorkshopSnapshot = 229,
    WorkshopUpgradeRequest = 230,
    PlayerRankChanged = 231,
    EmoteWheelSetRequest = 232,
    EmoteWheelChanged = 233,
    EmotePlayRequest = 234,
    EmotePlayed = 235,
    WreckChannelVisual = 236,
    RankDetailsRequest = 237,
    RankDetailsResponse = 238,
    BanderaDetailsRequest = 239,
    BanderaDetailsResponse = 240,
    BanderaPvpSkillState = 241,
    BanderaPvpActivateRequest = 242,
    PortPvpState = 243,
    // The request is 242 and PortPvpState holds 243, so this reply is two above its request. Never
    // compute a reply number as request + 1; it works for pairs such as 115 and 116 but not here.
    BanderaPvpActivateResponse = 244,
    IslandBattleFinale = 245,
    CosmeticBuyRequest = 246,
    CosmeticBuyResponse = 247,
    PrologueComplete = 248,
    BankDepositPlayed = 249,
    TreasureOpenRequest = 250,
    TreasureOpenUpdate = 251,
    DayNightCycleInfo = 252,
    ActionResult = 253,
    // It belongs to the envelope around a message, so it is listed for its name and direction
    // while message handlers are registered under the other numbers. A new message must not take
    // 255.
    Secure = 255,
};

// Who sends a message.
enum class PacketDirection : std::uint8_t {
    // PacketTypeDirection also gives this value for a number without a member. None alone
    // therefore cannot tell Connect from an unknown number such as 72; IsKnownPacketType can.
    None,      // neither side (Connect, Disconnect)
    ToServer,  // the client sends it and never handles it
    ToClient,  // the server sends it and the client handles it
    Both,      // the envelope tag, in either direction
};

// One row of the span from AllPacketTypes. Name is a plain pointer that the row does not own, so
// whatever it points to has to outlive each copy of the row; string literals do.
struct PacketTypeInfo {
    PacketType Type;
    const char* Name;
    PacketDirection Direction;
};

// Every member, in ascending number.
std::span<const PacketTypeInfo> AllPacketTypes();

// The member's name ("LoginResponse"), or nullptr for a number without one.
const char* PacketTypeName(PacketType type);
// The name for a log line: the member's name, else the number in decimal.
std::string PacketTypeLabel(std::uint16_t number);
// The cast picks the u16 overload; passing the enum on unchanged would call this same function
// again without end. With it, 116 gives "LeaderboardResponse", and a cast 72, which has no member,
// gives "72".
inline std::string PacketTypeLabel(PacketType type) {
    return PacketTypeLabel(static_cast<std::uint16_t>(type));
}

// Whether the number has a member.
bool IsKnownPacketType(std::uint16_t number);
// The member for a name, if any (exact, case-sensitive).
std::optional<PacketType> PacketTypeFromName(std::string_view name);

// The member's direction; None for a number without one.
PacketDirection PacketTypeDirection(PacketType type);
// The 4 is written by hand next to the rows, so a new direction needs its enum member, a row here
// and a larger count in the same change. Inline constexpr lets every source file that includes
// this header share one definition.
inline constexpr Packets::EnumNames<PacketDirection, 4> PacketDirectionNames{{{
    {PacketDirection::None, "None"},
    {PacketDirection::ToServer, "ToServer"},
    {PacketDirection::ToClient, "ToClient"},
    {PacketDirection::Both, "Both"},
}}};
// The text comes from the table above, so a direction is renamed for logs there and not in this
// function.
inline const char* PacketDirectionName(PacketDirection direction) {
    return PacketDirectionNames.Find(direction);
}

// For engine::Format: "{0}" of a PacketType shows its name.
inline const char* EnumName(PacketType type) {
    // Argument-dependent lookup can find this from another namespace because it sits beside
    // PacketType. It returns nullptr for a number without a member, so a caller holding an
    // unchecked number should use PacketTypeLabel, which falls back to decimal.
    return PacketTypeName(type);
}
// Same hook for directions; the argument's type selects the overload, so both enums can appear in
// one formatted line.
inline const char* EnumName(PacketDirection direction) {
    return PacketDirectionName(direction);
}

}  // namespace QELT::Network
