#pragma once
// The client's main job, shared by the program and its log test: the options
// of one run, what the run saw, and the start of the scripted player who
// travels the road (login screen, world, fight, logout) one frame at a time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "session/ClientSessionCoordinator.h"

namespace engine {
class Object;
}

namespace QELT::App {

inline constexpr std::uint16_t DefaultPort = 9050;

struct Options {
    std::optional<std::string> server;  // none: the in-process local server
    std::uint16_t port = DefaultPort;
    bool portGiven = false;
    std::string email = "dev@localhost";
    std::string passwordEnv;
    int moves = 3;
    double timeoutSeconds = 30.0;
    bool window = false;  // draw in a window instead of running headless
    bool play = false;    // with the window: nothing scripted, a person plays (app/PlayMode.h)
    // With the window: a picture of each stage in this folder, written through requestScreenshot.
    std::string screenshots;
    std::function<void(std::string path)> requestScreenshot;
    int lossPercent = 0;  // datagrams lost each way on a loopback relay before the in-process server
    long lossSeed = 1;
};

// What the run saw, for the summary.
struct RoadReport {
    struct Passed {
        Network::ClientSessionState state;
        double at;  // seconds since the login started
    };
    std::vector<Passed> states;
    std::vector<std::string> screens;  // in the order they were first seen
    std::optional<double> gameplayReadyAfter;
    int movesSent = 0;
    int movesAcknowledged = 0;
    double moveRoundTripTotal = 0.0;
    int segmentsHandled = 0;  // trajectory segments applied to the own ship
    std::optional<double> logoutCountdown;
    engine::Vector3 finalPosition;
    // The fight with a computer-controlled ship of the server.
    std::int32_t foughtId = 0;
    int seaClicks = 0;   // clicks of the scripted mouse on the sea (legs and courses)
    int shipClicks = 0;  // clicks on the ship to fight, which select it
    int shotsFired = 0;  // attack commands sent by the auto attack
    int hitsSeen = 0;    // hits the server confirmed for the own ship
    int shipsSunk = 0;
    std::string failure;  // empty: the road was travelled
};

// The client's set-up shared by the road and the play mode: the client
// configuration (the login screen's first server is the given server, LAN
// discovery kept on loopback for the in-process server), the string tables,
// the render pipeline, the start-up line, the session hooks and the scenes with
// the login screen.
void PrepareClient(const Options& options);

// Sets the client up for the road on the process's engine: the client
// configuration (the login screen's first server is the road's server, LAN
// discovery kept on loopback for the in-process server), the string tables,
// the start-up line, the scenes with the login screen; then makes the
// persistent driver and asks for the login scene. The driver quits the
// application when the road ends (report.failure says how).
engine::Object* StartMainRoad(const Options& options, std::string password, RoadReport& report);

}  // namespace QELT::App
