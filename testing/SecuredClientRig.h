#pragma once
// A network client with a completed secure channel over the in-memory
// transport, for benchmarks and fuzz targets of the receive path: the server
// side keeps its session so that they can seal datagrams for the client ahead
// of time and hand them to NetworkClient::OnPacketReceived.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/transport/ByteWriter.h"
#include "engine/transport/MemoryTransport.h"
#include "engine/transport/Transport.h"
#include "net/crypto/SecureChannelResponder.h"
#include "net/crypto/SessionCrypto.h"
#include "protocol/PacketType.h"

namespace engine {
class TestEngine;
}
namespace QELT::Network {
class NetworkClient;
}

namespace QELT::Testing {

class SecuredClientRig {
public:
    // Builds the client on an object of the active scene and runs the handshake
    // with frames of the engine; Ready() tells whether it completed.
    explicit SecuredClientRig(engine::TestEngine& engine);
    ~SecuredClientRig();
    SecuredClientRig(const SecuredClientRig&) = delete;
    SecuredClientRig& operator=(const SecuredClientRig&) = delete;

    bool Ready() const;
    Network::NetworkClient& Client() { return *_client; }

    // One sealed datagram of a message: the 2-byte type and the record.
    template <class T>
    std::vector<std::uint8_t> Seal(Network::PacketType type, const T& record) {
        engine::transport::ByteWriter w;
        w.WriteU16(static_cast<std::uint16_t>(type));
        record.Serialize(w);
        return SealPlain(w.Bytes());
    }
    // A sealed datagram of a plaintext, on the given stream of the session.
    std::vector<std::uint8_t> SealPlain(std::span<const std::uint8_t> plain, std::uint8_t stream = 1);

    // The server sends a sealed datagram (unreliable, as world updates travel);
    // it reaches the client's queue with the next AdvanceNetwork and is handled
    // in the client's transport poll of the next frame.
    bool SendToClient(std::span<const std::uint8_t> datagram);
    void AdvanceNetwork(int ms);

private:
    class Server;
    std::shared_ptr<Server> _server;
    engine::transport::MemoryNetwork _net;
    std::unique_ptr<engine::transport::IServerManager> _serverManager;
    Network::NetworkClient* _client = nullptr;
};

}  // namespace QELT::Testing
