// Guild and faction handlers: bodies laid out by hand, fed through a logged-in
// network client's receive path (player 42) into the stores; the faction-and-tag
// push against a context with and without an entity manager.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <typeinfo>

#include "engine/Resources.h"
#include "hud/EntityNameplate.h"
#include "net/tests/NetTestSupport.h"
#include "handlers/FactionHandlers.h"
#include "handlers/GuildHandlers.h"
#include "protocol/tests/WireTestUtil.h"
#include "state/tests/GuildStoreTestSupport.h"
#include "state/FactionPopulationClientState.h"
#include "state/GuildClientState.h"
#include "state/GuildFactionVoteClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "state/WorldMapClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipData.h"

namespace {

using QELT::Network::IPacketHandler;
using QELT::Network::PacketType;
using QELT::Network::Handlers::NetworkHandlerContext;
using QELT::Network::Packets::GuildRole;
using QELT::Network::Packets::Testing::Bytes;
using QELT::Network::Packets::Testing::Le;
using QELT::State::GuildClientState;
using Strings = std::vector<std::string>;

// One roster row as the tests describe it. RosterBytes writes the fields in this order and adds a
// fixed last number that the tests do not look at.
struct Member {
    std::int32_t id;
    std::string name;
    GuildRole role;
    bool online;
};

// GuildMemberListResponse body (84 and 89).
Bytes RosterBytes(std::int32_t guildId, const std::string& tag, std::uint8_t faction,
                  const std::vector<Member>& members) {
    Le le;
    // The count is taken from the list, so a body built here is consistent. Tests that need a
    // broken one cut the result or write the body by hand.
    le.I32(guildId).Str(tag).U8(faction).I32(static_cast<std::int32_t>(members.size()));
    for (const Member& m : members)
        le.I32(m.id).Str(m.name).U8(static_cast<std::uint8_t>(m.role)).Boolean(m.online).I32(100);
    return le.bytes;
}

// These stores are static and outlive a fixture, so a test that skipped this would start with the
// guild, faction or map state of the one before.
void ResetStores() {
    GuildClientState::Reset();
    QELT::State::GuildFactionVoteClientState::Reset();
    QELT::State::FactionPopulationClientState::Reset();
    QELT::State::IslandTreasuryClientState::Reset();
    QELT::State::WorldMapClientState::Reset();
}

// Collects the handlers of both families by type. The handlers keep using the context they were
// registered with, so it must outlive the returned map; a later change to it is seen by handlers
// already built.
std::map<PacketType, std::unique_ptr<IPacketHandler>> BuildFamilies(NetworkHandlerContext& context) {
    std::map<PacketType, std::unique_ptr<IPacketHandler>> handlers;
    const auto sink = [&](PacketType type, std::unique_ptr<IPacketHandler> handler) {
        // A duplicate is reported but does not stop the build: the later handler replaces the
        // earlier one.
        EXPECT_FALSE(handlers.contains(type));
        handlers[type] = std::move(handler);
    };
    QELT::Network::Handlers::RegisterGuildHandlers(context, sink);
    QELT::Network::Handlers::RegisterFactionHandlers(context, sink);
    return handlers;
}

TEST(GuildHandlerRegistration, RosterPushHasASecondMemberListHandlerOfItsOwn) {
    NetworkHandlerContext context{[] { return 42; }};
    const auto handlers = BuildFamilies(context);
    const IPacketHandler* list = handlers.at(PacketType::GuildMemberListResponse).get();
    const IPacketHandler* roster = handlers.at(PacketType::GuildRosterUpdate).get();
    // Two separate objects of one class: the pointers must differ, while typeid on the
    // dereferenced pointers compares the actual handler types behind the interface.
    EXPECT_NE(list, roster);
    EXPECT_EQ(typeid(*list), typeid(QELT::Network::Handlers::GuildMemberListResponseHandler));
    EXPECT_EQ(typeid(*roster), typeid(QELT::Network::Handlers::GuildMemberListResponseHandler));
    // Every incoming type of the two families, nothing else.
    const PacketType expected[] = {
        PacketType::GuildCreateResult,
        PacketType::GuildApplicationNotify,
        PacketType::GuildMemberListResponse,
        PacketType::GuildInviteListResponse,
        PacketType::GuildActionResult,
        PacketType::FactionGuildUpdate,
        PacketType::GuildRosterUpdate,
        PacketType::GuildSentInviteListResponse,
        PacketType::GuildApplicationListResponse,
        PacketType::GuildMyApplicationListResponse,
        PacketType::GuildPublicInfoResponse,
        PacketType::GuildFactionVoteState,
        PacketType::GuildMemberPresence,
        PacketType::GuildCreateInfoResponse,
        PacketType::FactionIslandState,
        PacketType::FactionChangeResult,
        PacketType::IslandTreasuryState,
        PacketType::FactionPopulationState,
        PacketType::WorldMapOwners,
        PacketType::WorldMapLiveEvents,
        PacketType::IslandTreasuryResult,
    };
    for (PacketType type : expected) EXPECT_TRUE(handlers.contains(type)) << QELT::Network::PacketTypeLabel(type);
    // Together with the loop above this pins the set: 21 distinct types are listed, so 21 entries
    // leave no room for an unlisted one.
    EXPECT_EQ(handlers.size(), std::size(expected));
}

// Through the client's receive path, logged in as player 42.
class GuildReceiveTest : public nettest::NetClientTest {
protected:
    // Records the names of the watched events in the order they are raised; the tests compare that
    // order too.
    statetest::EventLog events;
    std::string joinedTag;
    engine::EventToken joinedToken = 0;

