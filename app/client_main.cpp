// qelt_client [--server HOST] [--port N] [--email ADDRESS] [--password-env VAR] [--moves N] [--timeout S]
//             [--window [--screenshots DIR | --play]]
//             [--window --lab NAME]
//
// The client's main job, headless (or in a window with --window), on the real
// clock at 60 frames a second:
// logs in with a development account through the login screen as a player
// does (the scripted mouse and keyboard click its fields, type the e-mail and
// the password, Tab between them and press Enter), follows the whole login
// flow to the world, sails a few legs by clicking the sea (click-to-move's
// move commands answered by the server's trajectory segments), sails to the
// nearest computer-controlled ship of the server the same way, selects it by
// clicking it and lets the auto attack fire until it sinks (each hit confirmed
// by the server, shown as a shot from the own ship's muzzle), logs out through
// the logout overlay's countdown, and prints a summary with the screens it
// passed and the clicks it made.
//
// Without --server it starts the local development server in this process, on
// 127.0.0.1 (port 9050 unless --port; a free port when 9050 is taken and no
// --port was given), with assets/local-server.conf, and takes
// the account's development password from that file. The login screen's TEST
// server, the one it selects first, is then 127.0.0.1 at that port. With --server the client connects to that server and
// reads the password from the environment variable named by --password-env
// (never from the command line). Passwords are never printed.
//
// With --window --play nothing is scripted: a person logs in and plays until
// they quit (app/PlayMode.h); the in-process server then keeps the device
// tokens of remembered logins beside the client's secrets, so that a
// remembered account's tile logs in again at the next start.
//
// Exit status: 0 when the whole road was travelled (or the person quit), 1 when
// a step failed or timed out, 2 on a usage error.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AssetsDir.h"
#include "app/LabRun.h"
#include "app/MainRoad.h"
#include "app/PlayMode.h"
#include "engine/Application.h"
#include "engine/AsyncLogSink.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/transport/UdpRelay.h"
#ifdef QELT_HAVE_WINDOW
#include "engine/window/Window.h"
#endif
#include "net/NetworkClient.h"
#include "server/CountingTransport.h"
#include "server/LocalServer.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConfig.h"
#include "session/ClientSessionCoordinator.h"

