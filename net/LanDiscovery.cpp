/*
 * Holds the state of one search and leaves the clock and the socket to the caller, who polls Check
 * and calls SendQuery when a resend is due. Begin stores the connect data, an accepted reply ends
 * the search, and TakeConnectData then hands the data over.
 */
#include "net/LanDiscovery.h"

#include <exception>

#include "engine/transport/ByteReader.h"

namespace QELT::Network {

namespace transport = engine::transport;

void LanDiscovery::Begin(std::vector<std::uint8_t> connectData, double deadline) {
    _connectData = std::move(connectData);
    _active = true;
    _deadline = deadline;
}

void LanDiscovery::End() {
    _active = false;
    _connectData.reset();
}

LanDiscovery::Due LanDiscovery::Check(double now) const {
    if (!_active) return Due::Nothing;
    // Expiry is tested before the resend, so when both are due the search ends without another
    // query.
    if (now >= _deadline) return Due::Expired;
    if (now >= _nextQueryTime) return Due::Resend;
    return Due::Nothing;
}

void LanDiscovery::SendQuery(transport::IClientManager* client, std::uint16_t port, double now) {
    _nextQueryTime = now + QueryResendSeconds;
    if (_query.Size() == 0) _query.WriteString(_key);
    if (!client) return;
    client->SendUnconnected(_query.Data(), transport::Endpoint{"127.0.0.1", port});
    client->SendBroadcast(_query.Data(), port);
}

std::optional<std::string> LanDiscovery::AcceptReply(const transport::Endpoint& from,
                                                     std::span<const std::uint8_t> payload) {
    if (!_active) return std::nullopt;
    std::string key;
    try {
        transport::ByteReader reader(payload);
        key = reader.ReadString();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (key != _key) return std::nullopt;
    // Ends the search at the first match, so a server that answers both the direct and the
    // broadcast query is accepted once.
    _active = false;
    return PlainIpv4(from.address);
}

std::vector<std::uint8_t> LanDiscovery::TakeConnectData() {
    std::vector<std::uint8_t> data = _connectData ? std::move(*_connectData) : std::vector<std::uint8_t>{};
    _connectData.reset();
    return data;
}

std::string LanDiscovery::PlainIpv4(const std::string& address) {
    constexpr std::string_view mapped = "::ffff:";
    // The dot is required: "::ffff:a00:5" has the prefix but no dotted address after it, and stays
    // unchanged.
    if (address.size() > mapped.size() && address.compare(0, mapped.size(), mapped) == 0 &&
        address.find('.') != std::string::npos) {
        return address.substr(mapped.size());
    }
    return address;
}

}  // namespace QELT::Network
