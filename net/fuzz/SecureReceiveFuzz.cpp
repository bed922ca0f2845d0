// The network client's receive path with a live secure channel: each input is
// a run of plaintexts ([length][u16 type][body]...) that a server sealed on the
// session, opened by the client, dispatched to the handlers of every family
// and applied to a world with the own ship. Nothing may crash; bad bodies are
// logged and dropped, and the client stays connected.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/transport/MemoryTransport.h"
#include "net/ClientConfig.h"
#include "net/NetworkClient.h"
#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/PinnedServerKeys.h"
#include "net/crypto/SecureChannelResponder.h"
#include "net/crypto/SessionCrypto.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipData.h"

namespace {

namespace transport = engine::transport;
namespace Crypto = QELT::Network::Crypto;
using QELT::Network::NetworkClient;

// Completes the handshake on the server side and keeps the server's session.
class Server final : public transport::IEventListener {
public:
    Server() { responder.emplace(0, std::span<const std::uint8_t, 32>(seed)); }
    std::array<std::uint8_t, 32> seed{7, 7, 7};
    std::optional<Crypto::SecureChannelResponder> responder;
    std::unique_ptr<Crypto::SessionCrypto> session;
    void OnConnectionRequest(transport::IConnectionRequest& r) override { r.Accept(); }
    void OnPacketReceived(transport::IPeer& p, std::span<const std::uint8_t> payload, std::uint8_t,
                          transport::DeliveryMethod) override {
        if (session || payload.empty() || payload[0] != Crypto::ClientHelloPacketType) return;
        auto hello = Crypto::ClientHello::TryRead(payload.subspan(1));
        if (!hello) return;
        auto result = responder->Respond(*hello);
        session = std::move(result.Session);
        p.Send(result.Hello->ToDatagram(), transport::DeliveryMethod::ReliableOrdered);
    }
};

struct Session {
    engine::TestEngine eng;
    transport::MemoryNetwork net;
    std::shared_ptr<Server> server = std::make_shared<Server>();
    std::unique_ptr<transport::IServerManager> serverManager;
    NetworkClient* client = nullptr;

    Session() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        QELT::Network::ClientConfig config;
        Crypto::PinnedKey key{};
        const auto& pub = server->responder->SigningPublicKey();
        std::copy(pub.begin(), pub.end(), key.begin());
        config.pinnedServerKeys[0] = Crypto::CryptoPrimitives::ToHex(key);
        QELT::Network::ClientConfig::SetCurrent(config);
        serverManager = net.CreateServer(server);
        serverManager->Start("127.0.0.1", 9050);
        NetworkClient::SetTransportFactory([this](std::shared_ptr<transport::IEventListener> l,
                                                  transport::TransportSettings s) { return net.CreateClient(l, s); });
        client = engine::Object::Create("Net")->AddComponent<NetworkClient>();
        engine::Resources::RegisterTemplate("Fuzz/Ship", [](engine::Object& ship) {
            ship.AddComponent<QELT::World::NetworkShipController>()->shipData =
                std::make_shared<const QELT::World::ShipData>();
        });
        auto* entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = engine::Resources::LoadTemplate("Fuzz/Ship");
        entities->SpawnLocalPlayer(1, {0.0f, 0.0f, 0.0f});
        client->RegisterEntityManager(entities);
        client->ConnectToServer("127.0.0.1", 9050);
        for (int i = 0; i < 200 && !client->Signals().ChannelReady; ++i) {
            net.Advance(10);
            serverManager->Poll();
            eng.Step(0.01);
        }
        if (!client->Signals().ChannelReady || !server->session) std::abort();  // the harness itself failed
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: at exit the network client's teardown would reset stores
    // whose own statics are already gone.
    static Session& session = *new Session();
    std::span<const std::uint8_t> input(data, size);
    std::vector<std::uint8_t> sealed;
    while (!input.empty()) {
        const std::size_t length = std::min<std::size_t>(input[0], input.size() - 1);
        const auto plain = input.subspan(1, length);
        input = input.subspan(1 + length);
        sealed.resize(Crypto::SessionCrypto::SealedSize(plain.size()));
        const std::size_t sealedLength = session.server->session->Seal(plain.size() % 2, plain, sealed);
        session.client->OnPacketReceived(std::span<const std::uint8_t>(sealed.data(), sealedLength));
        session.eng.Step(0.05);
    }
    return 0;
}
