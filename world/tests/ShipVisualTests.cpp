// The visuals that change a ship's look for a while and put it back: the
// teleport scale with its hidden or faded extras, the cloak dissolve with its
// swapped materials, and the own ship's ghost hull.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "hud/EntityNameplate.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipCloakGhostVisual.h"
#include "world/ShipDissolveVisual.h"
#include "world/ShipTeleportVisual.h"

namespace {

using engine::Color;
using engine::Material;
using engine::ShaderPropertyType;
using engine::Vector3;
using QELT::World::ShipAppearanceManager;
using QELT::World::ShipCloakGhostVisual;
using QELT::World::ShipDesignDatabase;
using QELT::World::ShipDissolveSettings;
using QELT::World::ShipDissolveVisual;
using QELT::World::ShipTeleportVisual;
using MaterialPtr = std::shared_ptr<Material>;

// Builds one small ship in a test scene, lays a visual over it, and compares the ship's look
// during the effect and after Restore. SetUp registers the shaders, then makes the materials and
// settings from them, and ends with MakeShip, which builds the ship from a template and keeps raw
// pointers to the parts the tests watch. The parts fall into two groups that the visuals treat
// differently: the model under the appearance manager (hull, mast, sail) and the extras beside it
// (ring, wake, nameplate). Shaders, templates and scene objects live in engine-wide registries, so
// TearDown empties them for the next test.
class ShipVisualTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    // plain and glossy start on the hull and ghostHull on the mast. matte, pbr and ghost are what
    // the visuals put in their place. custom is set by the one test that needs a shader the
    // dissolve refuses.
    MaterialPtr plain, glossy, ghostHull, custom, matte, pbr, ghost;
    std::shared_ptr<engine::Texture> planks = std::make_shared<engine::Texture>("Planks", 4, 4);
    std::shared_ptr<ShipDissolveSettings> settings = std::make_shared<ShipDissolveSettings>();

    // This pointer and those below it are borrowed from the scene. MakeShip fills them and
    // DestroyAllObjects ends their life, so nothing here may be deleted or used after TearDown.
    engine::Object* ship = nullptr;
    ShipAppearanceManager* look = nullptr;
    engine::MeshRenderer* hull = nullptr;
    engine::MeshRenderer* mast = nullptr;
    engine::SpriteRenderer* sail = nullptr;  // inside the model, not solid
    engine::SpriteRenderer* ring = nullptr;  // an extra outside the model
    engine::ParticleSystem* wake = nullptr;  // an extra with particles
    QELT::Hud::EntityNameplate* plate = nullptr;

