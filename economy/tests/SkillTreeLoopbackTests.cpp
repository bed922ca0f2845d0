// The skill tree window against the local server over loopback: a free
// commit, a paid respec that takes the gold, a refusal outside a safe haven,
// and a commit whose answer never comes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content/EconomyTemplates.h"
#include "economy/SkillTreeMenuController.h"
#include "economy/SkillTreeNodeView.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerEconomy.h"
#include "state/LocalPlayerCache.h"
#include "state/SkillTreeClientState.h"
#include "testing/EndToEnd.h"
#include "ui/ExclusiveWindows.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using namespace QELT::UI;
using QELT::State::SkillTreeArm;
using QELT::State::SkillTreeCatalog;
using QELT::State::SkillTreeClientState;
using QELT::State::SkillTreeId;
using QELT::UI::SkillTree::SkillTreeMenuController;
using QELT::UI::SkillTree::SkillTreeNodeView;
namespace Packets = QELT::Network::Packets;

// Drives the skill tree window and a real NetworkClient against a LocalServer in the same process,
// joined by a loopback connection. Each test begins with Start, which returns once the login is
// through and skill tree data has arrived; then it shows the window and clicks its parts by name.
// Waiting goes through Until, whose stepper holds both the engine and the server, while stepping
// eng directly moves just the client. The client caches, the exclusive window registry and the
// prefab are static, so they are cleared around each test.
class SkillTreeLoopbackTest : public Testing::DialogFixture {
protected:
    // The map id decides what the server answers to a commit: the tests get Ok on map 1 and
    // not_in_safe_haven on map 2. The return type is void because gtest's ASSERT macros return
    // from the function they stand in.
    void Start(std::int32_t mapId) {
        // Cleared before connecting, so that data left by an earlier test cannot satisfy the
        // HasData wait below.
        SkillTreeClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
        ExclusiveWindows::ResetForTests();
        QELT::Content::RegisterEconomyTemplates();
        SkillTreeMenuController::SetPrefab(engine::Resources::LoadTemplate(QELT::Content::SkillTreeMenuPath));
        QELT::Server::LocalServerConfig config;
        config.ListenAddress = "127.0.0.1";
        config.NpcCount = 0;
        QELT::Server::LocalAccountSeed dev;
        dev.Email = "dev@localhost";
        dev.Password = "dev-password-1";
        dev.Nickname = "Developer";
        dev.PlayerId = 1;
        dev.Level = 14;  // four points
        dev.MapId = mapId;
        config.Accounts.push_back(dev);
        server = std::make_unique<QELT::Server::LocalServer>(config);
        // Port 0 leaves the choice of a free port to the system; the client asks server->Port()
        // for the one in use.
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        client = engine::Object::Create("NetworkRoot")->AddComponent<QELT::Network::NetworkClient>();
        client->ConnectToServer("127.0.0.1", server->Port());
        ASSERT_TRUE(Until([&] { return client->Signals().ChannelReady; })) << log.AllText();
        client->SendLogin("dev@localhost", "dev-password-1", false, std::nullopt);
        // Being authenticated is not enough: the window works from the saved nodes and points, so
        // the skill tree data must be there too.
        ASSERT_TRUE(Until([&] { return client->IsAuthenticated() && SkillTreeClientState::HasData(); }))
            << log.AllText();
        driver.MoveMouse({5, 5});
        driver.Frame();
    }
    void TearDown() override {
        SkillTreeMenuController::SetPrefab(nullptr);
        DialogFixture::TearDown();
        if (server) server->Stop();
        SkillTreeClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
        ExclusiveWindows::ResetForTests();
    }
    // Returns false when the condition has not come true within the limit of 8, so callers wrap it
    // in an ASSERT.
    bool Until(const std::function<bool()>& pred) { return stepper->Until(pred, 8.0); }
    SkillTreeMenuController& Window() { return *SkillTreeMenuController::Instance(); }
    void Click(const char* name) {
        engine::Object* o = Window().GetObject().FindInDescendants(name);
        ASSERT_NE(o, nullptr) << name;
        driver.Click(*o);
    }
    // Tells that the wait ended, not that the server replied: the window gives up by itself after
    // five seconds, inside the limit of Until. The tests therefore check Hint() afterwards to tell
    // the two apart.
    bool Answered() {
        return Until([&] { return !Window().AwaitingResult(); });
    }
    std::string Hint() { return Window()._hintText->GetText(); }

