// The first battle's simulator installed in a client logged in to the local
// server over real loopback: of the client's messages only PrologueComplete
// (and the direct path) reaches the server, the server's world pushes are
// dropped and its account pushes applied, and the connection and the server
// clock live on the transport's own pings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/transport/ByteWriter.h"
#include "guidance/first_battle/PrologueSimulator.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/ChatPackets.h"
#include "protocol/CombatPackets.h"
#include "protocol/EconomyPackets.h"
#include "protocol/ProfilePackets.h"
#include "protocol/TutorialPackets.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "state/LocalMissionCache.h"
#include "state/LocalPlayerCache.h"
#include "testing/EndToEnd.h"
#include "ui/Loc.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::NetworkClient;
using QELT::Network::PacketType;
using QELT::Prologue::PrologueSimulator;

constexpr double Limit = 5.0;  // seconds of real time for any one wait
// The seeded account and each push that must succeed use this id, so the three have to agree.
constexpr std::int32_t PlayerId = 1;

// Notes every type the receive path asks about, then asks the simulator.
struct WatchingAuthority : QELT::Network::ILocalAuthority {
    // Held by reference, so the simulator must outlive this wrapper.
    PrologueSimulator& inner;
    // Keeps duplicates in the order of asking and is never cleared, so it covers the whole time
    // the wrapper is installed.
    std::vector<PacketType> asked;
    explicit WatchingAuthority(PrologueSimulator& s) : inner(s) {}
    bool InterceptOutgoing(PacketType type, const QELT::Network::OutgoingMessage& message) override {
        return inner.InterceptOutgoing(type, message);
    }
    // The type is noted before the simulator decides, so a dropped message still leaves a trace.
    // That is how the test tells "arrived and was refused" from "never arrived".
    bool AllowIncoming(PacketType type) override {
        asked.push_back(type);
        return inner.AllowIncoming(type);
    }
    bool Asked(PacketType type) const { return std::find(asked.begin(), asked.end(), type) != asked.end(); }
};

// Gives only the payload a record writes for itself; the packet type travels as a separate
// argument of PushToPlayer.
template <class T>
std::vector<std::uint8_t> Body(const T& record) {
    engine::transport::ByteWriter w;
    record.Serialize(w);
    return {w.Data().begin(), w.Data().end()};
}

// Client and server run in one process and both advance through the stepper, which holds a raw
// pointer to the server. Nothing may step once TearDown has begun to take them apart.
class PrologueLoopbackTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        QELT::Server::LocalServerConfig config;
        // The test needs at least one ship besides the player's own to use as its patrol.
        config.NpcCount = 2;
        QELT::Server::LocalAccountSeed dev;
        dev.Email = "dev@localhost";
        dev.Password = "dev-password";
        dev.Nickname = "Developer";
        dev.PlayerId = PlayerId;
        dev.PrologueDone = true;
        config.Accounts.push_back(dev);
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<QELT::Server::LocalServer>(std::move(config));
        // Port 0 lets the system pick a free port, which the test reads back with Port(). If this
        // assertion fails, the test body is skipped but TearDown still runs.
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        stepper->Step();
    }
    void TearDown() override {
        // The authority is a static pointer to an object on the test body's stack. A failed ASSERT
        // leaves the body before its own reset, so the pointer is cleared here before anything
        // else is torn down.
        NetworkClient::SetLocalAuthority(nullptr);
        env.reset();
        if (server) server->Stop();
        engine::Localisation::Instance().Clear();
    }
    // Returns false when the time runs out, so callers wrap it in ASSERT_TRUE and stop there
    // instead of going on with a state that never came.
    bool Until(const std::function<bool()>& pred) { return stepper->Until(pred, Limit); }
};