    void SetUp() override {
        engine::SceneManager::RegisterScene("VisualTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("VisualTest");
        eng.Step(0.0);
        // Registered under the name the dissolve visual itself uses for its lit shader, so that
        // hulls made from it are accepted. _BumpMap carries the no-scale-offset flag and _LitOnly
        // is absent from the replacement shader; the departure test checks that neither leads to a
        // stray property.
        auto lit = engine::Shader::Register(
            std::string(ShipDissolveVisual::LitShaderName),
            {{"_Color", ShaderPropertyType::Color, engine::Vector4{1, 1, 1, 1}},
             {"_MainTex", ShaderPropertyType::Texture},
             {"_BumpMap", ShaderPropertyType::Texture, 0.0f, engine::ShaderPropertyFlagNoScaleOffset},
             {"_EmissionColor", ShaderPropertyType::Color, engine::Vector4{}, engine::ShaderPropertyFlagHDR},
             {"_Glossiness", ShaderPropertyType::Range, 0.5f},
             {"_LitOnly", ShaderPropertyType::Float, 3.0f}});
        // _Dissolve is what the effect drives; the other properties share their names with the lit
        // shader so that values can be carried over. _Glossiness has no default here, so the 0.5
        // read in the departure test comes from the lit shader's default, as no material sets it.
        auto dissolve = engine::Shader::Register("QELT/FX/ShipDissolve", {{"_Color", ShaderPropertyType::Color},
                                                                          {"_MainTex", ShaderPropertyType::Texture},
                                                                          {"_BumpMap", ShaderPropertyType::Texture},
                                                                          {"_EmissionColor", ShaderPropertyType::Color},
                                                                          {"_Glossiness", ShaderPropertyType::Range},
                                                                          {"_Dissolve", ShaderPropertyType::Range}});
        // The mast's own material and the ghost material both use this shader. It already has
        // _Dissolve, which is why the mast can dissolve without a material swap.
        auto ghostShader = engine::Shader::Register("QELT/GhostHull", {{"_Dissolve", ShaderPropertyType::Range}});
        auto toon = engine::Shader::Register("Custom/Toon", {{"_Color", ShaderPropertyType::Color}});
        plain = std::make_shared<Material>(lit, "Plain");
        plain->SetColor("_Color", Color(0.2f, 0.4f, 0.6f, 1.0f));
        plain->SetTexture("_MainTex", planks);
        plain->SetTextureScale("_MainTex", {2, 3});
        plain->SetTextureOffset("_MainTex", {0.5f, 0.25f});
        // The colour is set but the _EMISSION keyword is not, so the dissolve must show black
        // here. glossy has the same colour with the keyword on and must keep its glow.
        plain->SetColor("_EmissionColor", Color(4, 2, 1, 1));
        glossy = std::make_shared<Material>(lit, "Glossy");
        glossy->EnableKeyword("_NORMALMAP");
        glossy->EnableKeyword("_EMISSION");
        glossy->SetColor("_EmissionColor", Color(4, 2, 1, 1));
        ghostHull = std::make_shared<Material>(ghostShader, "OwnGhost");
        custom = std::make_shared<Material>(toon, "Toon");
        matte = std::make_shared<Material>(dissolve, "Matte");
        pbr = std::make_shared<Material>(dissolve, "Pbr");
        ghost = std::make_shared<Material>(ghostShader, "Ghost");
        settings->matteMaterial = matte;
        settings->pbrMaterial = pbr;
        settings->ghostMaterial = ghost;
        // Chosen to be visible in a result: Set(0) must put _Dissolve at minus this width, -0.2.
        settings->edgeWidth = 0.2f;
        // Has to come last, because the ship's template copies the material pointers made above.
        MakeShip();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        engine::Shader::ResetForTests();
    }

    void MakeShip() {
        // Copies for the lambda: the registered template then holds its own references and does
        // not depend on the fixture object.
        MaterialPtr p = plain, g = glossy, gh = ghostHull;
        engine::Resources::RegisterTemplate("Test/VisualHull", [p, g, gh](engine::Object& root) {
            root.AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::MakeBoxMesh({2, 2, 6}));
            root.AddComponent<engine::MeshRenderer>()->SetSharedMaterials({p, g});
            engine::Object* mastObject = engine::Object::Create("Mast", &root);
            // The mast is 2 high and centred at 2, so it spans 1 to 3 in the model and reaches
            // above the hull box. The dissolve bounds therefore have to take in more than the
            // hull.
            mastObject->SetLocalPosition({0, 2, 0});
            mastObject->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::MakeBoxMesh({0.2f, 2, 0.2f}));
            mastObject->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({gh});
            // Shares the hull's plain material but is drawn by a sprite renderer. The dissolve and
            // the ghost hide it instead of swapping its material.
            engine::Object::Create("Sail", &root)->AddComponent<engine::SpriteRenderer>()->SetSharedMaterial(p);
        });
        auto designs = std::make_shared<ShipDesignDatabase>();
        ShipDesignDatabase::DesignEntry entry;
        entry.designId = 3;
        entry.modelPrefab = engine::Resources::LoadTemplate("Test/VisualHull");
        entry.sizeUnits = 10.0f;  // scale 2
        designs->designs.push_back(entry);

        ship = engine::Object::Create("RemotePlayer_-4");
        ship->SetPosition({0, 0.5f, 0});
        look = ship->AddComponent<ShipAppearanceManager>();
        look->designDatabase = designs;
        // The database must be set before this call. CurrentModel is read straight afterwards,
        // without a step, so the model has to exist when ApplyDesign returns.
        look->ApplyDesign(3);
        engine::Object* model = look->CurrentModel();
        hull = model->GetComponent<engine::MeshRenderer>();
        mast = model->FindChild("Mast")->GetComponent<engine::MeshRenderer>();
        sail = model->FindChild("Sail")->GetComponent<engine::SpriteRenderer>();
        // Parented to the ship and not to the model, which is what makes it an extra. The wake
        // object below is placed the same way.
        ring = engine::Object::Create("Ring", ship)->AddComponent<engine::SpriteRenderer>();
        engine::Object* wakeObject = engine::Object::Create("Wake", ship);
        wake = engine::AddParticleSystem(*wakeObject);
        // With no emission of its own, the system holds exactly the 300 particles emitted by hand,
        // and the tests can compare counts and indexes.
        wake->Emission().rateOverTime = 0.0f;
        wake->Main().maxParticles = 600;  // past the shared buffer's first size
        wake->Play(false);
        engine::EmitParams emit;
        // An odd alpha, so that halving it gives 100.5 and shows how the fade rounds.
        emit.startColor = engine::Color32{255, 255, 255, 201};
        wake->Emit(emit, 300);
        plate = ship->AddComponent<QELT::Hud::EntityNameplate>();
    }
};

