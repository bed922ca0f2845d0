#pragma once
// Internal to the local server: the state of one client connection and the
// sealed send path shared by the session and world logic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <span>
#include <vector>

#include "engine/transport/ByteWriter.h"
#include "engine/transport/Transport.h"
#include "net/crypto/SessionCrypto.h"
#include "server/LocalServer.h"

namespace QELT::Server {

struct LocalAccount;

// A straight movement segment on the sea plane, from a start time at a speed.
struct ShipMotion {
    float FromX = 0.0f;
    float FromY = 0.0f;
    float ToX = 0.0f;
    float ToY = 0.0f;
    float Speed = 0.0f;
    std::int64_t StartMs = 0;

    float Length() const { return std::hypot(ToX - FromX, ToY - FromY); }
    std::int64_t EndMs() const {
        return Speed > 0.0f ? StartMs + static_cast<std::int64_t>(Length() / Speed * 1000.0f) : StartMs;
    }
    bool IsMoving(std::int64_t nowMs) const { return Speed > 0.0f && nowMs < EndMs() && Length() > 0.0f; }
    // Where the ship is at a time (clamped to the segment).
    void PositionAt(std::int64_t nowMs, float& x, float& y) const {
        const float length = Length();
        float t = 0.0f;
        if (Speed > 0.0f && length > 0.0f && nowMs > StartMs) {
            t = std::min(1.0f, Speed * static_cast<float>(nowMs - StartMs) / 1000.0f / length);
        }
        x = FromX + (ToX - FromX) * t;
        y = FromY + (ToY - FromY) * t;
    }
    // Stands still at a point.
    static ShipMotion At(float x, float y, std::int64_t nowMs) { return {x, y, x, y, 0.0f, nowMs}; }
};

struct ServerConnection {
    enum class Phase : std::uint8_t { AwaitingHello, Secure, Closing };

    int Id = 0;
    engine::transport::IPeer* Peer = nullptr;
    Phase State = Phase::AwaitingHello;
    std::unique_ptr<Network::Crypto::SessionCrypto> Session;
    std::int64_t ConnectedAtMs = 0;
    std::int64_t SecureAtMs = 0;    // when the secure channel came up
    std::int64_t LoggedInAtMs = 0;  // when the login completed
    int DroppedDatagrams = 0;

    // Session: set by a completed login, cleared by the logout.
    LocalAccount* Account = nullptr;
    std::uint64_t SessionToken = 0;
    struct QueuedLogin {
        LocalAccount* Account = nullptr;
        bool IssueDeviceToken = false;
        int Position = 0;
        std::int64_t NextStepMs = 0;
    };
    std::optional<QueuedLogin> Queue;
    std::optional<std::int64_t> LogoutAtMs;
    // When the last logout on this connection completed; cleared by a new login.
    std::optional<std::int64_t> LoggedOutAtMs;

    // World: set by the ready message.
    bool InWorld = false;
    ShipMotion Ship;
    // The patrols this player was last sent as in view (with an area-of-interest radius).
    std::unordered_set<std::int32_t> NpcsInView;
    std::uint64_t LastMoveStampMs = 0;

    // Combat (LocalServerCombat).
    std::int32_t Hp = 1000;
    bool RegenOn = false;
    std::int64_t BoostReadyAtMs = 0;
    std::int64_t SlowFieldReadyAtMs = 0;
    std::int64_t NextAttackAtMs = 0;
    // The last hit the player dealt or took (0: none); map travel waits 10 s after it.
    std::int64_t LastCombatAtMs = 0;
    // The nearest-port teleport: channel end, then the departure's end.
    std::optional<std::int64_t> PortChannelEndsAtMs;
    std::optional<std::int64_t> PortDepartEndsAtMs;

    bool IsLoggedIn() const { return Account != nullptr && SessionToken != 0; }
    // IsLoggedIn, with a warning naming the packet type when it is not: the
    // caller takes the packet and drops it.
    bool HasSessionFor(std::uint16_t type) const;
    std::int32_t PlayerId() const;
};

// Frames, seals and sends records to connections; also the clock and the
// connection list for broadcasts.
class ServerOutput {
public:
    ServerOutput(const std::vector<std::unique_ptr<ServerConnection>>& connections, const std::int64_t& now)
        : _connections(connections), _now(now) {}

    std::int64_t NowMs() const { return _now; }
    const std::vector<std::unique_ptr<ServerConnection>>& Connections() const { return _connections; }

    // Sends one record (its u16 packet type, then its body) sealed on the
    // stream that matches the delivery.
    template <class Type, class Record>
    void Send(ServerConnection& connection, Type type, const Record& record,
              engine::transport::DeliveryMethod method = engine::transport::DeliveryMethod::ReliableOrdered) {
        _writer.Reset();
        _writer.WriteU16(static_cast<std::uint16_t>(type));
        record.Serialize(_writer);
        SealAndSend(connection, method);
    }
    // A record with no body.
    template <class Type>
    void SendEmpty(ServerConnection& connection, Type type) {
        _writer.Reset();
        _writer.WriteU16(static_cast<std::uint16_t>(type));
        SealAndSend(connection, engine::transport::DeliveryMethod::ReliableOrdered);
    }

    // Closes the connection with a sealed kick record as disconnect data.
    void Kick(ServerConnection& connection, KickReason reason);

private:
    void SealAndSend(ServerConnection& connection, engine::transport::DeliveryMethod method);

    const std::vector<std::unique_ptr<ServerConnection>>& _connections;
    const std::int64_t& _now;
    engine::transport::ByteWriter _writer;
    std::vector<std::uint8_t> _sealBuffer;
};

}  // namespace QELT::Server
