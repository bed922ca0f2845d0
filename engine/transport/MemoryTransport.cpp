/*
 * Carries connections and unconnected messages between managers in one process, on a simulated
 * clock. Each outgoing frame or raw message becomes a datagram; the sender's link faults decide at
 * send time whether it is lost, doubled or delayed, and it then waits in a time-ordered map. Time
 * stands still until Advance, which hands due datagrams to the host on the target port and then
 * runs the timers of the hosts. Frames go on to the shared connection logic, unconnected messages
 * straight to the event queue, and Poll passes queued events to the listener. The hosts share one
 * network state that has no lock of its own, so they must all be driven from one thread.
 */
#include "engine/transport/MemoryTransport.h"

#include <arpa/inet.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "engine/transport/HostLogic.h"
#include "engine/transport/ManagerHandles.h"

namespace engine::transport {

using detail::FrameTag;
using detail::HostLogic;
using detail::Peer;
using detail::Release;

namespace {

// 2026-01-01T00:00:00Z in 100 ns ticks since the Unix epoch.
constexpr std::int64_t kWallEpochTicks = 1'767'225'600LL * 10'000'000LL;
constexpr std::uint16_t kFirstServerPort = 40000;
constexpr std::uint16_t kFirstClientPort = 50000;

enum class DatagramKind : std::uint8_t { Frame, Unconnected, Broadcast };

// Accepts numeric dotted IPv4 text only; inet_pton looks up no names, so an empty string or a host
// name fails here.
bool IsIpv4(const std::string& text) {
    in_addr parsed{};
    return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

class MemoryHost;

}  // namespace

struct MemoryNetwork::Impl {
    struct Datagram {
        Endpoint from;
        Endpoint to;
        DatagramKind kind = DatagramKind::Frame;
        bool reliable = false;
        std::vector<std::uint8_t> bytes;
    };

    explicit Impl(std::uint64_t seed) : rng(seed) {}

    std::int64_t nowMs = 0;
    std::mt19937_64 rng;
    LinkFaults faults;
    std::map<std::uint16_t, LinkFaults> faultsFrom;
    // Raw pointers: Bind adds a host and Close removes it, and the host's destructor runs Close,
    // so no entry outlives its host.
    std::map<std::uint16_t, MemoryHost*> hosts;  // by bound port
    // Keyed by (arrival ms, send order): delivery order is arrival, then sending.
    std::multimap<std::pair<std::int64_t, std::uint64_t>, Datagram> inFlight;
    // Keyed by sender port and target port, so each direction of a connection keeps its own order.
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::int64_t> lastReliableArrival;
    std::uint64_t sendOrder = 0;
    std::uint16_t nextServerPort = kFirstServerPort;
    std::uint16_t nextClientPort = kFirstClientPort;

    // One millisecond is 10,000 ticks of 100 ns, so at nowMs = 250 the clock stands 2,500,000
    // ticks past its start.
    std::int64_t WallTicks() const { return kWallEpochTicks + nowMs * 10'000; }

    // A port's own entry replaces the general faults as a whole; the two are not merged, so
    // default values in it mean a perfect link for that port.
    const LinkFaults& FaultsFor(std::uint16_t fromPort) const {
        auto it = faultsFrom.find(fromPort);
        return it != faultsFrom.end() ? it->second : faults;
    }

    // Rates at or beyond the ends return without drawing from rng, so a disabled fault does not
    // shift the random sequence that a seed produces.
    bool Chance(double rate) {
        if (rate <= 0.0) return false;
        if (rate >= 1.0) return true;
        return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < rate;
    }

    // Bad ranges are clamped: a negative minimum becomes 0 and a maximum below the minimum is
    // raised to it, so min 20 with max 5 gives 20.
    std::int64_t DrawDelay(const LinkFaults& link) {
        const int lo = std::max(0, link.minDelayMs);
        const int hi = std::max(lo, link.maxDelayMs);
        return lo == hi ? lo : std::uniform_int_distribution<int>(lo, hi)(rng);
    }

    void Enqueue(std::int64_t arrival, Datagram datagram) {
        inFlight.emplace(std::make_pair(arrival, sendOrder++), std::move(datagram));
    }

    void Send(Datagram datagram) {
        const LinkFaults& link = FaultsFor(datagram.from.port);
        if (link.cutOff) return;
        if (datagram.reliable) {
            // Exactly once and in order: never lost, never overtaking.
            auto& last = lastReliableArrival[{datagram.from.port, datagram.to.port}];
            // Arrival never moves back for this port pair. With now 100, a drawn delay of 10 and
            // an earlier arrival of 130, this one also gets 130, and the higher send order in the
            // key keeps it behind the earlier one.
            last = std::max(last, nowMs + DrawDelay(link));
            Enqueue(last, std::move(datagram));
            return;
        }
        if (Chance(link.dropRate)) return;
        // The copy draws its own delay, so either of the two may arrive first. Loss was decided
        // before this, so a dropped datagram is never doubled.
        if (Chance(link.duplicateRate)) Enqueue(nowMs + DrawDelay(link), datagram);
        Enqueue(nowMs + DrawDelay(link), std::move(datagram));
    }

    void Advance(int ms);
};

namespace {

class MemoryHost final : public HostLogic, public std::enable_shared_from_this<MemoryHost> {
public:
    MemoryHost(std::shared_ptr<MemoryNetwork::Impl> net, bool serverSide, TransportSettings settings,
               std::shared_ptr<IEventListener> listener)
        : HostLogic(serverSide, std::move(settings)), _net(std::move(net)), _listener(std::move(listener)) {}