TEST_F(ShipVisualTest, TeleportScalesAgainstTheCurrentDesignAndHidesTheExtrasUntilRestored) {
    // The second argument decides whether the nameplate is suppressed; the tests that pass false
    // find it still showing.
    ShipTeleportVisual visual(*look, true, ShipTeleportVisual::ExtrasMode::Hide);
    EXPECT_TRUE(plate->Suppressed());
    EXPECT_FALSE(ring->Enabled());
    EXPECT_FALSE(wake->Renderer()->Enabled());
    EXPECT_TRUE(hull->Enabled());  // the model itself is scaled, not hidden
    EXPECT_TRUE(sail->Enabled());

    visual.SetScale(0.5f);
    EXPECT_FLOAT_EQ(look->ModelContainer()->LocalScale().x, 1.0f);  // 2 x 0.5
    // At scale zero the original size can no longer be worked out from the container, so the
    // return to 2 below shows that Restore takes it from elsewhere.
    visual.SetScale(0.0f);
    EXPECT_FLOAT_EQ(look->ModelContainer()->LocalScale().y, 0.0f);
    EXPECT_EQ(visual.HomeWorld(), (Vector3{0, 0.5f, 0}));

    visual.Restore();
    EXPECT_FLOAT_EQ(look->ModelContainer()->LocalScale().z, 2.0f);
    EXPECT_TRUE(ring->Enabled());
    EXPECT_TRUE(wake->Renderer()->Enabled());
    EXPECT_FALSE(plate->Suppressed());
    // Twice leaves the ship as after the first.
    plate->SetSuppressed(true);
    // The plate was suppressed again by someone else in between. A second Restore that ran in full
    // would release it, so it has to do nothing.
    visual.Restore();
    EXPECT_TRUE(plate->Suppressed());
    EXPECT_TRUE(ring->Enabled());
    EXPECT_FLOAT_EQ(look->ModelContainer()->LocalScale().z, 2.0f);
}

TEST_F(ShipVisualTest, AShipWithoutAppearanceScalesAgainstItsCapturedScale) {
    engine::Object* bare = engine::Object::Create("Bare");
    bare->SetLocalScale({3, 3, 3});
    auto* anchor = bare->AddComponent<QELT::Hud::EntityNameplate>();
    // Any component of the ship can serve as the anchor. With no appearance manager beside it, the
    // object itself is scaled, from the 3 it had at construction: 3 x 0.5 = 1.5.
    ShipTeleportVisual visual(*anchor, false, ShipTeleportVisual::ExtrasMode::Hide);
    EXPECT_FALSE(anchor->Suppressed());
    visual.SetScale(0.5f);
    EXPECT_FLOAT_EQ(bare->LocalScale().x, 1.5f);
    visual.Restore();
    EXPECT_FLOAT_EQ(bare->LocalScale().x, 3.0f);
}

