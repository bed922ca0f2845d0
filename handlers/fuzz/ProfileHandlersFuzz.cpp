// Feeds the input to one receive handler of the progression and profile,
// ability-state and island-battle families (the first byte picks it), on a
// context without a scene, so that the decoded record goes on into its store. Running out of bytes or a bad
// count is a WireError, which is fine; anything else (a crash, a sanitizer
// report, another exception) is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/WireError.h"
#include "handlers/AbilityHandlers.h"
#include "handlers/IslandBattleHandlers.h"
#include "handlers/NetworkHandlerContext.h"
#include "handlers/ProfileHandlers.h"

namespace {

struct Family {
    engine::TestEngine engine;
    QELT::Network::Handlers::NetworkHandlerContext context{[] { return 7; }};
    std::vector<std::unique_ptr<QELT::Network::IPacketHandler>> handlers;

    Family() {
        engine::Preferences::SetInstance(std::make_shared<engine::MemoryPreferenceStore>());
        context.IsGameplaySceneBound = true;
        const auto sink = [this](QELT::Network::PacketType, std::unique_ptr<QELT::Network::IPacketHandler> handler) {
            handlers.push_back(std::move(handler));
        };
        QELT::Network::Handlers::RegisterProfileHandlers(context, sink);
        QELT::Network::Handlers::RegisterAbilityHandlers(context, sink);
        QELT::Network::Handlers::RegisterIslandBattleHandlers(context, sink);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the engine's teardown at exit would reach stores whose
    // own statics are already gone.
    static Family& family = *new Family();
    if (size == 0) return 0;
    auto& handler = *family.handlers[data[0] % family.handlers.size()];
    engine::transport::ByteReader reader(std::span<const std::uint8_t>(data + 1, size - 1));
    try {
        handler.Handle(reader);
    } catch (const engine::transport::WireError&) {}
    return 0;
}
