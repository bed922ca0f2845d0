#include "engine/transport/UdpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
    std::atomic<bool> running{false};
    std::atomic<std::uint64_t> forwarded{0};
    std::atomic<std::uint64_t> dropped{0};
    std::uint16_t port = 0;
    int front = -1;
    std::map<std::uint64_t, int> upstream;  // client address+port -> socket towards the target
    std::map<int, sockaddr_in> clients;     // upstream socket -> client address
    std::mt19937_64 rng;
    std::thread thread;

    bool Lose() {
        if (blackhole.load()) return true;
        const double rate = dropRate.load();
        return rate > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(rng) < rate;
    }

    static std::uint64_t Key(const sockaddr_in& address) {
        return (std::uint64_t{address.sin_addr.s_addr} << 16) | address.sin_port;
    }

    int UpstreamFor(const sockaddr_in& client) {
        auto it = upstream.find(Key(client));
        if (it != upstream.end()) return it->second;
        int sock = socket(AF_INET, SOCK_DGRAM, 0);
        if (sock < 0) return -1;
        sockaddr_in local{};
        local.sin_family = AF_INET;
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
        std::vector<std::uint8_t> buffer(65536);
        std::vector<pollfd> fds;
        while (running.load()) {
            fds.clear();
            fds.push_back({front, POLLIN, 0});
            for (auto& [sock, client] : clients) fds.push_back({sock, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 10) <= 0) continue;
            for (const pollfd& fd : fds) {
                if ((fd.revents & POLLIN) == 0) continue;
                if (fd.fd == front) {
                    sockaddr_in from{};
                    socklen_t length = sizeof from;
                    const ssize_t n =
                        recvfrom(front, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
                    if (n < 0) continue;
                    const int sock = UpstreamFor(from);
                    if (sock < 0) continue;
                    if (Lose()) {
                        ++dropped;
                        continue;
                    }
                    if (send(sock, buffer.data(), static_cast<std::size_t>(n), 0) >= 0) ++forwarded;
                } else {
                    const ssize_t n = recv(fd.fd, buffer.data(), buffer.size(), 0);
                    if (n < 0) continue;
                    if (Lose()) {
                        ++dropped;
                        continue;
                    }
                    const sockaddr_in& client = clients[fd.fd];
                    if (sendto(front, buffer.data(), static_cast<std::size_t>(n), 0,
                               reinterpret_cast<const sockaddr*>(&client), sizeof client) >= 0) {
                        ++forwarded;
                    }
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
    if (bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(sock, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        close(sock);
        return false;
    }
    _state->front = sock;
    _state->port = ntohs(local.sin_port);
    _state->running = true;
    _state->thread = std::thread([state = _state.get()] { state->Run(); });
    return true;
}

void UdpRelay::Stop() {
    if (!_state->running.exchange(false)) return;
    if (_state->thread.joinable()) _state->thread.join();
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
std::uint64_t UdpRelay::Forwarded() const {
    return _state->forwarded.load();
}
std::uint64_t UdpRelay::Dropped() const {
    return _state->dropped.load();
}

}  // namespace engine::transport
