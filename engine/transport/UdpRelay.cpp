/*
 * Forwards datagrams between a front socket and one connected upstream socket per client, all on a
 * single worker thread. Run polls the sockets, Lose decides whether a datagram is discarded, and
 * Pass either delivers it at once or queues it for FlushDue. The setters and counters touch only
 * atomics, so they work while the thread runs. The maps, the queue and the random generator have
 * no lock: the worker owns them from Start until Stop has joined it.
 */
#include "engine/transport/UdpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace engine::transport {

struct UdpRelay::State {
    Endpoint target;
    std::atomic<double> dropRate{0.0};
    std::atomic<bool> blackhole{false};
    std::atomic<int> delayMs{0};
    std::atomic<bool> running{false};
    std::atomic<std::uint64_t> forwarded{0};
    std::atomic<std::uint64_t> dropped{0};
    std::uint16_t port = 0;
    int front = -1;
    // Mirrors clients: UpstreamFor adds to both maps together and Stop clears both. This one finds
    // the socket for a client, the other finds the client for an answer.
    std::map<std::uint64_t, int> upstream;  // client address+port -> socket towards the target
    std::map<int, sockaddr_in> clients;     // upstream socket -> client address
    std::mt19937_64 rng;
    std::thread thread;

    using Clock = std::chrono::steady_clock;
    // A datagram held back: sent on sock (to the connected target), or on the
    // front socket to client when sock is -1.
    struct Held {
        Clock::time_point due;
        int sock;
        sockaddr_in client;
        std::vector<std::uint8_t> bytes;
    };
    // One arrival-ordered queue for both directions. Only the front is ever examined, so an entry
    // with an earlier due time still waits behind it.
    std::deque<Held> held;

    void Deliver(int sock, const sockaddr_in& client, const std::uint8_t* data, std::size_t n) {
        const ssize_t sent = sock >= 0
                                 ? send(sock, data, n, 0)
                                 : sendto(front, data, n, 0, reinterpret_cast<const sockaddr*>(&client), sizeof client);
        // A failed send counts neither as forwarded nor as dropped.
        if (sent >= 0) ++forwarded;
    }

    void Pass(int sock, const sockaddr_in& client, const std::uint8_t* data, std::size_t n) {
        const int delay = delayMs.load();
        // Even with no delay a datagram must join a queue that is not empty. If the delay falls
        // from 50 to 0 ms, sending directly would overtake those still held.
        if (delay <= 0 && held.empty()) return Deliver(sock, client, data, n);
        // The bytes are copied because Run reuses its buffer for the next receive.
        held.push_back(
            {Clock::now() + std::chrono::milliseconds(delay), sock, client, std::vector<std::uint8_t>(data, data + n)});
    }

    void FlushDue() {
        const Clock::time_point now = Clock::now();
        while (!held.empty() && held.front().due <= now) {
            const Held& h = held.front();
            Deliver(h.sock, h.client, h.bytes.data(), h.bytes.size());
            held.pop_front();
        }
    }

    // The 10 ms cap also bounds how long the worker takes to notice that running was cleared. A
    // front entry due in 25 ms gives 10, one due in 3.7 ms gives 3, and an overdue one gives 0.
    int PollTimeoutMs() const {
        if (held.empty()) return 10;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(held.front().due - Clock::now());
        return static_cast<int>(std::clamp<long long>(wait.count(), 0, 10));
    }

    bool Lose() {
        if (blackhole.load()) return true;
        const double rate = dropRate.load();
        // The draw lies in [0, 1), so a rate of 1.0 loses everything and 0.25 about a quarter. At
        // rate 0 no number is drawn, so the seeded sequence does not advance.
        return rate > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(rng) < rate;
    }

    static std::uint64_t Key(const sockaddr_in& address) {
        // Both fields stay in network byte order, which is enough for a unique key: 32 address
        // bits above 16 port bits.
        return (std::uint64_t{address.sin_addr.s_addr} << 16) | address.sin_port;
    }

