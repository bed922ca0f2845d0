// Outside input of the network client: datagrams before the secure channel,
// disconnect data (kick records, protocol rejections) and the client
// configuration text. None may crash; every failure is logged and dropped.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/transport/Transport.h"
#include "net/ClientConfig.h"
#include "net/NetworkClient.h"
#include "session/SessionHooks.h"

namespace {

QELT::Network::NetworkClient& Client() {
    static QELT::Network::NetworkClient* client = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::Engine::ResetForTests();
        QELT::Network::InstallSessionHooks();
        engine::Object* root = engine::Object::Create("Net");
        return root->AddComponent<QELT::Network::NetworkClient>();
    }();
    return *client;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        Client().OnPacketReceived(rest);
        break;
    case 1:
        Client().OnDisconnected(engine::transport::DisconnectReason::RemoteConnectionClose, rest);
        break;
    default:
        QELT::Network::ClientConfig::Parse(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
        break;
    }
    return 0;
}
