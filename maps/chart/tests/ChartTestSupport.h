/*
 * Gives chart tests a running client in which the minimap and overlay work against real state
 * stores, with no server. SetUp builds the objects in dependency order and lets one frame pass, so
 * that the overlay exists before a test body starts. Tests then feed packets through Receive,
 * press bound keys with Hold and Release, and move time with Wait. The stores are static and
 * outlive a fixture, so they are reset both before and after each test.
 */
#pragma once
// The program's minimap and world map on the fake clock: a logged-in client
// whose sends a recorder swallows, the interface manager, the key bindings, an
// entity manager with the program's ship, a map loader on map 1 and the
// minimap the gameplay scene makes (which makes the overlay).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "content/ChartTemplates.h"
#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/input/Key.h"
#include "engine/transport/ByteWriter.h"
#include "engine/input/InputScript.h"
#include "engine/ui/UiTestDriver.h"
#include "hud/HudRestriction.h"
#include "input/GameAction.h"
#include "input/KeybindManager.h"
#include "maps/MapTileLoader.h"
#include "maps/chart/MapOverlayController.h"
#include "maps/chart/MinimapController.h"
#include "net/NetworkClient.h"
#include "protocol/FactionPackets.h"
#include "protocol/SessionPackets.h"
#include "protocol/TutorialPackets.h"
#include "protocol/PacketType.h"
#include "state/LocalPlayerCache.h"
#include "state/PortPvpClientState.h"
#include "state/WorldMapClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/UIManager.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace charttest {

namespace Packets = QELT::Network::Packets;
using QELT::Maps::MapOverlayController;
using QELT::Maps::MinimapController;
using QELT::Network::PacketType;

constexpr std::int32_t OwnId = 42;
// Wait counts on ui.Frame advancing the clock by this much.
constexpr double Frame = 1.0 / 60.0;

class ChartTest : public ::testing::Test {
protected:
    // Must be declared before ui, which is built from it; members are destroyed in reverse order,
    // so ui also goes first.
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    statetest::SendRecorder recorder;
    engine::Localisation& loc = engine::Localisation::Instance();
    QELT::Network::NetworkClient* client = nullptr;
    QELT::World::NetworkEntityManager* entities = nullptr;
    QELT::Maps::MapTileLoader* loader = nullptr;
    MinimapController* minimap = nullptr;
    MapOverlayController* overlay = nullptr;

    void SetUp() override {
        QELT::Hud::HudRestriction::ResetForTests();
        QELT::State::WorldMapClientState::Reset();
        QELT::State::PortPvpClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
        loc.Clear();
        // The first entry spells out std::pair, which fixes the list's element type; the bare
        // braces after it convert to that type.
        for (auto [key, text] : {std::pair{"map_level_req", "Level {0}+"}, {"map_battle_locked", "Battle"},
                                 {"map_battle_opens_after_countdown", "Soon open"}, {"map_free_island", "Free"},
                                 {"map_zone_band", "Zone {0}: {1}-{2}"}, {"map_zone_band_open", "Zone {0}: {1}+"},
                                 {"map_legend_soon", "soon"}, {"calendar.event_silver_raid", "Silver raid"}})
            loc.AddEntry("en", "UI", key, text);
        loc.SetSelectedLocale("en");
        recorder.Capture<Packets::MissionActionReport>();
        // Installed before the client exists, so that sends made during login and start-up also
        // reach the recorder.
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        engine::SceneManager::RegisterScene("ChartTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("ChartTest");
        eng.Step(0.0);
        client = engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        Packets::LoginResponse login;
        login.Success = true;
        login.SessionToken = 77;
        login.PlayerId = OwnId;
        Receive(PacketType::LoginResponse, login);
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        loader = engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
        loader->LoadMapTile(1);
        QELT::State::LocalPlayerCache::ApplyProgression(0, 10, {}, 0, 0);
        minimap = QELT::Content::MakeMinimap();
        ASSERT_NE(minimap, nullptr);
        // The minimap makes its overlay when it starts, so a frame has to run before Overlay() is
        // read. If an ASSERT here fails, the test body is skipped but TearDown still runs.
        ui.Frame();
        overlay = minimap->Overlay();
        ASSERT_NE(overlay, nullptr);
    }
    void TearDown() override {
        // The static pointer refers to a member of this fixture and must be cleared before the
        // recorder is destroyed. Objects are destroyed before the stores are reset, so none of
        // them is left to react to the reset.
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::Hud::HudRestriction::ResetForTests();
        QELT::State::WorldMapClientState::Reset();
        QELT::State::PortPvpClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
        loc.Clear();
    }

    // Writes the packet type as 16 bits followed by the record's own serialisation, and hands it
    // to the client as already decrypted data. Needs client to be set.
    template <class T>
    void Receive(PacketType type, const T& record) {
        engine::transport::ByteWriter w;
        w.WriteU16(static_cast<std::uint16_t>(type));
        record.Serialize(w);
        client->ReceivePlaintext(w.Data());
    }
    // Looks up the current binding rather than a fixed key, so tests hold when defaults change.
    engine::Key KeyOf(QELT::Input::GameAction action) const {
        return static_cast<engine::Key>(QELT::Input::KeybindManager::Instance()->GetBinding(action).Code);
    }
    // The key stays down over later frames until Release; a full press needs both calls.
    void Hold(QELT::Input::GameAction action) {
        engine::InputScript::Next().KeyDown(KeyOf(action));
        ui.Frame();
    }
    void Release(QELT::Input::GameAction action) {
        engine::InputScript::Next().KeyUp(KeyOf(action));
        ui.Frame();
    }
    // Jumps most of the way and spends the last frame normally, so Wait(2.0) advances 1.983 s and
    // then runs one frame. Updates see a single frame, not 120, and seconds should be at least
    // Frame.
    void Wait(double seconds) {
        eng.Clock().Advance(seconds - Frame);
        ui.Frame();
    }
    // Counts from SetUp onwards, so compare with an earlier count to test a single action.
    std::size_t Reports() const { return recorder.Count(PacketType::MissionActionReport); }
    // EXPECT_TRUE records a failed spawn but carries on, so the result may then be null. The frame
    // lets the new ship and the minimap update before the test looks at them.
    QELT::World::NetworkShipController* SpawnOwn(engine::Vector3 at) {
        EXPECT_TRUE(entities->SpawnLocalPlayer(OwnId, at));
        ui.Frame();
        return entities->LocalPlayer();
    }
};

}  // namespace charttest
