// qelt_server [--port N] [--config path]
// The local development server: listens on the loopback address only, logs to
// stdout, and stops cleanly on SIGINT or SIGTERM.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "server/LocalServer.h"

namespace {

// The handler's only output, polled by main. A volatile sig_atomic_t is a type the language lets a
// signal handler store to.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

void PrintUsage() {
    std::printf(
        "usage: qelt_server [--port N] [--config path]\n"
        "  --port N       UDP port on 127.0.0.1 (default: the config's port, 9050; 0 = any)\n"
        "  --config path  configuration file (default: assets/local-server.conf)\n");
}

bool ParsePort(const char* text, long& port) {
    char* end = nullptr;
    // strtol stops at the first character it can't use, so "90x" fails on the trailing x and empty
    // text leaves end equal to text. An overflowing number is clamped to the range of long and
    // then fails the range check.
    port = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && port >= 0 && port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
    std::string configPath = "assets/local-server.conf";
    // -1 means no --port was given. 0 can't serve for that, because it is a valid request for any
    // free port.
    long port = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Checked before either branch runs, so the argv[++i] below always has a value to read.
        if ((arg == "--port" || arg == "--config") && i + 1 >= argc) {
            PrintUsage();
            return 2;
        }
        if (arg == "--port") {
            if (!ParsePort(argv[++i], port)) {
                std::fprintf(stderr, "qelt_server: bad port \"%s\"\n", argv[i]);
                return 2;
            }
        } else if (arg == "--config") {
            configPath = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else {
            PrintUsage();
            return 2;
        }
    }

    // Installed before the configuration is loaded, so a load error reaches stdout too.
    engine::Log::SetSink([](engine::LogLevel level, const std::string& text) {
        std::printf("%s %s\n", engine::LogLevelName(level), text.c_str());
        std::fflush(stdout);
    });

    std::string error;
    auto config = QELT::Server::LocalServerConfig::Load(configPath, error);
    if (!config) {
        engine::Log::Error("[qelt_server] " + error);
        return 1;
    }
    // Read here because the config is moved into the server below.
    const auto listenPort = static_cast<std::uint16_t>(port >= 0 ? port : config->Port);

    // Installed before Start, so a signal during start-up still leads to Stop.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    QELT::Server::LocalServer server(std::move(*config));
    if (!server.Start(listenPort)) return 1;
    server.RunOnThread();
    while (g_stop == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    engine::Log::Info("[qelt_server] Signal received, shutting down");
    server.Stop();
    return 0;
}
