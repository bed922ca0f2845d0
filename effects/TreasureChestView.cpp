/*
 * Turns the opening updates of one chest into its idle, channelling and opened looks. HandleUpdate
 * only changes state and starts or stops the ring, while Update reads that state each frame and
 * poses the lid, the root and the glow from the rest values taken in Awake. Both first call
 * SyncEntityId, since a pooled entity can change chests at any time. Once opened, the view stays
 * hidden and idle until its id changes or it is enabled again.
 */
#include "effects/TreasureChestView.h"

#include <algorithm>
#include <cmath>

#include "effects/TransientFx.h"
#include "effects/TreasureChannelFx.h"
#include "effects/TreasureChestFinale.h"
#include "engine/Random.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Shader.h"
#include "net/NetworkClient.h"
#include "state/LootClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipSinkFoam.h"

namespace QELT::VFX::Treasure {

namespace Packets = Network::Packets;
using engine::Vector3;
using engine::Mathf::LerpUnclamped;

namespace {

float U(float a, float b) {
    return engine::GlobalRandom::Range(a, b);
}

}  // namespace

int TreasureChestView::EmissionId() {
    static const int id = engine::Shader::PropertyToID("_EmissionColor");
    return id;
}

float TreasureChestView::HopShape(float t) {
    if (t < 0.0f) return 0.0f;
    if (t < 1.0f) return std::sin(Effects::Pi * t);
    if (t < 1.5f) return 0.25f * std::sin(2.0f * Effects::Pi * (t - 1.0f));
    return 0.0f;
}

void TreasureChestView::Validate() {
    hopSeconds = std::max(hopSeconds, 0.05f);
    foamInterval = std::max(foamInterval, 0.5f);
}

// Extrapolates from the last Started update: with 5 s remaining then, the start fraction is 0.75,
// and 2 s later this gives 0.85.
float TreasureChestView::Progress() const {
    if (!_channel) return 0.0f;
    return std::clamp(_startFraction + (engine::Time::ScaledTime() - _channelStart) / ChannelSeconds, 0.0f, 1.0f);
}

// The rest pose must be read before the first hop, because later frames are built on it. The base
// glow stays zero when the gold renderer, its material or the index is missing.
void TreasureChestView::Awake() {
    _mpb.Clear();
    _renderers.clear();
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) _renderers.emplace_back(r);
    if (const engine::Object* l = lid.Get()) {
        _lidRestRot = l->LocalRotation();
        _lidRestPos = l->LocalPosition();
    }
    _rootRestRot = GetObject().LocalRotation();
    _baseGlow = {};
    if (const engine::Renderer* gold = goldRenderer.Get()) {
        const auto& materials = gold->SharedMaterials();
        if (goldMaterialIndex >= 0 && goldMaterialIndex < static_cast<int>(materials.size()) &&
            materials[static_cast<std::size_t>(goldMaterialIndex)])
            _baseGlow = materials[static_cast<std::size_t>(goldMaterialIndex)]->GetVector(EmissionId());
    }
}

void TreasureChestView::OnEnable() {
    _entity = GetComponentInParent<World::NetworkShipController>(true);
    // The handler holds a reference instead of a bare this, so it can check that the view still
    // exists before calling it.
    engine::Ref<TreasureChestView> self(this);
    _update = engine::EventSubscription(State::TreasureClientState::OnUpdate,
                                        [self](const Packets::TreasureOpenUpdate& u) {
                                            if (TreasureChestView* v = self.Get()) v->HandleUpdate(u);
                                        });
    ResetState();
}

void TreasureChestView::OnDisable() {
    _update.Reset();
    ReleaseFx();
    // With the id back at 0, the next SyncEntityId treats even the same chest as new and resets
    // the view.
    _chestId = 0;
}

void TreasureChestView::ResetState() {
    _channel = false;
    // A start this far in the past puts HopShape beyond 1.5, so the lid rests until a hop begins.
    _hopStart = -10.0f;
    _glow = 1.0f;
    // The random first delay keeps chests that appear together from spawning foam in step.
    _nextFoam = engine::Time::ScaledTime() + U(0.0f, foamInterval);
    if (engine::Object* l = lid.Get()) {
        l->SetLocalRotation(_lidRestRot);
        l->SetLocalPosition(_lidRestPos);
    }
    GetObject().SetLocalRotation(_rootRestRot);
    SetHidden(false);
    ApplyGlow(1.0f);
}

