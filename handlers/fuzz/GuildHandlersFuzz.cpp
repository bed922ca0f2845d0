// Feeds a run of guild, faction, island and world-map messages to their
// handlers over a live entity manager: [type index][body length][body]...
// A short or malformed body is a WireError, which is fine; a crash, a
// sanitizer report or another exception is a fault. After each run the
// stores' derived reads and the reason texts are exercised on what arrived.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/WireError.h"
#include "handlers/fuzz/FuzzMessages.h"
#include "handlers/FactionHandlers.h"
#include "handlers/GuildHandlers.h"
#include "state/FactionCatalog.h"
#include "state/RelationRules.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipData.h"

namespace {

using QELT::Network::IPacketHandler;
using QELT::Network::PacketType;
using QELT::Network::Handlers::NetworkHandlerContext;
using namespace QELT::State;

struct Harness {
    engine::TestEngine eng;
    NetworkHandlerContext context{[] { return 42; }};
    QELT::World::NetworkEntityManager* manager = nullptr;
    std::map<PacketType, std::unique_ptr<IPacketHandler>> handlers;
    std::vector<PacketType> types;
    std::vector<std::uint8_t> reasons;

    Harness() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::SceneManager::RegisterScene("Fuzz", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Fuzz");
        eng.Step(0.0);
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        QELT::Network::Packets::EntityEnterAOI other;
        other.EntityId = 7;
        manager->SpawnRemotePlayer(other);
        context.EntityManager = manager;
        context.IsGameplaySceneBound = true;
        const auto sink = [this](PacketType type, std::unique_ptr<IPacketHandler> handler) {
            types.push_back(type);
            handlers[type] = std::move(handler);
        };
        QELT::Network::Handlers::RegisterGuildHandlers(context, sink);
        QELT::Network::Handlers::RegisterFactionHandlers(context, sink);
        GuildClientState::OnActionResult.Subscribe([this](const QELT::Network::Packets::GuildActionResult& r) {
            reasons.push_back(static_cast<std::uint8_t>(r.ReasonCode));
        });
    }
};

Harness& TheHarness() {
    // Never destroyed: the engine's teardown at exit would reach stores whose
    // own statics are already gone.
    static Harness* harness = new Harness();
    return *harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = TheHarness();
    h.reasons.clear();
    std::span<const std::uint8_t> input(data, size);
    QELT::Network::Fuzz::DeliverMessages(input, h.types, h.handlers, h.eng);
    for (std::uint8_t reason : h.reasons) (void)FactionCatalog::ReasonMessage(reason, 50);
    (void)FactionCatalog::ReasonMessage(3, 0);
    (void)FactionCatalog::FormatRemaining(GuildClientState::FactionChangeAvailableAtMs());
    (void)GuildClientState::OwnMembers();
    (void)GuildClientState::IsOfficer();
    for (std::uint8_t faction = 0; faction < 5; ++faction) {
        (void)FactionPopulationClientState::Share(faction);
        (void)FactionPopulationClientState::ShareAfterGuildMove(faction);
        (void)RelationRules::ColorFor(false, false, 1, true, faction, 0);
    }
    std::vector<QELT::Network::Packets::WorldMapLiveEvent> events;
    for (std::int32_t map = 0; map < 20; ++map) WorldMapClientState::GetLiveEvents(map, 0, events);
    return 0;
}
