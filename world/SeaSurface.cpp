/*
 * Sets up the sun, ambient light, fog and sea object, then recomputes the sea's vertices and
 * colours on the CPU each late update. Awake sizes the buffers, fills them once through Rebuild
 * and hands the mesh to the filter; its quad indices stay fixed from then on. LateUpdate moves
 * _centre with the camera and calls Rebuild, which samples HeightAt at world positions, so
 * recentring the grid does not drag the waves along.
 */
#include "world/SeaSurface.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace QELT::World {

SeaSurface* SeaSurface::Build(engine::Object& parent) {
    engine::Object* sun = engine::Object::Create("Sun", &parent);
    sun->SetRotation(engine::Quaternion::Euler(48.0f, -35.0f, 0.0f));
    auto* light = sun->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Directional);
    light->SetColor({1.0f, 0.95f, 0.86f, 1.0f});
    light->SetIntensity(0.85f);
    engine::RenderSettings::SetSun(light);
    engine::RenderSettings::SetAmbientMode(engine::AmbientMode::Trilight);
    engine::RenderSettings::SetAmbientSkyColor({0.52f, 0.60f, 0.70f, 1.0f});
    engine::RenderSettings::SetAmbientEquatorColor({0.42f, 0.48f, 0.55f, 1.0f});
    engine::RenderSettings::SetAmbientGroundColor({0.22f, 0.24f, 0.26f, 1.0f});
    engine::RenderSettings::SetAmbientIntensity(1.0f);
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    engine::RenderSettings::SetFogColor(Haze);
    // Linear fog between 140 and 420 hides the end of the grid: its sides lie 280 from the centre,
    // where the haze is (280 - 140) / 280 = half, and its corners about 396 away, where it is over
    // 90%.
    engine::RenderSettings::SetFogStartDistance(140.0f);
    engine::RenderSettings::SetFogEndDistance(420.0f);

    engine::Object* sea = engine::Object::Create("Sea", &parent);
    // Has to be there before SeaSurface is added, because Awake looks for the filter once and
    // gives it the mesh only then.
    sea->AddComponent<engine::MeshFilter>();
    auto* renderer = sea->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>(nullptr, "Sea");
    material->SetMainColor(engine::Color::White());
    renderer->SetSharedMaterial(std::move(material));
    return sea->AddComponent<SeaSurface>();
}

// Sums three sine waves with amplitudes 0.35, 0.22 and 0.12, so the result stays within ±0.69.
// Rebuild divides by that sum; change an amplitude and the divisor there has to follow.
float SeaSurface::HeightAt(float x, float z, float t) {
    return 0.35f * std::sin(0.045f * x + 0.03f * z + 1.1f * t) + 0.22f * std::sin(-0.02f * x + 0.07f * z + 1.7f * t) +
           0.12f * std::sin(0.11f * x - 0.05f * z + 2.3f * t);
}

void SeaSurface::Awake() {
    _mesh = std::make_shared<engine::Mesh>("Sea");
    // 40 cells need 41 points per side, so 1681 vertices serve 1600 quads.
    constexpr int n = Cells + 1;
    _vertices.resize(static_cast<std::size_t>(n) * n);
    _colors.resize(_vertices.size());
    std::vector<int> quads;
    quads.reserve(static_cast<std::size_t>(Cells) * Cells * 4);
    for (int j = 0; j < Cells; ++j) {
        for (int i = 0; i < Cells; ++i) {
            const int a = j * n + i;
            // Goes round the cell in one direction; reversing the order would turn the face over.
            // For i = 2, j = 1 the corners are 43, 84, 85 and 44.
            for (int v : {a, a + n, a + n + 1, a + 1}) quads.push_back(v);
        }
    }
    // Gives the mesh its vertices before the indices that refer to them.
    Rebuild(0.0f);
    _mesh->SetIndices(quads, engine::MeshTopology::Quads);
    if (auto* filter = GetComponent<engine::MeshFilter>()) filter->SetSharedMesh(_mesh);
}

void SeaSurface::LateUpdate() {
    // Around the point the main camera looks at on the water, moved in whole cells.
    if (engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vector3 eye = camera->GetObject().Position();
        const engine::Vector3 f = camera->Forward();
        engine::Vector3 centre = eye;
        // Follows the view ray down to y = 0: an eye at height 50 with f.y = -0.5 goes 100 units
        // along f. Level or upward views would meet the water very far off or not at all, so they
        // use the spot under the eye; the limit keeps the ray within 20 eye heights.
        if (f.y < -0.05f) centre = eye + f * (-eye.y / f.y);
        // Whole-cell steps put the vertices back on the same world positions, e.g. x = 100 becomes
        // 7 * 14 = 98. Smaller steps would make the facets swim over the waves.
        _centre = {std::round(centre.x / CellSize) * CellSize, 0.0f, std::round(centre.z / CellSize) * CellSize};
    }
    // The remainder is taken in double, so the float passed on stays below 3600 and keeps its fine
    // steps in a long session.
    Rebuild(static_cast<float>(std::fmod(engine::Time::TimeAsDouble(), 3600.0)));
}

void SeaSurface::Rebuild(float t) {
    constexpr int n = Cells + 1;
    const float half = Cells * CellSize * 0.5f;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const float x = _centre.x - half + static_cast<float>(i) * CellSize;
            const float z = _centre.z - half + static_cast<float>(j) * CellSize;
            const float h = HeightAt(x, z, t);
            const std::size_t k = static_cast<std::size_t>(j) * n + i;
            // The drawn surface lies 0.15 below what HeightAt returns.
            _vertices[k] = {x, h - 0.15f, z};
            // Maps -0.69..0.69 to 0..1. Squaring it below holds mid-height water near Deep: h = 0
            // gives 0.5, then 0.25.
            const float crest = std::clamp(h / 0.69f * 0.5f + 0.5f, 0.0f, 1.0f);
            _colors[k] = engine::Color::LerpUnclamped(Deep, Crest, crest * crest);
        }
    }
    _mesh->SetVertices(_vertices);
    _mesh->SetColors(_colors);
}

}  // namespace QELT::World
