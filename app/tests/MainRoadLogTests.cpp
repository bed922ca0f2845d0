// The README's main job, run in this process against the local server on its
// own thread, as the program runs it: its log holds no error line and no
// warning beyond a first start's, apart from the lines listed below.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "AssetsDir.h"
#include "app/MainRoad.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "testing/EndToEnd.h"

namespace {

// The start of each line the main job may still log at warning or error
// level. A first start has no saved preferences; every other line is a
// template or part that another piece of work builds: an entry goes when its
// line does, and none is added.
const std::vector<std::string_view> StillAllowed = {
    "[Preferences] Starting with no saved preferences",
};

bool Allowed(const std::string& text) {
    for (std::string_view start : StillAllowed) {
        if (text.starts_with(start)) return true;
    }
    return false;
}

TEST(MainRoadLog, TheMainJobLogsNoErrorAndNoUnlistedWarning) {
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Testing::ClientEnvironment environment;

    std::string error;
    auto config = QELT::Server::LocalServerConfig::Load(std::string(QELT_ASSETS_DIR) + "/local-server.conf", error);
    ASSERT_TRUE(config) << error;
    QELT::App::Options options;
    std::string password;
    for (const auto& account : config->Accounts) {
        if (account.Email == options.email) password = account.Password;
    }
    ASSERT_FALSE(password.empty());
    QELT::Server::LocalServer server(std::move(*config));
    ASSERT_TRUE(server.Start(0)) << log.AllText();
    options.port = server.Port();
    server.RunOnThread();

    QELT::App::RoadReport report;
    QELT::App::StartMainRoad(options, password, report);
    QELT::Testing::RealTimeStepper stepper(eng, nullptr);
    stepper.PaceAt(60);
    const bool ended = stepper.Until([] { return engine::Application::IsQuitRequested(); }, 180.0);
    engine::Engine::DestroyAllObjects();
    server.Stop();

    ASSERT_TRUE(ended) << log.AllText();
    EXPECT_EQ(report.failure, "") << log.AllText();
    EXPECT_EQ(report.shipsSunk, 1);
    // Sailed and fought by clicks: every leg a click on the sea, the ship selected by a click
    // and sunk by the auto attack, its kill dropping the selection.
    EXPECT_EQ(report.movesAcknowledged, options.moves);
    EXPECT_GE(report.seaClicks, options.moves);
    EXPECT_GE(report.shipClicks, 1);
    EXPECT_GT(report.shotsFired, 0);
    EXPECT_GT(report.hitsSeen, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[MainRoad] The target was dropped on its kill")) << log.AllText();
    EXPECT_TRUE(report.logoutCountdown.has_value());
    // The start-up line names the client's version.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[QELT] client " + engine::Application::Version() + " ("));

    std::vector<std::string> unlisted;
    for (const auto& line : log.Entries()) {
        if (line.level == engine::LogLevel::Info) continue;
        if (!Allowed(line.text)) unlisted.push_back(line.text);
    }
    EXPECT_EQ(unlisted, std::vector<std::string>{});
}

}  // namespace
