// The client's whole dispatch table against its list written out here, type by
// type: 31 handlers built with the shared context, 92 built without it and the
// 9 types the client handles itself. Every type the server sends as a message
// reaches a handler: none is logged as having none.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "net/tests/NetTestSupport.h"
#include "handlers/HandlerList.h"
#include "handlers/HandlerSupport.h"

namespace {

using QELT::Network::PacketType;
using QELT::Network::PacketTypeLabel;
namespace Handlers = QELT::Network::Handlers;

// Built with the shared context.
const std::vector<PacketType> WithContext = {
    // world
    PacketType::TrajectoryUpdate,
    PacketType::EntityEnterAOI,
    PacketType::EntityLeaveAOI,
    PacketType::BulkNpcClear,
    PacketType::EntityNameUpdate,
    PacketType::NearestPortChannelState,
    PacketType::WreckChannelVisual,
    PacketType::TreasureOpenUpdate,
    // combat
    PacketType::KillEvent,
    PacketType::RespawnEvent,
    PacketType::SpeedModifierUpdate,
    PacketType::HpRegenEvent,
    PacketType::AoeZoneCreated,
    PacketType::AoeZoneExpired,
    PacketType::AttackRejected,
    PacketType::RegenStateUpdate,
    // ability states and ship effects
    PacketType::ShipEffectState,
    // island battle
    PacketType::IbSpawnBuffState,
    // guild
    PacketType::FactionGuildUpdate,
    // progression and profile
    PacketType::PlayerRankChanged,
    // economy
    PacketType::ResourceGained,
    PacketType::BankDepositPlayed,
    // cosmetics
    PacketType::DesignChangedEvent,
    PacketType::SpeedDesignChangedEvent,
    PacketType::ProjectileDesignChangedEvent,
    PacketType::TeleportDesignChangedEvent,
    PacketType::EmotePlayed,
    // chat
    PacketType::ChatMessageBroadcast,
    PacketType::ChatMessageReportAck,
    PacketType::ChatModerationStateUpdate,
    // session and account
    PacketType::PlayerShipDataResponse,
};

// Built without arguments.
const std::vector<PacketType> WithoutContext = {
    // world
    PacketType::EdgePreAuthResponse,
    PacketType::EdgeTransitionResponse,
    PacketType::MapChangeResponse,
    PacketType::GatePreAuthResponse,
    PacketType::WreckLootUpdate,
    PacketType::NearestPortTeleportUpdate,
    PacketType::DayNightCycleInfo,
    // ability states and ship effects
    PacketType::InvisibilityState,
    PacketType::BookStanceChangedEvent,
    PacketType::SelfStatusUpdate,
    PacketType::SelfHealState,
    PacketType::BanderaPvpSkillState,
    PacketType::PortPvpState,
    PacketType::BanderaPvpActivateResponse,
    // island battle
    PacketType::IslandBattleStateResponse,
    PacketType::IslandBattleRegisterResult,
    PacketType::IslandBattleRankingResponse,
    PacketType::IslandBattleSignupResult,
    PacketType::IslandBattleRosterResponse,
    PacketType::IslandBattleRosterResult,
    PacketType::IslandBattleMatchTeleport,
    PacketType::IslandBattleMatchStart,
    PacketType::IslandBattleScoreUpdate,
    PacketType::IslandBattleBastionState,
    PacketType::IslandBattleMatchEnd,
    PacketType::IslandBattleLastResultResponse,
    PacketType::IslandBattleStandings,
    PacketType::IslandBattlePanelState,
    PacketType::IslandBattleEntryResult,
    PacketType::IslandBattleExitTeleport,
    PacketType::IslandBattleHistoryResponse,
    PacketType::IslandBattleStateStale,
    PacketType::IbChallengeListResponse,
    PacketType::IbChallengeResult,
    PacketType::IbChallengeNotify,
    PacketType::IslandBattleFinale,
    // guild
    PacketType::GuildCreateResult,
    PacketType::GuildApplicationNotify,
    PacketType::GuildMemberListResponse,
    PacketType::GuildInviteListResponse,
    PacketType::GuildActionResult,
    PacketType::GuildRosterUpdate,
    PacketType::GuildSentInviteListResponse,
    PacketType::GuildApplicationListResponse,
    PacketType::GuildMyApplicationListResponse,
    PacketType::GuildPublicInfoResponse,
    PacketType::GuildFactionVoteState,
    PacketType::GuildMemberPresence,
    PacketType::GuildCreateInfoResponse,
    // faction, treasury and world map
    PacketType::FactionIslandState,
    PacketType::FactionChangeResult,
    PacketType::IslandTreasuryState,
    PacketType::FactionPopulationState,
    PacketType::WorldMapOwners,
    PacketType::WorldMapLiveEvents,
    PacketType::IslandTreasuryResult,
    // progression and profile
    PacketType::PlayerProgressionUpdate,
    PacketType::LeaderboardResponse,
    PacketType::PlayerProfileResponse,
    PacketType::RuneSnapshot,
    PacketType::PlayerSearchResponse,
    PacketType::SkillTreeSnapshot,
    PacketType::JournalResponse,
    PacketType::WorkshopSnapshot,
    PacketType::RankDetailsResponse,
    PacketType::BanderaDetailsResponse,
    // events
    PacketType::GrandBattlePanelState,
    PacketType::GrandBattleMyScore,
    PacketType::GrandBattleResultResponse,
    PacketType::TimedEventLobbyState,
    PacketType::TimedEventStatus,
    PacketType::TimedEventInstanceState,
    PacketType::TimedEventTeleport,
    PacketType::TimedEventLava,
    PacketType::GameEventCalendarResponse,
    PacketType::BountyRaidPanelState,
    PacketType::BountyRaidMyScore,
    PacketType::BountyRaidResultResponse,
    // economy
    PacketType::WalletUpdate,
    PacketType::BuyNowResponse,
    PacketType::EntitlementSnapshot,
    PacketType::AuctionState,
    PacketType::AuctionBidResponse,
    // cosmetics
    PacketType::EmoteWheelChanged,
    PacketType::CosmeticBuyResponse,
    // tutorial
    PacketType::MissionState,
    PacketType::TutorialHint,
    // session and account
    PacketType::AdminCheatState,
    PacketType::AccountInfoResponse,
    PacketType::NicknameChangeResponse,
    PacketType::PasswordChangeResponse,
    PacketType::ActionResult,
};

// The client's own: the hello, the login, registration, password-reset and logout replies, and hits.
const std::vector<PacketType> OwnMethods = {
    PacketType::ServerHello,
    PacketType::LoginResponse,
    PacketType::LoginQueueStatus,
    PacketType::RegisterAccountResponse,
    PacketType::PasswordResetCodeResponse,
    PacketType::PasswordResetConfirmResponse,
    PacketType::LogoutCancelled,
    PacketType::LogoutComplete,
    PacketType::HitEvent,
};

// Sent by the server only as disconnect data (a sealed kick or the protocol
// rejection), never as a message.
const std::set<PacketType> DisconnectDataOnly = {
    PacketType::AccountLoggedInElsewhere, PacketType::AccountBlocked,   PacketType::KickedByAdmin,
    PacketType::BannedFriendlyKills,      PacketType::ProtocolRejected,
};

// The hit goes to the scene's hit-event handler, an object that only the
// handler context holds: it is bound by the combat family with the context
// rather than by a method of the client, which reaches no world object.
constexpr PacketType BoundByItsFamily = PacketType::HitEvent;

std::string ClassName(const QELT::Network::IPacketHandler& handler) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(handler).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(handler).name();
    std::free(demangled);
    return name.substr(name.rfind("::") + 2);
}

