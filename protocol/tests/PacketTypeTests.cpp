/*
 * Checks the packet type lookups against a catalogue written out by hand, so that a number, name
 * or direction can't change unnoticed. The first test walks the catalogue through each lookup,
 * then goes the other way and requires that the code's own list holds nothing the catalogue lacks.
 * The second asks for numbers that have no member and expects the fallbacks. The last pins some
 * members by their enumerators and checks how types print in formatted text. A new message
 * therefore needs a catalogue row, and its number must leave the second test's list if it stands
 * there.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Format.h"
#include "protocol/PacketType.h"

namespace QELT::Network {
namespace {

// One expected entry, kept as plain numbers and text instead of enumerators. Taking the values
// from PacketType itself would make the comparison agree with whatever the enumeration says.
struct CatalogueRow {
    // The value cast to PacketType in the tests; its 16 bits also allow numbers above 255.
    std::uint16_t number;
    // Has to match the enumerator's printed name letter for letter, since it is compared as text
    // and also looked up in the other direction.
    const char* name;
    // The text PacketDirectionName gives for the type's direction: "None", "ToServer", "ToClient"
    // or "Both". A misspelt word fails the row at run time, not at compile time.
    const char* direction;
};

// The message catalogue: number, name, who sends it.
const CatalogueRow Catalogue[] = {
    {1, "Connect", "None"},
    {2, "Disconnect", "None"},
    {3, "PlayerLoginRequest", "ToServer"},
    {4, "DeviceLoginRequest", "ToServer"},
    {5, "PlayerShipDataResponse", "ToClient"},
    {6, "LoginResponse", "ToClient"},
    {7, "LogoutRequest", "ToServer"},
    {8, "AccountLoggedInElsewhere", "ToClient"},
    {9, "PlayerReady", "ToServer"},
    {10, "MoveCommand", "ToServer"},
    {11, "TrajectoryUpdate", "ToClient"},
    {12, "DeviceTokenForgetRequest", "ToServer"},
    {13, "AccountBlocked", "ToClient"},
    {14, "KickedByAdmin", "ToClient"},
    {15, "BannedFriendlyKills", "ToClient"},
    {16, "LoginQueueStatus", "ToClient"},
    {17, "FactionIslandStateRequest", "ToServer"},
    {18, "FactionIslandState", "ToClient"},
    {19, "FactionIslandUpgradeRequest", "ToServer"},
    {20, "EntityEnterAOI", "ToClient"},
    {21, "EntityLeaveAOI", "ToClient"},
    {22, "GrandBattlePanelState", "ToClient"},
    {23, "GrandBattleMyScore", "ToClient"},
    {24, "GrandBattleResultRequest", "ToServer"},
    {25, "GrandBattleResultResponse", "ToClient"},
    {26, "TimedEventLobbyRequest", "ToServer"},
    {27, "TimedEventLobbyState", "ToClient"},
    {28, "TimedEventStatus", "ToClient"},
    {29, "TimedEventInstanceState", "ToClient"},
    {30, "AttackCommand", "ToServer"},
    {31, "HitEvent", "ToClient"},
    {32, "KillEvent", "ToClient"},
    {33, "RespawnRequest", "ToServer"},
    {34, "RespawnEvent", "ToClient"},
    {35, "InvisibilityCommand", "ToServer"},
    {36, "InvisibilityState", "ToClient"},
    {37, "TimedEventInstanceRequest", "ToServer"},
    {38, "TimedEventTeleport", "ToClient"},
    {39, "TimedEventLava", "ToClient"},
    {40, "SpeedBoostCommand", "ToServer"},
    {41, "SpeedModifierUpdate", "ToClient"},
    {42, "RegenToggleCommand", "ToServer"},
    {43, "HpRegenEvent", "ToClient"},
    {44, "HealRequestCommand", "ToServer"},
    {45, "SlowFieldCommand", "ToServer"},
    {46, "AoeZoneCreated", "ToClient"},
    {47, "AoeZoneExpired", "ToClient"},
    {48, "ChangeDesignRequest", "ToServer"},
    {49, "DesignChangedEvent", "ToClient"},
    {50, "MapChangeRequest", "ToServer"},
    {51, "ChatMessageRequest", "ToServer"},
    {52, "ChatMessageBroadcast", "ToClient"},
    {53, "EdgeTransitionRequest", "ToServer"},
    {54, "EdgePreAuthRequest", "ToServer"},
    {55, "EdgePreAuthResponse", "ToClient"},
    {56, "EdgeTransitionResponse", "ToClient"},
    {57, "MapChangeResponse", "ToClient"},
    {58, "GatePreAuthRequest", "ToServer"},
    {59, "GatePreAuthResponse", "ToClient"},
    {60, "PlayerProgressionUpdate", "ToClient"},
    {61, "ClaimBonus", "ToServer"},
    {62, "AttackRejected", "ToClient"},
    {63, "ChatMessageReportRequest", "ToServer"},
    {64, "ChatMessageReportAck", "ToClient"},
    {65, "ChatModerationStateUpdate", "ToClient"},
    {66, "MissionState", "ToClient"},
    {67, "FactionJoinRequest", "ToServer"},
    {68, "FactionChangeResult", "ToClient"},
    {69, "GuildCreateRequest", "ToServer"},
    {70, "GuildCreateResult", "ToClient"},
    {71, "GuildInviteRequest", "ToServer"},
    {73, "GuildInviteResponse", "ToServer"},
    {74, "GuildApplyRequest", "ToServer"},
    {75, "GuildApplicationNotify", "ToClient"},
    {76, "GuildApplicationDecision", "ToServer"},
    {77, "GuildKickRequest", "ToServer"},
    {78, "GuildRoleChangeRequest", "ToServer"},
    {79, "GuildLeaveRequest", "ToServer"},
    {80, "GuildTransferCaptainRequest", "ToServer"},
    {81, "GuildFactionVoteRequest", "ToServer"},
    {82, "GuildFactionVoteStateRequest", "ToServer"},
    {83, "GuildMemberListRequest", "ToServer"},
    {84, "GuildMemberListResponse", "ToClient"},
    {85, "GuildInviteListRequest", "ToServer"},
    {86, "GuildInviteListResponse", "ToClient"},
    {87, "GuildActionResult", "ToClient"},
    {88, "FactionGuildUpdate", "ToClient"},
    {89, "GuildRosterUpdate", "ToClient"},
    {90, "RegenStateUpdate", "ToClient"},
    {91, "IslandBattleStateRequest", "ToServer"},
    {92, "IslandBattleStateResponse", "ToClient"},
    {93, "IslandBattleRegisterRequest", "ToServer"},
    {94, "IslandBattleRegisterResult", "ToClient"},
    {95, "IslandBattleRankingRequest", "ToServer"},
    {96, "IslandBattleRankingResponse", "ToClient"},
    {97, "GuildSentInviteListRequest", "ToServer"},
    {98, "GuildSentInviteListResponse", "ToClient"},
    {99, "GuildInviteByKeyRequest", "ToServer"},
    {102, "IslandBattleSignupRequest", "ToServer"},
    {103, "IslandBattleSignupResult", "ToClient"},
    {104, "IslandBattleRosterRequest", "ToServer"},
    {105, "IslandBattleRosterResponse", "ToClient"},
    {106, "IslandBattleRosterSetRequest", "ToServer"},
    {107, "IslandBattleRosterResult", "ToClient"},
    {108, "GuildInviteCancelRequest", "ToServer"},
    {109, "GuildApplicationListRequest", "ToServer"},
    {110, "GuildApplicationListResponse", "ToClient"},
    {111, "GuildApplyByTagRequest", "ToServer"},
    {112, "GuildMyApplicationListRequest", "ToServer"},
    {113, "GuildMyApplicationListResponse", "ToClient"},
    {114, "GuildApplicationCancelRequest", "ToServer"},
    {115, "LeaderboardRequest", "ToServer"},
    {116, "LeaderboardResponse", "ToClient"},
    {117, "BookStanceCommand", "ToServer"},
    {118, "LogoutCancelRequest", "ToServer"},
    {119, "LogoutCancelled", "ToClient"},
    {120, "LogoutComplete", "ToClient"},
    {121, "WalletUpdate", "ToClient"},
    {122, "SellItemRequest", "ToServer"},
    {123, "PlayerProfileRequest", "ToServer"},
    {124, "PlayerProfileResponse", "ToClient"},
    {125, "BuyNowRequest", "ToServer"},
    {126, "BuyNowResponse", "ToClient"},
    {127, "BulkNpcClear", "ToClient"},
    {128, "EntitlementSnapshot", "ToClient"},
    {129, "GuildPublicInfoRequest", "ToServer"},
    {130, "GuildPublicInfoResponse", "ToClient"},
    {131, "AdminCheatToggle", "ToServer"},
    {132, "AdminCheatState", "ToClient"},
    {133, "IslandBattleMatchTeleport", "ToClient"},
    {134, "IslandBattleMatchStart", "ToClient"},
    {135, "IslandBattleScoreUpdate", "ToClient"},
    {136, "IslandBattleBastionState", "ToClient"},
    {137, "IslandBattleMatchEnd", "ToClient"},
    {138, "IslandBattleLastResultRequest", "ToServer"},
    {139, "IslandBattleLastResultResponse", "ToClient"},
    {140, "IslandBattleStandings", "ToClient"},
    {141, "WreckLootRequest", "ToServer"},
    {142, "WreckLootUpdate", "ToClient"},
    {143, "IslandTreasuryStateRequest", "ToServer"},
    {144, "IslandTreasuryState", "ToClient"},
    {145, "BastionUpgradeRequest", "ToServer"},
    {146, "TreasuryDepositRequest", "ToServer"},
    {147, "IslandBattlePanelState", "ToClient"},
    {148, "IslandBattleEntryAction", "ToServer"},
    {149, "IslandBattleEntryResult", "ToClient"},
    {150, "IslandBattleExitTeleport", "ToClient"},
    {151, "GameEventCalendarRequest", "ToServer"},
    {152, "GameEventCalendarResponse", "ToClient"},
    {153, "IslandBattleHistoryRequest", "ToServer"},
    {154, "IslandBattleHistoryResponse", "ToClient"},
    {155, "IslandBattleStateStale", "ToClient"},
    {156, "ChangeSpeedDesignRequest", "ToServer"},
    {157, "SpeedDesignChangedEvent", "ToClient"},
    {158, "TutorialHint", "ToClient"},
    {159, "MissionActionReport", "ToServer"},
    {160, "ChangeProjectileDesignRequest", "ToServer"},
    {161, "ProjectileDesignChangedEvent", "ToClient"},
    {162, "GuildFactionVoteState", "ToClient"},
    {163, "FactionPopulationRequest", "ToServer"},
    {164, "FactionPopulationState", "ToClient"},
    {165, "ClientHello", "ToServer"},
    {166, "ServerHello", "ToClient"},
    {167, "ProtocolRejected", "ToClient"},
    {168, "RegisterAccountRequest", "ToServer"},
    {169, "RegisterAccountResponse", "ToClient"},
    {170, "PasswordResetCodeRequest", "ToServer"},
    {171, "PasswordResetCodeResponse", "ToClient"},
    {172, "PasswordResetConfirmRequest", "ToServer"},
    {173, "PasswordResetConfirmResponse", "ToClient"},
    {174, "BountyRaidPanelState", "ToClient"},
    {175, "BountyRaidMyScore", "ToClient"},
    {176, "BountyRaidResultRequest", "ToServer"},
    {177, "BountyRaidResultResponse", "ToClient"},
    {178, "IbSpawnBuffState", "ToClient"},
    {179, "AuctionStateRequest", "ToServer"},
    {180, "AuctionState", "ToClient"},
    {181, "AuctionBidRequest", "ToServer"},
    {182, "AuctionBidResponse", "ToClient"},
    {183, "AccountInfoRequest", "ToServer"},
    {184, "AccountInfoResponse", "ToClient"},
    {185, "NicknameChangeRequest", "ToServer"},
    {186, "NicknameChangeResponse", "ToClient"},
    {187, "PasswordChangeRequest", "ToServer"},
    {188, "PasswordChangeResponse", "ToClient"},
    {189, "EntityNameUpdate", "ToClient"},
    {190, "RuneSnapshot", "ToClient"},
    {192, "WorldMapOwners", "ToClient"},
    {193, "WorldMapLiveEvents", "ToClient"},
    {196, "NearestPortTeleportRequest", "ToServer"},
    {197, "NearestPortTeleportUpdate", "ToClient"},
    {198, "IslandTreasuryResult", "ToClient"},
    {199, "GuildMemberPresence", "ToClient"},
    {201, "NearestPortChannelState", "ToClient"},
    {202, "ChangeTeleportDesignRequest", "ToServer"},
    {203, "TeleportDesignChangedEvent", "ToClient"},
    {204, "PlayerSearchRequest", "ToServer"},
    {205, "PlayerSearchResponse", "ToClient"},
    {206, "ResourceGained", "ToClient"},
    {207, "IslandAbandonRequest", "ToServer"},
    {208, "BookStanceChangedEvent", "ToClient"},
    {209, "GuildCreateInfoRequest", "ToServer"},
    {210, "GuildCreateInfoResponse", "ToClient"},
    {211, "AoiResyncRequest", "ToServer"},
    {212, "SelfStatusUpdate", "ToClient"},
    {213, "AoiViewPreference", "ToServer"},
    {214, "IslandOwnerBonusSelectRequest", "ToServer"},
    {215, "IbChallengeListRequest", "ToServer"},
    {216, "IbChallengeListResponse", "ToClient"},
    {217, "IbChallengeCreateRequest", "ToServer"},
    {218, "IbChallengeRespondRequest", "ToServer"},
    {219, "IbChallengeCancelRequest", "ToServer"},
    {220, "IbChallengeResult", "ToClient"},
    {221, "IbChallengeNotify", "ToClient"},
    {222, "SkillTreeSnapshot", "ToClient"},
    {223, "SkillTreeCommit", "ToServer"},
    {224, "SelfHealCommand", "ToServer"},
    {225, "SelfHealState", "ToClient"},
    {226, "ShipEffectState", "ToClient"},
    {227, "JournalRequest", "ToServer"},
    {228, "JournalResponse", "ToClient"},
    {229, "WorkshopSnapshot", "ToClient"},
    {230, "WorkshopUpgradeRequest", "ToServer"},
    {231, "PlayerRankChanged", "ToClient"},
    {232, "EmoteWheelSetRequest", "ToServer"},
    {233, "EmoteWheelChanged", "ToClient"},
    {234, "EmotePlayRequest", "ToServer"},
    {235, "EmotePlayed", "ToClient"},
    {236, "WreckChannelVisual", "ToClient"},
    {237, "RankDetailsRequest", "ToServer"},
    {238, "RankDetailsResponse", "ToClient"},
    {239, "BanderaDetailsRequest", "ToServer"},
    {240, "BanderaDetailsResponse", "ToClient"},
    {241, "BanderaPvpSkillState", "ToClient"},
    {242, "BanderaPvpActivateRequest", "ToServer"},
    {243, "PortPvpState", "ToClient"},
    {244, "BanderaPvpActivateResponse", "ToClient"},
    {245, "IslandBattleFinale", "ToClient"},
    {246, "CosmeticBuyRequest", "ToServer"},
    {247, "CosmeticBuyResponse", "ToClient"},
    {248, "PrologueComplete", "ToServer"},
    {249, "BankDepositPlayed", "ToClient"},
    {250, "TreasureOpenRequest", "ToServer"},
    {251, "TreasureOpenUpdate", "ToClient"},
    {252, "DayNightCycleInfo", "ToClient"},
    {253, "ActionResult", "ToClient"},
    {255, "Secure", "Both"},
};

// Takes both directions in one test because neither is enough alone: the rows find members that
// are gone or renamed, and the closing loop finds members that were added without a row.
TEST(PacketTypeTest, EveryCatalogueNumberHasItsNameAndDirection) {
    // Collects the numbers of the rows for the reverse check after the loop.
    std::set<std::uint16_t> listed;
    for (const auto& row : Catalogue) {
        // Adds the row's name to any failure below, which would otherwise show only the line of
        // the check and not which message it was about.
        SCOPED_TRACE(row.name);
        listed.insert(row.number);
        const auto type = static_cast<PacketType>(row.number);
        // ASSERT leaves the whole test at the first number without a name, so later rows and the
        // reverse check are not reached. The EXPECT lines that follow let the loop go on, and one
        // run can report several wrong rows.
        ASSERT_NE(PacketTypeName(type), nullptr);
        EXPECT_STREQ(PacketTypeName(type), row.name);
        // Takes the raw number and not the enum value; for a known number the label is the plain
        // name, without the number.
        EXPECT_EQ(PacketTypeLabel(row.number), row.name);
        EXPECT_STREQ(PacketDirectionName(PacketTypeDirection(type)), row.direction);
        // The lookup by name returns an optional, and an empty one is unequal to any type, so an
        // unknown name fails here without a separate check.
        EXPECT_EQ(PacketTypeFromName(row.name), type);
        EXPECT_TRUE(IsKnownPacketType(row.number));
    }
    // Equal sizes catch a member without a row, and also a row entered twice, which the loop above
    // would accept because both copies are correct.
    EXPECT_EQ(AllPacketTypes().size(), std::size(Catalogue));
    // Names the member at fault when the sizes differ. If 254 were given to a new message without
    // a row, the size check would only show two counts, while this loop prints the new name.
    for (const auto& info : AllPacketTypes())
        EXPECT_TRUE(listed.count(static_cast<std::uint16_t>(info.Type))) << info.Name;
}

// An unknown number must not fail or borrow another message's name, because it can still turn up
// in a label or a log line.
TEST(PacketTypeTest, NumbersWithoutAMemberPrintAsNumbers) {
    // The values up to 254 are 0 and the gaps in the catalogue. Those above 255 check that the
    // full 16 bits are used: cut to one byte, 1000 would become 232, EmoteWheelSetRequest, and
    // 65535 would become 255, Secure.
    for (std::uint16_t n : {0, 72, 100, 101, 191, 194, 195, 200, 254, 256, 1000, 65535}) {
        // The label falls back to the decimal digits, so 72 gives "72" and there is text to print
        // for it.
        EXPECT_EQ(PacketTypeLabel(n), std::to_string(n));
        // Unlike the label, the name has no fallback and is a null pointer here; a caller has to
        // test it before using it as text.
        EXPECT_EQ(PacketTypeName(static_cast<PacketType>(n)), nullptr);
        EXPECT_FALSE(IsKnownPacketType(n));
        // None is also the direction of Connect and Disconnect, which are known types. It can't be
        // used to tell whether a number has a member; IsKnownPacketType does that.
        EXPECT_EQ(PacketTypeDirection(static_cast<PacketType>(n)), PacketDirection::None);
    }
    // A name that matches no member gives an empty optional, not a type with the value 0.
    EXPECT_EQ(PacketTypeFromName("Nope"), std::nullopt);
}

TEST(PacketTypeTest, SelectedMembersAndLogFormatting) {
    // These four use the enumerators directly, so they tie the names used in code to the numbers,
    // whereas the catalogue test reaches the members only through casts and lookups.
    EXPECT_EQ(static_cast<int>(PacketType::PlayerReady), 9);
    EXPECT_EQ(static_cast<int>(PacketType::GuildRosterUpdate), 89);
    EXPECT_EQ(static_cast<int>(PacketType::ActionResult), 253);
    EXPECT_EQ(static_cast<int>(PacketType::Secure), 255);
    // The one type in the catalogue that both sides send, so code that splits the messages into
    // two directions has to treat it separately.
    EXPECT_EQ(PacketTypeDirection(PacketType::Secure), PacketDirection::Both);
    // Connect has a member and a name, yet no sender.
    EXPECT_EQ(PacketTypeDirection(PacketType::Connect), PacketDirection::None);
    // The name ends in Response, but this message goes to the server, while LoginResponse, for
    // instance, goes to the client. The direction has to be looked up and can't be read from the
    // ending.
    EXPECT_EQ(PacketTypeDirection(PacketType::GuildInviteResponse), PacketDirection::ToServer);
    // The label also accepts the enum value itself, besides the raw number used in the tests
    // above.
    EXPECT_EQ(PacketTypeLabel(PacketType::HitEvent), "HitEvent");
    // The formatter writes the type by its name, so a log call can pass the enum value without a
    // cast or a call to PacketTypeLabel.
    EXPECT_EQ(engine::Format("typ {0}", PacketType::LoginResponse), "typ LoginResponse");
    // The same fallback holds inside formatted text: 194 has no member and is written as its
    // number.
    EXPECT_EQ(engine::Format("typ {0}", static_cast<PacketType>(194)), "typ 194");
}

}  // namespace
}  // namespace QELT::Network
