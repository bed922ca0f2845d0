#pragma once
// Pieces shared by the client program's main job, the end-to-end tests and the
// connect benchmark: a transport that counts what crosses it, and the client's
// process-wide environment for a run against a local server on loopback.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/transport/Transport.h"
#include "net/NetworkClient.h"

namespace engine {
class TestEngine;
}

namespace QELT::Testing {

class LocalServer;

// What the client's transport carried in each direction. Connected payloads
// and unconnected datagrams (LAN discovery) both count; the transport's own
// frames (connect, pings, acknowledgements) do not. Thread-safe.
struct TransportCounters {
    std::atomic<std::uint64_t> PacketsSent{0};
    std::atomic<std::uint64_t> PacketsReceived{0};
    std::atomic<std::uint64_t> BytesSent{0};
    std::atomic<std::uint64_t> BytesReceived{0};

    void Clear();
};

// Changes the settings the network client asks for before the transport is
// made (tests shorten the silence deadline with it).
using TransportSettingsTweak = std::function<void(engine::transport::TransportSettings&)>;

// A network-client transport factory: ENet clients whose traffic is counted
// into counters (which may be null: nothing counted).
Network::TransportFactory CountingEnetFactory(std::shared_ptr<TransportCounters> counters,
                                              TransportSettingsTweak tweak = {});

// Wraps a client manager so that its payloads are counted.
std::unique_ptr<engine::transport::IClientManager> CountTraffic(
    std::shared_ptr<TransportCounters> counters,
    const std::function<std::unique_ptr<engine::transport::IClientManager>(
        std::shared_ptr<engine::transport::IEventListener>)>& make,
    std::shared_ptr<engine::transport::IEventListener> listener);

// The client's process-wide state for one run in a test or benchmark: memory
// preference and secret stores, the client configuration from the assets with
// LAN discovery kept on 127.0.0.1, the counting ENet transport, and both
// scenes registered. Restores the defaults when it goes.
class ClientEnvironment {
public:
    explicit ClientEnvironment(std::shared_ptr<TransportCounters> counters = std::make_shared<TransportCounters>(),
                               TransportSettingsTweak tweak = {});
    ~ClientEnvironment();
    ClientEnvironment(const ClientEnvironment&) = delete;
    ClientEnvironment& operator=(const ClientEnvironment&) = delete;

    TransportCounters& Counters() { return *counters_; }

private:
    std::shared_ptr<TransportCounters> counters_;
};

// Steps the server (when it is stepped on this thread: pass it, else nullptr)
// and one client frame, advancing the test engine's fake clock by the real time
// that passed since the previous step (at most 0.1 s a frame), so that the
// client's waits and the server's timers agree with the transport's own clock.
class RealTimeStepper {
public:
    // pauseBetweenSteps: sleep a millisecond between steps (tests); off, the
    // steps follow each other at once (benchmarks).
    RealTimeStepper(engine::TestEngine& engine, LocalServer* steppedServer, bool pauseBetweenSteps = true);

    void Step();
    // Steps until pred holds or timeoutSeconds of real time passed; true when it held.
    bool Until(const std::function<bool()>& pred, double timeoutSeconds);
    // Steps for the given real time.
    void For(double seconds);

private:
    engine::TestEngine& engine_;
    LocalServer* server_;
    bool pause_;
    double last_;

    void Pause() const;
};

}  // namespace QELT::Testing
