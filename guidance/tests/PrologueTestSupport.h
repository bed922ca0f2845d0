#pragma once
// The first battle's simulator in a world as the program makes it, on the fake
// clock: a logged-in network client without a transport, the scene's entity
// manager with the program's ship template, the hit handler and the area-zone
// manager, the own ship spawned with the battle's hit points, and the
// simulator installed as the local authority. The stores the simulator feeds
// are put back between tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/GuidanceTemplates.h"
#include "content/ShipTemplate.h"
#include "effects/ResourceGainFeed.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/transport/ByteWriter.h"
#include "guidance/first_battle/PrologueConfig.h"
#include "guidance/first_battle/PrologueSimulator.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/SessionPackets.h"
#include "state/BookClientState.h"
#include "state/InvisibilityClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/SelfHealClientState.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipController.h"

namespace prologuetest {

namespace Packets = QELT::Network::Packets;
using QELT::Network::NetworkClient;
using QELT::Network::PacketType;
using QELT::Prologue::PrologueConfig;
using QELT::Prologue::PrologueSimulator;
using QELT::Prologue::ShipKind;
using QELT::Prologue::SimShip;
using QELT::World::NetworkShipController;

constexpr std::int32_t OwnId = 42;

inline void ResetPrologueStores() {
    QELT::State::InvisibilityClientState::Reset();
    QELT::State::SelfHealClientState::Reset();
    QELT::State::BookClientState::Reset();
    QELT::State::LocalPlayerCache::Reset();
    QELT::Effects::ResourceGainFeed::Init();
}

// The real ship data the battle keeps: regeneration of 100 every second after
// 5 s without damage, a boost of x1.5 for 4 s.
inline Packets::PlayerShipDataResponse RealData() {
    Packets::PlayerShipDataResponse data;
    data.PlayerName = "Tester";
    data.GuildTag = "TST";
    data.MapId = 3;
    data.MaxHP = 900;
    data.CurrentHP = 900;
    data.RegenAmount = 100;
    data.RegenInterval = 1.0f;
    data.RegenDelay = 5.0f;
    data.SpeedBoostMultiplier = 1.5f;
    data.SpeedBoostDuration = 4.0f;
    data.SpeedBoostCooldown = 20.0f;
    return data;
}

class PrologueWorld : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    NetworkClient* client = nullptr;
    QELT::World::NetworkEntityManager* entities = nullptr;
    QELT::World::HitEventHandler* hits = nullptr;
    QELT::World::AoeZoneManager* zones = nullptr;
    NetworkShipController* own = nullptr;
    std::unique_ptr<PrologueSimulator> sim;

    void SetUp() override {
        ResetPrologueStores();
        engine::SceneManager::RegisterScene("PrologueTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("PrologueTest");
        eng.Step(0.0);
        QELT::Content::RegisterGuidanceTemplates();
        engine::Resources::RegisterTemplate("Test/ZoneDecal", [](engine::Object&) {});
        client = engine::Object::Create("Network")->AddComponent<NetworkClient>();
        Packets::LoginResponse login;
        login.Success = true;
        login.SessionToken = 77;
        login.PlayerId = OwnId;
        Receive(PacketType::LoginResponse, login);
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        hits = engine::Object::Create("Hits")->AddComponent<QELT::World::HitEventHandler>();
        zones = engine::Object::Create("Zones")->AddComponent<QELT::World::AoeZoneManager>();
        zones->zoneDecalPrefab = engine::Resources::LoadTemplate("Test/ZoneDecal");
        ASSERT_TRUE(entities->SpawnLocalPlayer(OwnId, {0, 0, 0}));
        Frame();
        own = entities->LocalPlayer();
        ASSERT_NE(own, nullptr);
        own->SetHPFromServer(PrologueConfig::PlayerMaxHp, PrologueConfig::PlayerMaxHp);
        own->SetAttackRangeFromServer(PrologueConfig::PlayerRange);
        sim = std::make_unique<PrologueSimulator>(OwnId, RealData());
        NetworkClient::SetLocalAuthority(sim.get());
    }
    void TearDown() override {
        NetworkClient::SetLocalAuthority(nullptr);
        sim.reset();
        engine::Engine::DestroyAllObjects();
        QELT::World::Projectile::ResetForTests();
        QELT::World::ShipController::ResetShotsForTests();
        ResetPrologueStores();
        engine::Resources::ResetForTests();
    }

    template <class T>
    void Receive(PacketType type, const T& record) {
        engine::transport::ByteWriter w;
        w.WriteU16(static_cast<std::uint16_t>(type));
        record.Serialize(w);
        client->ReceivePlaintext(w.Data());
    }
    template <class T>
    void Send(PacketType type, const T& record) {
        client->Send(type, record);
    }
    void Frame(double seconds = 1.0 / 60.0) { eng.Step(seconds); }
    // Moves the clock on by whole milliseconds (one frame), then ticks the simulator.
    void AdvanceAndTick(std::int64_t ms) {
        Frame(static_cast<double>(ms) / 1000.0);
        sim->Tick();
    }
    std::int64_t Now() const { return QELT::Network::NetworkTime::ServerNowMs(); }
    // Puts the own ship at (x, z) at once.
    void PlaceOwn(float x, float z) { own->TeleportTo({x, 0.0f, z}); }
    void Attack(std::int32_t targetId) {
        Packets::AttackCommand attack;
        attack.AttackerId = OwnId;
        attack.TargetId = targetId;
        Send(PacketType::AttackCommand, attack);
    }
    SimShip* SpawnPirate() {
        const auto& loop = PrologueConfig::PirateLoop;
        return sim->Spawn(PrologueConfig::PirateId, PrologueConfig::PirateDesignId, std::string(PrologueConfig::PirateName),
                          PrologueConfig::PirateMaxHp, PrologueConfig::PirateDamage, PrologueConfig::PirateRange,
                          PrologueConfig::PirateReload, PrologueConfig::PirateCruiseSpeed, {loop.begin(), loop.end()}, 0);
    }
    // A tower standing at (x, z): a still target of the own guns.
    SimShip* Tower(float x, float z, std::int32_t index = 0) {
        return sim->AddBastion(PrologueConfig::BastionIdBase - 1 - index, "Tower", {x, z});
    }
};

}  // namespace prologuetest