void TreasureChestView::ReleaseFx() {
    if (TreasureChannelFx* fx = _fx.Get()) fx->Release();
    _fx = nullptr;
}

void TreasureChestView::SetHidden(bool hidden) {
    _hidden = hidden;
    for (const auto& ref : _renderers)
        if (engine::Renderer* r = ref.Get()) r->SetEnabled(!hidden);
}

void TreasureChestView::ApplyGlow(float k) {
    if (engine::Renderer* gold = goldRenderer.Get())
        Effects::ScaleVectorProperty(*gold, goldMaterialIndex, _mpb, EmissionId(), _baseGlow, k);
}

// Called before an update is matched, so a message that arrives ahead of this frame's Update is
// compared with the entity's current id. The old chest's ring goes before the new id is stored.
void TreasureChestView::SyncEntityId() {
    const World::NetworkShipController* entity = _entity.Get();
    // A fresh pooled entity carries -1 until it is given an id: no chest
    // either. Other negative ids are structures' (the chests of the local server).
    const std::int32_t raw = entity ? entity->networkPlayerId : 0;
    const std::int32_t id = raw == NoEntityId ? 0 : raw;
    if (id == _chestId) return;
    ReleaseFx();
    ResetState();
    _chestId = id;
}

// Called every frame and again when an opening starts; a living ring is kept, and a missing one is
// created at the entity's position. The id must be synced first because the ring is created with
// it.
void TreasureChestView::EnsureFx() {
    if (_fx.Get() || !channelPrefab) return;
    const World::NetworkShipController* entity = _entity.Get();
    if (!entity) return;
    _fx = TreasureChannelFx::Create(*channelPrefab, entity->GetObject().Position(), _chestId);
}

// The ring is cancelled but still referenced, so the next opening of this chest can use it again.
// The glow is not reset here; Update lets it sink back to 1.
void TreasureChestView::StopChannel() {
    _channel = false;
    if (TreasureChannelFx* fx = _fx.Get()) fx->CancelChannel();
}

void TreasureChestView::HandleUpdate(const Packets::TreasureOpenUpdate& u) {
    SyncEntityId();
    // An opened chest waits for its entity to show another chest.
    if (_chestId == 0 || _hidden || u.ChestId != _chestId) return;
    switch (u.State) {
        case Packets::TreasureOpenState::Started: {
            const float remaining = static_cast<float>(u.RemainingMs) / 1000.0f;
            const float now = engine::Time::ScaledTime();
            _channel = true;
            _channelStart = now;
            // Joins an opening already under way: 15000 ms remaining gives 1 - 15 / 20 = 0.25.
            // More than 20 s remaining clamps to 0.
            _startFraction = std::clamp(1.0f - remaining / ChannelSeconds, 0.0f, 1.0f);
            _nextHop = now + 0.3f;
            EnsureFx();
            if (TreasureChannelFx* fx = _fx.Get()) fx->BeginChannel(u.OpenerId, u.FactionId, remaining);
            return;
        }
        case Packets::TreasureOpenState::Cancelled:
            StopChannel();
            return;
        case Packets::TreasureOpenState::Opened:
            Open(u);
            return;
        case Packets::TreasureOpenState::Rejected:
            // A refusal stops the channel only if it concerns the player the ring is channelling
            // for; another player's refused attempt leaves the running opening alone.
            if (TreasureChannelFx* fx = _fx.Get(); fx && fx->OpenerId() == u.OpenerId) StopChannel();
            return;
        default:
            return;
    }
}