namespace {

using QELT::App::DefaultPort;
using QELT::App::Options;
using QELT::App::RoadReport;
using QELT::Network::NetworkClient;

constexpr const char* Tag = "[MainRoad] ";

void PrintUsage() {
    std::printf(
        "usage: qelt_client [--server HOST] [--port N] [--email ADDRESS] [--password-env VAR]\n"
        "                   [--moves N] [--timeout S] [--window [--screenshots DIR | --play]]\n"
        "                   [--loss PERCENT [--loss-seed N]]\n"
        "  (no --server)       start the local server in this process on 127.0.0.1 and log in\n"
        "                      to it through the login screen\n"
        "  --server HOST       connect to this server instead (\"localhost\" = LAN discovery)\n"
        "  --port N            the server's UDP port (default 9050)\n"
        "  --email ADDRESS     the account (default dev@localhost)\n"
        "  --password-env VAR  read the password from this environment variable; without it the\n"
        "                      in-process server's configured development password is used\n"
        "  --moves N           move commands to send in the world (default 3)\n"
        "  --timeout S         the limit of each stage in seconds (default 30)\n"
        "  --window            draw the client in a window (default: headless)\n"
        "  --screenshots DIR   with --window: a PNG of each stage of the road in DIR\n"
        "  --play              with --window: no script; log in and play yourself until you quit\n"
        "  --lab NAME          a developer lab scene in a window (WreckLab, TreasureLab, SpeedLab,\n"
        "                      ProjectileLab, HavenStationLab, VfxGallery) instead of the main job\n"
        "  --loss PERCENT      without --server: lose this share of datagrams each way on a\n"
        "                      loopback relay in front of the in-process server (default 0)\n"
        "  --loss-seed N       the relay's random seed (default 1)\n");
}

bool ParseNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// 0: parsed; otherwise the exit status.
int ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return -1;
        }
        if (arg == "--window") {
#ifdef QELT_HAVE_WINDOW
            options.window = true;
            continue;
#else
            std::fprintf(stderr, "qelt_client: built without its window (SDL2, OpenGL and libpng were missing)\n");
            return 2;
#endif
        }
        if (arg == "--play") {
            options.play = true;
            continue;
        }
        if (arg == "--password") {
            std::fprintf(stderr,
                         "qelt_client: a password is never given on the command line; use --password-env VAR\n");
            return 2;
        }
        const bool takesValue = arg == "--server" || arg == "--port" || arg == "--email" || arg == "--password-env" ||
                                arg == "--moves" || arg == "--timeout" || arg == "--screenshots" ||
                                arg == "--loss" || arg == "--loss-seed";
        if (!takesValue || i + 1 >= argc) {
            PrintUsage();
            return 2;
        }
        const char* value = argv[++i];
        long number = 0;
        if (arg == "--server") {
            options.server = value;
        } else if (arg == "--email") {
            options.email = value;
        } else if (arg == "--screenshots") {
            options.screenshots = value;
        } else if (arg == "--password-env") {
            options.passwordEnv = value;
        } else if (arg == "--port") {
            if (!ParseNumber(value, 1, 65535, number)) {
                std::fprintf(stderr, "qelt_client: bad port \"%s\"\n", value);
                return 2;
            }
            options.port = static_cast<std::uint16_t>(number);
            options.portGiven = true;
        } else if (arg == "--loss") {
            if (!ParseNumber(value, 0, 90, number)) {
                std::fprintf(stderr, "qelt_client: bad loss percentage \"%s\"\n", value);
                return 2;
            }
            options.lossPercent = static_cast<int>(number);
        } else if (arg == "--loss-seed") {
            if (!ParseNumber(value, 0, 1000000000, number)) {
                std::fprintf(stderr, "qelt_client: bad seed \"%s\"\n", value);
                return 2;
            }
            options.lossSeed = number;
        } else if (arg == "--moves") {
            if (!ParseNumber(value, 0, 100, number)) {
                std::fprintf(stderr, "qelt_client: bad move count \"%s\"\n", value);
                return 2;
            }
            options.moves = static_cast<int>(number);
        } else if (!ParseNumber(value, 1, 3600, number)) {
            std::fprintf(stderr, "qelt_client: bad timeout \"%s\"\n", value);
            return 2;
        } else {
            options.timeoutSeconds = static_cast<double>(number);
        }
    }
    if (!options.screenshots.empty() && !options.window) {
        std::fprintf(stderr, "qelt_client: --screenshots needs --window\n");
        return 2;
    }
    if (options.play && !options.window) {
        std::fprintf(stderr, "qelt_client: --play needs --window\n");
        return 2;
    }
    if (options.play && !options.screenshots.empty()) {
        std::fprintf(stderr, "qelt_client: --screenshots is for the scripted job, not --play\n");
        return 2;
    }
    return 0;
}

void PrintSummary(const Options& options, const RoadReport& report, const QELT::Server::TransportCounters& traffic,
                  std::int64_t frames, double elapsed) {
    std::printf("\n== Main road summary ==\n");
    std::printf("result:      %s\n", report.failure.empty() ? "ok" : ("FAILED: " + report.failure).c_str());
    if (options.server) {
        std::printf("server:      %s:%u\n", options.server->c_str(), options.port);
    } else {
        std::printf("server:      in-process local server on 127.0.0.1:%u\n", options.port);
    }
    std::printf("screens:    ");
    for (size_t i = 0; i < report.screens.size(); ++i) {
        std::printf("%s%s", i == 0 ? " " : " -> ", report.screens[i].c_str());
    }
    std::printf("\n");
    std::printf("states:     ");
    for (const auto& passed : report.states) {
        std::printf(" %s (%.3f s)", QELT::Network::EnumName(passed.state), passed.at);
    }
    std::printf("\n");
    if (report.gameplayReadyAfter) {
        std::printf("time to GameplayReady: %.3f s\n", *report.gameplayReadyAfter);
    } else {
        std::printf("time to GameplayReady: not reached\n");
    }
    std::printf("moves:       %d sent, %d answered by trajectory segments", report.movesSent, report.movesAcknowledged);
    if (report.movesAcknowledged > 0) {
        std::printf(" (mean round trip %.1f ms)", 1000.0 * report.moveRoundTripTotal / report.movesAcknowledged);
    }
    std::printf("; own-ship segments handled: %d; ship at (%.1f, %.1f)\n", report.segmentsHandled,
                report.finalPosition.x, report.finalPosition.z);
    std::printf("clicks:      %d on the sea, %d on the ship fought\n", report.seaClicks, report.shipClicks);
    std::printf("fight:       ship %d: %d shots fired, %d hits seen, %d ships sunk\n", report.foughtId,
                report.shotsFired, report.hitsSeen, report.shipsSunk);
    if (report.logoutCountdown) {
        std::printf("logout:      complete after a countdown of %.3f s\n", *report.logoutCountdown);
    } else {
        std::printf("logout:      not completed\n");
    }
    std::printf("packets:     %llu sent (%llu bytes), %llu received (%llu bytes)\n",
                static_cast<unsigned long long>(traffic.PacketsSent.load()),
                static_cast<unsigned long long>(traffic.BytesSent.load()),
                static_cast<unsigned long long>(traffic.PacketsReceived.load()),
                static_cast<unsigned long long>(traffic.BytesReceived.load()));
    std::printf("frames:      %lld in %.3f s\n", static_cast<long long>(frames), elapsed);
    std::fflush(stdout);
}