    QELT::Testing::ClientEnvironment environment;
    std::unique_ptr<QELT::Server::LocalServer> server;
    // Holds a raw pointer to server, so it is declared after it and destroyed before it.
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;
    QELT::Network::NetworkClient* client = nullptr;
};

TEST_F(SkillTreeLoopbackTest, CommitAndAPaidRespecInAHaven) {
    Start(1);
    // The client and the server judge the haven separately: the window takes the presence of a map
    // loader as its sign, the server goes by the player's map.
    engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
    SkillTreeMenuController::Show();
    Click("Node_c1_2");  // slow field Up, depths 0 and 1
    // Only additions, so no question is asked and the window is already waiting when the click
    // returns.
    Click("Commit");
    ASSERT_TRUE(Window().AwaitingResult());
    ASSERT_TRUE(Answered()) << log.AllText();
    EXPECT_EQ(Hint(), "skilltree.result.ok");
    const std::uint64_t taken = SkillTreeMenuController::PathTo(SkillTreeId::SlowField, SkillTreeArm::Up, 1);
    EXPECT_EQ(SkillTreeClientState::Nodes(), taken);
    // The cache was reset in Start; the wallet must have arrived before its value can serve as the
    // base for the gold - 10 check.
    ASSERT_TRUE(Until([&] { return QELT::State::LocalPlayerCache::Gold() > 0; }));
    const std::int64_t gold = QELT::State::LocalPlayerCache::Gold();

    // Giving the second node back costs 10 gold after the question.
    Click("Node_c1_2");
    EXPECT_EQ(Window().Cost(), 10);
    Click("Commit");
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(DialogOwner(&Window())));
    ClickPart("Confirm");
    ASSERT_TRUE(Answered()) << log.AllText();
    EXPECT_EQ(Hint(), "skilltree.result.ok");
    EXPECT_EQ(SkillTreeClientState::Nodes(),
              1ull << SkillTreeCatalog::BitOf(SkillTreeId::SlowField, SkillTreeArm::Up, 0));
    ASSERT_TRUE(Until([&] { return QELT::State::LocalPlayerCache::Gold() == gold - 10; })) << log.AllText();
}

TEST_F(SkillTreeLoopbackTest, OutsideAHavenTheServerRefusesAndTheDraftReturns) {
    Start(2);
    SkillTreeMenuController::Show();
    Click("Node_c1_1");
    Click("Commit");
    ASSERT_TRUE(Answered()) << log.AllText();
    EXPECT_EQ(Hint(), "skilltree.result.not_in_safe_haven");
    EXPECT_EQ(Window().Draft(), 0u);
    EXPECT_EQ(SkillTreeClientState::Nodes(), 0u);
}

TEST_F(SkillTreeLoopbackTest, AnAnswerThatNeverComesGivesTheWindowBack) {
    Start(1);
    engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
    SkillTreeMenuController::Show();
    Click("Node_c1_1");
    // The server stops answering (its loop no longer runs); the client's clock moves on.
    Click("Commit");
    ASSERT_TRUE(Window().AwaitingResult());
    SkillTreeMenuController::Close();  // awaited in a haven: ignored
    EXPECT_TRUE(SkillTreeMenuController::IsOpen());
    // Steps the engine without the stepper, so the server gets no turn to answer. Six steps of 1.0
    // reach past the five-second wait, and the loop ends as soon as the window gives up.
    for (int i = 0; i < 6 && Window().AwaitingResult(); ++i) eng.Step(1.0);
    EXPECT_FALSE(Window().AwaitingResult());
    EXPECT_EQ(Hint(), "common.no_response");
    SkillTreeMenuController::Close();
    EXPECT_TRUE(ConfirmDialog::IsOpen());  // the draft is still unsaved: the question comes again
}

}  // namespace
