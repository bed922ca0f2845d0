// The network client's receive path with a live secure channel: each input is
// a run of plaintexts ([length][u16 type][body]...) that a server sealed on the
// session, opened by the client, dispatched to the handlers of every family
// and applied to a world with the own ship. Nothing may crash; bad bodies are
// logged and dropped, and the client stays connected.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "net/NetworkClient.h"
#include "testing/SecuredClientRig.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipData.h"

namespace {

struct Session {
    // Quiet from the handshake on.
    bool quiet = (engine::Log::SetSink([](engine::LogLevel, const std::string&) {}), true);
    engine::TestEngine eng;
    QELT::Testing::SecuredClientRig rig{eng};

    Session() {
        if (!rig.Ready()) std::abort();  // the harness itself failed
        auto* entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        entities->SpawnLocalPlayer(1, {0.0f, 0.0f, 0.0f});
        rig.Client().RegisterEntityManager(entities);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: at exit the network client's teardown would reset stores
    // whose own statics are already gone.
    static Session& session = *new Session();
    std::span<const std::uint8_t> input(data, size);
    while (!input.empty()) {
        const std::size_t length = std::min<std::size_t>(input[0], input.size() - 1);
        const auto plain = input.subspan(1, length);
        input = input.subspan(1 + length);
        const std::vector<std::uint8_t> sealed =
            session.rig.SealPlain(plain, static_cast<std::uint8_t>(plain.size() % 2));
        session.rig.Client().OnPacketReceived(sealed);
        session.eng.Step(0.05);
    }
    return 0;
}
