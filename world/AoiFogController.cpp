/*
 * Each LateUpdate with active fog copies the own ship's position and the radii into file-level
 * state, stretches the quad over the view and hands the same numbers to the shader. Opacity reads
 * that state, so it answers for the last LateUpdate. The map rectangle arrives separately through
 * ApplyMap, from the map-loaded event or from OnEnable. The frame source must be set before that,
 * or the map counts as unknown.
 */
#include "world/AoiFogController.h"

#include <cmath>

#include "engine/render/Shader.h"
#include "input/settings/SettingsData.h"
#include "maps/MapTileLoader.h"
#include "world/GameConstants.h"
#include "world/NetworkEntityManager.h"

namespace QELT::World {

using engine::Vector2;
using engine::Mathf::Clamp01;

namespace {
bool g_active = false;
Vector2 g_center;
float g_inner = 23.0f;
float g_solid = 30.0f;
float g_max = 0.42f;
Vector2 g_mapHalf = AoiFogController::NoMapHalf;
AoiFogController::MapFrameSource g_frameSource;

struct Ids {
    int center = engine::Shader::PropertyToID("_AoiFogCenter");
    int color = engine::Shader::PropertyToID("_FogColor");
    int inner = engine::Shader::PropertyToID("_FogInner");
    int outer = engine::Shader::PropertyToID("_FogOuter");
    int planeY = engine::Shader::PropertyToID("_FogPlaneY");
    int alpha = engine::Shader::PropertyToID("_FogAlpha");
    int mapHalf = engine::Shader::PropertyToID("_MapHalfExtents");
};
// The ids are looked up on first use rather than during static initialisation.
const Ids& Id() {
    static const Ids ids;
    return ids;
}

// Falls smoothly from 1 at x = 0 to 0 at x = 1, with a flat slope at both ends; x = 0.25 gives
// 0.84375.
float Clear(float x) {
    x = Clamp01(x);
    return 1.0f - x * x * (3.0f - 2.0f * x);
}
}  // namespace

void AoiFogController::SetMapFrameSource(MapFrameSource source) {
    g_frameSource = std::move(source);
}

float AoiFogController::Opacity(engine::Vector3 p) {
    if (!g_active) return 0.0f;
    const float w = engine::Mathf::Max(g_solid - g_inner, 0.001f);
    const float dx = p.x - g_center.x;
    const float dz = p.z - g_center.y;
    const float u = (std::sqrt(dx * dx + dz * dz) - g_inner) / w;
    const Vector2 o{engine::Mathf::Max(std::fabs(p.x) - g_mapHalf.x, 0.0f),
                    engine::Mathf::Max(std::fabs(p.z) - g_mapHalf.y, 0.0f)};
    const float v = o.Magnitude() / w;
    // Multiplying the two clear factors lets either edge alone bring full fog. With the default
    // radii, a point 26.5 from the ship and inside the map has u = 0.5 and v = 0, giving 0.42 * (1
    // - 0.5 * 1) = 0.21.
    return g_max * (1.0f - Clear(u) * Clear(v));
}

bool AoiFogController::IsActive() {
    return g_active;
}

Vector2 AoiFogController::MapHalf() {
    return g_mapHalf;
}

void AoiFogController::ApplyMap(std::int32_t mapId) {
    MapFrame frame;
    // Without a frame, or with one that has no colour, the previous fog colour stays.
    if (g_frameSource && g_frameSource(mapId, frame)) {
        if (frame.hasFogColor) _fogColor = {frame.fogColor.r, frame.fogColor.g, frame.fogColor.b, 1.0f};
        g_mapHalf = frame.halfExtents.x > 0.0f && frame.halfExtents.y > 0.0f ? frame.halfExtents : NoMapHalf;
    } else {
        g_mapHalf = NoMapHalf;
    }
}

void AoiFogController::Awake() {
    _renderer = GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* r = _renderer.Get()) r->SetSortingOrder(GameConstants::SortingOrders::AoiFog);
    _cam = GetComponentInParent<engine::Camera>(true);
    SetRendererOn(false);
}

void AoiFogController::OnEnable() {
    if (!_subscribed) {
        _mapToken = Maps::MapTileLoader::OnMapLoaded().Subscribe([this](std::int32_t mapId) { ApplyMap(mapId); });
        _subscribed = true;
    }
    // A map loaded before the subscription has already sent its event, so it is applied here.
    if (Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance()) {
        if (loader->GetCurrentMapId() > 0) ApplyMap(loader->GetCurrentMapId());
    }
}

void AoiFogController::OnDisable() {
    if (_subscribed) Maps::MapTileLoader::OnMapLoaded().Unsubscribe(_mapToken);
    _subscribed = false;
    // LateUpdate does not run while disabled, so without this Opacity would go on fading things
    // around the old centre.
    g_active = false;
    SetRendererOn(false);
}

void AoiFogController::SetRendererOn(bool on) {
    if (engine::MeshRenderer* r = _renderer.Get()) {
        if (r->Enabled() != on) r->SetEnabled(on);
    }
}

void AoiFogController::LateUpdate() {
    engine::Camera* cam = _cam.Get();
    NetworkShipController* own = entityManager ? entityManager->LocalPlayer() : nullptr;
    const bool active = Settings::SettingsData::AoiFogEnabled() && own && cam;
    if (active != g_active) SetRendererOn(active);
    g_active = active;
    if (!active) return;

    const engine::Vector3 ship = own->GetObject().Position();
    g_center = {ship.x, ship.z};
    g_inner = clearRadius;
    g_solid = solidRadius;
    g_max = fogAlpha;
    engine::Shader::SetGlobalVector(Id().center, {ship.x, ship.z, 0.0f, 0.0f});

    // s is half the view height at distance 1, so a QuadDistance other than 1 would need a factor
    // here for a perspective camera. The 1.1 adds a 10 percent margin: orthographic size 10 at
    // aspect 1.5 gives a quad 33 wide and 22 high.
    const float s =
        cam->Orthographic() ? cam->OrthographicSize() : std::tan(cam->FieldOfView() * 0.5f * engine::Mathf::Deg2Rad);
    engine::Object& quad = GetObject();
    quad.SetLocalPosition({0.0f, 0.0f, QuadDistance});
    quad.SetLocalRotation(engine::Quaternion::Identity());
    quad.SetLocalScale({2.0f * 1.1f * s * cam->Aspect(), 2.0f * 1.1f * s, 1.0f});

    _block.SetColor(Id().color, _fogColor);
    _block.SetFloat(Id().inner, clearRadius);
    _block.SetFloat(Id().outer, solidRadius);
    _block.SetFloat(Id().planeY, projectionPlaneY);
    _block.SetFloat(Id().alpha, fogAlpha);
    _block.SetVector(Id().mapHalf, {g_mapHalf.x, g_mapHalf.y, 0.0f, 0.0f});
    if (engine::MeshRenderer* r = _renderer.Get()) r->SetPropertyBlock(_block);
}

void AoiFogController::ResetForTests() {
    g_active = false;
    g_center = {};
    g_inner = 23.0f;
    g_solid = 30.0f;
    g_max = 0.42f;
    g_mapHalf = NoMapHalf;
    g_frameSource = nullptr;
}

}  // namespace QELT::World
