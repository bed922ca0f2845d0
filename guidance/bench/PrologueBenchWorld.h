#pragma once
// The world the first battle's benchmarks run in, as the program makes it: a
// logged-in network client without a transport, the scene's entity manager
// with the program's ship template, the hit handler and the area-zone manager,
// and the own ship spawned with the battle's hit points. Logging is quiet.
// EmptyFrames is the baseline every run measures beside its own figures.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/transport/ByteWriter.h"
#include "guidance/first_battle/PrologueConfig.h"
#include "guidance/first_battle/PrologueSimulator.h"
#include "net/NetworkClient.h"
#include "protocol/SessionPackets.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace prologuebench {

constexpr std::int32_t OwnId = 42;

struct BenchWorld {
    engine::LogSink previousSink;
    engine::TestEngine eng;
    QELT::Network::NetworkClient* client = nullptr;
    QELT::World::NetworkEntityManager* entities = nullptr;

    BenchWorld() : previousSink(engine::Log::SetSink([](engine::LogLevel, const std::string&) {})) {
        namespace Packets = QELT::Network::Packets;
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        engine::SceneManager::RegisterScene("PrologueBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("PrologueBench");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Bench/ZoneDecal", [](engine::Object&) {});
        client = engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        Packets::LoginResponse login;
        login.Success = true;
        login.SessionToken = 77;
        login.PlayerId = OwnId;
        engine::transport::ByteWriter w;
        w.WriteU16(static_cast<std::uint16_t>(QELT::Network::PacketType::LoginResponse));
        login.Serialize(w);
        client->ReceivePlaintext(w.Data());
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        engine::Object::Create("Hits")->AddComponent<QELT::World::HitEventHandler>();
        auto* zones = engine::Object::Create("Zones")->AddComponent<QELT::World::AoeZoneManager>();
        zones->zoneDecalPrefab = engine::Resources::LoadTemplate("Bench/ZoneDecal");
        entities->SpawnLocalPlayer(OwnId, {0, 0, 0});
        eng.Step();
        entities->LocalPlayer()->SetHPFromServer(QELT::Prologue::PrologueConfig::PlayerMaxHp,
                                                 QELT::Prologue::PrologueConfig::PlayerMaxHp);
    }
    ~BenchWorld() {
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        engine::Log::SetMinimumLevel(engine::LogLevel::Info);
        engine::Log::SetSink(previousSink);
    }
};

// The baseline of a run: empty frames of the engine.
inline void EmptyFrames(benchmark::State& state) {
    engine::TestEngine eng;
    engine::SceneManager::RegisterScene("EmptyBench", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("EmptyBench");
    eng.Step(0.0);
    for (auto _ : state) eng.Step(0.001);
}

}  // namespace prologuebench
