#pragma once
// IslandBattleMetaClientState: everything about island battles outside the
// match: the scheduled events with the rules and recent registration results,
// the roster of each side that the player's guild manages, and the guild's
// challenges. Static store; its state lives for the run of the program.
//
// The store has no phase of its own: an event's phase is whatever the last
// state reply says in its flags, and a roster's editability is its reply's
// EditMode. The stale notices (155, 221) are only announced; the windows ask
// again.
//
// Roster views: one per event and side, built from the first reply and kept
// until Reset. A reply that differs from the view's reply only in online flags
// and level points (and in priorities that keep each member in its column)
// only patches the online flags, so that the editor keeps its order while the
// server refreshes presence.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "protocol/IslandBattlePackets.h"

namespace QELT::Network {

class IslandBattleMetaClientState {
public:
    IslandBattleMetaClientState() = delete;

    // The roster of one event and side as the editor shows it: the active
    // team, the reserve and the candidates, each sorted by SortByLpDesc.
    class RosterView {
    public:
        Packets::IslandBattleRosterResponse Packet;  // the reply the lists were built from
        std::vector<Packets::IbRosterMember> Active;
        std::vector<Packets::IbRosterMember> Reserve;
        std::vector<Packets::IbRosterMember> Pool;

        bool Ok() const { return Packet.Ok; }
        std::uint8_t ReasonCode() const { return Packet.ReasonCode; }
        std::uint8_t TeamSize() const { return Packet.TeamSize; }
        std::uint8_t MinOwnGuild() const { return Packet.MinOwnGuild; }
        std::uint8_t OwnShareNum() const { return Packet.OwnShareNum; }
        std::uint8_t OwnShareDen() const { return Packet.OwnShareDen; }
        std::uint8_t Side() const { return Packet.Side; }
        std::uint8_t EditMode() const { return Packet.EditMode; }
        bool CompositionEnforced() const { return Packet.MinOwnGuild != 0; }
        // The Online flag of the first member with that id in Active, Reserve,
        // then Pool; false when none has it.
        bool IsOnline(std::int32_t playerId) const;
    };

    static inline engine::Event<const Packets::IslandBattleStateResponse&> OnState;
    static inline engine::Event<const Packets::IslandBattleRegisterResult&> OnRegisterResult;
    static inline engine::Event<const Packets::IslandBattleSignupResult&> OnSignupResult;
    // The reply, and whether the view was rebuilt (false: only online flags patched).
    static inline engine::Event<const Packets::IslandBattleRosterResponse&, bool> OnRoster;
    static inline engine::Event<const Packets::IslandBattleRosterResult&> OnRosterResult;
    static inline engine::Event<> OnStateStale;
    // With the reply, or with the kept list when a rate-limited reply came in its place.
    static inline engine::Event<const Packets::IbChallengeListResponse&> OnChallenges;
    static inline engine::Event<const Packets::IbChallengeResult&> OnChallengeResult;
    static inline engine::Event<> OnChallengesStale;

    static const Packets::IslandBattleStateResponse& LastState();
    static bool HasState();
    static const Packets::IbChallengeListResponse& LastChallenges();
    static bool HasChallenges();
    static bool StateInFlight();
    static bool ChallengesInFlight();

    // --- requests (nothing is sent without a client instance) ---
    // Guarded: refused while one is in flight (5 s).
    static void SendStateRequest();
    static void SendRegister(std::int64_t eventId, bool registerGuild);
    static void SendSignup(std::int64_t eventId, std::uint8_t side, bool registerPlayer);
    static void SendRosterRequest(std::int64_t eventId, std::uint8_t side);
    static void SendRosterSet(std::int64_t eventId, std::uint8_t side, std::uint8_t activeCount,
                              const std::vector<std::int32_t>& orderedPlayerIds);
    // Queued form: while one is in flight the call only marks one re-send.
    static void SendChallengeListRequest();
    static void SendChallengeCreate(const std::string& targetTag, std::int32_t mapId, std::int64_t startUnixMs);
    static void SendChallengeRespond(std::int64_t challengeId, bool accept);
    static void SendChallengeCancel(std::int64_t id, bool isEvent);

    // --- replies (the handlers call these) ---
    static void HandleState(const Packets::IslandBattleStateResponse& response);
    static void HandleRegisterResult(bool success, bool registerGuild, std::uint8_t reasonCode);
    static void HandleSignupResult(bool success, bool registerPlayer, std::uint8_t reasonCode);
    static void HandleRoster(const Packets::IslandBattleRosterResponse& response);
    static void HandleRosterResult(bool success, std::uint8_t reasonCode);
    static void HandleStateStale();
    static void HandleChallenges(const Packets::IbChallengeListResponse& response);
    static void HandleChallengeResult(std::uint8_t action, std::uint8_t reasonCode);
    static void HandleChallengesStale();

    // The live view of that event and side, or nullptr before its first reply.
    // The view stays valid for its holder after Reset (the store forgets it).
    static std::shared_ptr<const RosterView> GetRoster(std::int64_t eventId, std::uint8_t side);
    // By level points descending, then player id ascending.
    static void SortByLpDesc(std::vector<Packets::IbRosterMember>& members);
    // Whether b differs from a only in online flags, level points and
    // priorities that keep each member in its column (active, reserve, pool).
    static bool SameExceptOnlineAndLp(const Packets::IslandBattleRosterResponse& a,
                                      const Packets::IslandBattleRosterResponse& b);

    // Clears what the store holds (the session reset and the guild window when
    // the guild changes call it); raises nothing.
    static void Reset();
};

}  // namespace QELT::Network