TEST(DispatchTableLists, HoldOneHundredThirtyTwoDistinctTypes) {
    EXPECT_EQ(WithContext.size(), 31u);
    EXPECT_EQ(WithoutContext.size(), 92u);
    EXPECT_EQ(OwnMethods.size(), 9u);
    std::set<PacketType> all(WithContext.begin(), WithContext.end());
    all.insert(WithoutContext.begin(), WithoutContext.end());
    all.insert(OwnMethods.begin(), OwnMethods.end());
    EXPECT_EQ(all.size(), 132u);
}

TEST(DispatchTable, TheFamiliesBuildEachHandlerAsListedAndNamedAfterItsMessage) {
    Handlers::NetworkHandlerContext context;
    std::map<PacketType, std::unique_ptr<QELT::Network::IPacketHandler>> built;
    Handlers::RegisterAllHandlers(context, [&](PacketType type, std::unique_ptr<QELT::Network::IPacketHandler> h) {
        EXPECT_TRUE(built.emplace(type, std::move(h)).second) << PacketTypeLabel(type);
    });
    std::set<PacketType> expected(WithContext.begin(), WithContext.end());
    expected.insert(WithoutContext.begin(), WithoutContext.end());
    expected.insert(BoundByItsFamily);
    std::set<PacketType> listed;
    for (const auto& [type, handler] : built) listed.insert(type);
    for (PacketType type : expected) EXPECT_TRUE(listed.contains(type)) << "missing " << PacketTypeLabel(type);
    for (PacketType type : listed) EXPECT_TRUE(expected.contains(type)) << "not listed " << PacketTypeLabel(type);

    const std::set<PacketType> withContext(WithContext.begin(), WithContext.end());
    for (const auto& [type, handler] : built) {
        SCOPED_TRACE(PacketTypeLabel(type));
        const bool takesContext = dynamic_cast<const Handlers::ContextHandler*>(handler.get()) != nullptr;
        EXPECT_EQ(takesContext, withContext.contains(type) || type == BoundByItsFamily);
        std::string expectedClass = std::string(QELT::Network::PacketTypeName(type)) + "Handler";
        if (type == PacketType::GuildRosterUpdate) expectedClass = "GuildMemberListResponseHandler";
        if (type == PacketType::HitEvent)
            expectedClass = "HitEventPacketHandler";  // beside the world's HitEventHandler
        EXPECT_EQ(ClassName(*handler), expectedClass);
    }
    // The roster push and the member list reply are two objects of one class.
    if (built.contains(PacketType::GuildRosterUpdate) && built.contains(PacketType::GuildMemberListResponse)) {
        EXPECT_NE(built.at(PacketType::GuildRosterUpdate).get(), built.at(PacketType::GuildMemberListResponse).get());
    }
}

