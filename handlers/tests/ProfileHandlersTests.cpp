// Progression and profile handlers (with the bandera PvP skill and the
// island-battle rankings): bodies laid out by hand from the message tables,
// sent by a scripted server through the client's receive path and
// followed into their stores; the rank change into the own rank and the
// nameplates; a cut message dropped without stopping the next.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "hud/EntityNameplate.h"
#include "net/tests/NetTestSupport.h"
#include "handlers/NetworkHandlerContext.h"
#include "handlers/ProfileHandlers.h"
#include "handlers/WorldHandlers.h"
#include "protocol/tests/WireTestUtil.h"
#include "state/AccountClientState.h"
#include "state/BanderaDetailsClientState.h"
#include "state/BanderaPvpSkillClientState.h"
#include "state/JournalClientState.h"
#include "state/LeaderboardClientState.h"
#include "state/PlayerSearchClientState.h"
#include "state/RankClientState.h"
#include "state/RankDetailsClientState.h"
#include "state/RankingClientState.h"
#include "state/RemoteProfileClientState.h"
#include "state/RuneClientState.h"
#include "state/SkillTreeClientState.h"
#include "state/WorkshopClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipData.h"

namespace {

namespace Packets = QELT::Network::Packets;
namespace State = QELT::State;
using QELT::Network::PacketType;
using QELT::Network::Packets::Testing::Bytes;
using QELT::Network::Packets::Testing::Le;

// One line for each store the replies in this file's receive-path test end up in. The stores are
// static, so one left out would carry its data into the next test.
void ResetStores() {
    State::LeaderboardClientState::Reset();
    State::RemoteProfileClientState::Reset();
    State::RuneClientState::Reset();
    State::PlayerSearchClientState::Reset();
    State::SkillTreeClientState::Reset();
    State::JournalClientState::Reset();
    State::WorkshopClientState::Reset();
    State::RankClientState::Reset();
    State::RankDetailsClientState::Reset();
    State::BanderaDetailsClientState::Reset();
    State::RankingClientState::Reset();
    State::BanderaPvpSkillClientState::Reset();
}

// Adds clean stores and preferences to the client and scripted server of the base fixture.
class ProfileHandlersTest : public nettest::NetClientTest {
protected:
    void SetUp() override {
        NetClientTest::SetUp();
        // Preferences are kept in memory for the test, and put in place before the stores are
        // reset, so that nothing saved earlier is read.
        engine::Preferences::SetInstance(std::make_shared<engine::MemoryPreferenceStore>());
        ResetStores();
    }
    void TearDown() override {
        // The reverse of SetUp: the stores are reset while the memory preferences are still
        // installed, and the base fixture goes last.
        ResetStores();
        engine::Preferences::SetInstance(nullptr);
        NetClientTest::TearDown();
    }
};

// One message and the proof that it was applied. The name appears only in the failure text, since
// one loop checks every row.
struct Push {
    const char* name;
    PacketType type;
    Bytes body;
    // Captures nothing and reads the static stores, so it can be run long after the message was
    // sent.
    std::function<bool()> applied;
};

// Sends everything first, waits for the last effect, and only then checks the rows, so a reply
// that disturbs an earlier one is noticed as well.
TEST_F(ProfileHandlersTest, EveryReplyReachesItsStoreThroughTheReceivePath) {
    // The same id stands in the PlayerRankChanged row below; with another one, that change would
    // not count as the own.
    LoginReady(4711);
    client->HandlerContext().IsGameplaySceneBound = true;  // as binding the gameplay scene does
    // Sent before the reply that carries the same text, so the store has a search for it to
    // answer.
    State::PlayerSearchClientState::SendSearch("kap");
    const std::vector<Push> pushes = {
        {"LeaderboardResponse", PacketType::LeaderboardResponse,
         Le{}.U8(7).I32(1).I32(1).I32(99).Str("Żbik").I64(5000).U8(3).bytes,
         [] {
             // The order of the conditions matters: e is filled by TryGet and its size checked
             // before e[0] is read. The name has a letter outside ASCII, which must come through
             // whole.
             std::vector<Packets::LeaderboardEntry> e;
             return State::LeaderboardClientState::TryGet(Packets::LeaderboardCategory::PlayerRankPoints, e) &&
                    e.size() == 1 && e[0].Name == "Żbik" && e[0].Score == 5000;
         }},
        {"RuneSnapshot", PacketType::RuneSnapshot, Le{}.U8(4).I32(300).I32(0).I32(1300).I32(2500).bytes,
         [] { return State::RuneClientState::DiscountLevel() == 3; }},
        {"SkillTreeSnapshot", PacketType::SkillTreeSnapshot, Le{}.U8(3).U8(2).U64(0x3).U16(5).U8(1).bytes,
         [] {
             // The first byte of the body is slot F and the second slot V, so the 3 is SelfHeal
             // here. Nodes are compared as the whole 64-bit value.
             return State::SkillTreeClientState::SlotF() == Packets::SkillTreeId::SelfHeal &&
                    State::SkillTreeClientState::Nodes() == 0x3 && State::SkillTreeClientState::Points() == 5;
         }},
        {"WorkshopSnapshot", PacketType::WorkshopSnapshot, Le{}.U8(2).U8(3).U8(8).U8(0).U8(1).bytes,
         [] { return State::WorkshopClientState::StepOf(Packets::WorkshopLine::TomeRange) == 8; }},
        {"JournalResponse", PacketType::JournalResponse,
         Le{}.U8(1)
             .I32(1)
             .I64(77)
             .I16(101)
             .I32(0)
             .Str("")
             .I32(0)
             .I64(0)
             .Str("")
             .I16(0)
             .I64(0)
             .I64(0)
             .I64(0)
             .I64(40)
             .I64(0)
             .I64(0)
             .bytes,
         [] {
             // The size is checked before e[0] is touched. The 40 stands among zeros near the end
             // of a long body, so a field of the wrong width before it would give another number.
             const auto& e = State::JournalClientState::Entries(Packets::JournalCategory::Activity);
             return e.size() == 1 && e[0].Kind == Packets::JournalKind::LevelUp && e[0].Lp == 40;
         }},
        {"PlayerSearchResponse", PacketType::PlayerSearchResponse,
         Le{}.Str("kap").U8(0).I32(1).I32(5).Str("kapitan").bytes,
         [] {
             Packets::PlayerSearchResponse r;
             return State::PlayerSearchClientState::TryGet("kap", r) && r.Entries.size() == 1 && r.Entries[0].Id == 5;
         }},
        {"RankDetailsResponse", PacketType::RankDetailsResponse,
         Le{}.U8(0).U8(4).I64(777).I32(0).I32(1).F64(0.5).I32(0).I32(0).I32(0).I32(10).I64(1).I64(2).bytes,
         [] {
             // Weights has a count of 1 and then 0.5, a value a double holds exactly, so comparing
             // with == works.
             return State::RankDetailsClientState::IsFetched() && State::RankDetailsClientState::Latest().Tier == 4 &&
                    State::RankDetailsClientState::Latest().Weights == std::vector<double>{0.5};
         }},
        {"BanderaDetailsResponse", PacketType::BanderaDetailsResponse,
         Le{}.U8(3).U8(1).I64(5).I32(6).I64(7).I32(8).I32(9).I32(0).I32(0).I32(11).I64(12).I64(13).bytes,
         [] {
             // The 13 is the last field of the body; reading it correctly means each field before
             // it was read with its right width.
             return State::BanderaDetailsClientState::IsFetched() &&
                    State::BanderaDetailsClientState::Latest().Status == Packets::BanderaDetailsStatus::Inactive &&
                    State::BanderaDetailsClientState::Latest().NextRecomputeAtMs == 13;
         }},
        {"IslandBattleRankingResponse", PacketType::IslandBattleRankingResponse,
         Le{}.I32(1).U8(2).I32(1).I32(1).I32(70).Str("ABC").I64(9).bytes,
         [] { return State::RankingClientState::HasData() && State::RankingClientState::LastEvents().size() == 1; }},
        {"BanderaPvpSkillState", PacketType::BanderaPvpSkillState, Le{}.U8(1).I64(100).I64(0).I32(30000).bytes,
         [] { return State::BanderaPvpSkillClientState::Status() == Packets::BanderaPvpSkillStatus::Available; }},
        {"PlayerRankChanged", PacketType::PlayerRankChanged, Le{}.I32(4711).U8(5).U8(2).bytes,
         [] { return State::RankClientState::OwnTier() == 5 && State::RankClientState::OwnBandera() == 2; }},
    };
    // Sent in one go without waiting, so the client has to separate and route messages that arrive
    // close together.
    for (const Push& p : pushes) server->SendSealed(p.type, p.body);

    // The profile answers the request in flight (its guard frees at once).
    State::RemoteProfileClientState::SendRequest(12);
    Packets::PlayerProfileResponse profile;
    // Must be the id requested above, as the profile is stored and looked up by player.
    profile.PlayerId = 12;
    profile.BattlePoints = 3;
    server->SendRecord(PacketType::PlayerProfileResponse, profile);
    int activateResults = 0;
    // Subscribed before the answer is sent, so it cannot be missed.
    const auto token =
        State::BanderaPvpSkillClientState::ActivateResult.Subscribe([&](Packets::BanderaPvpActivateReason r) {
            // The comparison is evaluated first and adds 1 or 0, so an answer with another reason
            // leaves the count at 0 and the wait below fails.
            activateResults += r == Packets::BanderaPvpActivateReason::NotHolder;
        });
    // Goes out last on purpose: messages are handled in the order sent, so once this result is
    // seen, the earlier replies have had their turn.
    server->SendSealed(PacketType::BanderaPvpActivateResponse, Le{}.U8(1).bytes);

    ASSERT_TRUE(RunUntil([&] { return activateResults == 1; })) << log.AllText();
    // The callback refers to a local variable and must be gone before that variable is.
    State::BanderaPvpSkillClientState::ActivateResult.Unsubscribe(token);
    for (const Push& p : pushes) EXPECT_TRUE(p.applied()) << p.name;
    Packets::PlayerProfileResponse held;
    EXPECT_TRUE(State::RemoteProfileClientState::TryGet(12, held));
    EXPECT_EQ(held.BattlePoints, 3);
    EXPECT_FALSE(State::RemoteProfileClientState::InFlight());
    // None of the bodies made the client give up the connection.
    EXPECT_TRUE(client->IsConnected());
}

// Two broken messages go ahead of a good one. Both must be dropped without touching their stores
// or the connection.
TEST_F(ProfileHandlersTest, ACutReplyIsDroppedAndTheNextOneApplies) {
    LoginReady();
    // Ten bytes of the thirteen a full snapshot has: 1 + 1 + 8 are there, 2 + 1 are missing.
    server->SendSealed(PacketType::SkillTreeSnapshot, Le{}.U8(3).U8(2).U64(0x3).bytes);  // Points and Result missing
    server->SendSealed(PacketType::JournalResponse, Le{}.U8(0).I32(-1).bytes);           // a negative count
    server->SendSealed(PacketType::SkillTreeSnapshot, Le{}.U8(1).U8(3).U64(0x1).U16(1).U8(0).bytes);
    // The wait ends when any snapshot has been stored; the slot check below tells which one it
    // was.
    ASSERT_TRUE(RunUntil([&] { return State::SkillTreeClientState::HasData(); })) << log.AllText();
    // SelfHeal is 3, the second byte of the good snapshot. The cut one has a 2 there, so it would
    // fail here had it been applied.
    EXPECT_EQ(State::SkillTreeClientState::SlotV(), Packets::SkillTreeId::SelfHeal);
    EXPECT_EQ(State::SkillTreeClientState::SnapshotSeq() > 0, true);
    // The journal body names category 0, which is Combat; a refused count must not leave it marked
    // as fetched.
    EXPECT_FALSE(State::JournalClientState::IsFetched(Packets::JournalCategory::Combat));
    EXPECT_TRUE(client->IsConnected());
}

// The rank change with a scene: the handlers on a context with an entity
// manager, no network client.
class RankChangeTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // The login's player id, as the network client would answer it.
    std::int32_t loginId = -1;
    // Reads loginId on each call, so tests can log in, or go back to -1, after the handlers are
    // registered.
    QELT::Network::Handlers::NetworkHandlerContext context{[this] { return loginId; }};
    QELT::World::NetworkEntityManager* manager = nullptr;
    std::map<PacketType, std::unique_ptr<QELT::Network::IPacketHandler>> handlers;