TEST_F(ShipVisualTest, ParticleVisibilityOnlyGoesDownAndIsWholeAgainAfterRestore) {
    // FadeOut stops emission at once but leaves the living particles, which then fade through
    // their alpha.
    ShipTeleportVisual visual(*look, false, ShipTeleportVisual::ExtrasMode::FadeOut);
    EXPECT_FALSE(wake->IsEmitting());
    EXPECT_FALSE(ring->Enabled());  // not a particle extra: hidden
    visual.SetParticleVisibility(0.5f);
    EXPECT_EQ(wake->ParticleCount(), 300);
    // The last particle is read on purpose: with 300 of them the copy has to reach past the first
    // size of the shared buffer.
    EXPECT_EQ(wake->Particles()[299].startColor.a, 100);  // 100.5 rounds to the even 100
    visual.SetParticleVisibility(0.9f);                   // higher: nothing
    EXPECT_EQ(wake->Particles()[0].startColor.a, 100);
    EXPECT_FLOAT_EQ(visual.ParticleVisibility(), 0.5f);
    visual.SetParticleVisibility(0.25f);
    // 201 x 0.25 = 50.25, which rounds to 50.
    EXPECT_EQ(wake->Particles()[0].startColor.a, 50);
    visual.Restore();
    EXPECT_FLOAT_EQ(visual.ParticleVisibility(), 1.0f);
    // The dimmed particles are removed, not brightened again; what shows afterwards is newly
    // emitted.
    EXPECT_EQ(wake->ParticleCount(), 0);
    EXPECT_TRUE(wake->IsEmitting());  // it emitted when captured
}

TEST_F(ShipVisualTest, TheHullOfACustomShaderGetsNoDissolve) {
    hull->SetSharedMaterials({custom});
    EXPECT_FALSE(ShipDissolveVisual::TryCreate(look, settings, true).has_value());
    // A single empty slot is enough to refuse the whole ship, although the other slot would
    // qualify.
    hull->SetSharedMaterials({plain, nullptr});
    EXPECT_FALSE(ShipDissolveVisual::TryCreate(look, settings, true).has_value());
    // An acceptable hull again, so that the refusals below come from the missing arguments and not
    // from the material.
    hull->SetSharedMaterials({plain});
    EXPECT_FALSE(ShipDissolveVisual::TryCreate(nullptr, settings, true).has_value());
    EXPECT_FALSE(ShipDissolveVisual::TryCreate(look, nullptr, true).has_value());
    // A copy, because resetting pbrMaterial on the shared settings would change the fixture's own.
    // The refusal comes even though the hull's only material now would need just the matte one.
    auto noPbr = std::make_shared<ShipDissolveSettings>(*settings);
    noPbr->pbrMaterial.reset();
    EXPECT_FALSE(ShipDissolveVisual::TryCreate(look, noPbr, true).has_value());
    // Only sprites left enabled: no solid hull to dissolve.
    hull->SetEnabled(false);
    // The mast has to go as well, since it is a mesh renderer and would still count as solid hull.
    mast->SetEnabled(false);
    EXPECT_FALSE(ShipDissolveVisual::TryCreate(look, settings, true).has_value());
}

