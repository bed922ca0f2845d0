/*
 * Turns a map id into cloud meshes and slides them with the camera. A map-loaded event, or
 * enabling while a map is already loaded, leads to BuildForMap, which asks the installed source
 * and then seeds one random generator that the layers draw from in turn. A build clears the
 * previous clouds first and reuses the same root, so builds replace each other instead of piling
 * up. LateUpdate works only from the layer roots the last build recorded.
 */
#include "world/CloudBackdropController.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "input/CameraController.h"
#include "maps/MapTileLoader.h"

namespace QELT::World {

using engine::Vector2;
using engine::Vector3;

namespace {
CloudBackdropController::ShowCloudsSource g_showClouds;
}

std::shared_ptr<engine::Texture> CloudSpriteSet::Pick(engine::Random& rng) const {
    if (sprites.empty()) return nullptr;
    return sprites[static_cast<size_t>(rng.Range(0, static_cast<int>(sprites.size())))];
}

// Installing a source rebuilds nothing; it is first asked at the next BuildForMap.
void CloudBackdropController::SetShowCloudsSource(ShowCloudsSource source) {
    g_showClouds = std::move(source);
}

void CloudBackdropController::ResetForTests() {
    g_showClouds = nullptr;
}

void CloudBackdropController::OnEnable() {
    // The handler captures this, so a second subscription would build twice and the token must be
    // given back in OnDisable.
    if (!_subscribed) {
        _mapToken = Maps::MapTileLoader::OnMapLoaded().Subscribe([this](std::int32_t mapId) { BuildForMap(mapId); });
        _subscribed = true;
    }
    // A map that finished loading before this point raises no further event, so it is built here.
    // Ids of zero or below count as no map.
    if (Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance()) {
        if (loader->GetCurrentMapId() > 0) BuildForMap(loader->GetCurrentMapId());
    }
}

void CloudBackdropController::OnDisable() {
    // Only the subscription ends here; the clouds already built stay in place.
    if (_subscribed) Maps::MapTileLoader::OnMapLoaded().Unsubscribe(_mapToken);
    _subscribed = false;
}

void CloudBackdropController::BuildForMap(std::int32_t mapId) {
    if (!g_showClouds || !g_showClouds(mapId)) {
        RemoveGenerated();
        return;
    }
    // With seed 1337, map 1 builds from 1336 and map 7 from 1342, so a map gets the same field on
    // every load while the settings stay the same.
    BuildWithSeed(fieldSize, engine::Color::White(), mapId ^ seed);
}

void CloudBackdropController::RegenerateFromContext() {
    if (Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance(); loader && loader->GetCurrentMapId() > 0) {
        BuildForMap(loader->GetCurrentMapId());
        return;
    }
    if (previewInEditor)
        Build(fieldSize, previewTint);
    else
        RemoveGenerated();
}

void CloudBackdropController::Build(Vector2 area, engine::Color tint) {
    BuildWithSeed(area, tint, seed);
}

void CloudBackdropController::RemoveGenerated() {
    _layerRoots.clear();
    // Adopts a root that already exists under this object, so a build does not add a second one
    // beside it.
    if (!_generatedRoot) _generatedRoot = GetObject().FindChild(GeneratedRootName);
    engine::Object* root = _generatedRoot.Get();
    if (!root) return;
    while (root->ChildCount() > 0) {
        engine::Object* child = root->GetChild(root->ChildCount() - 1);
        for (engine::MeshFilter* filter : child->GetComponentsInChildren<engine::MeshFilter>(true))
            filter->SetSharedMesh(nullptr);
        // Detaching takes the child out of ChildCount, so the loop ends even if Destroy acts
        // later.
        child->SetParent(nullptr, false);
        engine::Destroy(child);
    }
}

void CloudBackdropController::BuildWithSeed(Vector2 area, engine::Color tint, std::int32_t buildSeed) {
    // Runs before the checks, so a missing sprite set or material leaves an empty backdrop, not
    // the previous map's clouds.
    RemoveGenerated();
    if (!spriteSet || !spriteSet->HasSprites() || !cloudMaterial) return;
    if (!_generatedRoot) {
        engine::Object* root = engine::Object::Create(std::string(GeneratedRootName), &GetObject());
        root->SetHideFlags(engine::HideFlags::DontSave);
        _generatedRoot = root;
    }
    // All layers share this generator, so changing the density of one layer also moves the clouds
    // of the layers after it.
    engine::Random rng(static_cast<std::uint32_t>(buildSeed));
    const float halfX = area.x / 2.0f + areaPadding;
    const float halfZ = area.y / 2.0f + areaPadding;
    for (size_t i = 0; i < layers.size(); ++i) {
        const CloudLayer& layer = layers[i];
        if (layer.density <= 0) continue;
        const engine::Color colour{tint.r * layer.brightness, tint.g * layer.brightness, tint.b * layer.brightness,
                                   tint.a};
        BuildLayer(static_cast<int>(i), layer, rng, halfX, halfZ, colour);
    }
}

// Works in two passes: first it rolls every cloud and sorts it into a group by texture, then it
// writes one mesh and one renderer per group.
void CloudBackdropController::BuildLayer(int index, const CloudLayer& layer, engine::Random& rng, float halfX,
                                         float halfZ, engine::Color colour) {
    struct Group {
        std::shared_ptr<engine::Texture> texture;
        std::vector<CloudInstance> clouds;
    };
    std::vector<Group> groups;
    // The lower bound of 1 keeps the size division below away from zero.
    const float ppu = std::max(pixelsPerUnit, 1.0f);
    for (int n = 0; n < layer.density; ++n) {
        std::shared_ptr<engine::Texture> texture = spriteSet->Pick(rng);
        if (!texture) continue;
        // The order of the draws (x, z, scale, flip, roll) is part of the layout: swapping or
        // adding one changes every map's clouds.
        const float x = (2.0f * rng.Value() - 1.0f) * halfX;
        const float z = (2.0f * rng.Value() - 1.0f) * halfZ;
        const float s = engine::Mathf::Clamp01(rng.Value());
        const float factor = scaleVariation.x + (scaleVariation.y - scaleVariation.x) * s;
        const bool flip = rng.Value() < layer.flipChance;
        // Spreads the roll evenly around zero: a jitter of 10 and a draw of 0.25 give -5 degrees.
        const float rollDeg = 2.0f * layer.rollJitter * engine::Mathf::Clamp01(rng.Value()) - layer.rollJitter;
        CloudInstance cloud;
        // World height: 200 pixels at 40 per unit is 5, times multiplier 0.65 and factor 0.8 gives
        // 2.6.
        cloud.size = layer.sizeMultiplier * (static_cast<float>(texture->Height()) / ppu) * factor;
        cloud.aspect = texture->Height() == 0
                           ? 1.0f
                           : static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
        cloud.center = {x, layer.depth, z};
        cloud.flip = flip;
        cloud.roll = rollDeg * engine::Mathf::Deg2Rad;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.texture == texture; });
        if (it == groups.end()) {
            groups.push_back({texture, {}});
            it = groups.end() - 1;
        }
        it->clouds.push_back(cloud);
    }
    if (groups.empty()) return;

    engine::Object* layerObject = engine::Object::Create(engine::Format("Layer{0}", index), _generatedRoot.Get());
    layerObject->SetHideFlags(engine::HideFlags::DontSave);
    _layerRoots.push_back({layerObject, layer.parallax});

    for (size_t j = 0; j < groups.size(); ++j) {
        const Group& group = groups[j];
        const size_t count = group.clouds.size();
        std::vector<Vector3> vertices(count * 4);
        std::vector<Vector2> uv0(count * 4), uv1(count * 4);
        std::vector<int> triangles(count * 6);
        float margin = 0.0f;
        for (size_t k = 0; k < count; ++k) {
            const CloudInstance& c = group.clouds[k];
            const float h = c.size / 2.0f;
            const float w = h * c.aspect;
            margin = std::max({margin, h, w});
            const Vector2 corners[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
            const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const float cs = std::cos(c.roll), sn = std::sin(c.roll);
            for (int v = 0; v < 4; ++v) {
                // All four corners sit on the centre and their offsets travel in the second UV
                // set, so the quad has no area until the material's shader spreads it.
                vertices[k * 4 + v] = c.center;
                uv1[k * 4 + v] = {corners[v].x * cs - corners[v].y * sn, corners[v].y * cs + corners[v].x * sn};
                // Flipping mirrors only the texture coordinate; the corners keep their places, so
                // the winding stays the same.
                uv0[k * 4 + v] = {c.flip ? 1.0f - uvs[v].x : uvs[v].x, uvs[v].y};
            }
            const int b = static_cast<int>(k * 4);
            const int tri[6] = {b, b + 2, b + 1, b, b + 3, b + 2};
            std::copy(tri, tri + 6, triangles.begin() + static_cast<std::ptrdiff_t>(k * 6));
        }
        auto mesh = std::make_shared<engine::Mesh>(engine::Format("Clouds_L{0}_S{1}", index, j));
        // 16-bit indices end at 65535; four vertices per cloud pass this limit above 16250 clouds.
        if (vertices.size() > 65000) mesh->SetIndexFormat(engine::IndexFormat::UInt32);
        mesh->SetVertices(vertices);
        mesh->SetUVs(0, std::span<const Vector2>(uv0));
        mesh->SetUVs(1, std::span<const Vector2>(uv1));
        mesh->SetTriangles(triangles, 0, false);
        // Set by hand because the vertices are only centres. A half field of 80 and a margin of 3
        // give a width of 166; one layer has one depth, so the first cloud's height serves for
        // all.
        mesh->SetBounds(engine::Bounds({0.0f, group.clouds.front().center.y, 0.0f},
                                       {2.0f * (halfX + margin), 2.0f * margin, 2.0f * (halfZ + margin)}));

        engine::Object* part = engine::Object::Create(engine::Format("Layer{0}_Sprite{1}", index, j), layerObject);
        part->SetHideFlags(engine::HideFlags::DontSave);
        part->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
        auto* renderer = part->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(cloudMaterial);
        renderer->SetShadowCasting(engine::ShadowCastingMode::Off);
        renderer->SetReceiveShadows(false);
        // Texture and tint go in a property block, so all groups can share one material.
        engine::MaterialPropertyBlock block;
        block.SetTexture("_MainTex", group.texture);
        block.SetColor("_Tint", colour);
        renderer->SetPropertyBlock(block);
    }
}

void CloudBackdropController::LateUpdate() {
    if (_layerRoots.empty()) return;
    Input::CameraController* cameraController = Input::CameraController::Instance();
    if (!cameraController) return;
    const Vector3 focus = cameraController->GetGroundFocus();
    for (const LayerRoot& layer : _layerRoots) {
        // At parallax 0.35 a focus x of 20 moves the layer by 7; 0 would pin it to the world and 1
        // would tie it to the camera.
        if (engine::Object* root = layer.root.Get())
            root->SetLocalPosition({focus.x * layer.parallax, 0.0f, focus.z * layer.parallax});
    }
}

}  // namespace QELT::World
