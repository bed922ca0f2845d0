// Ground fans, the flat sprite decal under a tilted camera, and the hover
// outline's targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "input/render/HoverOutlineFeature.h"
#include "world/GroundMeshUtil.h"
#include "world/GroundSpriteDecal.h"
#include "world/HoverHighlight.h"
#include "world/ShipAppearanceManager.h"

namespace {

using QELT::Rendering::HoverOutlineFeature;
using QELT::World::HoverHighlight;
using QELT::World::ShipAppearanceManager;
using V = engine::Vector3;

class GroundDecalTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    void SetUp() override {
        HoverOutlineFeature::ResetForTests();
        engine::SceneManager::RegisterScene("DecalTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("DecalTest");
        eng.Step(0.0);
    }
    void TearDown() override {
        // The objects go first, while the outline feature still holds its state, because disabling
        // a hovered entity makes it clear its own targets.
        engine::Engine::DestroyAllObjects();
        HoverOutlineFeature::ResetForTests();
    }
    static engine::MeshRenderer* Renderer(const char* name, engine::Object* parent) {
        auto* o = engine::Object::Create(name, parent);
        o->AddComponent<engine::MeshFilter>();
        return o->AddComponent<engine::MeshRenderer>();
    }
};

TEST_F(GroundDecalTest, ArcMeshFansFromTheCentre) {
    struct Row {
        int segments;
        float start, sweep;
        int vertices, triangles;
    };
    // The vertices are the centre plus one rim point more than there are segments, so 12 segments
    // give 14. A full circle therefore repeats its first rim point at the end. A count of 0 is
    // raised to 3, giving 5 vertices and 3 triangles.
    for (Row row : {Row{0, 0, 90, 5, 3}, Row{12, 0, 360, 14, 12}, Row{4, 45, 90, 6, 4}}) {
        const auto mesh = QELT::World::GroundMeshUtil::CreateArcMesh(row.segments, row.start, row.sweep);
        EXPECT_EQ(mesh->VertexCount(), row.vertices) << row.segments;
        EXPECT_EQ(static_cast<int>(mesh->GetTriangles(0).size()), row.triangles * 3) << row.segments;
        EXPECT_TRUE(mesh->Vertices()[0] == V(0, 0, 0));
        EXPECT_GT(mesh->Normals()[1].z, 0.0f) << row.segments;  // +z for a positive sweep
    }
    const auto arc = QELT::World::GroundMeshUtil::CreateArcMesh(4, 45, 90);
    // The first rim point lies at the start angle on a circle of radius 1, measured from +x
    // towards +y.
    EXPECT_TRUE(arc->Vertices()[1] == V(std::cos(engine::Mathf::PI / 4), std::sin(engine::Mathf::PI / 4), 0));
    // Unlike the shared bastion meshes, each call builds a new mesh, even for equal arguments.
    EXPECT_NE(QELT::World::GroundMeshUtil::CreateArcMesh(4, 45, 90), arc);
}

TEST_F(GroundDecalTest, DecalLiesUnderItsEntityAndUndoesTheForeshortening) {
    auto* cam = engine::Object::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->SetEulerAngles({30, 40, 0});  // forward y = -0.5
    auto* entity = engine::Object::Create("Ship");
    entity->SetPosition({4, 2, -3});
    auto* model = engine::Object::Create("Model", entity);
    // The decal hangs two levels below the entity, so the position check also covers finding the
    // entity through the model in between.
    auto* decal = engine::Object::Create("Decal", model)->AddComponent<QELT::World::GroundSpriteDecal>();
    eng.Step();
    // The decal takes x and z from the entity but not its height of 2; it stays at ground level,
    // -0.03.
    EXPECT_TRUE(decal->GetObject().Position() == V(4, -0.03f, -3));
    // The view foreshortens the ground by the downward part of the camera's forward, here 0.5, so
    // the decal is stretched by 1 / 0.5 = 2.
    EXPECT_NEAR(decal->GetObject().LocalScale().y, 2.0f, 1e-4f);
    const V normal = decal->GetObject().Rotation() * V(0, 0, -1);
    EXPECT_NEAR(normal.y, 1.0f, 1e-4f);  // the sprite faces up
    // At 0.3 degrees the same division would stretch the decal about 190 times, so a nearly level
    // camera leaves the scale at 1.
    cam->SetEulerAngles({0.3f, 40, 0});
    eng.Step();
    EXPECT_FLOAT_EQ(decal->GetObject().LocalScale().y, 1.0f);
}

TEST_F(GroundDecalTest, HoverRegistersTheModelsRenderersButExcludedAndParticles) {
    auto* entity = engine::Object::Create("Bastion");
    auto* appearance = entity->AddComponent<ShipAppearanceManager>();
    auto* model = engine::Object::Create("Model", appearance->ModelContainer());
    auto* hull = Renderer("Hull", model);
    auto* ring = Renderer("CutRing", model);
    ring->GetObject().AddComponent<QELT::Rendering::HoverOutlineExclude>();
    engine::AddParticleSystem(*engine::Object::Create("Sparks", model));
    auto* hidden = Renderer("Hidden", model);
    // Inactive renderers are collected as well, so a part that is switched on during the hover
    // already has its outline.
    hidden->GetObject().SetActive(false);
    auto* hover = entity->AddComponent<HoverHighlight>();

    hover->SetHovered(true, false);
    auto targets = HoverOutlineFeature::Targets();
    // The hull and the hidden part remain; the renderer marked with HoverOutlineExclude and the
    // particle system are left out.
    EXPECT_EQ(targets.size(), 2u);
    EXPECT_NE(std::find(targets.begin(), targets.end(), hull), targets.end());
    EXPECT_NE(std::find(targets.begin(), targets.end(), hidden), targets.end());
    hover->SetHovered(true, true);  // same entity: only the muting
    EXPECT_TRUE(HoverOutlineFeature::Muted());

    // A new model while hovered re-registers the new renderers.
    engine::Destroy(model);
    auto* other = engine::Object::Create("Model2", appearance->ModelContainer());
    auto* newHull = Renderer("Hull2", other);
    // The scale event is what tells the highlight that the model was replaced. It drops the cached
    // renderers and, as the entity is still hovered, registers the new ones at once; the old hull
    // must not stay among the targets.
    appearance->OnModelScaleChanged.Raise(1.0f);
    targets = HoverOutlineFeature::Targets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0], newHull);

    entity->SetActive(false);  // disabling clears the outline
    EXPECT_TRUE(HoverOutlineFeature::Targets().empty());
    EXPECT_FALSE(HoverOutlineFeature::Muted());
}

TEST_F(GroundDecalTest, ModelChangeWhileNotHoveredOnlyDropsTheCache) {
    auto* entity = engine::Object::Create("Ship");
    auto* appearance = entity->AddComponent<ShipAppearanceManager>();
    Renderer("Hull", appearance->ModelContainer());
    auto* hover = entity->AddComponent<HoverHighlight>();
    // This first call fills the cache, which is why the sail added next goes unseen until the
    // event is raised.
    EXPECT_EQ(hover->CollectRenderers().size(), 1u);
    Renderer("Sail", appearance->ModelContainer());
    EXPECT_EQ(hover->CollectRenderers().size(), 1u);  // cached
    appearance->OnModelScaleChanged.Raise(1.0f);
    // The event came while nothing was hovered, so it must not register an outline by itself.
    EXPECT_TRUE(HoverOutlineFeature::Targets().empty());
    EXPECT_EQ(hover->CollectRenderers().size(), 2u);
    hover->SetHovered(true, false);
    // Only the component is destroyed and the entity lives on. The targets must be cleared here
    // too, or the outline would remain with nothing left to remove it.
    engine::Destroy(hover);
    EXPECT_TRUE(HoverOutlineFeature::Targets().empty());
}

}  // namespace
