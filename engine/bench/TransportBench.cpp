// Reliable round trips over loopback: a client sends a reliable message, the
// server echoes it, the client waits for the echo. Baseline: the same ping-pong
// with two bare UDP sockets (the floor any transport over loopback can reach),
// and the in-memory transport (the cost of the shared connection logic alone).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/transport/EnetTransport.h"
#include "engine/transport/MemoryTransport.h"

namespace {

using namespace engine::transport;

class Echo : public IEventListener {
public:
    // Each request is accepted without looking at it, which is why the benchmarks can connect with
    // an empty last argument.
    void OnConnectionRequest(IConnectionRequest& request) override { request.Accept(); }
    void OnPacketReceived(IPeer& peer, std::span<const std::uint8_t> payload, std::uint8_t,
                          DeliveryMethod method) override {
        // The echo goes back with the delivery method it came with, so a ReliableOrdered message
        // is reliable and ordered on both legs of the trip.
        peer.Send(payload, method);
    }
};

// Keeps counts rather than payloads: the benchmarks spin on these two numbers to learn that the
// link is up or that an echo has arrived.
class Catch : public IEventListener {
public:
    int connected = 0;
    int received = 0;
    void OnPeerConnected(IPeer&) override { ++connected; }
    void OnPacketReceived(IPeer&, std::span<const std::uint8_t>, std::uint8_t, DeliveryMethod) override { ++received; }
};

void BM_EnetReliableRoundTrip(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    auto echo = std::make_shared<Echo>();
    auto caught = std::make_shared<Catch>();
    auto server = CreateEnetServer(echo);
    auto client = CreateEnetClient(caught);
    // Port 0 leaves the choice of a free port to the system, so the real one has to be read from
    // LocalPort() after Start.
    if (!server->Start("127.0.0.1", 0) || !client->Start()) {
        state.SkipWithError("start failed");
        return;
    }
    client->Connect("127.0.0.1", server->LocalPort(), {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // One thread drives both ends, so the handshake needs both polled in turn. The deadline turns
    // a connection that never comes up into a skipped benchmark instead of a hang.
    while (caught->connected == 0 && std::chrono::steady_clock::now() < deadline) {
        client->Poll();
        server->Poll();
    }
    IPeer* peer = client->ServerPeer();
    if (caught->connected == 0 || peer == nullptr) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<std::uint8_t> message(size, 0x42);
    for (auto _ : state) {
        // One message is in flight at a time: with 7 echoes received so far, expected is 8 and the
        // inner loop polls until the count gets there. The result is therefore latency, not
        // throughput.
        const int expected = caught->received + 1;
        peer->Send(message, DeliveryMethod::ReliableOrdered);
        while (caught->received < expected) {
            // The server is polled first so that an echo it sends can be picked up by the client
            // in the same pass.
            server->Poll();
            client->Poll();
        }
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EnetReliableRoundTrip)->Arg(32)->Arg(1024)->UseRealTime();

void BM_BareUdpRoundTrip(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    int a = socket(AF_INET, SOCK_DGRAM, 0);
    int b = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // The port in addr is still 0 here, so bind picks a free one; getsockname then writes it back
    // into addr for the connect below.
    bind(b, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(b, reinterpret_cast<sockaddr*>(&addr), &length);
    // On a datagram socket this exchanges no packets. It fixes the peer, so a can use plain send
    // and recv, and gives a the local address that b will see as the sender.
    connect(a, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    std::vector<std::uint8_t> buffer(size + 64, 0x42);
    for (auto _ : state) {
        send(a, buffer.data(), size, 0);
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // Blocks until the datagram arrives; n is its length, so exactly the bytes received are
        // sent back.
        const ssize_t n = recvfrom(b, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        sendto(b, buffer.data(), static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        benchmark::DoNotOptimize(recv(a, buffer.data(), buffer.size(), 0));
    }
    close(a);
    close(b);
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall-clock time is used because the blocking receives may sleep, and CPU time would leave that
// wait out of the rate.
BENCHMARK(BM_BareUdpRoundTrip)->Arg(32)->Arg(1024)->UseRealTime();

void BM_MemoryReliableRoundTrip(benchmark::State& state) {
    MemoryNetwork net;
    auto echo = std::make_shared<Echo>();
    auto caught = std::make_shared<Catch>();
    auto server = net.CreateServer(echo);
    auto client = net.CreateClient(caught);
    server->Start("127.0.0.1", 0);
    client->Start();
    client->Connect("127.0.0.1", server->LocalPort(), {});
    for (int i = 0; i < 10 && caught->connected == 0; ++i) {
        net.Advance(1);
        server->Poll();
        client->Poll();
    }
    IPeer* peer = client->ServerPeer();
    std::vector<std::uint8_t> message(static_cast<std::size_t>(state.range(0)), 0x42);
    for (auto _ : state) {
        const int expected = caught->received + 1;
        peer->Send(message, DeliveryMethod::ReliableOrdered);
        // Advancing the network is part of the timed work, and a round trip may take more than one
        // pass.
        while (caught->received < expected) {
            net.Advance(1);
            server->Poll();
            client->Poll();
        }
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Without UseRealTime the rate is taken over CPU time, unlike in the two socket benchmarks.
BENCHMARK(BM_MemoryReliableRoundTrip)->Arg(32)->Arg(1024);

}  // namespace
