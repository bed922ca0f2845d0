#include "testing/EndToEnd.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/SecretStore.h"
#include "guidance/TutorialHintPresenter.h"
#include "input/settings/SettingsData.h"
#include "net/ClientConfig.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "net/PacketLossMeter.h"
#include "server/LocalServer.h"
#include "session/SessionHooks.h"
#include "session/SessionScenes.h"

namespace QELT::Testing {

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ClientEnvironment::ClientEnvironment(std::shared_ptr<Server::TransportCounters> counters, Server::TransportSettingsTweak tweak)
    : _counters(counters ? std::move(counters) : std::make_shared<Server::TransportCounters>()) {
    Network::InstallSessionHooks();
    // The hooks are installed once per process, but each environment's login
    // scene makes a coordinator of its own: the hint presenter must watch that
    // one, not the last environment's.
    Guidance::TutorialHintPresenter::Init();
    engine::Preferences::SetInstance(std::make_shared<engine::MemoryPreferenceStore>());
    engine::SecretStore::SetInstance(std::make_shared<engine::MemorySecretStore>());
    auto config = Network::ClientConfig::Load(Network::ClientConfig::DefaultPath());
    config.broadcastAddress = "127.0.0.1";
    Network::ClientConfig::SetCurrent(std::move(config));
    Network::NetworkClient::SetTransportFactory(Server::CountingEnetFactory(_counters, std::move(tweak)));
    RegisterScenes();
}

ClientEnvironment::~ClientEnvironment() {
    engine::Engine::DestroyAllObjects();
    Network::NetworkClient::ResetTransportFactory();
    Network::NetworkClient::SetLocalAuthority(nullptr);
    Network::NetworkClient::SetSessionProfileRecorder(nullptr);
    Network::NetworkTime::Reset();
    Network::PacketLossMeter::Reset();
    Settings::SettingsData::ResetForTests();
    Network::ClientConfig::SetCurrent({});
    engine::Preferences::SetInstance(nullptr);
    engine::SecretStore::SetInstance(nullptr);
}

RealTimeStepper::RealTimeStepper(engine::TestEngine& engine, Server::LocalServer* steppedServer, bool pauseBetweenSteps)
    : _engine(engine), _server(steppedServer), _pause(pauseBetweenSteps) {
    // The client's wall clock starts at the real time, as the server's does.
    _engine.Clock().SetUtcNowMs(Server::LocalServer::SystemNowMs());
    _last = SteadySeconds();
}

void RealTimeStepper::PaceAt(int framesPerSecond) {
    _framesPerSecond = std::max(0, framesPerSecond);
    _nextFrame = SteadySeconds();
}

void RealTimeStepper::ServeServer() {
    if (!_server) return;
    _server->Poll();
    _server->Tick(Server::LocalServer::SystemNowMs());
}

void RealTimeStepper::AwaitFrameBoundary() {
    // A server on its own thread steps about every millisecond or two; so is
    // this one while the client waits for its next frame.
    for (double now = SteadySeconds(); now < _nextFrame; now = SteadySeconds()) {
        ServeServer();
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(_nextFrame - now, 0.001)));
    }
}

void RealTimeStepper::Step() {
    if (_framesPerSecond > 0) AwaitFrameBoundary();
    ServeServer();
    const double now = SteadySeconds();
    const double dt = std::clamp(now - _last, 0.0, 0.1);
    _last = now;
    // The wall clock stays on the real one even when a slow frame was cut short.
    _engine.Clock().SetUtcNowMs(Server::LocalServer::SystemNowMs() - static_cast<std::int64_t>(dt * 1000.0));
    _engine.Step(dt);
    if (_framesPerSecond > 0) {
        _nextFrame += 1.0 / _framesPerSecond;
        // Behind: the next frame starts at once, without a burst to catch up.
        _nextFrame = std::max(_nextFrame, SteadySeconds());
    }
}

void RealTimeStepper::Pause() const {
    if (_pause && _framesPerSecond == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool RealTimeStepper::Until(const std::function<bool()>& pred, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Step();
        if (pred()) return true;
        Pause();
    }
    return true;
}

void RealTimeStepper::For(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        Step();
        Pause();
    }
}

FixedStepStepper::FixedStepStepper(engine::TestEngine& engine, Server::LocalServer* steppedServer, double stepSeconds)
    : _engine(engine), _server(steppedServer), _step(stepSeconds) {
    _engine.Clock().SetUtcNowMs(Server::LocalServer::SystemNowMs());
}

void FixedStepStepper::Step() {
    if (_server) {
        _server->Poll();
        _server->Tick(Server::LocalServer::SystemNowMs());
    }
    _engine.Step(_step);
    ++_steps;
}

bool FixedStepStepper::Until(const std::function<bool()>& pred, long maxSteps) {
    for (long i = 0; i < maxSteps; ++i) {
        if (pred()) return true;
        Step();
    }
    return pred();
}

}  // namespace QELT::Testing