TEST_F(PrologueLoopbackTest, WhileInstalledOnlyTheCompletionReachesTheServer) {
    ClientSessionCoordinator::Instance()->StartLogin("dev@localhost", "dev-password", "127.0.0.1", server->Port(),
                                                     false);
    ASSERT_TRUE(Until([] { return ClientSessionCoordinator::IsInWorld(); })) << log.AllText();
    NetworkClient* client = NetworkClient::Instance();
    QELT::World::NetworkEntityManager* entities = client->EntityManager();
    ASSERT_NE(entities, nullptr);
    // A patrol in view.
    QELT::World::NetworkShipController* patrol = nullptr;
    ASSERT_TRUE(Until([&] {
        for (const auto& [id, ship] : entities->Entities()) {
            if (ship && id != client->LocalPlayerId()) patrol = ship.Get();
        }
        return patrol != nullptr;
    })) << log.AllText();

    // Built only once the patrol has been found, because world pushes are refused from the moment
    // the authority is installed. Default ship data is enough, as only the message filter is under
    // test.
    PrologueSimulator sim(client->LocalPlayerId(), Packets::PlayerShipDataResponse{});
    WatchingAuthority watching(sim);
    NetworkClient::SetLocalAuthority(&watching);
    // Recording starts after the login, so the login's own messages stay out of the exact list
    // compared below.
    server->RecordReceivedTypes(true);
    // Baselines for the checks below: the segment count must not move, while the sample count must
    // grow.
    const int segmentsBefore = patrol->TrajectoryCount();
    const int samplesBefore = QELT::Network::NetworkTime::SampleCount();
    const std::int32_t patrolId = patrol->networkPlayerId;

    // Commands, requests and a chat line: none leaves the client.
    client->Send(PacketType::AttackCommand, Packets::AttackCommand{client->LocalPlayerId(), patrolId});
    // The unreliable path has to be stopped by the authority just as the reliable one is.
    client->SendUnreliable(PacketType::MoveCommand, Packets::MoveCommand{});
    client->Send(PacketType::SelfHealCommand, Packets::SelfHealCommand{});
    client->Send(PacketType::JournalRequest, Packets::JournalRequest{});
    Packets::ChatMessageRequest chat;
    chat.Text = "hello";
    client->Send(PacketType::ChatMessageRequest, chat);
    // The direct path is not the authority's.
    client->SendAoiViewPreference();
    client->Send(PacketType::PrologueComplete, Packets::PrologueComplete{});

    // The server pushes: a new segment of the patrol and a hit on the own ship
    // (world) are dropped; the wallet and the missions (account) apply.
    Packets::TrajectoryUpdate segment;
    // Names a ship the client really has, so if the segment were applied it would show in that
    // ship's trajectory count.
    segment.PlayerId = patrolId;
    segment.CurrentPos = {1.0f, 1.0f};
    segment.EndPos = {30.0f, 1.0f};
    segment.NewSpeed = 4.0f;
    segment.Timestamp = static_cast<std::uint64_t>(server->NowMs());
    ASSERT_TRUE(
        server->PushToPlayer(PlayerId, static_cast<std::uint16_t>(PacketType::TrajectoryUpdate), Body(segment)));
    Packets::HitEvent hit;
    hit.AttackerId = patrolId;
    hit.TargetId = client->LocalPlayerId();
    hit.Damage = 50;
    // 1 of 1000 is a marker: had the hit been applied, the own ship would stand at 1 HP and the
    // "greater than 1" check below would fail.
    hit.TargetCurrentHP = 1;
    hit.TargetMaxHP = 1000;
    ASSERT_TRUE(server->PushToPlayer(PlayerId, static_cast<std::uint16_t>(PacketType::HitEvent), Body(hit)));
    Packets::WalletUpdate wallet;
    wallet.Silver = 4242;
    wallet.Gold = 7;
    ASSERT_TRUE(server->PushToPlayer(PlayerId, static_cast<std::uint16_t>(PacketType::WalletUpdate), Body(wallet)));
    Packets::MissionStatePacket missions;
    Packets::MissionEntry entry;
    entry.MissionId = 9001;
    entry.Title = "mission.test";
    entry.Period = 4;
    entry.Target = 3;
    missions.Missions.push_back(entry);
    ASSERT_TRUE(server->PushToPlayer(PlayerId, static_cast<std::uint16_t>(PacketType::MissionState), Body(missions)));
    // Nobody is logged in as 999. The refusal shows that the true results above mean a player was
    // found.
    EXPECT_FALSE(server->PushToPlayer(999, static_cast<std::uint16_t>(PacketType::WalletUpdate), Body(wallet)));

    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::Silver() == 4242; })) << log.AllText();
    ASSERT_TRUE(Until([] {
        const auto& list = QELT::State::LocalMissionCache::Missions();
        return list.size() == 1 && list[0].MissionId == 9001;
    }));
    // Long enough for the transport to ping: the clock takes its samples from it.
    ASSERT_TRUE(Until([&] {
        // Asks for at least two new clock samples: with 10 before, 11 is not enough and 12 is.
        // They must come while the simulator is installed.
        return watching.Asked(PacketType::TrajectoryUpdate) &&
               QELT::Network::NetworkTime::SampleCount() > samplesBefore + 1;
    })) << log.AllText();
    // The checks that follow are mostly about things that must not happen, so late messages get
    // another half second to show up first.
    stepper->For(0.5);

    // Without this the HP check below would also pass if the hit had never reached the client.
    EXPECT_TRUE(watching.Asked(PacketType::HitEvent));
    EXPECT_EQ(patrol->TrajectoryCount(), segmentsBefore);  // its segments arrived and were dropped
    EXPECT_GT(client->LocalPlayerId(), 0);
    QELT::World::NetworkShipController* own = entities->LocalPlayer();
    ASSERT_NE(own, nullptr);
    EXPECT_GT(own->GetCurrentHP(), 1);  // the pushed hit never landed
    EXPECT_TRUE(client->IsConnected());
    EXPECT_TRUE(QELT::Network::NetworkTime::IsSynced());
    // A copy, because the server goes on recording and the last step compares its longer list with
    // this one.
    const std::vector<std::uint16_t> arrived = server->ReceivedTypes();
    // Equality covers content, order and length, so a single leaked command, request or chat line
    // fails it.
    EXPECT_EQ(arrived, (std::vector<std::uint16_t>{static_cast<std::uint16_t>(PacketType::AoiViewPreference),
                                                   static_cast<std::uint16_t>(PacketType::PrologueComplete)}));

    // Without the simulator the client's requests reach the server again.
    NetworkClient::SetLocalAuthority(nullptr);
    // The same request that was held back earlier, so the only difference is the missing
    // authority.
    client->Send(PacketType::JournalRequest, Packets::JournalRequest{});
    // The list must first outgrow the copy: with two types in it, a third has to arrive and be the
    // journal request. The size test also keeps back() off an empty list.
    ASSERT_TRUE(Until([&] {
        return server->ReceivedTypes().size() > arrived.size() &&
               server->ReceivedTypes().back() == static_cast<std::uint16_t>(PacketType::JournalRequest);
    })) << log.AllText();
    // Goes through everything captured since the fixture was built, login included. EXPECT lets
    // the loop run on, so every error line gets reported.
    for (const auto& line : log.Entries()) {
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
}

}  // namespace