    int UpstreamFor(const sockaddr_in& client) {
        auto it = upstream.find(Key(client));
        if (it != upstream.end()) return it->second;
        int sock = socket(AF_INET, SOCK_DGRAM, 0);
        if (sock < 0) return -1;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // The port stays 0, so the system picks a free one, and the target sees each client as a
        // different source port.
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(target.port);
        if (bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            inet_pton(AF_INET, target.address.c_str(), &to.sin_addr) != 1 ||
            connect(sock, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            close(sock);
            return -1;
        }
        upstream[Key(client)] = sock;
        clients[sock] = client;
        return sock;
    }

    void Run() {
        // Larger than any UDP payload over IPv4 (65,507 bytes), so no datagram is cut.
        std::vector<std::uint8_t> buffer(65536);
        std::vector<pollfd> fds;
        while (running.load()) {
            fds.clear();
            fds.push_back({front, POLLIN, 0});
            // Rebuilt on each pass because a new client adds a socket. A socket opened while
            // handling this pass is polled from the next one.
            for (auto& [sock, client] : clients) fds.push_back({sock, POLLIN, 0});
            FlushDue();
            if (poll(fds.data(), fds.size(), PollTimeoutMs()) <= 0) continue;
            for (const pollfd& fd : fds) {
                if ((fd.revents & POLLIN) == 0) continue;
                if (fd.fd == front) {
                    sockaddr_in from{};
                    socklen_t length = sizeof from;
                    const ssize_t n =
                        recvfrom(front, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
                    // Only errors are skipped: a length of 0 is a valid empty datagram and is
                    // passed on.
                    if (n < 0) continue;
                    const int sock = UpstreamFor(from);
                    if (sock < 0) continue;
                    if (Lose()) {
                        ++dropped;
                        continue;
                    }
                    Pass(sock, from, buffer.data(), static_cast<std::size_t>(n));
                } else {
                    const ssize_t n = recv(fd.fd, buffer.data(), buffer.size(), 0);
                    if (n < 0) continue;
                    if (Lose()) {
                        ++dropped;
                        continue;
                    }
                    Pass(-1, clients[fd.fd], buffer.data(), static_cast<std::size_t>(n));
                }
            }
        }
    }
};

UdpRelay::UdpRelay(Endpoint target, double dropRate, std::uint64_t seed) : _state(std::make_unique<State>()) {
    _state->target = std::move(target);
    _state->dropRate = dropRate;
    _state->rng.seed(seed);
}

UdpRelay::~UdpRelay() {
    Stop();
}

bool UdpRelay::Start() {
    if (_state->running.load()) return false;
    int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    // getsockname overwrites local with the port the system chose, which is what Port() reports.
    if (bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(sock, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        close(sock);
        return false;
    }
    _state->front = sock;
    _state->port = ntohs(local.sin_port);
    // Must be set before the thread starts, or Run could see false and return at once.
    _state->running = true;
    // The raw pointer stays valid because the destructor calls Stop, which joins the thread before
    // _state is freed.
    _state->thread = std::thread([state = _state.get()] { state->Run(); });
    return true;
}

void UdpRelay::Stop() {
    // The exchange lets only one call do the teardown; later calls, or one before Start, return
    // here.
    if (!_state->running.exchange(false)) return;
    // Joining comes first: the worker uses the queue, the maps and the sockets without a lock.
    if (_state->thread.joinable()) _state->thread.join();
    _state->held.clear();
    for (auto& [sock, client] : _state->clients) close(sock);
    _state->clients.clear();
    _state->upstream.clear();
    close(_state->front);
    _state->front = -1;
}

std::uint16_t UdpRelay::Port() const {
    return _state->port;
}
void UdpRelay::SetDropRate(double rate) {
    _state->dropRate = rate;
}
void UdpRelay::SetBlackhole(bool swallowAll) {
    _state->blackhole = swallowAll;
}
void UdpRelay::SetDelayMs(int delayMs) {
    // Applies to datagrams that arrive from now on; those already held keep their due time.
    _state->delayMs = delayMs < 0 ? 0 : delayMs;
}
std::uint64_t UdpRelay::Forwarded() const {
    return _state->forwarded.load();
}
std::uint64_t UdpRelay::Dropped() const {
    return _state->dropped.load();
}

}  // namespace engine::transport
