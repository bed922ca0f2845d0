#pragma once
// The opened treasure chest's finale, on a copy of the chest's model that the
// chest view puts in its place: in 4.1 s the lid springs open, the gold
// flares, coins fly to every rewarded ship, the glow settles, and the chest
// sinks while rolling; then the copy destroys itself. The copy is a scene
// object of its own, so the finale plays to its end even when the chest entity
// leaves. It listens to nothing and runs on the scaled game clock.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::VFX::Treasure {

class TreasureChestFinale : public engine::Component {
public:
    static constexpr float OpenSeconds = 0.35f;
    static constexpr float OpenAngle = 110.0f;
    static constexpr float CoinsDelay = 0.15f;
    static constexpr float SinkDelay = 2.3f;
    static constexpr float SinkSeconds = 1.8f;
    static constexpr float SinkDepth = 3.5f;
    static constexpr float SinkRoll = 14.0f;
    static constexpr float GlowPeak = 7.0f;
    static constexpr float GlowHold = 3.0f;
    static constexpr float TotalSeconds = SinkDelay + SinkSeconds;

    std::string_view TypeName() const override { return "TreasureChestFinale"; }

    static int EmissionId();
    static float EaseOutBack(float x);

    // Keeps the references and the transforms of the listed ships that exist
    // (the list itself is not kept).
    void Init(engine::Object* lid, engine::Quaternion lidRest, engine::Renderer* gold, int goldIndex,
              engine::Vector4 baseGlow, std::shared_ptr<const engine::Template> coins,
              const std::vector<World::NetworkShipController*>& rewarded);

    void Start() override;
    void Update() override;

    // --- read back ---
    bool CoinsLaunched() const { return _coinsLaunched; }
    std::size_t TargetCount() const { return _targets.size(); }
    // The glow multiplier the last frame applied.
    float AppliedGlow() const { return _applied; }
    float StartTime() const { return _start; }

private:
    void ApplyGlow(float k);

    engine::Ref<engine::Object> _lid;
    engine::Quaternion _lidRest = engine::Quaternion::Identity();
    engine::Ref<engine::Renderer> _gold;
    int _goldIndex = 0;
    engine::Vector4 _baseGlow{};
    std::shared_ptr<const engine::Template> _coins;
    std::vector<engine::Ref<engine::Object>> _targets;
    engine::MaterialPropertyBlock _mpb;
    engine::Vector3 _startPos{};
    engine::Quaternion _startRot = engine::Quaternion::Identity();
    float _start = 0.0f;
    bool _started = false;
    bool _coinsLaunched = false;
    float _applied = 1.0f;
};

}  // namespace QELT::VFX::Treasure