TEST_F(ShipVisualTest, ADepartureSwapsTheHullsMaterialsKeepingItsLookAndPutsThemBack) {
    std::optional<ShipDissolveVisual> visual = ShipDissolveVisual::TryCreate(look, settings, true);
    ASSERT_TRUE(visual.has_value());
    ASSERT_EQ(hull->MaterialCount(), 2);
    // The slots get the settings' own materials, not clones. The ship's colours and textures
    // therefore go into property blocks, one for each slot; written to the material, they would
    // show on everything else that uses it.
    EXPECT_EQ(hull->GetSharedMaterial(0), matte);
    EXPECT_EQ(hull->GetSharedMaterial(1), pbr);        // the normal-mapped one
    EXPECT_EQ(mast->GetSharedMaterial(0), ghostHull);  // own hull shaders stay
    EXPECT_FALSE(sail->Enabled());
    EXPECT_TRUE(plate->Suppressed());

    engine::MaterialPropertyBlock block;
    hull->GetPropertyBlock(block, 0);
    EXPECT_EQ(block.GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(block.GetTexture(engine::Shader::PropertyToID("_MainTex")), planks);
    EXPECT_EQ(block.GetVector("_MainTex_ST"), (engine::Vector4{2, 3, 0.5f, 0.25f}));
    EXPECT_FALSE(block.HasProperty("_BumpMap_ST"));  // no scale and offset for that one
    EXPECT_FALSE(block.HasProperty("_LitOnly"));     // the replacement has no such property
    EXPECT_FLOAT_EQ(block.GetFloat("_Glossiness"), 0.5f);
    EXPECT_EQ(block.GetColor("_EmissionColor"), Color(0, 0, 0, 1));  // no _EMISSION: no glow
    hull->GetPropertyBlock(block, 1);
    EXPECT_EQ(block.GetVector("_EmissionColor"), (engine::Vector4{4, 2, 1, 1}));  // HDR, raw

    visual->Set(0.0f);
    hull->GetPropertyBlock(block, 0);
    EXPECT_FLOAT_EQ(block.GetFloat("_Dissolve"), -0.2f);
    EXPECT_EQ(wake->Particles()[0].startColor.a, 201);  // nothing faded yet
    // The mast kept its material, yet it gets a block too, so that it dissolves together with the
    // hull.
    mast->GetPropertyBlock(block, 0);
    EXPECT_FLOAT_EQ(block.GetFloat("_DissolveDirWeight"), 0.65f);

    // Moved after creation, from 0.5 to 1.5: the bounds below are right only if Set measures them
    // afresh instead of keeping those from TryCreate.
    ship->SetPosition({0, 1.5f, 0});  // the bounds follow the bobbing root
    visual->Set(1.0f);
    hull->GetPropertyBlock(block, 0);
    EXPECT_FLOAT_EQ(block.GetFloat("_Dissolve"), 1.001f);
    const engine::Vector4 bounds = block.GetVector("_DissolveBoundsY");
    EXPECT_NEAR(bounds.x, 1.5f - 2.0f, 1e-4f);  // hull box 2 high at scale 2, centred on the root
    EXPECT_NEAR(bounds.y, 1.5f + 6.0f, 1e-4f);  // the mast's top: (2 + 1) x scale 2 above the root
    EXPECT_EQ(wake->Particles()[0].startColor.a, 0);

    visual->Restore();
    EXPECT_EQ(hull->GetSharedMaterial(0), plain);
    EXPECT_EQ(hull->GetSharedMaterial(1), glossy);
    EXPECT_FALSE(hull->HasPropertyBlock(0));
    // No material was swapped here, but a block left behind would keep the mast dissolved.
    EXPECT_FALSE(mast->HasPropertyBlock(0));
    EXPECT_TRUE(sail->Enabled());
    EXPECT_TRUE(ring->Enabled());
    EXPECT_FALSE(plate->Suppressed());
    EXPECT_TRUE(wake->IsEmitting());
}

TEST_F(ShipVisualTest, AnArrivalStartsTheAttachedParticlesAfreshAndHidesTheOtherExtras) {
    // The last argument is false for an arrival: the nameplate stays and the wake's old particles
    // are dropped, while its emission keeps running.
    std::optional<ShipDissolveVisual> visual = ShipDissolveVisual::TryCreate(look, settings, false);
    ASSERT_TRUE(visual.has_value());
    EXPECT_EQ(wake->ParticleCount(), 0);
    EXPECT_TRUE(wake->IsEmitting());
    EXPECT_FALSE(ring->Enabled());
    EXPECT_FALSE(plate->Suppressed());
    // Runs the whole range from gone to solid; unlike a departure, it must not stop the wake.
    visual->Set(1.0f);
    visual->Set(0.0f);
    EXPECT_TRUE(wake->IsEmitting());
    visual->Restore();
    EXPECT_TRUE(ring->Enabled());
}

TEST_F(ShipVisualTest, TheGhostDrawsEverySolidSlotTranslucentWithoutShadowsUntilRestored) {
    EXPECT_FALSE(ShipCloakGhostVisual::TryCreate(look, nullptr).has_value());
    // Set to something other than plain shadow casting, so that Restore passes only if it returns
    // the captured mode.
    hull->SetShadowCasting(engine::ShadowCastingMode::TwoSided);
    std::optional<ShipCloakGhostVisual> ghostVisual = ShipCloakGhostVisual::TryCreate(look, ghost);
    ASSERT_TRUE(ghostVisual.has_value());
    // The number of slots stays at two, one ghost for each, so no part of the mesh loses its
    // material.
    EXPECT_EQ(hull->SharedMaterials(), (std::vector<MaterialPtr>{ghost, ghost}));
    EXPECT_EQ(hull->ShadowCasting(), engine::ShadowCastingMode::Off);
    EXPECT_FALSE(sail->Enabled());
    EXPECT_TRUE(ring->Enabled());  // only the hull changes
    ghostVisual->Restore();
    EXPECT_EQ(hull->SharedMaterials(), (std::vector<MaterialPtr>{plain, glossy}));
    EXPECT_EQ(hull->ShadowCasting(), engine::ShadowCastingMode::TwoSided);
    EXPECT_TRUE(sail->Enabled());
}

}  // namespace
