// The effects gallery on the program's ship and bastion: the two rigs, an
// effect fired on both at the strike point or the muzzle, stepping and wrapping,
// a missing entry, the label byte for byte, and salvos on the fake clock.
#include <memory>
#include <string>
#include <vector>

#include "content/ShipTemplate.h"
#include "effects/labs/VfxGalleryPlayer.h"
#include "effects/tests/LabTestSupport.h"
#include "engine/Random.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/ParticleSystem.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"

namespace {

using QELT::VFX::VfxGalleryPlayer;
using QELT::World::ShipController;

// Effects whose copies are counted where they are made.
struct Made {
    std::string name;
    engine::Ref<engine::Object> object;
};
std::vector<Made>& Spawned() {
    static std::vector<Made> made;
    return made;
}

std::shared_ptr<const engine::Template> Effect(std::string name) {
    auto t = std::make_shared<engine::Template>();
    t->name = name;
    t->builder = [name](engine::Object& root) {
        root.AddComponent<engine::ParticleSystem>();
        root.AddComponent<engine::ParticleSystemRenderer>();
        Spawned().push_back({name, engine::Ref<engine::Object>(&root)});
    };
    return t;
}

class VfxGalleryTest : public labtest::LabTest {
protected:
    void SetUp() override {
        LabTest::SetUp();
        Spawned().clear();
        engine::GlobalRandom::InitState(7);
    }
    void TearDown() override {
        Spawned().clear();
        LabTest::TearDown();
    }
    VfxGalleryPlayer* Make(std::vector<std::shared_ptr<const engine::Template>> effects,
                           std::vector<std::string> captions = {}) {
        const auto stage = QELT::Content::BuildLabStage("VfxGallery");
        stage.label->SetText("scena");
        lab = engine::Object::Create("Gallery", stage.root)->AddComponent<VfxGalleryPlayer>();
        lab->shipBasePrefab = QELT::Content::ShipTemplate();
        lab->label = stage.label;
        lab->effects = std::move(effects);
        lab->captions = std::move(captions);
        eng.Step(labtest::Frame);
        return lab;
    }
    std::string Label() const { return LabelText(lab->label.Get()); }
    static engine::Vector3 Lifted(engine::Vector3 p) {
        return ShipController::LiftAboveSea(p, ShipController::ExplosionLift);
    }
    static float Off(engine::Vector3 a, engine::Vector3 b) { return (a - b).Magnitude(); }
    VfxGalleryPlayer* lab = nullptr;
};

TEST_F(VfxGalleryTest, AShipAndABastionFromOneTemplateAndTheFirstEffectFiredOnBoth) {
    Make({Effect("Boom"), Effect("Spark")}, {"Wybuch"});
    ShipController* ship = lab->Ship();
    ShipController* bastion = lab->Bastion();
    ASSERT_TRUE(ship && bastion);
    EXPECT_EQ(ship->GetObject().Name(), "Statek");
    EXPECT_EQ(bastion->GetObject().Name(), "Bastion");
    EXPECT_LT(Off(ship->GetObject().Position(), {-4.5f, 0, 0}), 1e-4f);
    EXPECT_LT(Off(bastion->GetObject().Position(), {4.5f, 0, 0}), 1e-4f);
    EXPECT_EQ(ship->CurrentDesignId(), 1);
    EXPECT_EQ(bastion->CurrentDesignId(), 100004);
    EXPECT_TRUE(bastion->IsBastionVisual());
    EXPECT_FALSE(ship->Enabled());
    EXPECT_TRUE(ship->Appearance()->IsActiveAndEnabled());

    ASSERT_EQ(Spawned().size(), 2u);
    EXPECT_LT(Off(Spawned()[0].object->Position(), Lifted(ship->AimPoint())), 1e-3f);
    EXPECT_LT(Off(Spawned()[1].object->Position(), Lifted(bastion->AimPoint())), 1e-3f);
    EXPECT_EQ(Spawned()[1].object->GetComponent<engine::ParticleSystemRenderer>()->SortingOrder(), 10);
    EXPECT_EQ(Spawned()[0].object->GetComponent<engine::ParticleSystemRenderer>()->SortingOrder(), 0);
    EXPECT_EQ(Label(),
              "[1/2]  Boom\n<size=60%>Wybuch</size>\n<size=55%>TRAFIENIE (burta) · ←/→ zmień · SPACJA "
              "powtórz · S salwa x6 · H tryb</size>");
}

TEST_F(VfxGalleryTest, KeysStepWrapRepeatAndSwitchTheMode) {
    Make({Effect("A"), nullptr, Effect("C")}, {"a", "b"});
    struct Case {
        engine::Key key;
        int index;
        std::size_t spawned;  // copies made by the press (ship and bastion)
        const char* head;
        bool hit;
    } cases[] = {
        {engine::Key::LeftArrow, 2, 2, "[3/3]  C\n<size=60%></size>", true},  // wraps to the last; no caption
        {engine::Key::RightArrow, 0, 2, "[1/3]  A\n<size=60%>a</size>", true},
        {engine::Key::RightArrow, 1, 0, "[2/3]  BRAK PREFABU\n<size=60%>b</size>", true},  // a missing entry
        {engine::Key::RightArrow, 2, 2, "[3/3]  C\n<size=60%></size>", true},
        {engine::Key::Space, 2, 2, "[3/3]  C\n<size=60%></size>", true},
        {engine::Key::H, 2, 2, "[3/3]  C\n<size=60%></size>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::KeyName(c.key));
        const std::size_t before = Spawned().size();
        Press(c.key);
        EXPECT_EQ(lab->Index(), c.index);
        EXPECT_EQ(Spawned().size() - before, c.spawned);
        EXPECT_EQ(Label().substr(0, Label().find("</size>") + 7), c.head);
        EXPECT_EQ(lab->hitMode, c.hit);
    }
    EXPECT_NE(Label().find("<size=55%>WYSTRZAŁ (wylot) · "), std::string::npos);
    // Shot mode fires at the muzzle.
    // (The tower's strike point moves a little with its model.)
    EXPECT_LT(Off(Spawned().back().object->Position(), Lifted(lab->Bastion()->AimPoint())), 0.01f);
    EXPECT_LT(Off(Spawned()[Spawned().size() - 2].object->Position(), Lifted(lab->Ship()->MuzzlePoint())), 1e-3f);
}

TEST_F(VfxGalleryTest, AnEmptyListFiresNothingAndKeepsTheScenesLabel) {
    Make({});
    for (engine::Key key : {engine::Key::RightArrow, engine::Key::LeftArrow, engine::Key::Space, engine::Key::S})
        Press(key);
    Run(1.0);
    EXPECT_TRUE(Spawned().empty());
    EXPECT_EQ(Label(), "scena");
    EXPECT_EQ(lab->Index(), 0);
}

TEST_F(VfxGalleryTest, ASalvoFiresSixShotsAroundTheShipAndAModeSwitchMovesTheRest) {
    Make({Effect("A")});
    lab->salvoSpread = 0.0f;  // every shot on the point itself
    Spawned().clear();
    const engine::Vector3 strike = Lifted(lab->Ship()->AimPoint());
    const engine::Vector3 muzzle = Lifted(lab->Ship()->MuzzlePoint());
    ASSERT_GT(Off(strike, muzzle), 0.1f);
    engine::InputScript::Next().KeyDown(engine::Key::S);
    eng.Step(labtest::Frame);
    engine::InputScript::Next().KeyUp(engine::Key::S);
    ASSERT_EQ(Spawned().size(), 1u);  // the first shot at once
    // Between two shots 0.08 to 0.15 s: the second comes within 0.15 s.
    Run(0.15);
    ASSERT_EQ(Spawned().size(), 2u);
    Press(engine::Key::H);  // shot mode: later shots at the muzzle; H fires the effect on both rigs too
    Run(1.0);
    std::size_t salvo = 0, atStrike = 0, atMuzzle = 0;
    for (const Made& m : Spawned()) {
        const engine::Vector3 p = m.object->Position();
        if (p.x > 0.0f) continue;  // H's shot on the bastion, on the other side
        ++salvo;
        if (Off(p, strike) < 1e-3f) ++atStrike;
        if (Off(p, muzzle) < 1e-3f) ++atMuzzle;
    }
    EXPECT_EQ(salvo, 6u + 1u);  // six salvo shots and H's own on the ship
    EXPECT_EQ(atStrike + atMuzzle, salvo);
    EXPECT_GE(atStrike, 2u);
    EXPECT_GE(atMuzzle, 3u);
}

TEST_F(VfxGalleryTest, TwoSalvosOverlapAndScatterWithinTheirSpread) {
    Make({Effect("A")});
    Spawned().clear();
    Press(engine::Key::S);
    Press(engine::Key::S);
    EXPECT_EQ(lab->RunningRoutineCount(), 2);  // the first goes on beside the second
    Run(1.5);
    ASSERT_EQ(Spawned().size(), 12u);  // the bastion gets none
    const engine::Vector3 strike = Lifted(lab->Ship()->AimPoint());
    for (const Made& m : Spawned()) {
        const engine::Vector3 d = m.object->Position() - strike;
        EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), 1.0f + 1e-3f);
        EXPECT_NEAR(d.y, 0.0f, 1e-3f);
    }
    EXPECT_EQ(lab->RunningRoutineCount(), 0);
}

TEST_F(VfxGalleryTest, TheSceneIsRegisteredByNameWithTheProgramsEffects) {
    Open(QELT::Content::VfxGallerySceneName);
    auto* opened = engine::FindFirstObjectOfType<VfxGalleryPlayer>();
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->effects.size(), 2u);
    for (const auto& e : opened->effects) EXPECT_NE(e, nullptr);
    EXPECT_EQ(LabelText(opened->label.Get()).substr(0, 18), "[1/2]  ShipExplosi");
}

}  // namespace
