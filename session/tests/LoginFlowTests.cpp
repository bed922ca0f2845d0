// The login flow's run: a start made from a subscriber of the flow's own event
// takes the run over.
#include "session/tests/CoordinatorTestSupport.h"

namespace coordtest {
namespace {

// The first flow leaves at once, within its first step; the second keeps the
// run (the coordinator counts it as running, so no account request can start
// beside it) and logs in.
TEST_F(CoordinatorTest, StartFromTheFlowsOwnFirstEventTakesOverTheRun) {
    bool restarted = false;
    coord->OnLoginFeedback.Subscribe([&](const std::string& text, bool) {
        if (restarted || text != "Connecting 0") return;
        restarted = true;
        coord->StartDeviceLogin("kapitan@example.test", "device-tok", "127.0.0.1", server->Port());
    });
    StartLogin();
    ASSERT_TRUE(restarted);
    EXPECT_TRUE(coord->IsLoginFlowRunning());
    EXPECT_FALSE(coord->CanStartAccountRequest());

    ASSERT_TRUE(RunUntilState(State::GameplayReady)) << log.AllText();
    EXPECT_EQ(server->CountOf(PacketType::PlayerLoginRequest), 0);
    EXPECT_EQ(server->CountOf(PacketType::DeviceLoginRequest), 1);
    EXPECT_FALSE(coord->IsLoginFlowRunning());
    EXPECT_TRUE(coord->CanStartAccountRequest());
}

}  // namespace
}  // namespace coordtest