using DispatchTableClientTest = nettest::NetClientTest;

TEST_F(DispatchTableClientTest, TheClientsTableHoldsExactlyTheListedTypes) {
    std::set<std::uint16_t> listed;
    for (const auto* list : {&WithContext, &WithoutContext, &OwnMethods})
        for (PacketType type : *list) listed.insert(static_cast<std::uint16_t>(type));
    EXPECT_EQ(client->HandlerCount(), 132u);
    for (std::uint16_t type = 0; type < 256; ++type) {
        EXPECT_EQ(client->HasHandler(static_cast<PacketType>(type)), listed.contains(type)) << PacketTypeLabel(type);
    }
}

TEST_F(DispatchTableClientTest, NoMessageTheServerSendsIsLeftWithoutAHandler) {
    int messages = 0;
    for (const auto& info : QELT::Network::AllPacketTypes()) {
        if (info.Direction != QELT::Network::PacketDirection::ToClient || DisconnectDataOnly.contains(info.Type)) {
            continue;
        }
        ++messages;
        const auto number = static_cast<std::uint16_t>(info.Type);
        const std::uint8_t plaintext[] = {static_cast<std::uint8_t>(number & 0xFF),
                                          static_cast<std::uint8_t>(number >> 8)};
        client->ReceivePlaintext(plaintext);  // an empty body: most handlers refuse it, none is missing
    }
    EXPECT_EQ(messages, 132);
    EXPECT_FALSE(log.Contains("No handler for packet type")) << log.AllText();
    // A number without a member has no handler and says so.
    const std::uint8_t unknown[] = {72, 0};
    client->ReceivePlaintext(unknown);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[NetworkClient] No handler for packet type: 72"));
}

}  // namespace