    // Close must run here, while the overrides of this class still exist, because closing peers
    // calls the virtual ReleaseLocked.
    ~MemoryHost() override { Close(); }

    bool StartClient() {
        if (_running) return false;
        std::uint16_t port = _net->nextClientPort;
        while (_net->hosts.count(port) != 0) ++port;
        // Moving the counter on gives a restarted client a new port, so late datagrams for its
        // previous connection do not reach it.
        _net->nextClientPort = static_cast<std::uint16_t>(port + 1);
        const std::string& address = Settings().localAddress;
        if (!address.empty() && !IsIpv4(address)) return false;
        return Bind(address.empty() ? "127.0.0.1" : address, port);
    }

    bool StartServer(const std::string& bindAddress, std::uint16_t port) {
        if (_running || !IsIpv4(bindAddress)) return false;
        if (port == 0) {
            port = _net->nextServerPort;
            while (_net->hosts.count(port) != 0) ++port;
            _net->nextServerPort = static_cast<std::uint16_t>(port + 1);
        }
        return Bind(bindAddress, port);
    }

    void Close() {
        // Makes repeated calls harmless: the handle closes the host on Stop and on destruction,
        // and the destructor closes it once more.
        if (!_running) return;
        {
            std::lock_guard lock(_mutex);
            CloseAllLocked(Release::Notify);  // still running: the close frames go out
        }
        _running = false;
        _net->hosts.erase(_local.port);
        // Events not yet polled are discarded, so a stopped manager reports nothing from its
        // earlier run.
        Events().Clear();
    }

    void Poll() {
        std::shared_ptr<MemoryHost> keep = shared_from_this();
        std::shared_ptr<IEventListener> listener = _listener;
        // Delivery runs without _mutex. A listener may call Connect or other entry points that
        // take it, and std::mutex cannot be locked twice by the same thread.
        if (listener) Events().Deliver(*listener);
    }

    bool Running() const { return _running; }
    std::uint16_t LocalPort() const { return _running ? _local.port : 0; }

    IPeer* Connect(const std::string& hostName, std::uint16_t port, std::span<const std::uint8_t> connectData) {
        if (!_running) return nullptr;
        const std::string address = hostName == "localhost" ? "127.0.0.1" : hostName;
        std::lock_guard lock(_mutex);
        std::shared_ptr<Peer> peer = NewServerPeerLocked(Endpoint{address, port}, connectData);
        if (!IsIpv4(address)) {
            // An unusable address still yields a peer, already closed, and the failure is reported
            // through an event. Null is returned only when the host is not running.
            CloseLocked(*peer, DisconnectReason::UnknownHost, {}, true, Release::Silent);
            return peer.get();
        }
        SendRequestLocked(*peer, NowUs());
        return peer.get();
    }

