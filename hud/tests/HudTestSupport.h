/*
 * Gives the HUD tests a complete client with no server: a logged-in network client, the UI and key
 * managers, an entity manager and the program's own HUD. Input goes in by two ways, as serialised
 * packets handed to the client or as states applied straight to a store, and the HUD picks the
 * change up on the next frame. Commands going the other way end in the recorder, where tests count
 * or read them. Much of the state is static and outlives a test, so it is reset both before and
 * after one. A test calls Spawn itself when it needs a ship.
 */
#pragma once
// The gameplay HUD as the program makes it (its template under the Hud layer)
// on the fake clock, with the own ship spawned by the program's ship template,
// a logged-in network client whose sends a recorder takes, and the stores the
// HUD reads put back to their start between tests.
#include <gtest/gtest.h>

#include <string>

#include "content/ConfirmDialogTemplate.h"
#include "content/GameplayHudTemplate.h"
#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/device/Device.h"
#include "engine/input/InputScript.h"
#include "engine/transport/ByteWriter.h"
#include "engine/ui/UiTestDriver.h"
#include "hud/HUDController.h"
#include "hud/HudRestriction.h"
#include "input/KeybindManager.h"
#include "input/ShipTargetingSystem.h"
#include "net/NetworkClient.h"
#include "protocol/AbilityPackets.h"
#include "protocol/CombatPackets.h"
#include "protocol/SessionPackets.h"
#include "state/AdminCheatClientState.h"
#include "state/BookClientState.h"
#include "state/InvisibilityClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/NearestPortTeleportClientState.h"
#include "state/SelfHealClientState.h"
#include "state/SkillTreeClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ConfirmDialog.h"
#include "ui/LogoutScreenController.h"
#include "ui/ResultDialog.h"
#include "ui/UIManager.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipController.h"

namespace hudtest {

namespace Packets = QELT::Network::Packets;
using QELT::Hud::HUDController;
using QELT::Network::PacketType;
using QELT::World::NetworkShipController;

// Used for the login answer and for the spawn, so the spawned ship and the logged-in player have
// the same id.
constexpr std::int32_t OwnId = 42;
constexpr double Frame = 1.0 / 60.0;

// These are static stores with no owner that would clear them. A new store the HUD reads belongs
// in this list, or its values carry over into the next test.
inline void ResetHudStores() {
    QELT::Hud::HudRestriction::ResetForTests();
    QELT::State::InvisibilityClientState::Reset();
    QELT::State::SelfHealClientState::Reset();
    QELT::State::SkillTreeClientState::Reset();
    QELT::State::BookClientState::Reset();
    QELT::State::LocalPlayerCache::Reset();
    QELT::State::NearestPortTeleportClientState::Reset();
    QELT::State::AdminCheatClientState::Reset();
    QELT::UI::ConfirmDialog::ResetForTests();
    QELT::UI::ResultDialog::Clear();
    engine::Device::ResetForTests();
}

class HudTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    // The client holds only this object's address, which is why TearDown takes it back before the
    // fixture goes.
    statetest::SendRecorder recorder;
    QELT::Network::NetworkClient* client = nullptr;
    QELT::World::NetworkEntityManager* entities = nullptr;
    HUDController* hud = nullptr;
    engine::Localisation& loc = engine::Localisation::Instance();

