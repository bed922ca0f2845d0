/*
 * Sorts the packet structs into families that exist only as types, so choosing a family costs
 * nothing at run time. Code that walks a family matches the RecordList parameter pack in a
 * template of its own and handles one record type after another. Membership is kept by hand: a new
 * record struct is seen by such code only after its name is added to one of the aliases.
 */
#pragma once
// Compile-time lists of the record types of each family, for code that must
// visit every record (decoding checks, tests, fuzzing).
#include "protocol/EconomyPackets.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/IslandBattlePackets.h"
#include "protocol/ProgressionEncodings.h"
#include "protocol/ProgressionPackets.h"
#include "protocol/SessionPackets.h"
#include "protocol/TutorialPackets.h"
#include "protocol/WorldPackets.h"

namespace QELT::Network::Packets {

// Carries the types in its parameter pack and has no data members. To visit the records, a
// template or a generic lambda takes a RecordList<T...> argument, lets the compiler deduce T...
// and expands the pack, for example with a fold expression. The pack keeps the order in which an
// alias names its records, so reordering an alias changes the order of the visits.
template <class... T>
struct RecordList {
    // Counted by the compiler from the pack, so it follows each edit of an alias:
    // PlayerStateRecords names six records and its Size is 6. A record named twice counts twice,
    // and an empty list gives 0.
    static constexpr std::size_t Size = sizeof...(T);
};

using SessionRecords =
    RecordList<PlayerLoginRequest, DeviceLoginRequest, DeviceTokenForgetRequest, LoginResponse, LoginQueueStatus,
               RegisterAccountRequest, RegisterAccountResponse, PasswordResetCodeRequest, PasswordResetCodeResponse,
               PasswordResetConfirmRequest, PasswordResetConfirmResponse, PlayerReadyRequest, LogoutRequest,
               PlayerShipDataResponse, LogoutCancelRequest, LogoutCancelled, LogoutComplete, AccountInfoRequest,
               AccountInfoResponse, NicknameChangeRequest, NicknameChangeResponse, PasswordChangeRequest,
               PasswordChangeResponse, ActionResult, AdminCheatToggle, AdminCheatState>;

using WorldRecords =
    RecordList<EntityEnterAOI, EntityLeaveAOI, TrajectoryUpdate, MoveCommand, EntityNameUpdate, BulkNpcClear,
               AoiResyncRequest, AoiViewPreference, DayNightCycleInfo, EdgePreAuthRequest, EdgePreAuthResponse,
               EdgeTransitionRequest, EdgeTransitionResponse, GatePreAuthRequest, GatePreAuthResponse, MapChangeRequest,
               MapChangeResponse, NearestPortTeleportRequest, NearestPortTeleportUpdate, NearestPortChannelState,
               TreasureOpenRequest, TreasureOpenUpdate, WreckLootRequest, WreckLootUpdate, WreckChannelVisual>;

// The own progression, the wallet and entitlements, and the mission list.
using PlayerStateRecords = RecordList<ClaimBonusPacket, PlayerProgressionUpdate, WalletUpdate, EntitlementSnapshot,
                                      MissionEntry, MissionStatePacket>;

// The island battle: events, registration, rosters, challenges, rankings,
// the match, its results and the player's history.
using IslandBattleRecords = RecordList<
    IslandBattleStateRequest, IslandBattleStateResponse, IslandBattleRegisterRequest, IslandBattleRegisterResult,
    IslandBattleRankingRequest, IslandBattleRankingResponse, IslandBattleSignupRequest, IslandBattleSignupResult,
    IslandBattleRosterRequest, IslandBattleRosterResponse, IslandBattleRosterSetRequest, IslandBattleRosterResult,
    IslandBattleStateStale, IbChallengeListRequest, IbChallengeListResponse, IbChallengeCreateRequest,
    IbChallengeRespondRequest, IbChallengeCancelRequest, IbChallengeResult, IbChallengeNotify,
    IslandBattleMatchTeleport, IslandBattleMatchStart, IslandBattleScoreUpdate, IslandBattleBastionState,
    IslandBattleMatchEnd, IslandBattleLastResultRequest, IslandBattleLastResultResponse, IslandBattleStandings,
    IslandBattlePanelState, IslandBattleEntryAction, IslandBattleEntryResult, IslandBattleExitTeleport,
    IslandBattleHistoryRequest, IslandBattleHistoryResponse, IbSpawnBuffState, IslandBattleFinale>;

// The nested rows shared by the progression lists.
using ProgressionRows = RecordList<StatBreakdownEntry, TimedEffectEntry>;

}  // namespace QELT::Network::Packets
