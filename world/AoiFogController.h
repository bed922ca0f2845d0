#pragma once
// The fog at the edge of the area of interest: a screen-covering quad in front
// of the gameplay camera whose shader is clear around the own ship and opaque
// beyond a radius and beyond the current map's rectangle. Opacity gives code
// the same value the shader draws, so nameplates fade exactly as ships vanish.
// One fog per process: its state is static.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

namespace QELT::World {

class NetworkEntityManager;

class AoiFogController : public engine::Component {
public:
    static constexpr float QuadDistance = 1.0f;
    static constexpr engine::Vector2 NoMapHalf{10000.0f, 10000.0f};

    // What the loaded map tells the fog: its half extents (rectangle centred on
    // the origin) and its biome's fog colour. Installed by the map side; returns
    // false for a map it does not know.
    struct MapFrame {
        engine::Vector2 halfExtents = NoMapHalf;
        bool hasFogColor = false;
        engine::Color fogColor{0.7f, 0.75f, 0.84f, 1.0f};
    };
    using MapFrameSource = std::function<bool(std::int32_t mapId, MapFrame& out)>;
    static void SetMapFrameSource(MapFrameSource source);

    std::string_view TypeName() const override { return "AoiFogController"; }

    // Scene data.
    NetworkEntityManager* entityManager = nullptr;
    float clearRadius = 23.0f;
    float solidRadius = 30.0f;
    float fogAlpha = 0.42f;
    float projectionPlaneY = 0.4f;

    // The fog opacity at a world point; 0 whenever the fog is not drawn.
    static float Opacity(engine::Vector3 worldPos);
    static bool IsActive();
    static engine::Vector2 MapHalf();

    // Takes the map's frame (fog colour, half extents); an id it has no frame for
    // leaves the rectangle at NoMapHalf.
    void ApplyMap(std::int32_t mapId);
    engine::Color FogColor() const { return _fogColor; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void ResetForTests();

private:
    void SetRendererOn(bool on);

    engine::Ref<engine::MeshRenderer> _renderer;
    engine::Ref<engine::Camera> _cam;
    engine::MaterialPropertyBlock _block;
    engine::Color _fogColor{0.7f, 0.75f, 0.84f, 1.0f};
    engine::EventToken _mapToken = 0;
    bool _subscribed = false;
};

}  // namespace QELT::World
