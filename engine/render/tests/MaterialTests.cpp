/*
 * Checks the values that shaders, materials, property blocks, renderers, lights and immediate
 * draws hold, by setting them and reading them back against hand-worked numbers. Tests that create
 * objects or advance time first construct a TestEngine, and its Step moves the frame on for trails
 * and immediate draws. LitShader supplies a declared property list where a test depends on
 * defaults or enumeration. Two rules recur throughout: a setter stores a copy, so changing the
 * source afterwards has no effect, and a value is found equally by name or by its integer id.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Registers seven properties whose order is part of the contract: the enumeration test compares
// them by index with its own table. Adding or moving one here means changing that table and its
// count of 7 too. The defaults 0.5 for _Smoothness and 2 for _Cull are also read back through a
// material.
std::shared_ptr<Shader> LitShader() {
    return Shader::Register(
        "QELT/Lit", {
                        {"_BaseColor", ShaderPropertyType::Color, Vector4{1, 1, 1, 1}},
                        {"_EmissionColor", ShaderPropertyType::Color, Vector4{0, 0, 0, 1}, ShaderPropertyFlagHDR},
                        {"_MainTex", ShaderPropertyType::Texture},
                        {"_BumpMap", ShaderPropertyType::Texture, Vector4{},
                         ShaderPropertyFlagNoScaleOffset | ShaderPropertyFlagNormal},
                        {"_Smoothness", ShaderPropertyType::Range, 0.5f},
                        {"_Tiling", ShaderPropertyType::Vector, Vector4{1, 1, 0, 0}},
                        {"_Cull", ShaderPropertyType::Int, 2.0f},
                    });
}

}  // namespace

TEST(Shader, PropertiesAreEnumeratedWithTypesFlagsAndDefaults) {
    TestEngine eng;
    auto shader = LitShader();
    // Find has to return the very instance that was registered, since comparing shared_ptrs
    // compares addresses.
    EXPECT_EQ(shader, Shader::Find("QELT/Lit"));
    EXPECT_EQ(nullptr, Shader::Find("QELT/Missing"));
    // ASSERT ends the test on a wrong count, so the loop below never asks for an index the shader
    // lacks.
    ASSERT_EQ(7, shader->GetPropertyCount());
    struct Row {
        const char* name;
        ShaderPropertyType type;
        std::uint32_t flags;
    } rows[] = {
        {"_BaseColor", ShaderPropertyType::Color, 0},
        {"_EmissionColor", ShaderPropertyType::Color, ShaderPropertyFlagHDR},
        {"_MainTex", ShaderPropertyType::Texture, 0},
        {"_BumpMap", ShaderPropertyType::Texture, ShaderPropertyFlagNoScaleOffset | ShaderPropertyFlagNormal},
        {"_Smoothness", ShaderPropertyType::Range, 0},
        {"_Tiling", ShaderPropertyType::Vector, 0},
        {"_Cull", ShaderPropertyType::Int, 0},
    };
    // Each row is checked in both directions: index to name, type, flags and id, then name back to
    // index.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].name, shader->GetPropertyName(i));
        EXPECT_EQ(rows[i].type, shader->GetPropertyType(i));
        EXPECT_EQ(rows[i].flags, shader->GetPropertyFlags(i));
        EXPECT_EQ(Shader::PropertyToID(rows[i].name), shader->GetPropertyNameId(i));
        EXPECT_EQ(i, shader->FindPropertyIndex(rows[i].name));
    }
    EXPECT_EQ(-1, shader->FindPropertyIndex("_Nope"));
    // Valid indices run from 0 to 6, so 7 is the first one out of range and must be tolerated.
    EXPECT_EQ("", shader->GetPropertyName(7));
    // Ids: one per name for the whole run, and back to the name.
    int id = Shader::PropertyToID("_Dissolve");
    EXPECT_EQ(id, Shader::PropertyToID("_Dissolve"));
    // Names are case-sensitive: a different first letter gives a different id.
    EXPECT_NE(id, Shader::PropertyToID("_dissolve"));
    EXPECT_EQ("_Dissolve", Shader::IdToName(id));
}

TEST(Shader, GlobalValuesAndKeywords) {
    TestEngine eng;
    // A global that was never set reads as zero. This has to come before the set on the next line.
    EXPECT_FLOAT_EQ(0.0f, Shader::GetGlobalFloat("_QELT_NightFactor"));
    Shader::SetGlobalFloat("_QELT_NightFactor", 0.4f);
    Shader::SetGlobalFloat(Shader::PropertyToID("_GroundViewSquash"), 0.7071f);
    Shader::SetGlobalVector("_AoiFogCenter", {3, -4, 0, 0});
    // Set by name and read by id here, then the other way round for _GroundViewSquash: both routes
    // must reach one slot.
    EXPECT_FLOAT_EQ(0.4f, Shader::GetGlobalFloat(Shader::PropertyToID("_QELT_NightFactor")));
    EXPECT_FLOAT_EQ(0.7071f, Shader::GetGlobalFloat("_GroundViewSquash"));
    EXPECT_FLOAT_EQ(-4.0f, Shader::GetGlobalVector("_AoiFogCenter").y);
    Shader::EnableKeyword("_QELT_FOG");
    Shader::EnableKeyword("_QELT_FOG");
    EXPECT_TRUE(Shader::IsKeywordEnabled("_QELT_FOG"));
    // Enabling is not counted: two calls leave one entry, and the single disable below is enough
    // to turn the keyword off.
    EXPECT_EQ(1u, Shader::EnabledGlobalKeywords().size());
    Shader::DisableKeyword("_QELT_FOG");
    EXPECT_FALSE(Shader::IsKeywordEnabled("_QELT_FOG"));
}

TEST(Material, ValuesFallBackToShaderDefaultsAndCopiesAreIndependent) {
    TestEngine eng;
    auto mat = std::make_shared<Material>(LitShader(), "Hull");
    EXPECT_TRUE(mat->HasProperty("_BaseColor"));
    // LitShader does not declare _Dissolve and nothing has set it, so the material does not have
    // it.
    EXPECT_FALSE(mat->HasProperty("_Dissolve"));
    EXPECT_FLOAT_EQ(0.5f, mat->GetFloat("_Smoothness"));  // the shader's default
    // The default was declared as the float 2.0f; an Int property is read back as a whole number.
    EXPECT_EQ(2, mat->GetInt("_Cull"));
    mat->SetFloat("_Smoothness", 0.9f);
    mat->SetColor("_BaseColor", Color(0.2f, 0.3f, 0.4f, 1));
    auto tex = std::make_shared<Texture>("hull_albedo", 512, 512);
    mat->SetTexture("_MainTex", tex);
    mat->SetTextureScale("_MainTex", {2, 3});
    mat->SetTextureOffset("_MainTex", {0.5f, 0.25f});
    mat->EnableKeyword("_NORMALMAP");
    EXPECT_FLOAT_EQ(0.9f, mat->GetFloat("_Smoothness"));
    EXPECT_FLOAT_EQ(0.3f, mat->GetColor("_BaseColor").g);
    EXPECT_EQ(tex, mat->GetTexture("_MainTex"));
    EXPECT_FLOAT_EQ(3.0f, mat->GetTextureScale("_MainTex").y);
    // Scale and offset share one vector under the texture's name plus _ST. Scale (2, 3) and offset
    // (0.5, 0.25) pack to (2, 3, 0.5, 0.25), so w is the y offset.
    EXPECT_FLOAT_EQ(0.25f, mat->GetVector("_MainTex_ST").w);  // (scale x, y, offset x, y)
    // A texture whose scale was never set reads as 1, not 0.
    EXPECT_FLOAT_EQ(1.0f, mat->GetTextureScale("_BumpMap").x);
    EXPECT_TRUE(mat->IsKeywordEnabled("_NORMALMAP"));
    EXPECT_FALSE(mat->IsKeywordEnabled("_EMISSION"));

    // Values and keywords are duplicated, so the edits to the copy must not show in the original.
    // The shader itself stays shared by both.
    Material copy(*mat);
    copy.SetFloat("_Smoothness", 0.1f);
    copy.DisableKeyword("_NORMALMAP");
    EXPECT_FLOAT_EQ(0.9f, mat->GetFloat("_Smoothness"));
    EXPECT_TRUE(mat->IsKeywordEnabled("_NORMALMAP"));
    EXPECT_EQ(mat->GetShader(), copy.GetShader());

    // A material may have no shader: it then declares no properties, yet still reports a render
    // queue.
    Material bare(nullptr);
    EXPECT_FALSE(bare.HasProperty("_BaseColor"));
    EXPECT_EQ(2000, bare.RenderQueue());
}

TEST(PropertyBlocks, PerRendererAndPerMaterialIndexAreSeparate) {
    TestEngine eng;
    auto shader = LitShader();
    Object* o = Object::Create("hull");
    o->AddComponent<MeshFilter>();
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterials({std::make_shared<Material>(shader), std::make_shared<Material>(shader)});

    MaterialPropertyBlock block;
    // Reading an index that has no block leaves the destination empty and does not create one on
    // the renderer.
    r->GetPropertyBlock(block, 1);
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_FALSE(r->HasPropertyBlock(1));

    // Index 1 gets a dissolve; index 0 and the renderer-wide block stay apart.
    block.SetFloat("_Dissolve", 0.5f);
    block.SetVector("_DissolveBoundsY", {-1, 4, 0, 0});
    EXPECT_TRUE(r->SetPropertyBlock(block, 1));
    block.SetFloat("_Dissolve", 0.9f);  // the renderer kept a copy
    MaterialPropertyBlock wide;
    wide.SetFloat("_FrostAmount", 0.25f);
    // Without an index the block belongs to the whole renderer and is stored apart from the
    // indexed ones.
    r->SetPropertyBlock(wide);

    MaterialPropertyBlock read;
    r->GetPropertyBlock(read, 1);
    EXPECT_FLOAT_EQ(0.5f, read.GetFloat("_Dissolve"));
    EXPECT_FLOAT_EQ(4.0f, read.GetVector("_DissolveBoundsY").y);
    // Reads do not merge the two levels: index 1 returns its own values without the renderer-wide
    // frost.
    EXPECT_FALSE(read.HasProperty("_FrostAmount"));
    // The destination still holds index 1's values from the read above. Index 0 has no block, so
    // the read must clear it rather than leave old values behind.
    r->GetPropertyBlock(read, 0);
    EXPECT_TRUE(read.IsEmpty());
    r->GetPropertyBlock(read);
    EXPECT_FLOAT_EQ(0.25f, read.GetFloat("_FrostAmount"));
    EXPECT_FALSE(read.HasProperty("_Dissolve"));

    // Set a far index, then remove: reads come back empty, the other index stays.
    EXPECT_TRUE(r->SetPropertyBlock(wide, 3));
    // The renderer has two materials, yet index 3 is accepted: block indices are not limited by
    // the material count.
    EXPECT_TRUE(r->HasPropertyBlock(3));
    r->SetPropertyBlock(nullptr, 1);
    EXPECT_FALSE(r->HasPropertyBlock(1));
    r->GetPropertyBlock(read, 1);
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_TRUE(r->HasPropertyBlock(3));
    // Only a negative index is refused here, reported by the return value.
    EXPECT_FALSE(r->SetPropertyBlock(&wide, -1));
    // Null without an index removes the renderer-wide block alone; the one at index 3 survives.
    r->SetPropertyBlock(nullptr);
    EXPECT_FALSE(r->HasPropertyBlock());
    EXPECT_TRUE(r->HasPropertyBlock(3));
}

TEST(PropertyBlocks, TypedReadsAndOverwrites) {
    MaterialPropertyBlock b;
    auto tex = std::make_shared<Texture>("cloud", 256, 128);
    b.SetTexture("_MainTex", tex);
    b.SetColor("_Tint", Color(1, 0.5f, 0, 0.25f));
    b.SetFloat("_ClockWipe", 0.3f);
    b.SetFloat("_ClockWipe", 0.6f);  // same slot
    // Four sets make three entries, because the second _ClockWipe overwrites the first.
    EXPECT_EQ(3u, b.Sheet().Entries().size());
    EXPECT_FLOAT_EQ(0.6f, b.GetFloat("_ClockWipe"));
    EXPECT_EQ(tex, b.GetTexture(Shader::PropertyToID("_MainTex")));
    EXPECT_FLOAT_EQ(0.25f, b.GetColor("_Tint").a);
    EXPECT_TRUE(b.HasColor(Shader::PropertyToID("_Tint")));
    // The typed queries look at the stored type as well as the id, so a colour does not count as a
    // float.
    EXPECT_FALSE(b.HasFloat(Shader::PropertyToID("_Tint")));
    // A value set under another type replaces the old one.
    b.SetFloat("_MainTex", 2.0f);
    // One id holds one value of one type. After the float is set the texture is gone, and asking
    // for it gives null.
    EXPECT_EQ(nullptr, b.GetTexture(Shader::PropertyToID("_MainTex")));
    EXPECT_FLOAT_EQ(2.0f, b.GetFloat("_MainTex"));
    EXPECT_FLOAT_EQ(0.0f, b.GetFloat("_Missing"));
}

TEST(Renderers, KindsAndSharedState) {
    TestEngine eng;
    Object* o = Object::Create("all kinds");
    // Four renderers sit on the object itself and two on children, which is why the search through
    // the children below finds six. The order must match the rows that follow, since both are
    // walked with the same index.
    std::vector<Renderer*> all = {
        o->AddComponent<MeshRenderer>(),   Object::Create("s", o)->AddComponent<SkinnedMeshRenderer>(),
        o->AddComponent<SpriteRenderer>(), Object::Create("l", o)->AddComponent<LineRenderer>(),
        o->AddComponent<TrailRenderer>(),  o->AddComponent<ParticleSystemRenderer>(),
    };
    struct Row {
        RendererKind kind;
        bool solid;
    } rows[] = {{RendererKind::Mesh, true},  {RendererKind::SkinnedMesh, true}, {RendererKind::Sprite, false},
                {RendererKind::Line, false}, {RendererKind::Trail, false},      {RendererKind::Particle, false}};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rows[i].kind, all[i]->Kind());
        EXPECT_EQ(rows[i].solid, all[i]->IsSolid());
    }
    EXPECT_EQ(6u, o->GetComponentsInChildren<Renderer>().size());
    EXPECT_NE(nullptr, dynamic_cast<ParticleSystemRenderer*>(all[5]));

    Renderer* r = all[0];
    EXPECT_FALSE(r->WillDraw());  // no material
    auto mat = std::make_shared<Material>(nullptr, "m");
    // WillDraw needs a material but not a shader: this one has none and still counts.
    r->SetSharedMaterial(mat);
    EXPECT_TRUE(r->WillDraw());
    r->SetSortingOrder(90);
    r->SetShadowCasting(ShadowCastingMode::Off);
    r->SetReceiveShadows(false);
    EXPECT_EQ(90, r->SortingOrder());
    EXPECT_EQ(ShadowCastingMode::Off, r->ShadowCasting());
    EXPECT_FALSE(r->ReceiveShadows());
    r->SetEnabled(false);
    EXPECT_FALSE(r->WillDraw());
    // Enabled again before the object is switched off, so that the next check fails for the
    // inactive object alone.
    r->SetEnabled(true);
    o->SetActive(false);
    EXPECT_FALSE(r->WillDraw());
    o->SetActive(true);

    // The renderer's own material copy replaces the shared one in its array only.
    auto* other = Object::Create("other")->AddComponent<MeshRenderer>();
    other->SetSharedMaterial(mat);
    // The first call makes a copy and puts it in the renderer's slot; a second call returns that
    // same copy instead of making another. The other renderer keeps pointing at the shared
    // material.
    auto own = r->MaterialInstance();
    EXPECT_NE(mat, own);
    EXPECT_EQ(own, r->SharedMaterial());
    EXPECT_EQ(own, r->MaterialInstance());
    EXPECT_EQ(mat, other->SharedMaterial());
    // The array has one slot, so index 1 reads as null, and setting it fails rather than growing
    // the array.
    EXPECT_EQ(nullptr, r->GetSharedMaterial(1));
    EXPECT_FALSE(r->SetSharedMaterial(1, mat));
}

TEST(Renderers, LineAndSpriteBounds) {
    TestEngine eng;
    Object* o = Object::Create("ring");
    o->SetPosition({10, 0, 0});
    auto* line = o->AddComponent<LineRenderer>();
    std::vector<Vector3> pts = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}};
    line->SetPositions(pts);
    line->Style().startWidth = line->Style().endWidth = 0.5f;
    line->SetWidthMultiplier(2.0f);  // 1 unit wide: half a unit on each side
    EXPECT_EQ(3, line->PositionCount());
    line->SetUseWorldSpace(true);
    // In world space the points are used as they are and the object's position is ignored: 0 - 0.5
    // = -0.5.
    EXPECT_FLOAT_EQ(-0.5f, line->WorldBounds().Min().x);
    line->SetUseWorldSpace(false);
    // In local space the object's x of 10 is added: 10 + 0 - 0.5 = 9.5 at the left and 10 + 4 +
    // 0.5 = 14.5 at the right.
    EXPECT_FLOAT_EQ(9.5f, line->WorldBounds().Min().x);
    EXPECT_FLOAT_EQ(14.5f, line->WorldBounds().Max().x);
    line->SetPosition(7, {1, 1, 1});  // out of range: ignored
    EXPECT_EQ(3, line->PositionCount());

    auto tex = std::make_shared<Texture>("decal", 200, 100);
    // The last argument is pixels per unit: 200 by 100 pixels at 100 per unit make a quad of 2 by
    // 1 units.
    auto sprite = std::make_shared<Sprite>("decal", tex, RenderRect{0, 0, 200, 100}, Vector2{0, 0}, 100.0f);
    auto* sr = Object::Create("decal")->AddComponent<SpriteRenderer>();
    sr->SetSprite(sprite);
    // Pivot at the bottom-left corner: the quad spans (0, 0) to (2, 1).
    EXPECT_FLOAT_EQ(2.0f, sr->WorldBounds().Max().x);
    EXPECT_FLOAT_EQ(0.0f, sr->WorldBounds().Min().y);
    // Flipping mirrors the quad about its pivot, not its centre, so x now runs from -2 to 0.
    sr->SetFlipX(true);
    EXPECT_FLOAT_EQ(-2.0f, sr->WorldBounds().Min().x);
}

TEST(Renderers, TrailKeepsPointsForItsTime) {
    TestEngine eng;
    Object* o = Object::Create("trail");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->SetTrailTime(0.5f);
    trail->SetMinVertexDistance(0.5f);
    // The move comes before the step, so each frame records the new position. After eight steps of
    // 0.125 s, the points at x = 4, 5, 6 and 7 have ages 0.375, 0.25, 0.125 and 0. The one at x =
    // 3 has reached 0.5 s and is gone.
    for (int i = 0; i < 8; ++i) {
        o->SetPosition({static_cast<float>(i), 0, 0});
        eng.Step(0.125);
    }
    // One point a frame (1 unit apart); those older than 0.5 s dropped.
    EXPECT_EQ(4, trail->PositionCount());
    // Index 0 is the oldest point kept; new ones go at the end.
    EXPECT_FLOAT_EQ(4.0f, trail->GetPosition(0).x);
    o->SetPosition({7.2f, 0, 0});  // closer than the minimum distance
    // The move from 7 to 7.2 is 0.2 units, under the minimum of 0.5, so no point is added and the
    // newest is still at 7.
    eng.Step(0.125);
    EXPECT_FLOAT_EQ(7.0f, trail->GetPosition(trail->PositionCount() - 1).x);
    trail->Clear();
    EXPECT_EQ(0, trail->PositionCount());
}

TEST(Graphics, ImmediateDrawsLastOneFrame) {
    TestEngine eng;
    auto mesh = std::make_shared<Mesh>("hull");
    std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(v);
    std::vector<int> t = {0, 2, 1};
    mesh->SetTriangles(t);
    auto overlay = std::make_shared<Material>(nullptr, "overlay");
    MaterialPropertyBlock block;
    block.SetFloat("_FrostAmount", 0.75f);

    eng.Step();
    RenderParams rp(overlay);
    // The params hold only a pointer to the block, so the block must outlive the call; the draw
    // copies its values when submitted.
    rp.matProps = &block;
    rp.layer = 9;
    rp.shadowCastingMode = ShadowCastingMode::Off;
    rp.receiveShadows = false;
    rp.worldBounds = Bounds({5, 5, 5}, {2, 2, 2});
    Matrix4x4 m = Matrix4x4::Translate({5, 0, 0});
    EXPECT_TRUE(Graphics::RenderMesh(rp, mesh, 0, m));
    block.SetFloat("_FrostAmount", 0.0f);  // the draw kept its own copy
    EXPECT_TRUE(Graphics::DrawMesh(mesh, Matrix4x4::Identity(), overlay, 3));
    {
        LogCapture log;
        // The mesh has a single submesh, 0, so asking for 1 fails. The next call fails because
        // default params carry no material. Each logs one error, and the capture is scoped to
        // these two calls.
        EXPECT_FALSE(Graphics::RenderMesh(rp, mesh, 1, m));
        EXPECT_FALSE(Graphics::RenderMesh(RenderParams(), mesh, 0, m));
        EXPECT_EQ(2u, log.Count(LogLevel::Error));
    }
    auto draws = Graphics::DrawsThisFrame();
    // Only the two accepted draws are listed, in the order they were submitted; the refused ones
    // leave no entry. ASSERT guards the indexing below.
    ASSERT_EQ(2u, draws.size());
    EXPECT_EQ(9, draws[0].layer);
    EXPECT_FLOAT_EQ(0.75f, draws[0].properties.GetFloat("_FrostAmount"));
    EXPECT_EQ(ShadowCastingMode::Off, draws[0].shadowCastingMode);
    // Bounds given in the params win over the mesh's own, whose centre under this matrix would
    // have y = 0.5.
    EXPECT_FLOAT_EQ(5.0f, draws[0].worldBounds.center.y);
    EXPECT_FALSE(draws[1].hasProperties);
    // Without bounds given, the mesh's bounds through the matrix.
    EXPECT_FLOAT_EQ(0.5f, draws[1].worldBounds.center.x);

    // Stepping to the next frame empties the list, so a draw that should stay visible has to be
    // submitted again every frame.
    eng.Step();
    EXPECT_TRUE(Graphics::DrawsThisFrame().empty());
    EXPECT_TRUE(Graphics::DrawMesh(mesh, m, overlay, 0));
    EXPECT_EQ(1u, Graphics::DrawsThisFrame().size());
}

TEST(Lighting, LightsAndAmbientKeepTheirValues) {
    TestEngine eng;
    Object* sun = Object::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->SetUseColorTemperature(true);
    light->SetColorTemperature(3000.0f);
    light->SetIntensity(1.2f);
    light->SetShadowStrength(0.6f);
    light->SetShadows(LightShadows::Soft);
    sun->SetRotation(Quaternion::LookRotation({0, -1, 1}));
    EXPECT_EQ(1u, Light::AllLights().size());
    // The direction follows the object's rotation and has unit length: (0, -1, 1) normalized has y
    // = -0.7071.
    EXPECT_NEAR(-std::sqrt(0.5f), light->Direction().y, 1e-5f);
    // A low sun is warm: red above blue; 6570 K is close to white.
    Color warm = Light::TemperatureToColor(3000.0f);
    EXPECT_GT(warm.r, warm.b);
    Color white = Light::TemperatureToColor(6570.0f);
    EXPECT_NEAR(1.0f, white.r, 0.03f);
    EXPECT_NEAR(1.0f, white.b, 0.06f);
    // The light's own colour is left at its default, so the result is intensity times the
    // temperature's colour.
    EXPECT_NEAR(1.2f * warm.g, light->FinalColor().g, 1e-5f);

    RenderSettings::SetAmbientMode(AmbientMode::Trilight);
    RenderSettings::SetAmbientSkyColor({0.33f, 0.39f, 0.58f, 1});
    RenderSettings::SetAmbientEquatorColor({0.24f, 0.31f, 0.45f, 1});
    RenderSettings::SetAmbientGroundColor({0.1f, 0.12f, 0.18f, 1});
    RenderSettings::SetSun(light);
    EXPECT_FLOAT_EQ(0.39f, RenderSettings::AmbientSkyColor().g);
    EXPECT_FLOAT_EQ(0.45f, RenderSettings::AmbientEquatorColor().b);
    EXPECT_FLOAT_EQ(0.1f, RenderSettings::AmbientGroundColor().r);
    EXPECT_EQ(light, RenderSettings::Sun());
    Destroy(sun);
    // The reference clears as soon as the object is destroyed, with no Step in between.
    EXPECT_EQ(nullptr, RenderSettings::Sun());
}

TEST(PropertyBlocks, VectorArraysAreCopiesThatKeepTheirStorage) {
    auto shader = Shader::Register("Tests/ArrayShader", {{"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}}});
    Material m(shader, "chart");
    std::vector<Vector4> rects = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}, {0, 0.5f, 1, 1}};
    m.SetVectorArray("_RoomRect", rects);
    rects[0] = {9, 9, 9, 9};  // the material holds its own copy
    ASSERT_EQ(3u, m.GetVectorArray("_RoomRect").size());
    // Still 0 and not 9, although the source vector was overwritten after the set.
    EXPECT_FLOAT_EQ(0.0f, m.GetVectorArray("_RoomRect")[0].x);
    EXPECT_FLOAT_EQ(0.5f, m.GetVectorArray("_RoomRect")[2].y);
    EXPECT_TRUE(m.GetVectorArray("_Missing").empty());

    // A copy of the material is independent; equal sheets compare equal until one changes.
    Material copy(m);
    EXPECT_TRUE(copy.Values() == m.Values());
    const Vector4 one[] = {{1, 2, 3, 4}};
    // Setting an array replaces it whole: the copy goes from three entries to one, while the
    // original keeps three.
    copy.SetVectorArray("_RoomRect", one);
    EXPECT_FALSE(copy.Values() == m.Values());
    EXPECT_EQ(3u, m.GetVectorArray("_RoomRect").size());

    // Rewriting an array of the same or a shorter length reuses its storage (no allocation).
    MaterialPropertyBlock b;
    b.SetVectorArray("_RoomState", rects);
    // The pointer is taken after the first set and compared after two more, one of equal length
    // and one shorter, so any reallocation would show up.
    const Vector4* storage = b.GetVectorArray("_RoomState").data();
    b.SetVectorArray("_RoomState", rects);
    b.SetVectorArray("_RoomState", std::span<const Vector4>(rects).first(2));
    EXPECT_EQ(storage, b.GetVectorArray("_RoomState").data());
    // The shorter array reports its new length of 2; the third entry is not readable through it.
    EXPECT_EQ(2u, b.GetVectorArray("_RoomState").size());
    EXPECT_TRUE(b.HasVectorArray(Shader::PropertyToID("_RoomState")));
    // An array is a type of its own: the same id does not also count as a single vector.
    EXPECT_FALSE(b.HasVector(Shader::PropertyToID("_RoomState")));
    // A value of another type under the same id replaces the array.
    b.SetFloat("_RoomState", 1.0f);
    EXPECT_TRUE(b.GetVectorArray("_RoomState").empty());
    EXPECT_FLOAT_EQ(1.0f, b.GetFloat("_RoomState"));
}
