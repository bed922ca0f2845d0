#pragma once
// The tutorial mission chain of the local server: an account with an open
// tutorial step (new accounts start at step 1) gets a welcome hint while it
// loads, its open tutorial mission when it enters the world, and on each
// interface action the step waits for (MissionActionReport) the completed
// mission, the next one and the next step's hint. Three steps: open the
// missions panel, open a mission's hint, open the sea chart.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/transport/ByteReader.h"

namespace QELT::Server {

struct ServerConnection;
class ServerOutput;

class LocalServerMissions {
public:
    struct TutorialStep {
        std::int32_t MissionId;
        std::string_view Title;
        std::string_view HintKey;  // the guide's step key
        std::string_view Action;   // what completes it
        std::string_view Hint;     // the hint sent when the step opens
        std::int32_t RewardLevelPoints;
        std::int64_t RewardSilver;
    };
    static constexpr std::array<TutorialStep, 3> Chain{{
        {9001, "tutorial.mission.missions", "tutorial.step.missions", "ui.missions.open", "tutorial.hint.missions", 0, 50},
        {9002, "tutorial.mission.hint", "tutorial.step.hint", "ui.mission_hint.open", "tutorial.hint.hint", 20, 0},
        {9003, "tutorial.mission.map", "tutorial.step.map", "ui.map.open", "tutorial.hint.map", 50, 100},
    }};
    static constexpr std::string_view WelcomeHint = "tutorial.hint.welcome";
    static constexpr std::uint8_t TutorialPeriod = 4;

    explicit LocalServerMissions(ServerOutput& output) : _output(output) {}

    // Handles one message of the mission family; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    void OnLoggedIn(ServerConnection& connection);
    void OnEnteredWorld(ServerConnection& connection);

private:
    void SendMissions(ServerConnection& connection, int completedIndex);
    void SendHint(ServerConnection& connection, std::uint8_t kind, std::uint8_t step, std::string_view key);

    ServerOutput& _output;
};

}  // namespace QELT::Server
