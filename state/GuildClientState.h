#pragma once
// GuildClientState: the one source of the player's own faction, guild, tag and
// role, with the last lists and infos of the guild screens and the senders of
// the guild and faction requests.
//
// Fed by the own ship data (through LocalPlayerCache), the guild handlers and
// the faction-change handler; cleared by the session reset. Static store; its
// state lives for the run of the program. Main thread only; events are raised
// synchronously once the new state is in place.
//
// Tags, names and the texts of lists are other players' text, kept exactly as
// the server sent them; code that shows them in rich text escapes them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "protocol/FactionPackets.h"
#include "protocol/GuildPackets.h"
#include "protocol/SessionPackets.h"

namespace QELT::State {

class GuildClientState {
public:
    using GuildRole = Network::Packets::GuildRole;

    GuildClientState() = delete;

    // --- the own faction and guild ---------------------------------------------------
    static std::uint8_t OwnFactionId();
    static std::int32_t OwnGuildId();
    // Empty when there is no guild.
    static const std::string& OwnGuildTag();
    static GuildRole OwnGuildRole();
    // Unix ms from which the player may change faction again.
    static std::int64_t FactionChangeAvailableAtMs();
    // The length of the faction-change cooldown (for the confirmation text).
    static std::int64_t FactionChangeCooldownMs();

    static bool HasFaction() { return OwnFactionId() != 0; }
    // Puts a faction in place of the own one (a scene without a server that
    // plays the own faction's colours) and returns the one it replaced, for the
    // caller to put back the same way when it ends. Raises OnChanged when the id changes.
    static std::uint8_t SetOwnFactionId(std::uint8_t factionId);
    static bool InGuild() { return OwnGuildId() != 0; }
    // Lieutenant or captain.
    static bool IsOfficer();
    static bool IsCaptain();

    // --- lists and infos ----------------------------------------------------------------
    // Applications to guilds the player manages (pushed one by one or listed).
    static const std::vector<Network::Packets::GuildApplicationNotify>& PendingApplications();
    static const std::optional<Network::Packets::GuildInviteListResponse>& LastInviteList();
    static const std::optional<Network::Packets::GuildMyApplicationListResponse>& LastMyApplications();
    static const std::optional<Network::Packets::GuildCreateInfoResponse>& CreateInfo();
    // The members of the own guild, or nullptr until a roster of the own guild arrived.
    static const std::vector<Network::Packets::GuildMemberEntry>* OwnMembers();
    // The invitations the own guild sent, or nullptr when the list is of another guild.
    static const std::vector<Network::Packets::GuildSentInviteEntry>* OwnSentInvites();
    // The last public info when it is of that guild, else nullptr.
    static const Network::Packets::GuildPublicInfoResponse* PublicInfoFor(std::int32_t guildId);

    // --- requests in flight ----------------------------------------------------------------
    static bool FactionJoinPending();
    static bool ApplicationDecisionPending();
    static bool InviteResponsePending();
    static bool ApplicationCancelPending();
    static bool InviteCancelPending();

    // --- events ------------------------------------------------------------------------------
    // The own faction, guild, tag or role may have changed; create info arrived; a join was sent.
    static inline engine::Event<> OnChanged;
    static inline engine::Event<> OnMembersChanged;
    static inline engine::Event<Network::Packets::GuildPublicInfoResponse> OnPublicInfo;
    static inline engine::Event<Network::Packets::GuildInviteListResponse> OnInviteList;
    static inline engine::Event<> OnSentInviteList;
    static inline engine::Event<Network::Packets::GuildApplicationNotify> OnApplicationReceived;
    static inline engine::Event<> OnApplicationList;
    static inline engine::Event<> OnMyApplicationList;
    static inline engine::Event<Network::Packets::GuildActionResult> OnActionResult;
    // A faction result that answers the player's own join request.
    static inline engine::Event<Network::Packets::FactionChangeResult> OnFactionJoinResult;
    static inline engine::Event<Network::Packets::GuildCreateResult> OnCreateResult;
    // The player newly joined a guild other than as its captain, with the guild's tag.
    static inline engine::Event<std::string> OnJoinedGuild;

    // --- requests --------------------------------------------------------------------------------
    // The guard is taken even when there is no client to send with; the bool
    // results say whether the guard admitted the request.
    static void SendFactionJoin(std::uint8_t factionId);
    static void SendGuildCreateInfoRequest();
    static void SendGuildCreate(const std::string& tag);
    static void SendGuildInvite(std::int32_t targetPlayerId);
    static void SendGuildInviteByKey(const std::string& query);
    static bool SendGuildInviteCancel(std::int32_t targetPlayerId);
    static bool SendGuildInviteResponse(std::int32_t guildId, bool accept);
    static void SendGuildApply(std::int32_t guildId);
    static void SendGuildApplyByTag(const std::string& tag);
    static void SendGuildMyApplicationListRequest();
    static bool SendGuildApplicationCancel(std::int32_t guildId);
    static bool SendGuildApplicationDecision(std::int32_t guildId, std::int32_t applicantId, bool accept);
    static void SendGuildKick(std::int32_t targetPlayerId);
    static void SendGuildRoleChange(std::int32_t targetPlayerId, std::uint8_t newRole);
    static void SendGuildLeave();
    static void SendGuildTransferCaptain(std::int32_t targetPlayerId);
    // Guarded per guild: asking for another guild is never held back by a
    // pending request for a different one.
    static void SendGuildMemberListRequest(std::int32_t guildId);
    static void SendGuildPublicInfoRequest(std::int32_t guildId);
    static void SendGuildInviteListRequest();
    static void SendGuildSentInviteListRequest();
    static void SendGuildApplicationListRequest();

    // --- replies and pushes ------------------------------------------------------------------------
    // The own ship data (LocalPlayerCache::Apply passes it on).
    static void ApplyShipData(const Network::Packets::PlayerShipDataResponse& data);
    static void HandleFactionResult(const Network::Packets::FactionChangeResult& result);
    static void HandleCreateResult(const Network::Packets::GuildCreateResult& result);
    static void HandleActionResult(const Network::Packets::GuildActionResult& result);
    // Member lists (84) and roster pushes (89).
    static void HandleMemberList(const Network::Packets::GuildMemberListResponse& list);
    static void HandleMemberPresence(const Network::Packets::GuildMemberPresence& presence);
    static void HandleCreateInfo(const Network::Packets::GuildCreateInfoResponse& info);
    static void HandlePublicInfo(const Network::Packets::GuildPublicInfoResponse& info);
    static void HandleInviteList(const Network::Packets::GuildInviteListResponse& list);
    static void HandleSentInviteList(const Network::Packets::GuildSentInviteListResponse& list);
    static void HandleApplicationList(const Network::Packets::GuildApplicationListResponse& list);
    static void HandleMyApplicationList(const Network::Packets::GuildMyApplicationListResponse& list);
    static void HandleApplicationNotify(const Network::Packets::GuildApplicationNotify& notify);
    // The own ship's faction and tag pushed by FactionGuildUpdate.
    static void HandleSelfFactionGuildUpdate(std::uint8_t factionId, const std::string& guildTag);

    // Clears what the store holds (the session reset calls it); raises no event.
    // The faction-change cooldown length stays until the next ship data.
    static void Reset();
};

}  // namespace QELT::State