    // The datagram keeps reliable = false, so true means it was handed to the network, not that it
    // will arrive.
    bool SendRaw(std::span<const std::uint8_t> payload, const Endpoint& to, UnconnectedMessageKind kind) {
        if (!_running || !IsIpv4(to.address)) return false;
        MemoryNetwork::Impl::Datagram datagram;
        datagram.from = _local;
        datagram.to = to;
        datagram.kind = kind == UnconnectedMessageKind::Broadcast ? DatagramKind::Broadcast : DatagramKind::Unconnected;
        datagram.bytes.assign(payload.begin(), payload.end());
        _net->Send(std::move(datagram));
        return true;
    }

    // Called by the network for each datagram that reaches this host.
    void Receive(const MemoryNetwork::Impl::Datagram& datagram) {
        if (datagram.kind != DatagramKind::Frame) {
            // This branch needs no host lock, since it touches no peer and the event queue locks
            // itself.
            if (!Settings().unconnectedMessagesEnabled) return;
            detail::QueuedEvent event;
            event.type = detail::EventType::Unconnected;
            event.endpoint = datagram.from;
            event.kind = datagram.kind == DatagramKind::Broadcast ? UnconnectedMessageKind::Broadcast
                                                                  : UnconnectedMessageKind::Basic;
            event.data = Events().TakeBuffer();
            event.data.assign(datagram.bytes.begin(), datagram.bytes.end());
            Events().Push(std::move(event));
            return;
        }
        std::lock_guard lock(_mutex);
        Peer* peer = nullptr;
        for (const auto& candidate : _peers) {
            // Address and port must both match, so several clients at one address remain separate
            // peers.
            if (candidate->RemoteEndpoint() == datagram.from) {
                peer = candidate.get();
                break;
            }
        }
        if (peer == nullptr) {
            const bool request =
                !datagram.bytes.empty() && datagram.bytes[0] == static_cast<std::uint8_t>(FrameTag::ConnectRequest);
            if (!ServerSide() || !request) return;  // stray datagram of a connection that is gone
            // Checked before the peer is added, so a refused request leaves no peer behind.
            if (AtAddressLimitLocked(datagram.from.address)) {
                DropLocked("too many connections from one address");
                return;
            }
            peer = AddPeerLocked(datagram.from).get();
        }
        // Replies sent while this runs only enter inFlight; no other host's Receive is called from
        // inside this one, so two host locks are never held together.
        HandleFrameLocked(*peer, datagram.bytes, datagram.reliable);
    }

    void Tick() {
        if (!_running) return;
        std::lock_guard lock(_mutex);
        TimersLocked();
    }

    // Tests the address only; Advance has already picked the host by port.
    bool Accepts(const Endpoint& to) const {
        return to.address == _local.address || _local.address == "0.0.0.0" || to.address == "255.255.255.255";
    }

protected:
    void SendFrameLocked(Peer& peer, FrameTag tag, std::span<const std::uint8_t> body, bool reliable) override {
        if (!_running) return;
        MemoryNetwork::Impl::Datagram datagram;
        datagram.from = _local;
        datagram.to = peer.RemoteEndpoint();
        datagram.reliable = reliable;
        datagram.bytes.reserve(body.size() + 1);
        // The tag comes first and the body follows, so a 12-byte ping body travels as 13 bytes.
        datagram.bytes.push_back(static_cast<std::uint8_t>(tag));
        datagram.bytes.insert(datagram.bytes.end(), body.begin(), body.end());
        _net->Send(std::move(datagram));
    }

    // There is no underlying link to free, so releasing a peer comes down to whether an empty
    // Close frame is sent.
    void ReleaseLocked(Peer& peer, Release how) override {
        // Graceful closes already sent their close or reject frame.
        if (how == Release::Notify) SendFrameLocked(peer, FrameTag::Close, {}, true);
    }

    std::int64_t NowUs() const override { return _net->nowMs * 1000; }
    std::int64_t DefaultWallTicks() const override { return _net->WallTicks(); }

