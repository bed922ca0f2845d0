// The receive path after the envelope, whole: each input is a run of opened
// plaintexts [type low][type high][body length][body]... of any packet type,
// handed to the network client's dispatch table (every family's handlers and
// the client's own methods) with the gameplay scene of the game bound and the
// own ship spawned, a frame stepped after each. Nothing may crash or escape;
// every bad body is logged and dropped, and every ship stays at a finite
// position. A message that ends the session (a logout, a failed login) is
// followed, before the next input, by the scene bound afresh.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "net/ClientConfig.h"
#include "net/NetworkClient.h"
#include "session/SessionHooks.h"
#include "handlers/fuzz/FuzzMessages.h"
#include "handlers/NetworkHandlerContext.h"
#include "session/GameplaySceneContext.h"
#include "content/Scenes.h"
#include "world/NetworkEntityManager.h"

namespace {

using QELT::Network::NetworkClient;

constexpr std::int32_t OwnId = 42;

struct Harness {
    engine::TestEngine eng;
    NetworkClient* client = nullptr;

    Harness() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        QELT::Network::ClientConfig config;
        config.broadcastAddress = "127.0.0.1";
        QELT::Network::ClientConfig::SetCurrent(config);
        QELT::Network::InstallSessionHooks();
        QELT::RegisterScenes();
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        eng.Step(0.0);
        client = NetworkClient::Instance();
        if (!client) std::abort();  // the harness itself failed
    }

    QELT::World::NetworkEntityManager* Manager() const { return client->HandlerContext().EntityManager.Get(); }

    // The gameplay scene loaded and bound, with the own ship in it.
    void EnsureBound() {
        if (client->HandlerContext().IsGameplaySceneBound && Manager() && Manager()->LocalPlayer()) return;
        if (engine::SceneManager::ActiveSceneName() != QELT::MainSceneName) {
            engine::SceneManager::LoadScene(std::string(QELT::MainSceneName));
            eng.Step(0.0);
        }
        engine::Object* root = engine::FindObject(QELT::GameplayRootName);
        auto* scene = root ? root->GetComponent<QELT::Network::GameplaySceneContext>() : nullptr;
        if (!scene) std::abort();
        client->BindGameplayScene(scene);
        if (!Manager()) std::abort();
        if (!Manager()->LocalPlayer()) Manager()->SpawnLocalPlayer(OwnId, {0.0f, 0.0f, 0.0f});
    }
};

// Never destroyed: at exit the network client's teardown would reset stores
// whose own statics are already gone.
Harness& TheHarness() {
    static Harness* harness = new Harness();
    return *harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = TheHarness();
    h.EnsureBound();
    std::span<const std::uint8_t> input(data, size);
    std::vector<std::uint8_t> plaintext;
    while (input.size() >= 3) {
        const std::size_t length = std::min<std::size_t>(input[2], input.size() - 3);
        plaintext.assign(input.begin(), input.begin() + 2);
        plaintext.insert(plaintext.end(), input.begin() + 3, input.begin() + 3 + static_cast<std::ptrdiff_t>(length));
        input = input.subspan(3 + length);
        h.client->ReceivePlaintext(plaintext);
        h.eng.Step(0.05);
    }
    if (const auto* manager = h.Manager()) {
        QELT::Network::Fuzz::RequireFiniteShips(*manager);
        // Keep the world small across runs.
        if (manager->Entities().size() > 256) h.Manager()->ClearRemoteEntities();
    }
    return 0;
}