#ifdef QELT_HAVE_WINDOW
// A person plays in the window until they quit: 0 then, 1 when no window opens.
int RunPlay(const Options& options) {
    QELT::App::StartPlayMode(options);
    engine::window::WindowOptions windowOptions;
    windowOptions.title = "QELT";
    windowOptions.imageFolder = QELT_ASSETS_DIR;
    windowOptions.sound = true;
    std::string error;
    std::unique_ptr<engine::window::Window> window = engine::window::Window::Open(windowOptions, &error);
    if (!window) {
        engine::Log::Error(std::string("[PlayMode] No window: ") + error);
        engine::Engine::DestroyAllObjects();
        return 1;
    }
    window->SetCloseHandler(&QELT::App::PlaySession::OnWindowClose);
    const std::int64_t frames = window->RunMainLoop();
    engine::Engine::DestroyAllObjects();
    window.reset();
    engine::Log::Info(engine::Format("[PlayMode] Quit after {0} frames", frames));
    return 0;
}

// A developer lab scene in the window until the person quits: 0 then, 1 when
// there is no such lab or no window opens.
int RunLab(const char* name) {
    engine::window::WindowOptions windowOptions;
    windowOptions.title = std::string("QELT lab: ") + name;
    windowOptions.imageFolder = QELT_ASSETS_DIR;
    std::string error;
    std::unique_ptr<engine::window::Window> window = engine::window::Window::Open(windowOptions, &error);
    if (!window) {
        engine::Log::Error(std::string("[Lab] No window: ") + error);
        return 1;
    }
    if (!QELT::App::OpenLab(name)) return 1;
    window->RunMainLoop();
    engine::Engine::DestroyAllObjects();
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef QELT_HAVE_WINDOW
    // --lab NAME: a developer lab scene in the window instead of the main job.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--lab") return RunLab(argv[i + 1]);
#endif
    Options options;
    if (const int status = ParseArgs(argc, argv, options); status != 0) return status < 0 ? 0 : status;

    // Lines go out on a writer thread: a frame only formats and queues them.
    const auto logWriter = engine::StartStreamLog(stdout);
    engine::Log::SetSink(logWriter->Sink());
    engine::AsyncLogSink::FlushOnFatalSignals();
    engine::Application::SetUrlOpener(std::make_shared<engine::DesktopUrlOpener>());
    engine::Application::SetTargetFrameRate(60);

    // The password: from the named environment variable, else the in-process
    // server's development account.
    QELT::Network::SecretText password;
    bool firstBattle = false;  // the local server's account has not played its first battle
    if (!options.passwordEnv.empty()) {
        const char* value = std::getenv(options.passwordEnv.c_str());
        if (!value) {
            std::fprintf(stderr, "qelt_client: the environment variable %s is not set\n", options.passwordEnv.c_str());
            return 2;
        }
        password = QELT::Network::SecretText(value);
    }

    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<engine::transport::UdpRelay> relay;  // --loss: between the client and the server
    if (!options.server) {
        std::string error;
        auto config = QELT::Server::LocalServerConfig::Load("assets/local-server.conf", error);
        if (!config) {
            engine::Log::Error(std::string(Tag) + "Local server configuration: " + error);
            return 1;
        }
        if (password.Empty() && !options.play) {
            for (const auto& account : config->Accounts) {
                if (account.Email != options.email) continue;
                password = QELT::Network::SecretText(account.Password);
                firstBattle = !account.PrologueDone;
            }
            if (password.Empty()) {
                engine::Log::Error(std::string(Tag) + "The local server has no account " + options.email +
                                   "; give its password with --password-env");
                return 2;
            }
        }
        server = std::make_unique<QELT::Server::LocalServer>(std::move(*config));
        if (options.play) server->Accounts().KeepDeviceTokensIn(QELT::App::LocalServerDeviceFile());
        bool listening = server->Start(options.port);
        if (!listening && !options.portGiven) {
            // The usual port is taken (another server runs there): any free loopback port will do.
            engine::Log::Warning(
                engine::Format("{0}127.0.0.1:{1} is taken; the local server takes a free port", Tag, options.port));
            listening = server->Start(0);
        }
        if (!listening) {
            engine::Log::Error(
                engine::Format("{0}The local server could not listen on 127.0.0.1:{1} (is another "
                               "server running there? then use --server 127.0.0.1)",
                               Tag, options.port));
            return 1;
        }
        options.port = server->Port();
        server->RunOnThread();
        if (options.lossPercent > 0) {
            relay = std::make_unique<engine::transport::UdpRelay>(
                engine::transport::Endpoint{"127.0.0.1", options.port}, options.lossPercent / 100.0,
                static_cast<std::uint64_t>(options.lossSeed));
            if (!relay->Start()) {
                engine::Log::Error(std::string(Tag) + "The loss relay could not start");
                return 1;
            }
            engine::Log::Info(engine::Format("{0}Losing {1}% of datagrams each way on 127.0.0.1:{2}", Tag,
                                             options.lossPercent, relay->Port()));
            options.port = relay->Port();
        }
    } else if (password.Empty() && !options.play) {
        std::fprintf(stderr,
                     "qelt_client: with --server give the password's environment variable: --password-env VAR\n");
        return 2;
    }

    auto traffic = std::make_shared<QELT::Server::TransportCounters>();
    NetworkClient::SetTransportFactory(QELT::Server::CountingEnetFactory(traffic));

#ifdef QELT_HAVE_WINDOW
    if (options.play) {
        password.Wipe();
        const int status = RunPlay(options);
        NetworkClient::ResetTransportFactory();
        if (server) server->Stop();
        logWriter->Flush();
        engine::Log::SetSink({});
        return status;
    }
#endif

    RoadReport report;
#ifdef QELT_HAVE_WINDOW
    engine::window::Window* shotWindow = nullptr;  // the window, once open
    if (!options.screenshots.empty()) {
        std::error_code made;
        std::filesystem::create_directories(options.screenshots, made);
        options.requestScreenshot = [&shotWindow](std::string path) {
            if (shotWindow) shotWindow->RequestScreenshot(std::move(path));
        };
    }
#endif
    QELT::App::StartMainRoad(options, password.Get(), report);
    password.Wipe();

    const auto started = std::chrono::steady_clock::now();
    // A frame limit far above the stages' time limits, so that a stuck run ends.
    // A new player's first battle comes on top: its stages run on their own clock (up to ten minutes).
    const auto frameLimit = static_cast<std::int64_t>(options.timeoutSeconds * 4 * 60) + (firstBattle ? 10 * 60 * 60 : 0);
    std::int64_t frames = 0;
#ifdef QELT_HAVE_WINDOW
    std::unique_ptr<engine::window::Window> window;
    if (options.window) {
        engine::window::WindowOptions windowOptions;
        windowOptions.title = "QELT";
        windowOptions.imageFolder = QELT_ASSETS_DIR;
        windowOptions.sound = true;
        std::string error;
        window = engine::window::Window::Open(windowOptions, &error);
        if (!window) {
            engine::Log::Error(std::string(Tag) + "No window: " + error);
            report.failure = "the window could not be opened";
        }
        shotWindow = window.get();
    }
    if (options.window) {
        if (window) frames = window->RunMainLoop(frameLimit);
        // The close button asks to quit like the road's end does: the road was not travelled.
        if (window && report.failure.empty() && !report.logoutCountdown) report.failure = "the window was closed";
    } else {
        frames = engine::Engine::RunMainLoop(frameLimit);
    }
#else
    frames = engine::Engine::RunMainLoop(frameLimit);
#endif
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (report.failure.empty() && !engine::Application::IsQuitRequested())
        report.failure = "the frame limit was reached";

    engine::Engine::DestroyAllObjects();
#ifdef QELT_HAVE_WINDOW
    window.reset();
#endif
    NetworkClient::ResetTransportFactory();
    if (server) server->Stop();
    if (relay) {
        std::printf("loss relay: %llu of %llu datagrams lost\n", static_cast<unsigned long long>(relay->Dropped()),
                    static_cast<unsigned long long>(relay->Dropped() + relay->Forwarded()));
    }

    logWriter->Flush();  // the road's lines before its summary
    PrintSummary(options, report, *traffic, frames, elapsed);
    engine::Log::SetSink({});
    return report.failure.empty() ? 0 : 1;
}
