// The appearance of an entity: the design's model under the model container,
// its scale, muzzle, tower view and click collider, the scale event, and the
// projectile design with its tint rule.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Renderer.h"
#include "world/BastionFortressView.h"
#include "world/ShipAppearanceManager.h"

namespace {

using engine::Color;
using engine::LogLevel;
using engine::Vector3;
using QELT::World::ProjectileDesignDatabase;
using QELT::World::ShipAppearanceManager;
using QELT::World::ShipDesignDatabase;
using TemplatePtr = std::shared_ptr<const engine::Template>;

// Loads the template back right after registering it, so a test holds the very pointer the manager
// should hand out and can compare identity instead of contents.
TemplatePtr Register(const std::string& path, engine::TemplateBuilder builder) {
    engine::Resources::RegisterTemplate(path, std::move(builder));
    return engine::Resources::LoadTemplate(path);
}

// A filter alone gives a shape but nothing to draw. Both components are added because the wreck's
// collider is measured from its renderers.
void AddBox(engine::Object& o, Vector3 size) {
    o.AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::MakeBoxMesh(size));
    o.AddComponent<engine::MeshRenderer>();
}

// Each test gets its own engine, log and pair of tables. SetUp fills the tables with one design
// per rule under test, so a test mostly picks an id, applies it and reads the result back from the
// manager.
class ShipAppearanceTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::shared_ptr<ShipDesignDatabase> designs = std::make_shared<ShipDesignDatabase>();
    std::shared_ptr<ProjectileDesignDatabase> projectiles = std::make_shared<ProjectileDesignDatabase>();
    TemplatePtr hull, bastion, wreck, explosion, hullShot, designShot;

    void SetUp() override {
        engine::SceneManager::RegisterScene("AppearanceTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("AppearanceTest");
        eng.Step(0.0);
        hull = Register("Test/Hull", [](engine::Object& root) {
            AddBox(root, {1, 1, 3});
            // The muzzle hangs two levels below the root, so a search among direct children would
            // miss it.
            engine::Object* deck = engine::Object::Create("Deck", &root);
            engine::Object* muzzle = engine::Object::Create("Muzzle", deck);
            muzzle->SetActive(false);  // inactive markers count
        });
        bastion = Register("Test/Bastion", [](engine::Object& root) {
            // The tower view sits on a child, not on the model's root, so finding it takes a
            // search through the descendants.
            engine::Object* towers = engine::Object::Create("Towers", &root);
            towers->AddComponent<QELT::World::BastionFortressView>();
        });
        wreck = Register("Test/Wreck", [](engine::Object& root) {
            engine::Object* plank = engine::Object::Create("Plank", &root);
            // A plank 4 wide and centred on x = 2 spans 0 to 4, so its centre differs from the
            // model's origin. Its height of 0.2 lies below the one-unit minimum for a click
            // collider.
            plank->SetLocalPosition({2, 0, 0});
            AddBox(*plank, {4, 0.2f, 2});
        });
        explosion = Register("Test/Explosion", [](engine::Object&) {});
        hullShot = Register("Test/HullShot", [](engine::Object&) {});
        designShot = Register("Test/DesignShot", [](engine::Object&) {});
        // Returns a pointer into the vector so the caller can fill in the optional fields. It
        // stays valid only while the vector does not reallocate.
        auto entry = [&](int id, TemplatePtr model, float size) {
            ShipDesignDatabase::DesignEntry e;
            e.designId = id;
            e.modelPrefab = std::move(model);
            e.sizeUnits = size;
            designs->designs.push_back(e);
            return &designs->designs.back();
        };
        // Room for eight covers the six designs added below, so no pointer returned by entry goes
        // stale. Raise it when adding more than two further designs.
        designs->designs.reserve(8);
        ShipDesignDatabase::DesignEntry* seven = entry(7, hull, 7.5f);
        seven->wakeBowZ = 2.0f;
        seven->explosionPrefab = explosion;
        seven->projectilePrefab = hullShot;
        // Shares its model and size with design 9, so the airborne flag is the one setting that
        // tells them apart.
        entry(8, hull, 5.0f)->airborne = true;
        entry(9, hull, 5.0f);
        entry(100004, bastion, 5.0f);
        entry(100001, wreck, 5.0f);
        // An entry that exists but has no model is a different failure from an id that is absent
        // from the table, and both are tested.
        entry(11, nullptr, 5.0f);
        // A value other than 1 makes the global factor visible: a hull of size 5 comes out at 1.2,
        // while a structure that ignores the factor stays at 1.
        designs->globalShipScale = 1.2f;
        // The palettes hold one, four, no and three colours, because the tint rule depends on the
        // palette's size. Row 6 is the only one that uses hullShot, which lets a hull's own
        // projectile be traced back to a single palette.
        projectiles->designs = {
            {1, "Default", designShot, nullptr, {Color::Red()}},
            {2, "Rainbow", designShot, nullptr, {Color::Red(), Color::Green(), Color::Blue(), Color::Cyan()}},
            {3, "Plain", designShot, nullptr, {}},
            {6, "Hull palette", hullShot, nullptr, {Color::Red(), Color::Green(), Color::Blue()}}};
    }
    void TearDown() override {
        // Objects go first, while the templates they were built from are still registered.
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }

    // Builds an entity with an unscaled click box of 2 x 1 x 4 centred at half its height. The
    // collider expectations in the tests are these numbers times the model scale. The tables are
    // assigned after the component has woken, so they must be in place before the first
    // ApplyDesign.
    ShipAppearanceManager* MakeEntity(bool withDatabase = true) {
        engine::Object* o = engine::Object::Create("RemotePlayer_5");
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize({2, 1, 4});
        box->SetCenter({0, 0.5f, 0});
        auto* look = o->AddComponent<ShipAppearanceManager>();
        if (withDatabase) look->designDatabase = designs;
        look->projectileDesignDatabase = projectiles;
        return look;
    }
};