    // The order matters: stores are emptied before anything can read them, the client exists
    // before LogIn uses it, and the managers, the ship prefab and the dialog templates are in
    // place before the HUD is made.
    void SetUp() override {
        ResetHudStores();
        // A fixture that looks at further packet types captures them in its own SetUp, as the
        // island-battle one does.
        recorder.Capture<Packets::InvisibilityCommand>();
        recorder.Capture<Packets::BookStanceCommand>();
        recorder.Capture<Packets::RegenToggleCommand>();
        recorder.Capture<Packets::SpeedBoostCommand>();
        recorder.Capture<Packets::AdminCheatToggle>();
        recorder.Capture<Packets::NearestPortTeleportRequest>();
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        engine::SceneManager::RegisterScene("HudTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("HudTest");
        eng.Step(0.0);
        client = engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        LogIn();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        QELT::UI::LogoutScreenController::RegisterDefaultTemplate();
        QELT::UI::DialogTemplate::Register();
        hud = QELT::Content::MakeGameplayHud();
        // A fatal assertion returns only from this function, so a derived SetUp that goes on to
        // use the HUD has to check HasFatalFailure first.
        ASSERT_NE(hud, nullptr);
        ui.Frame();
    }
    // Objects are destroyed while the stores and templates still exist, and the stores are reset
    // afterwards, so anything written during destruction is cleared too.
    void TearDown() override {
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        QELT::World::Projectile::ResetForTests();
        QELT::World::ShipController::ResetShotsForTests();
        ResetHudStores();
        engine::Resources::ResetForTests();
        loc.Clear();
    }

    // The login answer as the server sends it: the client is authenticated as OwnId.
    void LogIn() {
        Packets::LoginResponse response;
        response.Success = true;
        response.SessionToken = 77;
        response.PlayerId = OwnId;
        Receive(PacketType::LoginResponse, response);
    }
    template <class T>
    void Receive(PacketType type, const T& record) {
        // The message is the type as 16 bits followed by the record's own bytes, so the client's
        // real parsing and dispatch run. The client must already have been created.
        engine::transport::ByteWriter w;
        w.WriteU16(static_cast<std::uint16_t>(type));
        record.Serialize(w);
        client->ReceivePlaintext(w.Data());
    }

    NetworkShipController* Spawn() {
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. Callers therefore check the returned pointer themselves.
        EXPECT_TRUE(entities->SpawnLocalPlayer(OwnId, {0, 0, 0}));
        ui.Frame();
        return entities->LocalPlayer();
    }
    QELT::Input::ShipTargetingSystem* Targeting() const { return hud->TargetingSystem(); }

    // The action's default key, pressed down and up within one frame.
    void Press(QELT::Input::GameAction action) {
        // The binding is looked up at the time of the call, so a key rebound earlier in the test
        // is the one pressed.
        ui.PressKey(static_cast<engine::Key>(QELT::Input::KeybindManager::Instance()->GetBinding(action).Code));
    }
    // Several actions' keys pressed within the same frame.
    void PressTogether(std::initializer_list<QELT::Input::GameAction> actions) {
        ui.Events();
        engine::InputScriptStep step = engine::InputScript::Next();
        for (auto action : actions) {
            // Down and up go into the same step for each key, so the single frame after the loop
            // sees all the presses together.
            const auto key =
                static_cast<engine::Key>(QELT::Input::KeybindManager::Instance()->GetBinding(action).Code);
            step.KeyDown(key).KeyUp(key);
        }
        ui.Frame();
    }

    // Goes straight to the store and runs no frame; the caller runs one before looking at the HUD.
    // Times are in milliseconds.
    void Invisibility(bool active, std::int32_t remainingMs, std::int32_t cooldownMs) {
        Packets::InvisibilityState state;
        state.Active = active;
        state.RemainingMs = remainingMs;
        state.CooldownRemainingMs = cooldownMs;
        QELT::State::InvisibilityClientState::Apply(state);
    }
    std::size_t Sent(PacketType type) const { return recorder.Count(type); }
    std::vector<std::uint8_t> InvisibilityActions() const {
        std::vector<std::uint8_t> out;
        for (const auto& s : recorder.sent) {
            // The type is tested before the cast, because any_cast to a reference throws when the
            // record is of another type.
            if (s.type == PacketType::InvisibilityCommand)
                out.push_back(std::any_cast<const Packets::InvisibilityCommand&>(s.record).Action);
        }
        return out;
    }
};

}  // namespace hudtest