    void SetUp() override {
        NetClientTest::SetUp();
        ResetStores();
        LoginReady(42);
        // The watchers are added after the login, so whatever the login raises is not in the log.
        events.Watch(GuildClientState::OnChanged, "Changed");
        events.Watch(GuildClientState::OnJoinedGuild, "Joined");
        events.Watch(GuildClientState::OnMembersChanged, "Members");
        // The lambda holds this fixture, so TearDown has to remove it from the event, which lives
        // longer than the fixture.
        joinedToken = GuildClientState::OnJoinedGuild.Subscribe([this](std::string tag) { joinedTag = tag; });
    }
    void TearDown() override {
        GuildClientState::OnJoinedGuild.Unsubscribe(joinedToken);
        ResetStores();
        NetClientTest::TearDown();
    }
    // Sends one body and lets the client receive it.
    void Receive(PacketType type, const Bytes& body) {
        // The body goes through the client's own receive path, not straight to a handler. A
        // dropped body gives no error here; it shows only as stores and events left unchanged.
        server->SendSealed(type, body);
        Frames(3);
    }
    static std::vector<std::int32_t> MemberIds() {
        // Keeps the stored order. With no own members the result is empty, so a player without a
        // guild compares equal to an empty list.
        std::vector<std::int32_t> ids;
        if (const auto* members = GuildClientState::OwnMembers())
            for (const auto& m : *members) ids.push_back(m.PlayerId);
        return ids;
    }
};

// Added, changed and removed: the own membership follows the rosters, whether
// they come as a list reply (84) or as a push (89).
TEST_F(GuildReceiveTest, RosterReconcilesTheOwnMembershipOnAddedChangedAndRemovedMembers) {
    // One body and the state expected after it. The steps build on each other: each starts from
    // the membership the previous one left, so their order matters.
    struct Step {
        const char* what;
        PacketType type;
        Bytes body;
        std::int32_t guild;
        GuildRole role;
        std::vector<std::int32_t> members;  // as stored for the own guild
        Strings raised;
    };
    // Player 42 is not in this list. Whether that means anything depends on the guild id it is
    // sent with, which is why it serves for both guild 5 and guild 6.
    const std::vector<Member> before = {{7, "kapitan", GuildRole::Captain, true}};
    const std::vector<Member> added = {{7, "kapitan", GuildRole::Captain, true}, {42, "ja", GuildRole::Sailor, true}};
    const std::vector<Member> promoted = {{7, "kapitan", GuildRole::Captain, true},
                                          {42, "ja", GuildRole::Lieutenant, true},
                                          {8, "nowy", GuildRole::Sailor, false}};
    // The promoted list without player 42. Sent for the own guild, the absence itself is the
    // removal; there is no separate message for it in this test.
    const std::vector<Member> removed = {{7, "kapitan", GuildRole::Captain, true},
                                         {8, "nowy", GuildRole::Sailor, false}};
    // Guild 5 without player 42 changes no membership at first. Once 42 is listed, the player is
    // in guild 5 and "Joined" is raised; the promotion raises only "Changed" and "Members", since
    // the guild is the same. Guild 6's list leaves the membership alone. When guild 5's roster
    // comes without 42, the guild goes back to 0 and the role to None, with "Changed" alone.
    const Step steps[] = {
        {"a foreign guild without the player",
         PacketType::GuildMemberListResponse,
         RosterBytes(5, "OBC", 1, before),
         0,
         GuildRole::None,
         {},
         {"Changed"}},
        {"the player is added",
         PacketType::GuildRosterUpdate,
         RosterBytes(5, "OBC", 1, added),
         5,
         GuildRole::Sailor,
         {7, 42},
         {"Changed", "Joined", "Members"}},
        {"promoted, and a member added",
         PacketType::GuildRosterUpdate,
         RosterBytes(5, "OBC", 1, promoted),
         5,
         GuildRole::Lieutenant,
         {7, 42, 8},
         {"Changed", "Members"}},
        {"another guild's list while in one",
         PacketType::GuildMemberListResponse,
         RosterBytes(6, "X", 2, before),
         5,
         GuildRole::Lieutenant,
         {7, 42, 8},
         {"Changed"}},
        {"the player is removed",
         PacketType::GuildRosterUpdate,
         RosterBytes(5, "OBC", 1, removed),
         0,
         GuildRole::None,
         {},
         {"Changed"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Each step is compared with its own events, so those of the step before are dropped
        // first.
        events.Clear();
        Receive(step.type, step.body);
        EXPECT_EQ(GuildClientState::OwnGuildId(), step.guild);
        EXPECT_EQ(GuildClientState::OwnGuildRole(), step.role);
        EXPECT_EQ(MemberIds(), step.members);
        EXPECT_EQ(events.entries, step.raised);
    }
    // Set by the second step, the only one that raises "Joined". Tag "X" of guild 6 must not show
    // up here.
    EXPECT_EQ(joinedTag, "OBC");
    // The roster's faction is not the player's.
    EXPECT_EQ(GuildClientState::OwnFactionId(), 0);
}

TEST_F(GuildReceiveTest, ListReplyAndRosterPushWithTheSameBytesHaveTheSameEffect) {
    const Bytes body =
        RosterBytes(9, "TAG", 3, {{42, "ja", GuildRole::Sailor, true}, {3, "on", GuildRole::Captain, false}});
    // What one message leaves behind. The defaulted comparison covers each field, including the
    // order of members and events.
    struct Seen {
        std::int32_t guild;
        GuildRole role;
        std::string tag;
        std::vector<std::int32_t> members;
        Strings raised;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (PacketType type : {PacketType::GuildMemberListResponse, PacketType::GuildRosterUpdate}) {
        ResetStores();
        // The log is cleared after the reset, so only events from the received body are compared.
        // The watchers stay subscribed across the reset.
        events.Clear();
        Receive(type, body);
        seen.push_back({GuildClientState::OwnGuildId(), GuildClientState::OwnGuildRole(),
                        GuildClientState::OwnGuildTag(), MemberIds(), events.entries});
    }
    // Equality alone would also hold if both messages had been dropped, so the lines below check
    // the first result against fixed values.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0].guild, 9);
    EXPECT_EQ(seen[0].raised, (Strings{"Changed", "Joined", "Members"}));
}

TEST_F(GuildReceiveTest, AShortRosterIsDroppedAndTheNextOneStillArrives) {
    Bytes cut = RosterBytes(5, "OBC", 1, {{42, "ja", GuildRole::Sailor, true}});
    // The missing byte belongs to the last number of the only row. The id, name and role of player
    // 42 can still be read in full, and even so nothing may reach the store.
    cut.resize(cut.size() - 1);
    Receive(PacketType::GuildRosterUpdate, cut);
    EXPECT_EQ(GuildClientState::OwnGuildId(), 0);
    // Not even "Changed" is raised, so listeners do not learn of a body that failed to parse.
    EXPECT_TRUE(events.entries.empty());
    // A count the body cannot hold.
    Receive(PacketType::GuildMemberListResponse, Le().I32(5).Str("OBC").U8(1).I32(1000000).bytes);
    EXPECT_EQ(GuildClientState::OwnGuildId(), 0);

    // The same roster as the cut one, now whole. It shows that the two bad bodies before it did
    // not end the connection or block this type.
    Receive(PacketType::GuildRosterUpdate, RosterBytes(5, "OBC", 1, {{42, "ja", GuildRole::Sailor, true}}));
    EXPECT_EQ(GuildClientState::OwnGuildId(), 5);
}

TEST_F(GuildReceiveTest, FactionFamilyRepliesReachTheirStores) {
    // The 2 is the new own faction and 777 the time from which the next change is open; both land
    // in the guild store.
    Receive(PacketType::FactionChangeResult, Le().Boolean(true).U8(2).U8(0).I64(777).U8(0).bytes);
    EXPECT_EQ(GuildClientState::OwnFactionId(), 2);
    EXPECT_EQ(GuildClientState::FactionChangeAvailableAtMs(), 777);

    // Factions are counted from 1. The three numbers add up to 100, so the third has a share of 60
    // / 100 = 0.6, and the second of the three flags is the false one, which makes faction 2
    // unreachable.
    Receive(PacketType::FactionPopulationState,
            Le().I64(10).I64(30).I64(60).Boolean(true).Boolean(false).Boolean(true).I64(5).bytes);
    EXPECT_FLOAT_EQ(QELT::State::FactionPopulationClientState::Share(3), 0.6f);
    EXPECT_FALSE(QELT::State::FactionPopulationClientState::Reachable(2));

    Receive(PacketType::WorldMapOwners, Le().U8(1).I32(4).U8(5).I32(9).Str("<i>T</i>").U8(1).bytes);
    QELT::Network::Packets::WorldMapIsland island;
    // The island is filled only when the lookup succeeds, so this has to be fatal before its tag
    // is read. Its id, 4, is the field after the leading byte.
    ASSERT_TRUE(QELT::State::WorldMapClientState::TryGetIsland(4, island));
    EXPECT_EQ(island.Tag, "<i>T</i>");  // other players' text is kept as data

    std::vector<std::string> keys;
    const auto token = QELT::State::IslandTreasuryClientState::OnResult.Subscribe(
        [&](const QELT::Network::Packets::IslandTreasuryResult& r) { keys.push_back(r.LocKey); });
    Receive(PacketType::IslandTreasuryResult, Le().U8(0).Str("chat.sys.treasury_deposited").U8(1).Str("500").bytes);
    // The callback writes to the local list by reference, so it must be gone from the static event
    // before that list goes out of scope.
    QELT::State::IslandTreasuryClientState::OnResult.Unsubscribe(token);
    EXPECT_EQ(keys, Strings{"chat.sys.treasury_deposited"});

    Receive(PacketType::GuildActionResult, Le().U16(79).Boolean(false).U8(13).U8(0).I64(0).bytes);
    Receive(PacketType::GuildFactionVoteState, Bytes(74, 0));  // an all-zero state: guild 0, no members
    // A vote state for guild 0 does not count as having one.
    EXPECT_FALSE(QELT::State::GuildFactionVoteClientState::Has());
}

// --- the faction-and-tag push ---------------------------------------------------------------------

class FactionGuildUpdateTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    NetworkHandlerContext context{[] { return 42; }};
    QELT::World::NetworkEntityManager* manager = nullptr;
    std::map<PacketType, std::unique_ptr<IPacketHandler>> handlers;

    void SetUp() override {
        ResetStores();
        engine::Resources::RegisterTemplate("Test/GuildShip", [](engine::Object& root) {
            // A ship with just the two components the push writes to: the controller with a
            // default ShipData, and the nameplate. Ships spawned by the manager are made from this
            // template.
            root.AddComponent<QELT::World::NetworkShipController>()->shipData =
                std::make_shared<const QELT::World::ShipData>();
            root.AddComponent<QELT::Hud::EntityNameplate>();
        });
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        manager->shipBasePrefab = engine::Resources::LoadTemplate("Test/GuildShip");
        context.EntityManager = manager;
        context.IsGameplaySceneBound = true;
        handlers = BuildFamilies(context);
    }
    void TearDown() override {
        // The objects go first, then the templates they were made from, and the stores last.
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        ResetStores();
    }
    // Calls the handler directly, without a client: ship id, faction, tag. The context decides at
    // the time of the call whether the id is the own one, so a test can change the context between
    // pushes.
    void Push(std::int32_t entity, std::uint8_t faction, const std::string& tag) {
        const Bytes body = Le().I32(entity).U8(faction).Str(tag).bytes;
        engine::transport::ByteReader reader(body);
        handlers.at(PacketType::FactionGuildUpdate)->Handle(reader);
    }
};

TEST_F(FactionGuildUpdateTest, OwnPushGoesToTheStoreOthersToTheirShip) {
    QELT::Network::Packets::EntityEnterAOI entry;
    entry.EntityId = 9;
    entry.DisplayName = "Inny";
    entry.FactionId = 1;
    entry.GuildTag = "OLD";
    manager->SpawnRemotePlayer(entry);
    QELT::World::NetworkShipController* other = manager->GetEntity(9);
    ASSERT_NE(other, nullptr);

    // No ship 42 has been spawned: the own push goes to the store by its id alone.
    Push(42, 3, "MINE");
    EXPECT_EQ(GuildClientState::OwnFactionId(), 3);
    EXPECT_EQ(GuildClientState::OwnGuildTag(), "MINE");
    EXPECT_EQ(other->factionId, 1);  // the entry's, untouched

    // The reverse case: the ship takes the new values and the store keeps 3 and "MINE".
    Push(9, 2, "NEW");
    EXPECT_EQ(GuildClientState::OwnFactionId(), 3);
    EXPECT_EQ(GuildClientState::OwnGuildTag(), "MINE");
    EXPECT_EQ(other->factionId, 2);
    EXPECT_EQ(other->guildTag, "NEW");
    // The nameplate holds its own copy of faction and tag, so it is checked apart from the ship's
    // fields. The display name is not in the push and must stay as the entry gave it.
    const auto* plate = other->GetComponent<QELT::Hud::EntityNameplate>();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->FactionId(), 2);
    EXPECT_EQ(plate->GuildTag(), "NEW");
    EXPECT_EQ(plate->DisplayName(), "Inny");

    // Before the scene is bound the own id is not known: the push is not the own one.
    context.IsGameplaySceneBound = false;
    // With the flag off, 42 is treated like any other ship id. No such ship is held, so the push
    // has nowhere to go and the store keeps "MINE".
    Push(42, 1, "EARLY");
    EXPECT_EQ(GuildClientState::OwnGuildTag(), "MINE");
    context.IsGameplaySceneBound = true;

    // A ship not held, and a push without an entity manager, change nothing.
    Push(77, 1, "X");
    // Only the context lets go of the manager. The object and ship 9 live on, so the ship's tag
    // can still be read to show that "GONE" did not reach it.
    context.EntityManager.Reset();
    Push(9, 1, "GONE");
    EXPECT_EQ(other->guildTag, "NEW");
    EXPECT_EQ(GuildClientState::OwnGuildTag(), "MINE");
}

}  // namespace