TEST_F(ShipAppearanceTest, WakingFindsOrMakesTheModelContainer) {
    engine::Object* made = engine::Object::Create("Ship");
    auto* look = made->AddComponent<ShipAppearanceManager>();
    ASSERT_NE(look->ModelContainer(), nullptr);
    EXPECT_EQ(look->ModelContainer()->Name(), "ModelContainer");
    EXPECT_EQ(look->ModelContainer()->Parent(), made);

    engine::Object* authored = engine::Object::Create("Ship2");
    engine::Object* container = engine::Object::Create("ModelContainer", authored);
    EXPECT_EQ(authored->AddComponent<ShipAppearanceManager>()->ModelContainer(), container);
    // One child means the authored container was adopted and no second one was made beside it.
    EXPECT_EQ(authored->ChildCount(), 1u);
}

TEST_F(ShipAppearanceTest, ADesignIsShownScaledWithItsMarkersCollidersAndEvent) {
    ShipAppearanceManager* look = MakeEntity();
    std::vector<float> scales;
    look->OnModelScaleChanged.Subscribe([&](float s) { scales.push_back(s); });
    look->ApplyDesign(7);

    ASSERT_NE(look->CurrentModel(), nullptr);
    EXPECT_EQ(look->CurrentModel()->Parent(), look->ModelContainer());
    EXPECT_EQ(look->GetCurrentDesignId(), 7);
    EXPECT_NEAR(look->CurrentModelScale(), 1.8f, 1e-6f);  // 7.5 / 5 x 1.2
    EXPECT_NEAR(look->ModelContainer()->LocalScale().x, 1.8f, 1e-6f);
    // The bow position is given in model units and scales with the hull: 2.0 x 1.8 = 3.6.
    EXPECT_NEAR(look->CurrentWakeBowZ(), 3.6f, 1e-5f);
    EXPECT_EQ(look->CurrentExplosionPrefab(), explosion);
    EXPECT_EQ(look->CurrentProjectilePrefab(), hullShot);
    ASSERT_NE(look->CurrentMuzzle(), nullptr);
    EXPECT_EQ(look->CurrentMuzzle()->Name(), "Muzzle");
    EXPECT_EQ(look->CurrentBastionView(), nullptr);
    auto* box = look->GetComponent<engine::BoxCollider>();
    // 2 x 1.8 = 3.6 along x, 4 x 1.8 = 7.2 along z, and the centre rises from 0.5 to 0.9 so the
    // box still stands on the ground.
    EXPECT_NEAR(box->Size().x, 3.6f, 1e-5f);
    EXPECT_NEAR(box->Size().z, 7.2f, 1e-5f);
    EXPECT_NEAR(box->Center().y, 0.9f, 1e-6f);
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_NEAR(scales[0], 1.8f, 1e-6f);
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "[ShipAppearanceManager] Zastosowano design 7 (skala 1.8) dla RemotePlayer_5"));
    Vector3 strike;
    ASSERT_TRUE(look->TryGetHullStrikePoint(strike));
    EXPECT_NEAR(strike.y, 0.35f * 1.8f, 1e-6f);

    // The same design again keeps the model, raises nothing and logs nothing.
    engine::Object* model = look->CurrentModel();
    // Emptied so that the check below sees only what the repeated call writes.
    log.Clear();
    look->ApplyDesign(7);
    EXPECT_EQ(look->CurrentModel(), model);
    EXPECT_EQ(scales.size(), 1u);
    EXPECT_TRUE(log.Entries().empty());

    // Another design replaces the model: the old one is destroyed.
    look->ApplyDesign(9);
    // Holds at once, without a frame step in between.
    EXPECT_TRUE(model->IsDestroyed());
    EXPECT_NEAR(look->CurrentModelScale(), 1.2f, 1e-6f);
    // Design 9 names no explosion, so the one from design 7 must not linger.
    EXPECT_EQ(look->CurrentExplosionPrefab(), nullptr);
    // The box is scaled from its authored size, 2 x 1.2 = 2.4. Scaling the already enlarged 3.6
    // would give 4.32 and grow the box with every change of design.
    EXPECT_NEAR(box->Size().x, 2.4f, 1e-5f);
}

