#pragma once
// The floating treasure chest, on the chest design's model: foam around it,
// and while somebody opens it a lid that hops and a chest that rattles with a
// rising golden glow, with the rune ring and threads of the opening
// (TreasureChannelFx). When the chest is opened the view hides the chest and
// puts a finale copy in its place (TreasureChestFinale), which opens the lid,
// throws coins to the rewarded ships and sinks.
//
// The view learns everything from TreasureClientState::OnUpdate: every view
// hears every update and acts only on those of its own chest, the entity id of
// the ship entity it belongs to (0, or -1 before a pooled entity has an id: no
// chest). A pooled entity that
// shows another chest resets the view. Nobody calls it; it runs on the scaled
// game clock.
//
// The finale's copy is made from finalePrefab, the chest model's own template
// (the engine copies objects by their templates).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "protocol/WorldPackets.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::VFX::Treasure {

class TreasureChannelFx;

class TreasureChestView : public engine::Component {
public:
    static constexpr float ChannelSeconds = 20.0f;
    // The id of a pooled entity that has none yet.
    static constexpr std::int32_t NoEntityId = -1;

    std::string_view TypeName() const override { return "TreasureChestView"; }

    // --- settings (the template's) ---
    engine::Ref<engine::Object> lid;
    engine::Ref<engine::Renderer> goldRenderer;
    int goldMaterialIndex = 1;
    std::shared_ptr<const engine::Template> channelPrefab;
    std::shared_ptr<const engine::Template> coinsPrefab;
    std::shared_ptr<const engine::Template> finalePrefab;
    engine::Vector2 hopInterval{2.0f, 0.35f};
    engine::Vector2 hopAngle{5.0f, 16.0f};
    engine::Vector2 hopLift{0.008f, 0.025f};
    float hopSeconds = 0.28f;
    float rattleAngle = 2.5f;
    float glowAtEnd = 4.0f;
    float glowHop = 2.0f;
    float foamInterval = 2.5f;
    float foamDensity = 0.3f;

    static int EmissionId();
    // The height of a hop at t measured in hopSeconds: one hop, then a smaller one of half the length.
    static float HopShape(float t);
    // Raises hopSeconds to 0.05 and foamInterval to 0.5 when lower.
    void Validate();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void HandleUpdate(const Network::Packets::TreasureOpenUpdate& u);

    // --- read back ---
    std::int32_t ChestId() const { return _chestId; }
    bool Channel() const { return _channel; }
    bool Hidden() const { return _hidden; }
    float StartFraction() const { return _startFraction; }
    float Glow() const { return _glow; }
    float NextHop() const { return _nextHop; }
    float HopStart() const { return _hopStart; }
    TreasureChannelFx* Fx() const { return _fx.Get(); }
    const std::vector<World::NetworkShipController*>& Rewarded() const { return _rewarded; }
    // The opening's fraction shown now (0 without an opening).
    float Progress() const;

private:
    void ResetState();
    void ReleaseFx();
    void SetHidden(bool hidden);
    void ApplyGlow(float k);
    void SyncEntityId();
    void EnsureFx();
    void StopChannel();
    void Open(const Network::Packets::TreasureOpenUpdate& u);
    void SpawnFinale();

    std::vector<World::NetworkShipController*> _rewarded;
    engine::Ref<World::NetworkShipController> _entity;
    std::int32_t _chestId = 0;
    engine::Ref<TreasureChannelFx> _fx;
    engine::MaterialPropertyBlock _mpb;
    engine::Vector4 _baseGlow{};
    engine::Quaternion _lidRestRot = engine::Quaternion::Identity();
    engine::Quaternion _rootRestRot = engine::Quaternion::Identity();
    engine::Vector3 _lidRestPos{};
    std::vector<engine::Ref<engine::Renderer>> _renderers;
    bool _hidden = false;
    bool _channel = false;
    float _channelStart = 0.0f;
    float _startFraction = 0.0f;
    float _hopStart = -10.0f;
    float _nextHop = 0.0f;
    float _hopAngleNow = 0.0f;
    float _hopLiftNow = 0.0f;
    float _hopRattle = 0.0f;
    float _nextFoam = 0.0f;
    float _glow = 1.0f;
    engine::EventSubscription _update;
};

}  // namespace QELT::VFX::Treasure
