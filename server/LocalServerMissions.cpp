/*
 * Walks an account through the tutorial chain, driven by the account's TutorialStep, which holds
 * the 1-based open step or 0 for none. Login sends the welcome hint while the first step is open,
 * entering the world sends the open mission, and a matching action report advances the step and
 * sends the new mission state and hint. No progress is kept here; OpenIndex reads it from the
 * account on every call.
 */
#include "server/LocalServerMissions.h"

#include <string>
#include <vector>

#include "engine/Log.h"
#include "protocol/PacketType.h"
#include "protocol/TutorialPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using Network::PacketType;

namespace {

constexpr auto StepCount = static_cast<std::uint8_t>(LocalServerMissions::Chain.size());

// Builds the wire form of one step. A step is done by a single action, so Current goes from 0
// straight to the Target of 1; Stage is index + 1, so index 2 is sent as stage 3 of 3.
Packets::MissionEntry Entry(std::size_t index, bool completed) {
    const LocalServerMissions::TutorialStep& step = LocalServerMissions::Chain[index];
    Packets::MissionEntry entry;
    entry.MissionId = step.MissionId;
    entry.Title = std::string(step.Title);
    entry.Period = LocalServerMissions::TutorialPeriod;
    entry.Current = completed ? 1 : 0;
    entry.Target = 1;
    entry.Status = completed ? 2 : 0;
    entry.RewardLevelPoints = step.RewardLevelPoints;
    entry.RewardSilver = step.RewardSilver;
    entry.Stage = static_cast<std::uint8_t>(index + 1);
    entry.StageCount = StepCount;
    entry.HintKey = std::string(step.HintKey);
    return entry;
}

// The open step's index, or -1 without one.
int OpenIndex(const ServerConnection& connection) {
    if (!connection.IsLoggedIn()) return -1;
    const int step = connection.Account->TutorialStep;
    // TutorialStep 1 to 3 becomes index 0 to 2; 0 or a value past the chain gives -1.
    return step >= 1 && step <= StepCount ? step - 1 : -1;
}

}  // namespace

bool LocalServerMissions::Handle(ServerConnection& connection, std::uint16_t type,
                                 engine::transport::ByteReader& body) {
    if (type != static_cast<std::uint16_t>(PacketType::MissionActionReport)) return false;
    Packets::MissionActionReport report;
    report.Deserialize(body);
    const int index = OpenIndex(connection);
    // The index test comes first because Chain cannot be read with -1.
    if (index < 0 || !connection.InWorld || report.ActionId != Chain[static_cast<std::size_t>(index)].Action) {
        return true;  // an action no step waits for
    }
    LocalAccount& account = *connection.Account;
    // The next step in 1-based form: finishing index 0 stores 2, finishing index 2 stores 0 and
    // closes the chain. It is stored before sending because SendMissions and OpenIndex read the
    // new step.
    account.TutorialStep = index + 1 < StepCount ? static_cast<std::uint8_t>(index + 2) : 0;
    engine::Log::Info("[LocalServer] Player " + std::to_string(account.PlayerId) + " completed tutorial step " +
                      std::to_string(index + 1));
    SendMissions(connection, index);
    const int next = OpenIndex(connection);
    if (next >= 0) SendHint(connection, 0, static_cast<std::uint8_t>(next + 1), Chain[static_cast<std::size_t>(next)].Hint);
    return true;
}

void LocalServerMissions::OnLoggedIn(ServerConnection& connection) {
    // The welcome arrives while the client loads; it shows once the player is in the world.
    if (OpenIndex(connection) == 0) SendHint(connection, 1, 1, WelcomeHint);
}

void LocalServerMissions::OnEnteredWorld(ServerConnection& connection) {
    if (OpenIndex(connection) >= 0) SendMissions(connection, -1);
}

void LocalServerMissions::SendMissions(ServerConnection& connection, int completedIndex) {
    Packets::MissionStatePacket state;
    state.SeasonDay = 1;
    state.SeasonIndex = 1;
    if (completedIndex >= 0) state.Missions.push_back(Entry(static_cast<std::size_t>(completedIndex), true));
    const int open = OpenIndex(connection);
    if (open >= 0) state.Missions.push_back(Entry(static_cast<std::size_t>(open), false));
    _output.Send(connection, PacketType::MissionState, state);
}

void LocalServerMissions::SendHint(ServerConnection& connection, std::uint8_t kind, std::uint8_t step,
                                   std::string_view key) {
    _output.Send(connection, PacketType::TutorialHint,
                 Packets::TutorialHint{kind, step, StepCount, std::string(key), {}});
}

}  // namespace QELT::Server