TEST_F(ShipAppearanceTest, ABastionTierIsNotScaledAndPicksThroughItsTowerView) {
    ShipAppearanceManager* look = MakeEntity();
    look->ApplyDesign(100004);
    EXPECT_FLOAT_EQ(look->CurrentModelScale(), 1.0f);
    EXPECT_FLOAT_EQ(look->ModelContainer()->LocalScale().y, 1.0f);
    EXPECT_FALSE(look->GetComponent<engine::BoxCollider>()->Enabled());
    ASSERT_NE(look->CurrentBastionView(), nullptr);
    EXPECT_EQ(look->CurrentBastionView()->GetObject().Name(), "Towers");
    // Starts away from zero to prove that a failed query resets the point instead of leaving it
    // untouched.
    Vector3 point{9, 9, 9};
    EXPECT_FALSE(look->TryGetHullStrikePoint(point));
    EXPECT_EQ(point, Vector3{});
}

TEST_F(ShipAppearanceTest, AWreckGetsACollidersOfItsRenderersWithAtLeastOneUnitOfHeight) {
    ShipAppearanceManager* look = MakeEntity();
    // Moved off the origin so that world and local space differ: the plank's centre is at x = 12
    // in the world but at 2 relative to the entity.
    look->GetObject().SetPosition({10, 0, 0});
    look->ApplyDesign(100001);
    auto* box = look->GetComponent<engine::BoxCollider>();
    EXPECT_TRUE(box->Enabled());
    // 4.0 and not 4.8, so the global factor of 1.2 does not apply to a wreck either.
    EXPECT_NEAR(box->Size().x, 4.0f, 1e-5f);
    EXPECT_NEAR(box->Size().y, 1.0f, 1e-5f);
    EXPECT_NEAR(box->Size().z, 2.0f, 1e-5f);
    EXPECT_NEAR(box->Center().x, 2.0f, 1e-5f);  // in the entity's own space
    Vector3 point;
    EXPECT_FALSE(look->TryGetHullStrikePoint(point));  // structures have none
}

TEST_F(ShipAppearanceTest, AirborneDesignsHaveNoStrikePoint) {
    ShipAppearanceManager* look = MakeEntity();
    look->ApplyDesign(8);
    Vector3 center, point;
    // The centre is still available for an airborne hull; only the strike point is refused.
    EXPECT_TRUE(look->TryGetHullCenter(center));
    EXPECT_FALSE(look->TryGetHullStrikePoint(point));
}

TEST_F(ShipAppearanceTest, FailuresShowNoModelKeepTheOldIdAndTryAgain) {
    ShipAppearanceManager* noTable = MakeEntity(false);
    noTable->ApplyDesign(7);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[ShipAppearanceManager] Brak przypisanej ShipDesignDatabase dla RemotePlayer_5!"));
    // -1 is the id before any design has been shown, and a failed first attempt leaves it there.
    EXPECT_EQ(noTable->GetCurrentDesignId(), -1);
    EXPECT_EQ(noTable->CurrentModel(), nullptr);

    ShipAppearanceManager* look = MakeEntity();
    look->ApplyDesign(9);
    engine::Object* shown = look->CurrentModel();
    log.Clear();
    look->ApplyDesign(11);  // an entry without a model template
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[ShipDesignDatabase] Nie znaleziono prefabu dla DesignId=11"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[ShipAppearanceManager] Nie można załadować modelu dla DesignId=11"));
    // The old model goes even though nothing replaces it, so an entity never keeps showing a
    // design it no longer has.
    EXPECT_TRUE(shown->IsDestroyed());
    EXPECT_EQ(look->CurrentModel(), nullptr);
    // The id still says 9 while no model is shown. An early return for an unchanged design must
    // therefore also check that a model exists, or the next call would leave the entity empty.
    EXPECT_EQ(look->GetCurrentDesignId(), 9);
    // Without a model the same design is built again.
    look->ApplyDesign(9);
    EXPECT_NE(look->CurrentModel(), nullptr);
}

