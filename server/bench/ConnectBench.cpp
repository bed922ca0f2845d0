// From connect to GameplayReady on loopback: the whole client (scenes, network
// client, session coordinator, frame loop) against the local server over ENet,
// both on this thread.
//
// Two paces (the "fps" argument):
//   60  the program's: one frame each 1/60 s as its main loop runs them, the
//       server answering between the frames as the in-process server on its own
//       thread does. The figures that count are frames: how many the road takes
//       ("frames"), how many of them are fixed waits that take the same frames
//       however quickly the server answers ("fixed_frames": the scene load, the
//       binding, the spawn and the coordinator's world pause), and how many are
//       spent waiting for the server ("reply_frames": connect, secure channel and
//       login, the own ship data).
//    0  no cap, the steps one after the other as fast as they go: the
//       milliseconds are the protocol and scene work; its frame count says
//       nothing of the program (a 0.5 s pause takes over 100 000).
//
// Baseline, in the same run: the bare transport connect to the same server (its
// connect-data check included) up to the connected event, and back to no
// connection. The login figures are worth reading as multiples of it.
//
// Counters per login: the time at which each stage was reached (ms after
// StartLogin), the frames above, and the packets each way. The "world pause"
// argument is the coordinator's pause on the World stage after the spawn (0.5 s
// by default); with 0 the figures are the protocol and scene work alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/transport/ByteWriter.h"
#include "engine/transport/EnetTransport.h"
#include "session/ClientSessionCoordinator.h"
#include "net/NetworkClient.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "content/Scenes.h"
#include "testing/EndToEnd.h"

namespace {

using Clock = std::chrono::steady_clock;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::NetworkClient;
using QELT::Server::LocalServer;

QELT::Server::LocalServerConfig BenchConfig() {
    QELT::Server::LocalServerConfig config;
    config.NpcCount = 3;
    QELT::Server::LocalAccountSeed dev;
    dev.Email = "dev@localhost";
    dev.Password = "dev-password";
    dev.Nickname = "Developer";
    dev.PlayerId = 1;
    config.Accounts.push_back(dev);
    return config;
}

// The log off for the run (the client and server log every step).
struct QuietLog {
    QuietLog() {
        previous = engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    }
    ~QuietLog() { engine::Log::SetSink(std::move(previous)); }
    engine::LogSink previous;
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_TransportConnectBaseline(benchmark::State& state) {
    QuietLog quiet;
    LocalServer server(BenchConfig());
    if (!server.Start(0)) return state.SkipWithError("server did not start");
    struct Connected : engine::transport::IEventListener {
        bool up = false;
        void OnPeerConnected(engine::transport::IPeer&) override { up = true; }
    };
    engine::transport::ByteWriter data;
    data.WriteString(NetworkClient::connectionKey);
    data.WriteString(engine::Application::Version());
    for (auto _ : state) {
        auto listener = std::make_shared<Connected>();
        auto client = engine::transport::CreateEnetClient(listener);
        if (!client->Start()) return state.SkipWithError("client did not start");
        client->Connect("127.0.0.1", server.Port(), data.Data());
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!listener->up && Clock::now() < deadline) {
            server.Poll();
            client->Poll();
        }
        if (!listener->up) return state.SkipWithError("no connection");
        state.PauseTiming();
        client->ServerPeer()->Disconnect();
        client->Poll();
        while (server.ConnectionCount() != 0 && Clock::now() < deadline + std::chrono::seconds(5)) {
            server.Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        client->Stop();
        state.ResumeTiming();
    }
    server.Stop();
}
BENCHMARK(BM_TransportConnectBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

// The stages in which the road waits for the server (or its transport).
bool WaitsForTheServer(ClientSessionState stage) {
    return stage == ClientSessionState::Connecting || stage == ClientSessionState::Authenticating ||
           stage == ClientSessionState::Queued || stage == ClientSessionState::RequestingInitialState;
}

void BM_ConnectToGameplayReady(benchmark::State& state) {
    QuietLog quiet;
    const float worldPause = static_cast<float>(state.range(0)) / 1000.0f;
    const int framesPerSecond = static_cast<int>(state.range(1));
    LocalServer server(BenchConfig());
    if (!server.Start(0)) return state.SkipWithError("server did not start");

    std::map<ClientSessionState, double> stageMs;
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    std::int64_t frames = 0;
    std::int64_t replyFrames = 0;
    std::int64_t fixedFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::TestEngine>();
        auto env = std::make_unique<QELT::Testing::ClientEnvironment>();
        QELT::Testing::RealTimeStepper stepper(*engine, &server, false);
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        stepper.Step();
        ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance();
        if (!coordinator) return state.SkipWithError("no coordinator");
        coordinator->aoiCompletionSeconds = worldPause;
        stepper.PaceAt(framesPerSecond);
        const std::int64_t firstFrame = engine::Time::FrameCount();
        Clock::time_point started;
        // The stage the road is in and the frame at which it entered it.
        ClientSessionState stage = ClientSessionState::LoginIdle;
        std::int64_t stageFrame = firstFrame;
        coordinator->OnStateChanged.Subscribe([&](ClientSessionState next) {
            if (stage == ClientSessionState::GameplayReady) return;  // the disconnect after the measure
            stageMs[next] += Ms(Clock::now() - started);
            const std::int64_t now = engine::Time::FrameCount();
            (WaitsForTheServer(stage) ? replyFrames : fixedFrames) += now - stageFrame;
            stage = next;
            stageFrame = now;
        });
        state.ResumeTiming();

        started = Clock::now();
        coordinator->StartLogin("dev@localhost", "dev-password", "127.0.0.1", server.Port(), false);
        const bool ready =
            stepper.Until([&] { return coordinator->State() == ClientSessionState::GameplayReady; }, 10.0);

        state.PauseTiming();
        if (!ready) return state.SkipWithError("GameplayReady not reached");
        frames += engine::Time::FrameCount() - firstFrame;
        sent += env->Counters().PacketsSent.load();
        received += env->Counters().PacketsReceived.load();
        NetworkClient::Instance()->Disconnect();
        stepper.PaceAt(0);
        stepper.Until([&] { return server.ConnectionCount() == 0; }, 5.0);
        env.reset();
        engine.reset();
        state.ResumeTiming();
    }
    server.Stop();

    const double n = static_cast<double>(state.iterations());
    state.counters["authenticated_ms"] = stageMs[ClientSessionState::Authenticated] / n;
    state.counters["bound_ms"] = stageMs[ClientSessionState::RequestingInitialState] / n;
    state.counters["spawning_ms"] = stageMs[ClientSessionState::SpawningLocalPlayer] / n;
    state.counters["ready_ms"] = stageMs[ClientSessionState::GameplayReady] / n;
    state.counters["frames"] = static_cast<double>(frames) / n;
    state.counters["reply_frames"] = static_cast<double>(replyFrames) / n;
    state.counters["fixed_frames"] = static_cast<double>(fixedFrames) / n;
    state.counters["packets_sent"] = static_cast<double>(sent) / n;
    state.counters["packets_received"] = static_cast<double>(received) / n;
}
// The program's pace: each login takes its frames' real time, so fewer of them.
BENCHMARK(BM_ConnectToGameplayReady)
    ->ArgNames({"world_pause_ms", "fps"})
    ->Args({0, 60})
    ->Args({500, 60})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(BM_ConnectToGameplayReady)
    ->ArgNames({"world_pause_ms", "fps"})
    ->Args({0, 0})
    ->Args({500, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace
