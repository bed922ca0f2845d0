#pragma once
// BastionFortressView: draws a bastion's tower and shows its health without a
// bar. The tower is cut horizontally at a height proportional to its hit
// points: solid below, a ghost material above, a glowing ring on the cut line,
// and a floating crystal with four orbiting shards over a tower at full health.
// A tier change plays a rebuild in which the cut rises from the ground.
//
// BastionModelSet holds the five imported tier meshes, normalised once to a
// common ground level and scale.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace QELT::World {

class HealthSystem;

struct BastionModelSet {
    struct TierModel {
        std::shared_ptr<engine::Mesh> mesh;
        std::shared_ptr<engine::Material> solidMaterial;
        float crystalScale = 1.0f;
        bool shards = false;
    };
    std::array<TierModel, 5> tiers;
    engine::Vector3 modelEuler{270.0f, 45.0f, 0.0f};
    float heightT5 = 13.46f;
    float grassTopFraction = 0.4539f;

    // The normalised mesh of tier 1..5 (clamped), built on first use.
    std::shared_ptr<engine::Mesh> MeshFor(int tier);

private:
    void Normalise();
    std::array<std::shared_ptr<engine::Mesh>, 5> _meshes;
};

class BastionFortressView : public engine::Component {
public:
    enum class Rebuild { None = 0, Up = 1 };

    static constexpr float CutFloor = 0.15f;
    static constexpr float RadiusBin = 0.1f;
    static constexpr float MainIslandRadius = 4.7f;
    static constexpr float SpawnSettleSeconds = 0.4f;
    static constexpr int ShardCount = 4;

    std::string_view TypeName() const override { return "BastionFortressView"; }

    // Template data.
    int tier = 1;
    std::shared_ptr<BastionModelSet> models;
    bool volcanoShape = false;
    std::shared_ptr<engine::Material> solidMaterial;
    std::shared_ptr<engine::Material> ghostMaterial;
    std::shared_ptr<engine::Material> glowMaterial;
    std::shared_ptr<engine::Material> crystalMaterial;
    float baseScale = 0.8f;
    engine::Color energyColor{0.45f, 1.6f, 2.0f, 1.0f};
    float hpLineSpeed = 3.0f;
    float rebuildUpSeconds = 2.2f;
    float upgradeGrowSeconds = 1.2f;

    int Tier() const { return tier; }
    int ShownTier() const { return _shownTier; }
    float Cut() const { return _cut; }
    float Top() const { return _top; }
    float TargetCut() const;
    bool IsRebuilding() const { return _rebuild == Rebuild::Up; }
    float CrystalGlow() const { return _crystalGlow; }
    float CrystalScaleFactor() const { return _crystalK; }
    bool CrystalShown() const;
    int ShardsShown() const;
    bool GhostDrawn() const;
    bool RingShown() const;
    engine::Object* Ring() const { return _ring.Get(); }

    engine::Vector3 VisualCenter() const;
    engine::Bounds VisualBounds() const;
    engine::Vector3 AnchorWorld(float heightFraction) const;
    engine::Vector3 CrownWorld() const;
    engine::Vector3 StrikeWorld() const;
    float RadiusAt(float y) const;

    void SetHealth(float hp01, bool snap);
    // A hit-point change of the entity (ignored for max <= 0).
    void OnHpChanged(float current, float max);
    void PlayRebuild(int fromTier);
    void PlayGrow();
    void StartGrow(float seconds);

    // The radius table of a mesh: the largest distance from the y axis per 0.1 of height.
    static const std::vector<float>& RadiusTable(const std::shared_ptr<engine::Mesh>& mesh);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void BuildParts();
    void ShowTier(int t);
    void StartRebuild(float seconds);
    engine::MeshRenderer* Part(const char* name, engine::Object* parent, const std::shared_ptr<engine::Mesh>& mesh,
                               const std::shared_ptr<engine::Material>& material);

    engine::Ref<engine::Object> _visual, _tower, _ring, _crystal, _crystalGem, _crystalHalo;
    std::array<engine::Ref<engine::Object>, ShardCount> _shards;
    engine::Ref<engine::MeshRenderer> _solidR, _ghostR, _ringR, _crystalR, _crystalHaloR;
    std::array<engine::Ref<engine::MeshRenderer>, ShardCount> _shardR;
    engine::Ref<engine::MeshFilter> _solidF, _ghostF;
    engine::Ref<engine::Camera> _cam;
    engine::Ref<HealthSystem> _health;
    engine::EventToken _hpToken = 0;
    const std::vector<float>* _shownRadius = nullptr;
    float _crystalK = 1.0f;
    engine::MaterialPropertyBlock _mpb;
    int _shownTier = 0;
    float _hp01 = 1.0f;
    float _cut = 0.0f;
    float _top = 1.0f, _bottom = 0.0f;
    float _crystalGlow = 0.0f;
    float _enabledAt = 0.0f;
    float _minUp = 0.0f, _maxUp = 0.0f, _halfWidth = 0.0f;
    Rebuild _rebuild = Rebuild::None;
    float _growSeconds = 1.0f;
    bool _crystalShown = false;
    int _shardsShown = 0;
    bool _built = false;
};

}  // namespace QELT::World
