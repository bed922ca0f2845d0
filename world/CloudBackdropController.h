#pragma once
// The cloud backdrop beneath the sea plane: layers of cloud quads generated
// once per map load from the map id, one mesh per layer and cloud texture;
// every layer follows the camera's ground focus at its own parallax factor.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace QELT::World {

// The cloud textures of the backdrop.
struct CloudSpriteSet {
    std::vector<std::shared_ptr<engine::Texture>> sprites;
    bool HasSprites() const { return !sprites.empty(); }
    // A uniformly chosen entry (the generator's integer draw below the count); none for an empty set.
    std::shared_ptr<engine::Texture> Pick(engine::Random& rng) const;
};

class CloudBackdropController : public engine::Component {
public:
    struct CloudLayer {
        float depth = -10.0f;
        int density = 30;
        float parallax = 0.35f;
        float sizeMultiplier = 1.0f;
        float flipChance = 0.5f;
        float rollJitter = 0.0f;  // degrees
        float brightness = 1.0f;
    };
    struct LayerRoot {
        engine::Ref<engine::Object> root;
        float parallax = 0.0f;
    };
    struct CloudInstance {
        engine::Vector3 center;
        float size = 0.0f;
        float aspect = 1.0f;
        bool flip = false;
        float roll = 0.0f;  // radians
    };

    static constexpr std::string_view GeneratedRootName = "Generated";

    // Whether a map shows clouds: installed by the map side (the map asset's
    // flag); without it, or for a map it does not know, no clouds are drawn.
    using ShowCloudsSource = std::function<bool(std::int32_t mapId)>;
    static void SetShowCloudsSource(ShowCloudsSource source);

    std::string_view TypeName() const override { return "CloudBackdropController"; }

    // Scene data.
    std::shared_ptr<const CloudSpriteSet> spriteSet;
    std::shared_ptr<engine::Material> cloudMaterial;
    std::int32_t seed = 1337;
    engine::Vector2 fieldSize{160.0f, 160.0f};
    float areaPadding = 0.0f;
    float pixelsPerUnit = 40.0f;
    engine::Vector2 scaleVariation{0.6f, 1.0f};
    std::vector<CloudLayer> layers{{-16.0f, 60, 0.35f, 0.65f, 0.5f, 0.0f, 1.0f},
                                   {-28.0f, 100, 0.48f, 0.67f, 0.5f, 0.0f, 0.88f}};

    // Authoring preview only.
    bool previewInEditor = true;
    engine::Color previewTint{1.0f, 1.0f, 1.0f, 1.0f};

    // Rebuilds the clouds for a field of that size with the component's seed.
    void Build(engine::Vector2 area, engine::Color tint);
    // As for the loaded map when one is loaded, else the authoring preview
    // (field size, preview tint, seed; removed when the preview is off).
    void RegenerateFromContext();
    // Builds for a loaded map (seed = map id XOR seed), or removes the clouds.
    void BuildForMap(std::int32_t mapId);
    void RemoveGenerated();

    const std::vector<LayerRoot>& LayerRoots() const { return _layerRoots; }
    engine::Object* GeneratedRoot() const { return _generatedRoot.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void ResetForTests();

private:
    void BuildWithSeed(engine::Vector2 area, engine::Color tint, std::int32_t seed);
    void BuildLayer(int index, const CloudLayer& layer, engine::Random& rng, float halfX, float halfZ,
                    engine::Color tint);

    engine::Ref<engine::Object> _generatedRoot;
    std::vector<LayerRoot> _layerRoots;
    engine::EventToken _mapToken = 0;
    bool _subscribed = false;
};

}  // namespace QELT::World