void TreasureChestView::Update() {
    SyncEntityId();
    if (_chestId == 0 || _hidden) return;
    EnsureFx();
    World::NetworkShipController* entity = _entity.Get();
    const float now = engine::Time::ScaledTime();
    if (now >= _nextFoam) {
        _nextFoam = now + foamInterval;
        if (entity) World::ShipSinkFoam::Spawn(entity, foamInterval + 1.0f, foamDensity);
    }
    const float a = Progress();
    // Strength and direction are drawn once per hop and held, so the motion stays smooth while
    // progress rises. With the default settings at a = 0.5, the angle is 10.5 degrees give or take
    // 15 percent, the rattle 0.625 degrees either way, and the next hop follows in 1.175 s give or
    // take 20 percent.
    if (_channel && now >= _nextHop) {
        _hopStart = now;
        _hopAngleNow = U(0.85f, 1.15f) * LerpUnclamped(hopAngle.x, hopAngle.y, a);
        _hopLiftNow = LerpUnclamped(hopLift.x, hopLift.y, a);
        _hopRattle = a * a * rattleAngle;
        if (engine::GlobalRandom::Value() < 0.5f) _hopRattle = -_hopRattle;
        _nextHop = now + U(0.8f, 1.2f) * LerpUnclamped(hopInterval.x, hopInterval.y, a);
    }
    const float h = HopShape((now - _hopStart) / std::max(hopSeconds, 0.05f));
    if (engine::Object* l = lid.Get()) {
        l->SetLocalRotation(_lidRestRot * engine::Quaternion::AngleAxis(-h * _hopAngleNow, Vector3::Right()));
        l->SetLocalPosition(_lidRestPos + Vector3{0.0f, h * _hopLiftNow, 0.0f});
    }
    GetObject().SetLocalRotation(_rootRestRot * engine::Quaternion::AngleAxis(h * _hopRattle, Vector3::Forward()));
    // Halfway through the opening at the top of a hop, the defaults give 1 + 0.5 * 3 + 2 = 4.5.
    // The glow moves at most 8 per second, so after a cancel it takes about 0.44 s to return from
    // there to 1.
    const float target = _channel ? 1.0f + a * (glowAtEnd - 1.0f) + h * glowHop : 1.0f;
    _glow = engine::Mathf::MoveTowards(_glow, target, 8.0f * engine::Time::DeltaTime());
    ApplyGlow(_glow);
}

void TreasureChestView::Open(const Packets::TreasureOpenUpdate& u) {
    _channel = false;
    // From Finish on the ring destroys itself, so the reference is dropped to keep a later
    // ReleaseFx from cutting it short.
    if (TreasureChannelFx* fx = _fx.Get()) fx->Finish(u.Tier);
    _fx = nullptr;
    World::NetworkShipController* entity = _entity.Get();
    const Vector3 at = entity ? entity->GetObject().Position() : GetObject().Position();
    TreasureEligibility::Collect(at, u.OpenerId, u.FactionId, _rewarded);
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    const World::NetworkEntityManager* manager = client ? client->EntityManager() : nullptr;
    World::NetworkShipController* own = manager ? manager->LocalPlayer() : nullptr;
    // The own ship is rewarded whenever the update carries a tier, even if Collect did not find it
    // in range. The search keeps it from being listed twice and getting two coin flights.
    if (own && u.Tier != Packets::TreasureOpenUpdate::NoTier &&
        std::find(_rewarded.begin(), _rewarded.end(), own) == _rewarded.end())
        _rewarded.push_back(own);
    if (entity) World::ShipSinkFoam::Spawn(entity, TreasureChestFinale::TotalSeconds, 0.8f);
    SpawnFinale();
    SetHidden(true);
}

// The copy is assembled under an inactive holder and unparented only when it is complete, so it
// does not become active with a view still on it. Without a finale template or a copy, nothing is
// played, yet Open hides the chest all the same.
void TreasureChestView::SpawnFinale() {
    if (!finalePrefab) return;
    engine::Object* holder = engine::Object::Create("TreasureFinaleHolder");
    holder->SetActive(false);
    engine::Object& self = GetObject();
    engine::Object* copy = engine::Instantiate(*finalePrefab, self.Position(), self.Rotation(), holder);
    if (!copy) {
        engine::Destroy(holder);
        return;
    }
    copy->SetName("TreasureChestFinale");
    // The copy ends up without a parent, so its local scale has to carry the chest's whole world
    // scale.
    copy->SetLocalScale(self.LossyScale());
    engine::Object* copyLid = nullptr;
    engine::Renderer* copyGold = nullptr;
    if (auto* view = copy->GetComponent<TreasureChestView>()) {
        // The finale must move the copy's own lid and gold, so both are read from the copy's view
        // before that view is destroyed.
        copyLid = view->lid.Get();
        copyGold = view->goldRenderer.Get();
        engine::Destroy(view);
    }
    for (engine::Renderer* r : copy->GetComponentsInChildren<engine::Renderer>(true)) r->SetEnabled(true);
    copy->AddComponent<TreasureChestFinale>()->Init(copyLid, _lidRestRot, copyGold, goldMaterialIndex, _baseGlow,
                                                    coinsPrefab, _rewarded);
    copy->SetParent(nullptr, true);
    engine::Destroy(holder);
}

}  // namespace QELT::VFX::Treasure
