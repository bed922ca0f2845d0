#pragma once
// Fixtures of the end-to-end tests and the connect benchmark: the client's
// process-wide environment for a run against a local server on loopback, and a
// stepper that drives the client's frames (and a server on the same thread) on
// real time.
#include <functional>
#include <memory>

#include "server/CountingTransport.h"

namespace engine {
class TestEngine;
}

namespace QELT::Server {
class LocalServer;
}

namespace QELT::Testing {

// The client's process-wide state for one run in a test or benchmark: memory
// preference and secret stores, the client configuration from the assets with
// LAN discovery kept on 127.0.0.1, the counting ENet transport, and both
// scenes registered. Restores the defaults when it goes.
class ClientEnvironment {
public:
    explicit ClientEnvironment(std::shared_ptr<Server::TransportCounters> counters = std::make_shared<Server::TransportCounters>(),
                               Server::TransportSettingsTweak tweak = {});
    ~ClientEnvironment();
    ClientEnvironment(const ClientEnvironment&) = delete;
    ClientEnvironment& operator=(const ClientEnvironment&) = delete;

    Server::TransportCounters& Counters() { return *_counters; }

private:
    std::shared_ptr<Server::TransportCounters> _counters;
};

// Steps the server (when it is stepped on this thread: pass it, else nullptr)
// and one client frame, advancing the test engine's fake clock by the real time
// that passed since the previous step (at most 0.1 s a frame), so that the
// client's waits and the server's timers agree with the transport's own clock.
class RealTimeStepper {
public:
    // pauseBetweenSteps: sleep a millisecond between steps (tests); off, the
    // steps follow each other at once (benchmarks).
    RealTimeStepper(engine::TestEngine& engine, Server::LocalServer* steppedServer, bool pauseBetweenSteps = true);

    // Paces the frames as the program's main loop does: each step begins on the
    // next frame boundary at framesPerSecond, and a late frame is not caught up
    // with a burst. While a step waits, a stepped server keeps being polled and
    // ticked, as a server on its own thread answers between the client's
    // frames. 0: unpaced (the default).
    void PaceAt(int framesPerSecond);

    void Step();
    // Steps until pred holds or timeoutSeconds of real time passed; true when it held.
    bool Until(const std::function<bool()>& pred, double timeoutSeconds);
    // Steps for the given real time.
    void For(double seconds);

private:
    engine::TestEngine& _engine;
    Server::LocalServer* _server;
    bool _pause;
    double _last;
    int _framesPerSecond = 0;
    double _nextFrame = 0.0;  // real time at which the next paced step begins

    void ServeServer();
    void AwaitFrameBoundary();
    void Pause() const;
};

// Steps the server (when it is stepped on this thread) and one client frame of
// a fixed length on the fake clock, however long the frame took: a run of
// many simulated minutes (the first battle) takes only the time its frames
// cost. The wall clock starts at the real time and then moves with the fake
// one; the server keeps its own real clock.
class FixedStepStepper {
public:
    FixedStepStepper(engine::TestEngine& engine, Server::LocalServer* steppedServer, double stepSeconds = 1.0 / 60.0);

    void Step();
    // Steps until pred holds or maxSteps steps ran; true when it held.
    bool Until(const std::function<bool()>& pred, long maxSteps);
    long Steps() const { return _steps; }

private:
    engine::TestEngine& _engine;
    Server::LocalServer* _server;
    double _step;
    long _steps = 0;
};

}  // namespace QELT::Testing