    // Registers the world handlers next to the profile ones, because the ships have to enter
    // through EntityEnterAOI before a rank change can reach their nameplates.
    void SetUp() override {
        engine::SceneManager::RegisterScene("RankTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("RankTest");
        eng.Step(0.0);
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        context.EntityManager = manager;
        context.IsGameplaySceneBound = true;
        // Used for both families and filling one map; a type registered twice would keep the later
        // handler.
        const auto sink = [this](PacketType type, std::unique_ptr<QELT::Network::IPacketHandler> handler) {
            handlers[type] = std::move(handler);
        };
        QELT::Network::Handlers::RegisterProfileHandlers(context, sink);
        QELT::Network::Handlers::RegisterWorldHandlers(context, sink);
        State::RankClientState::Reset();
    }
    void TearDown() override {
        State::RankClientState::Reset();
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    // Exceptions are not caught, so a body with a field too few fails the test instead of passing
    // unnoticed.
    void Dispatch(PacketType type, const Bytes& body) {
        engine::transport::ByteReader reader(body);
        handlers.at(type)->Handle(reader);
    }
    // A ship in the area of interest with a nameplate (rank 1, bandera 0).
    void Spawn(std::int32_t id) {
        // Laid out field by field in the order the handler reads. The starting rank differs from
        // the tiers the tests send, so an unchanged nameplate cannot pass for an updated one.
        Le le;
        le.I32(id).F32(0).F32(0).F32(0).F32(0).F32(0).I32(7).U64(0);
        le.F32(3.0f).I32(0).I32(800).I32(1000).Str("Kaper").U8(2).Str("ABC").Boolean(true);
        le.U8(255).U8(0).U8(0).U8(0).I32(1).I32(0).I32(0).Boolean(false).Boolean(false);
        le.I32(0).I32(0).Boolean(false).I32(0).I32(0).I32(0).I32(0).I32(0).U8(1).U8(0);
        // Goes through the real handler, so the ship gets its nameplate the way an arriving entity
        // does.
        Dispatch(PacketType::EntityEnterAOI, le.bytes);
        ASSERT_NE(Plate(id), nullptr);
        // Drops what the spawn itself logged; the test that expects silence then sees only what
        // its own messages cause.
        log.Clear();
    }
    // Null when the ship is not there or has no nameplate. Looked up afresh on each call, so no
    // pointer is kept between messages.
    const QELT::Hud::EntityNameplate* Plate(std::int32_t id) const {
        auto* ship = manager->GetEntity(id);
        return ship ? ship->GetComponent<QELT::Hud::EntityNameplate>() : nullptr;
    }
};

// The login is 17 and the change is for 23, so only the nameplate may react; the own rank and its
// listeners stay as they were.
TEST_F(RankChangeTest, AnotherPlayersChangeOnlyMovesItsNameplate) {
    loginId = 17;
    Spawn(23);
    int changes = 0;
    const auto token = State::RankClientState::Changed.Subscribe([&] { ++changes; });
    Dispatch(PacketType::PlayerRankChanged, Le{}.I32(23).U8(6).U8(3).bytes);
    // Tier 6 and bandera 3 differ from each other, so swapped fields would show.
    EXPECT_EQ(Plate(23)->RankTier(), 6);
    EXPECT_EQ(Plate(23)->Bandera(), 3);
    EXPECT_EQ(Plate(23)->DisplayName(), "Kaper");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(State::RankClientState::OwnTier(), 0);
    // A ship not in the area of interest: nothing, silently.
    Dispatch(PacketType::PlayerRankChanged, Le{}.I32(99).U8(6).U8(3).bytes);
    // Compares the whole log, so even a harmless note about the unknown ship would fail.
    EXPECT_TRUE(log.AllText().empty()) << log.AllText();
    State::RankClientState::Changed.Unsubscribe(token);
}

TEST_F(RankChangeTest, TheOwnChangeReachesTheRankStoreBeforeTheNameplate) {
    loginId = 17;
    Spawn(17);
    // Starts at a value that is no tier, which tells a listener that was not called from one that
    // saw the old nameplate.
    int plateTierSeen = -1;
    // Reads the nameplate from inside the store's event, the only moment at which the order of the
    // two updates can be seen.
    const auto token = State::RankClientState::Changed.Subscribe([&] { plateTierSeen = Plate(17)->RankTier(); });
    Dispatch(PacketType::PlayerRankChanged, Le{}.I32(17).U8(4).U8(2).bytes);
    EXPECT_EQ(plateTierSeen, 1);  // the store was told first
    EXPECT_EQ(Plate(17)->RankTier(), 4);
    EXPECT_EQ(State::RankClientState::OwnTier(), 4);
    EXPECT_EQ(State::RankClientState::OwnBandera(), 2);

    // Before the player id is known (-1), a ship with id -1 is not the own one.
    loginId = -1;
    // Without a manager there is no nameplate to update, so the rank store is the only place the
    // message could still reach.
    context.EntityManager = nullptr;
    Dispatch(PacketType::PlayerRankChanged, Le{}.I32(-1).U8(9).U8(9).bytes);
    // Still the 4 from before: the 9 was not taken although both ids are -1.
    EXPECT_EQ(State::RankClientState::OwnTier(), 4);
    State::RankClientState::Changed.Unsubscribe(token);
}

// The login's id is known before the scene is bound: an own change arriving in
// between is kept for the profile and the rank page, another player's is not.
TEST_F(RankChangeTest, TheOwnChangeBeforeTheSceneIsBoundIsKept) {
    loginId = 17;
    // Recreates the moment between login and binding: the id is known, but there is neither a
    // scene nor an entity manager.
    context.IsGameplaySceneBound = false;
    context.EntityManager = nullptr;
    Dispatch(PacketType::PlayerRankChanged, Le{}.I32(23).U8(9).U8(4).bytes);
    // Checked between the two messages, because afterwards the own change would hide a wrongly
    // stored 9.
    EXPECT_EQ(State::RankClientState::OwnTier(), 0);
    Dispatch(PacketType::PlayerRankChanged, Le{}.I32(17).U8(5).U8(1).bytes);
    EXPECT_EQ(State::RankClientState::OwnTier(), 5);
    EXPECT_EQ(State::RankClientState::OwnBandera(), 1);
}

// The own entity's new name also reaches the account settings.
TEST_F(RankChangeTest, TheOwnNewNameReachesTheAccountStore) {
    // The fixture resets only the rank store, so this test empties the account store itself,
    // before and after.
    State::AccountClientState::Reset();
    loginId = 17;
    // The version is compared with its value here, so the test does not depend on where the
    // counter stands after a reset.
    const auto before = State::AccountClientState::DataVersion();
    Dispatch(PacketType::EntityNameUpdate, Le{}.I32(23).Str("Obcy").bytes);
    EXPECT_EQ(State::AccountClientState::Nickname(), "");
    // No ship was spawned in this test, so the name reaches the account store without one in view.
    Dispatch(PacketType::EntityNameUpdate, Le{}.I32(17).Str("Bosman").bytes);
    EXPECT_EQ(State::AccountClientState::Nickname(), "Bosman");
    // One step for two messages: the other player's name must not count as a change of the
    // account.
    EXPECT_EQ(State::AccountClientState::DataVersion(), before + 1);
    State::AccountClientState::Reset();
}

}  // namespace