// Every ship of a missing design asks for it: the two warnings are written for
// the first ship only, and again for the next missing design.
TEST_F(ShipAppearanceTest, AMissingDesignIsReportedOnceNotOncePerShip) {
    // Three separate entities yield one pair of warnings, so what was already reported has to be
    // remembered beyond a single manager.
    for (int ship = 0; ship < 3; ++ship) MakeEntity()->ApplyDesign(11);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[ShipDesignDatabase] Nie znaleziono prefabu dla DesignId=11"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[ShipAppearanceManager] Nie można załadować modelu dla DesignId=11"));
    log.Clear();
    MakeEntity()->ApplyDesign(4321);  // no entry at all
    MakeEntity()->ApplyDesign(4321);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[ShipAppearanceManager] Nie można załadować modelu dla DesignId=4321"));
}

TEST_F(ShipAppearanceTest, AComputerShipWithoutAChoiceShootsItsHullsProjectileInItsPaletteColour) {
    ShipAppearanceManager* look = MakeEntity();
    // Design 7's own projectile belongs to row 6's palette of three colours.
    look->ApplyDesign(7);
    // Zero stands for no choice by a player, which lets the hull's own projectile come first.
    look->ApplyProjectileDesign(0);
    TemplatePtr prefab;
    std::optional<Color> tint;
    ASSERT_TRUE(look->TryResolveProjectile(prefab, tint));
    EXPECT_EQ(prefab, hullShot);
    EXPECT_EQ(tint, Color::Green());  // |7| mod 3 = 1

    // A hull without its own projectile: design 1 with its one colour.
    look->ApplyDesign(9);
    // The projectile is resolved afresh from the current hull, so the change of design takes
    // effect without another ApplyProjectileDesign.
    ASSERT_TRUE(look->TryResolveProjectile(prefab, tint));
    EXPECT_EQ(prefab, designShot);
    EXPECT_EQ(tint, Color::Red());
    EXPECT_FALSE(look->ProjectileIsPlayerChoice());
}

TEST_F(ShipAppearanceTest, APlayersChoiceTintsByItsPaletteSize) {
    ShipAppearanceManager* look = MakeEntity();
    look->ApplyDesign(7);  // the hull's own projectile is ignored for a player's choice
    TemplatePtr prefab;
    std::optional<Color> tint;

    look->ApplyProjectileDesign(3);
    ASSERT_TRUE(look->TryResolveProjectile(prefab, tint));
    EXPECT_EQ(prefab, designShot);
    EXPECT_EQ(tint, std::nullopt);
    EXPECT_EQ(look->GetProjectileTintMode(), ShipAppearanceManager::ProjectileTintMode::None);

    look->ApplyProjectileDesign(2);
    EXPECT_EQ(look->GetProjectileTintMode(), ShipAppearanceManager::ProjectileTintMode::Random);
    // Restarts the shared random source so the draws below do not depend on which tests ran
    // before.
    engine::GlobalRandom::ResetForTests();
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::optional<Color> c = look->NextProjectileTint();
        ASSERT_TRUE(c.has_value());
        const bool inPalette = *c == Color::Red() || *c == Color::Green() || *c == Color::Blue() || *c == Color::Cyan();
        EXPECT_TRUE(inPalette);
        seen.insert(std::to_string(c->r) + std::to_string(c->g) + std::to_string(c->b));
    }
    // With 200 draws from four colours, missing one is practically impossible, so a smaller count
    // points to a colour that is never picked.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ShipAppearanceTest, WithoutProjectileTableOnlyTheHullsOwnProjectileResolves) {
    ShipAppearanceManager* look = MakeEntity();
    // Drops only this entity's reference to the table; the fixture keeps its own.
    look->projectileDesignDatabase.reset();
    look->ApplyDesign(7);
    look->ApplyProjectileDesign(0);
    TemplatePtr prefab;
    // Preset to a colour so the check below shows that the tint is cleared, not merely left alone.
    std::optional<Color> tint = Color::Red();
    ASSERT_TRUE(look->TryResolveProjectile(prefab, tint));
    EXPECT_EQ(prefab, hullShot);
    EXPECT_EQ(tint, std::nullopt);
    // A player's choice that cannot be looked up fails outright. It does not fall back to the
    // hull's projectile, and the prefab from the previous call is cleared.
    look->ApplyProjectileDesign(4);
    EXPECT_FALSE(look->TryResolveProjectile(prefab, tint));
    EXPECT_EQ(prefab, nullptr);
}

}  // namespace
