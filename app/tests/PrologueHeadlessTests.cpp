// The first battle played headless: a new account logs in to the local server
// over loopback, the scripted player plays both stages on the fake clock in
// 1/60 s steps, the server learns that the battle is done, and the next login
// goes straight into the world. The battle is the same for the same seed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "app/ProloguePlayer.h"
#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "guidance/PrologueSession.h"
#include "guidance/first_battle/PrologueBattle.h"
#include "net/NetworkClient.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "session/SessionHooks.h"
#include "state/IslandBattleMatchClientState.h"
#include "testing/EndToEnd.h"
#include "ui/Loc.h"

namespace {

using QELT::Network::ClientSessionCoordinator;
using QELT::Network::NetworkClient;
using QELT::Prologue::PrologueSession;

// One minute of the fake clock: 60 steps a second for 60 seconds, 3600 steps. Waits on the stepper
// are counted in steps, not seconds.
constexpr long StepsPerMinute = 60L * 60L;
// The sixth attempt may still finish; the wait gives up once the count reaches 7.
constexpr int MaxAttempts = 6;

// What one played battle left behind.
struct Played {
    bool completed = false;
    int attempts = 0;
    int step = -1;  // the stage-1 step it stopped at
    std::vector<std::string> battleLog;  // the first battle's own lines, in order
    // Filled together with totals: the same index in both is the same row.
    std::vector<std::int32_t> standings;  // the last standings' ids, in order
    std::vector<std::int64_t> totals;
    // 255 stands for no finished battle seen, since 0 is a real side and the one the test expects
    // to win.
    std::uint8_t winner = 255;
};

// Members are destroyed in reverse order, so the stepper goes before the server and engine it was
// given.
class PrologueHeadlessTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<QELT::Testing::FixedStepStepper> stepper;

    void SetUp() override {
        QELT::Network::InstallSessionHooks();
        engine::Application::SetVersion("1.4.0");
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        std::string error;
        auto config = QELT::Server::LocalServerConfig::Load(std::string(QELT_ASSETS_DIR) + "/local-server.conf", error);
        ASSERT_TRUE(config) << error;
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<QELT::Server::LocalServer>(std::move(*config));
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        // The server is not put on its own thread here; the stepper is handed it instead.
        stepper = std::make_unique<QELT::Testing::FixedStepStepper>(eng, server.get());
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        stepper->Step();
    }
    // GoogleTest calls this even when SetUp stopped at a failed assertion, so the server may still
    // be null. The authority and the localisation are reached through statics and would otherwise
    // carry over into the next test.
    void TearDown() override {
        NetworkClient::SetLocalAuthority(nullptr);
        env.reset();
        if (server) server->Stop();
        engine::Localisation::Instance().Clear();
    }

    void Login() {
        // The port is asked of the server because Start(0) leaves the choice open.
        ClientSessionCoordinator::Instance()->StartLogin("rookie@localhost", "rookie-password", "127.0.0.1",
                                                         server->Port(), false);
    }
    // Logs in and plays the battle with the scripted player; attempts are capped.
    Played PlayBattle() {
        // Returned with its defaults if no battle begins within a minute of fake time, so the
        // caller sees completed as false.
        Played played;
        Login();
        if (!stepper->Until([] { return PrologueSession::IsActive(); }, StepsPerMinute)) return played;
        QELT::App::ProloguePlayer player;
        const bool ended = stepper->Until(
            [&] {
                // The player acts first and the session is looked up afterwards, so the values
                // copied below reflect this step's action. They are copied on each step because
                // the session is no longer current once the battle is over; what was last seen
                // stays in played.
                player.Act();
                PrologueSession* session = PrologueSession::Current();
                if (session) {
                    played.attempts = session->Attempts();
                    played.step = session->CurrentStep();
                    if (QELT::Prologue::PrologueBattle* battle = session->Battle(); battle && battle->Finished()) {
                        played.winner = battle->WinnerSide();
                        // A finished battle can be seen on several steps in a row. Clearing first
                        // keeps one set of rows instead of adding the same ones again.
                        played.standings.clear();
                        played.totals.clear();
                        for (const auto& row : QELT::Network::IslandBattleMatchClientState::Standings().Rows) {
                            played.standings.push_back(row.PlayerId);
                            played.totals.push_back(row.TotalPoints);
                        }
                    }
                }
                return !PrologueSession::IsActive() || played.attempts > MaxAttempts;
            },
            6 * StepsPerMinute);
        // Both a timeout and too many attempts leave completed false, while attempts and step
        // still tell how far the play got.
        if (!ended || played.attempts > MaxAttempts) return played;
        for (const auto& line : log.Entries()) {
            if (line.text.starts_with("[Prologue] ")) played.battleLog.push_back(line.text);
        }
        // Completion is judged by this log line, so rewording it where it is logged makes the test
        // report an unfinished battle.
        played.completed =
            log.Contains(engine::LogLevel::Info, "[Prologue] Chrzest bojowy — koniec (ukończony)");
        return played;
    }
};

TEST_F(PrologueHeadlessTest, ANewPlayerPlaysBothStagesAndTheNextLoginSkipsTheBattle) {
    // Switched on before the login, so the count below covers the whole session.
    server->RecordReceivedTypes(true);
    const Played played = PlayBattle();
    ASSERT_TRUE(played.completed) << "attempts " << played.attempts << ", step " << played.step;
    EXPECT_EQ(played.winner, 0);
    ASSERT_TRUE(stepper->Until([] { return ClientSessionCoordinator::IsInWorld(); }, StepsPerMinute))
        << log.AllText();
    const auto types = server->ReceivedTypes();
    // Exactly one: a missing completion message and a repeated one both fail.
    EXPECT_EQ(std::count(types.begin(), types.end(), static_cast<std::uint16_t>(QELT::Network::PacketType::PrologueComplete)),
              1);
    // Checked before TearDown clears it, so the authority must already have been released when the
    // battle ended.
    EXPECT_EQ(NetworkClient::LocalAuthority(), nullptr);

    // Sent back to the login screen, the same account goes straight into the world.
    ASSERT_TRUE(server->Kick(NetworkClient::Instance()->LocalPlayerId(), QELT::Server::KickReason::KickedByAdmin));
    ASSERT_TRUE(stepper->Until(
        [] {
            return !ClientSessionCoordinator::IsInWorld() &&
                   ClientSessionCoordinator::Instance()->State() == QELT::Network::ClientSessionState::LoginIdle;
        },
        StepsPerMinute))
        << static_cast<int>(ClientSessionCoordinator::Instance() ? ClientSessionCoordinator::Instance()->State()
                                                                 : QELT::Network::ClientSessionState::LoginIdle)
        << " in world " << ClientSessionCoordinator::IsInWorld();
    // The condition is never true, so this simply runs 30 steps, half a second of fake time.
    stepper->Until([] { return false; }, 30);
    Login();
    bool battleBegan = false;
    ASSERT_TRUE(stepper->Until(
        [&] {
            // Latched, so a battle that was active on an earlier step still counts after it has
            // gone.
            battleBegan = battleBegan || PrologueSession::IsActive();
            return ClientSessionCoordinator::IsInWorld();
        },
        StepsPerMinute))
        << log.AllText();
    EXPECT_FALSE(battleBegan);
    // Goes through the whole log, covering both logins, and reports each model that failed to load
    // as its own failure.
    for (const auto& line : log.Entries()) {
        if (line.text.find("Nie można załadować modelu") != std::string::npos) ADD_FAILURE() << line.text;
    }
}

}  // namespace
