/*
 * Turns the callbacks of a transport manager into data that a test can check afterwards. While the
 * test polls, the listener appends one Recorded per callback to a single list, in order of
 * arrival, and then runs the test's reaction if one is set. PollUntil drives the polls while its
 * condition looks at that list through the listener's query methods. The payload builders give the
 * same bytes for the same arguments, so a test can build the expected message again and compare.
 * The list has no lock, so callbacks and checks must not run at the same time.
 */
#pragma once
// Shared helpers of the transport tests: a listener that records every event
// (with optional reactions), and bounded waits.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/Transport.h"

namespace engine::transport::testing {

// One type for all kinds of event. Only the fields its callback fills mean anything; the rest keep
// their defaults, so a Packet also shows the reason ConnectionFailed. A peerId of 0 is left on
// events recorded without a peer.
struct Recorded {
    enum class Kind { Connected, Disconnected, Error, Packet, Unconnected, Latency, Request };
    explicit Recorded(Kind k, int id = 0) : kind(k), peerId(id) {}
    Kind kind;
    int peerId = 0;
    DisconnectReason reason = DisconnectReason::ConnectionFailed;
    std::vector<std::uint8_t> data;
    std::uint8_t channel = 0;
    DeliveryMethod method = DeliveryMethod::Unreliable;
    Endpoint endpoint;
    UnconnectedMessageKind messageKind = UnconnectedMessageKind::Basic;
    int latencyMs = 0;
    SocketError error = SocketError::Success;
};

class RecordingListener : public IEventListener {
public:
    std::vector<Recorded> events;
    // Not owned, and cleared only by the disconnect event of that same peer. A peer dropped
    // without an event leaves it as it was.
    IPeer* lastConnected = nullptr;

    // Reactions, run after the event is recorded.
    std::function<void(IConnectionRequest&)> onRequest;  // default: accept
    std::function<void(IPeer&)> onConnected;
    std::function<void(IPeer&, std::span<const std::uint8_t>)> onPacket;
    std::function<void(const Endpoint&, std::span<const std::uint8_t>)> onUnconnected;

    void OnPeerConnected(IPeer& peer) override {
        events.emplace_back(Recorded::Kind::Connected, peer.Id());
        lastConnected = &peer;
        // The reaction comes last because it may stop or destroy the manager; neither the peer nor
        // the event list is touched after it.
        if (onConnected) onConnected(peer);
    }
    void OnPeerDisconnected(IPeer& peer, DisconnectReason reason, std::span<const std::uint8_t> data) override {
        Recorded r(Recorded::Kind::Disconnected, peer.Id());
        r.reason = reason;
        // Copied, so the record does not depend on how long the caller's buffer lives.
        r.data.assign(data.begin(), data.end());
        events.push_back(std::move(r));
        if (lastConnected == &peer) lastConnected = nullptr;
    }
    void OnNetworkError(const Endpoint& endpoint, SocketError error) override {
        Recorded r(Recorded::Kind::Error);
        r.endpoint = endpoint;
        r.error = error;
        events.push_back(std::move(r));
    }
    void OnPacketReceived(IPeer& peer, std::span<const std::uint8_t> payload, std::uint8_t channel,
                          DeliveryMethod method) override {
        Recorded r(Recorded::Kind::Packet, peer.Id());
        r.data.assign(payload.begin(), payload.end());
        r.channel = channel;
        r.method = method;
        events.push_back(std::move(r));
        if (onPacket) onPacket(peer, payload);
    }
    void OnUnconnectedMessage(const Endpoint& from, std::span<const std::uint8_t> payload,
                              UnconnectedMessageKind kind) override {
        Recorded r(Recorded::Kind::Unconnected);
        r.endpoint = from;
        r.data.assign(payload.begin(), payload.end());
        r.messageKind = kind;
        events.push_back(std::move(r));
        if (onUnconnected) onUnconnected(from, payload);
    }
    void OnLatencyUpdate(IPeer& peer, int latencyMs) override {
        Recorded r(Recorded::Kind::Latency, peer.Id());
        r.latencyMs = latencyMs;
        events.push_back(std::move(r));
    }
    void OnConnectionRequest(IConnectionRequest& request) override {
        Recorded r(Recorded::Kind::Request);
        r.endpoint = request.RemoteEndpoint();
        r.data.assign(request.Data().begin(), request.Data().end());
        events.push_back(std::move(r));
        // A handler that is set but decides nothing leaves the request undecided; Accept is called
        // only when there is no handler.
        if (onRequest) {
            onRequest(request);
        } else {
            request.Accept();
        }
    }

    int Count(Recorded::Kind kind) const {
        int n = 0;
        for (const auto& e : events) n += e.kind == kind ? 1 : 0;
        return n;
    }
    // Points into the event list, so the next recorded event may invalidate it. Call it after a
    // wait, not before.
    const Recorded* First(Recorded::Kind kind) const {
        for (const auto& e : events) {
            if (e.kind == kind) return &e;
        }
        return nullptr;
    }
    // Returns copies, which stay valid through later polls.
    std::vector<Recorded> Packets() const {
        std::vector<Recorded> out;
        for (const auto& e : events) {
            if (e.kind == Recorded::Kind::Packet) out.push_back(e);
        }
        return out;
    }
};

// Polls the managers every millisecond until done() holds or the limit passes.
// Returns whether done() held.
inline bool PollUntil(const std::function<bool()>& done, std::initializer_list<INetManager*> managers,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(8000)) {
    // A steady clock, so a change of the system time cannot stretch or cut the wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (INetManager* m : managers) {
            if (m != nullptr) m->Poll();
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last check without a poll, for a condition that came true during the final sleep.
    return done();
}

// Takes int so that characters, numbers up to 255 and int variables can stand in one list without
// narrowing errors.
inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// A numbered message: 4-byte little-endian sequence number, then filler of the
// given size derived from the number.
inline std::vector<std::uint8_t> Numbered(std::uint32_t seq, std::size_t filler = 0) {
    std::vector<std::uint8_t> out(4 + filler);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(seq >> (8 * i));
    // The filler wraps at 256: for number 7 it starts at 7 * 31 = 217, reaches 255 at index 38 and
    // goes on with 0. Messages of different numbers thus tend to differ in more than their first
    // bytes.
    for (std::size_t i = 0; i < filler; ++i) out[4 + i] = static_cast<std::uint8_t>(seq * 31 + i);
    return out;
}

inline std::uint32_t SeqOf(const std::vector<std::uint8_t>& message) {
    std::uint32_t seq = 0;
    // Bytes missing from a short message count as zero, so an empty one gives 0. The widening
    // comes before the shift to keep the top byte out of the sign bit of an int.
    for (int i = 0; i < 4 && i < static_cast<int>(message.size()); ++i) seq |= std::uint32_t{message[i]} << (8 * i);
    return seq;
}

// The 17-byte record a server puts in its disconnect data (first byte 8).
inline std::vector<std::uint8_t> KickRecord() {
    std::vector<std::uint8_t> out(17);
    out[0] = 8;
    // Runs from 0xA1 to 0xB0 with no value repeated, so a shifted or shortened record cannot
    // compare equal.
    for (int i = 1; i < 17; ++i) out[i] = static_cast<std::uint8_t>(0xA0 + i);
    return out;
}

}  // namespace engine::transport::testing