    void ConnectingTickLocked(Peer& peer, std::int64_t nowUs) override {
        // Like a real link, repeat the request while the server has not been
        // heard from at all (it may not be listening yet); the server ignores
        // repeats of a request it already has.
        const bool unheard = peer.lastHeardUs == peer.startedUs;
        // Repeats are needed although the request is reliable, because Advance discards a datagram
        // whose port has no host. With a delay of 500 ms, a request sent at 1000 ms is repeated at
        // 1500 ms. Widening before the multiplication keeps a large delay from overflowing int.
        if (unheard && nowUs - peer.lastRequestUs >= std::int64_t{Settings().reconnectDelayMs} * 1000) {
            SendRequestLocked(peer, nowUs);
        }
    }

private:
    bool Bind(const std::string& address, std::uint16_t port) {
        // Ports are unique across the whole network, so a second host cannot take a used port even
        // with another address.
        if (_net->hosts.count(port) != 0) return false;
        _local = Endpoint{address, port};
        _net->hosts[port] = this;
        _running = true;
        return true;
    }

    void SendRequestLocked(Peer& peer, std::int64_t nowUs) {
        // Set for the first request and for each repeat, so the interval counts from the latest
        // one.
        peer.lastRequestUs = nowUs;
        SendFrameLocked(peer, FrameTag::ConnectRequest, peer.connectData, true);
    }

    // Shared ownership keeps the network state alive for hosts that outlast the MemoryNetwork
    // object.
    std::shared_ptr<MemoryNetwork::Impl> _net;
    std::shared_ptr<IEventListener> _listener;
    Endpoint _local;
    bool _running = false;
};

}  // namespace

void MemoryNetwork::Impl::Advance(int ms) {
    std::vector<MemoryHost*> snapshot;
    for (int step = 0; step < ms; ++step) {
        ++nowMs;
        // Arrivals are handled before the timers of the same millisecond, so a pong due now is
        // counted before the next ping could declare it lost. A zero-delay reply sent from Receive
        // is delivered in this same loop; one sent from a timer waits for the next step.
        while (!inFlight.empty() && inFlight.begin()->first.first <= nowMs) {
            Datagram datagram = std::move(inFlight.begin()->second);
            // The datagram is moved out and erased before Receive runs, because Receive may send
            // and so insert at the front of this map.
            inFlight.erase(inFlight.begin());
            auto it = hosts.find(datagram.to.port);
            if (it != hosts.end() && it->second->Accepts(datagram.to)) it->second->Receive(datagram);
        }
        snapshot.clear();
        // Closing a host erases it from hosts, which would break a loop running directly over the
        // map.
        for (auto& [port, host] : hosts) snapshot.push_back(host);
        for (MemoryHost* host : snapshot) {
            // A host may close another during its timers; skip the ones gone.
            bool present = false;
            for (auto& [port, live] : hosts) present = present || live == host;
            if (present) host->Tick();
        }
    }
}

MemoryNetwork::MemoryNetwork(std::uint64_t seed) : _impl(std::make_shared<Impl>(seed)) {}

MemoryNetwork::~MemoryNetwork() = default;

std::unique_ptr<IClientManager> MemoryNetwork::CreateClient(std::shared_ptr<IEventListener> listener,
                                                            TransportSettings settings) {
    // The host must be owned by a shared_ptr, since Poll calls shared_from_this. It holds no port
    // and gets no traffic until it is started.
    return std::make_unique<detail::ClientHandle<MemoryHost>>(
        std::make_shared<MemoryHost>(_impl, false, std::move(settings), std::move(listener)));
}

std::unique_ptr<IServerManager> MemoryNetwork::CreateServer(std::shared_ptr<IEventListener> listener,
                                                            TransportSettings settings) {
    return std::make_unique<detail::ServerHandle<MemoryHost>>(
        std::make_shared<MemoryHost>(_impl, true, std::move(settings), std::move(listener)));
}

void MemoryNetwork::SetFaults(const LinkFaults& faults) {
    // Applies to later sends only; datagrams already in flight keep the arrival time they drew,
    // even if the link is now cut off.
    _impl->faults = faults;
}

void MemoryNetwork::SetFaultsFrom(std::uint16_t port, const LinkFaults& faults) {
    _impl->faultsFrom[port] = faults;
}

void MemoryNetwork::Advance(int ms) {
    _impl->Advance(ms);
}

std::int64_t MemoryNetwork::NowMs() const {
    return _impl->nowMs;
}

std::int64_t MemoryNetwork::WallTicks() const {
    return _impl->WallTicks();
}

}  // namespace engine::transport
