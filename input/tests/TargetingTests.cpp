// Target selection and auto attack on the gameplay scene's click path: the
// target held by id while its ship is out of view, dropped on a new cloak
// epoch, a kill, death or the enemies-only switch; the ring's place, width
// and lift; and auto attack, which sends attack commands only in range and
// never in an island battle's freeze time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/ChatController.h"
#include "hud/EntityNameplate.h"
#include "input/tests/ClickRig.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/SessionPackets.h"
#include "state/FactionCatalog.h"
#include "state/GuildClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "testing/ChatReads.h"
#include "ui/Loc.h"
#include "world/BastionFortressView.h"
#include "world/EntityRingView.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDesignDatabase.h"

namespace {

using engine::Vector3;
using QELT::Network::IslandBattleMatchClientState;
using QELT::Network::PacketType;
using QELT::Settings::SettingsData;
using QELT::World::NetworkShipController;
namespace Packets = QELT::Network::Packets;

constexpr std::int32_t Sloop = 1;
constexpr std::int32_t Bastion = 100000;

class TargetingTest : public QELT::Testing::ClickRig {
protected:
    void TearDown() override {
        IslandBattleMatchClientState::Reset();
        QELT::State::GuildClientState::Reset();
        ClickRig::TearDown();
    }
    bool RingShown() const { return targeting->TargetRing() && targeting->TargetRing()->ActiveSelf(); }
};

TEST_F(TargetingTest, ATargetOutOfViewStaysHeldAndComesBackWithItsShipUntilItCloaks) {
    NetworkShipController* ship = Enter(-5, Sloop, {40.0f, 0.0f, 0.0f});
    targeting->SetTargetById(-5);
    eng.Step(0.02);
    EXPECT_EQ(targeting->GetCurrentTarget(), ship);
    ASSERT_TRUE(RingShown());
    const Vector3 ring = targeting->TargetRing()->Position();
    EXPECT_NEAR(ring.x, 40.0f, 1e-4f);
    EXPECT_NEAR(ring.y, -0.02f, 1e-6f);
    EXPECT_FALSE(targeting->IsTargetInRange());  // 40 units off, the range is 30

    Leave(-5);
    eng.Step(0.02);
    EXPECT_TRUE(targeting->HasTarget());
    EXPECT_EQ(targeting->GetCurrentTarget(), nullptr);
    EXPECT_FALSE(RingShown());

    ship = Enter(-5, Sloop, {20.0f, 0.0f, 0.0f});
    eng.Step(0.02);
    EXPECT_EQ(targeting->GetCurrentTarget(), ship);
    EXPECT_TRUE(RingShown());
    EXPECT_TRUE(targeting->IsTargetInRange());

    // It cloaked while away: it comes back with a new epoch, and the selection ends.
    targeting->EnableAutoAttack(false);
    Leave(-5);
    Enter(-5, Sloop, {20.0f, 0.0f, 0.0f}, true, /*cloakEpoch=*/1);
    eng.Step(0.02);
    EXPECT_FALSE(targeting->HasTarget());
    EXPECT_FALSE(RingShown());
}

TEST_F(TargetingTest, IdsThatAreNoTargetAndTheWaysATargetEnds) {
    Enter(-5, Sloop, {20.0f, 0.0f, 0.0f});
    targeting->SetTargetById(0);
    targeting->SetTargetById(OwnId);
    EXPECT_FALSE(targeting->HasTarget());

    struct Case {
        const char* how;
        std::function<void()> end;
    };
    const std::vector<Case> cases = {
        {"a clear for another id", nullptr},
        {"its kill",
         [&] {
             Packets::KillEvent kill;
             kill.KillerId = OwnId;
             kill.VictimId = -5;
             Receive(PacketType::KillEvent, kill);
         }},
        {"ClearTargetIfMatches", [&] { targeting->ClearTargetIfMatches(-5); }},
        {"the ClearTarget action (right click)",
         [&] {
             engine::InputScript::Next().MoveMouse({10.0f, 10.0f}).PressMouse(engine::MouseButton::Right);
             eng.Step(0.02);
             engine::InputScript::Next().ReleaseMouse(engine::MouseButton::Right);
         }},
        {"its death", [&] { entities->GetEntity(-5)->SetHPFromServer(100, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (!entities->GetEntity(-5)) Enter(-5, Sloop, {20.0f, 0.0f, 0.0f});
        targeting->SetTargetById(-5);
        eng.Step(0.02);
        ASSERT_TRUE(RingShown());
        if (c.end) {
            c.end();
        } else {
            targeting->ClearTargetIfMatches(-6);
        }
        eng.Step(0.02);
        EXPECT_EQ(targeting->HasTarget(), c.end == nullptr);
        EXPECT_EQ(RingShown(), c.end == nullptr);
    }
}

TEST_F(TargetingTest, TheRingIsAsWideAsTheHullOrTheTowerAndLiftsOnlyForAHull) {
    // The program's ship with a design table that gives the bastion a tower.
    engine::Resources::RegisterTemplate("Test/Tower", [](engine::Object& root) {
        auto* view = root.AddComponent<QELT::World::BastionFortressView>();
        view->volcanoShape = true;  // a tower of its own, without a model set
        view->tier = 1;
    });
    engine::Resources::RegisterTemplate("Test/Hull", [](engine::Object&) {});
    auto designs = std::make_shared<QELT::World::ShipDesignDatabase>();
    for (auto [id, model] : {std::pair{Sloop, "Test/Hull"}, std::pair{Bastion, "Test/Tower"}}) {
        QELT::World::ShipDesignDatabase::DesignEntry entry;
        entry.designId = id;
        entry.modelPrefab = engine::Resources::LoadTemplate(model);
        designs->designs.push_back(entry);
    }
    std::shared_ptr<const QELT::World::ShipDesignDatabase> table = designs;
    entities->shipBasePrefab = QELT::Content::ShipTemplateWith("Test/TowerShip", [table](engine::Object& root) {
        root.GetComponent<QELT::World::ShipAppearanceManager>()->designDatabase = table;
    });
    NetworkShipController* ship = Enter(-5, Sloop, {20.0f, 0.0f, 5.0f});
    NetworkShipController* tower = Enter(-30, Bastion, {-20.0f, 0.0f, 5.0f}, /*attackable=*/false);
    ship->GetObject().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    const float scale = ship->GetComponent<QELT::World::ShipAppearanceManager>()->CurrentModelScale();
    auto* bastionView = tower->GetComponent<QELT::World::ShipAppearanceManager>()->CurrentBastionView();
    ASSERT_NE(bastionView, nullptr);
    struct Case {
        std::int32_t id;
        float radius;
        float lift;
    };
    const Case cases[] = {{-5, scale * 1.5f, scale * 0.6f}, {-30, bastionView->VisualBounds().extents.x, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        targeting->SetTargetById(c.id);
        eng.Step(0.02);
        QELT::World::EntityRingView* ring = targeting->Ring();
        ASSERT_NE(ring, nullptr);
        ASSERT_TRUE(RingShown());
        EXPECT_NEAR(ring->Radius(), c.radius, 1e-4f);
        EXPECT_NEAR(ring->ViewLift(), c.lift, 1e-4f);
    }
    // The ring takes the hull's heading on top of its own flat rotation.
    targeting->SetTargetById(-5);
    eng.Step(0.02);
    EXPECT_NEAR(targeting->TargetRing()->EulerAngles().y, 90.0f, 0.01f);
    // A computer-controlled ship's nameplate gives the ring the bot colour.
    const engine::Color colour = targeting->Ring()->GetColor();
    EXPECT_NEAR(colour.g, QELT::State::FactionCatalog::NickBot.g, 1e-3f);
}

TEST_F(TargetingTest, AutoAttackFiresInRangeAndNeverInFreezeTime) {
    Enter(-5, Sloop, {20.0f, 0.0f, 0.0f});
    ASSERT_TRUE(targeting->IsAutoAttackEnabled());
    Packets::IslandBattleMatchTeleport teleport;
    teleport.MapId = 5;
    teleport.CombatStarted = false;
    IslandBattleMatchClientState::OnTeleport(teleport);
    ASSERT_TRUE(IslandBattleMatchClientState::InFreezetime());

    targeting->SetTargetById(-5);
    // An attempt marks the own ship's attack pending (the command itself needs a
    // connection; the loopback tests see it arrive).
    bool attempted = false;
    for (int i = 0; i < 20; ++i) {
        eng.Step(0.1);
        attempted = attempted || own->IsAttackPending();
    }
    EXPECT_TRUE(IslandBattleMatchClientState::InFreezetime()) << log.AllText();
    EXPECT_TRUE(targeting->IsTargetInRange());
    EXPECT_FALSE(attempted);
    EXPECT_FALSE(targeting->TryAttackCurrentTarget());

    IslandBattleMatchClientState::OnCombatStart(0);
    eng.Step(0.1);
    EXPECT_TRUE(own->IsAttackPending());

    // Out of range there is nothing to fire at.
    Leave(-5);
    Enter(-5, Sloop, {60.0f, 0.0f, 0.0f});
    eng.Step(0.5);
    ASSERT_EQ(targeting->TargetId(), -5);
    EXPECT_NE(targeting->GetCurrentTarget(), nullptr);
    EXPECT_FALSE(targeting->IsTargetInRange());
    EXPECT_FALSE(targeting->TryAttackCurrentTarget());
}

TEST_F(TargetingTest, SwitchingToEnemiesOnlyDropsAnAllyAndSaysSoInTheChat) {
    auto* chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
    SettingsData::SetTargetEnemiesOnly(false);
    NetworkShipController* ally = Enter(12, Sloop, {20.0f, 0.0f, 0.0f});
    auto* plate = ally->GetComponent<QELT::Hud::EntityNameplate>();
    ASSERT_NE(plate, nullptr);
    // The ally sails under the own faction.
    Packets::PlayerShipDataResponse ownData;
    ownData.FactionId = 1;
    QELT::State::GuildClientState::ApplyShipData(ownData);
    plate->UpdateFactionGuild(1, "");
    ASSERT_TRUE(plate->IsAllyOfLocal());
    targeting->SetTargetById(12);
    eng.Step(0.02);
    ASSERT_TRUE(RingShown());

    engine::InputScript::Next().KeyDown(engine::Key::X);
    eng.Step(0.02);
    engine::InputScript::Next().KeyUp(engine::Key::X);
    eng.Step(0.02);
    EXPECT_TRUE(SettingsData::TargetEnemiesOnly());
    EXPECT_FALSE(targeting->HasTarget());
    // An ally is now clicked through: the click selects nothing.
    ClickOn({20.0f, 0.0f, 0.0f});
    EXPECT_FALSE(targeting->HasTarget());

    engine::InputScript::Next().KeyDown(engine::Key::X);
    eng.Step(0.02);
    engine::InputScript::Next().KeyUp(engine::Key::X);
    eng.Step(0.02);
    EXPECT_FALSE(SettingsData::TargetEnemiesOnly());
    EXPECT_EQ(QELT::Testing::SystemTexts(*chat),
              (std::vector<std::string>{QELT::UI::Loc::L("targeting.enemies_only_on"),
                                        QELT::UI::Loc::L("targeting.enemies_only_off")}));
}

}  // namespace
