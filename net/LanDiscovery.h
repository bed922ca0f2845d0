#pragma once
// The search for a game server on this computer and the local network that
// precedes a connection to "localhost": the connection key sent unconnected
// to 127.0.0.1 and broadcast on the server port, resent every half second
// until a reply carrying the same key comes or the connect deadline passes.
// It keeps the connect data for the connection the reply leads to. Times are
// the caller's unscaled seconds.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/transport/ByteWriter.h"
#include "engine/transport/Transport.h"

namespace QELT::Network {

class LanDiscovery {
public:
    static constexpr double QueryResendSeconds = 0.5;

    explicit LanDiscovery(std::string_view connectionKey) : _key(connectionKey) {}

    // Starts a search that ends at deadline (no query is sent yet).
    void Begin(std::vector<std::uint8_t> connectData, double deadline);
    // Forgets the search and its connect data.
    void End();
    bool IsActive() const { return _active; }

    enum class Due { Nothing, Resend, Expired };
    // What the search needs at now: nothing, a resend, or giving up.
    Due Check(double now) const;
    // The query to 127.0.0.1 and as a broadcast on port; the next resend is due
    // half a second from now (also without a manager).
    void SendQuery(engine::transport::IClientManager* client, std::uint16_t port, double now);
    // While searching: the address to connect to when the payload is the
    // server's answer (the search then ends, its connect data kept for
    // TakeConnectData); nullopt for anything else.
    std::optional<std::string> AcceptReply(const engine::transport::Endpoint& from,
                                           std::span<const std::uint8_t> payload);
    // The connect data of the last search (empty when none), once.
    std::vector<std::uint8_t> TakeConnectData();

    // "::ffff:10.0.0.5" -> "10.0.0.5"; other addresses unchanged.
    static std::string PlainIpv4(const std::string& address);

private:
    std::string _key;
    bool _active = false;
    double _nextQueryTime = 0.0;
    double _deadline = 0.0;
    std::optional<std::vector<std::uint8_t>> _connectData;
    engine::transport::ByteWriter _query;
};

}  // namespace QELT::Network
