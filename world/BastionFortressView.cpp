/*
 * Draws a floating tower with a horizontal cut that rises and falls with health, plus a ghost copy
 * and a glowing ring while the cut is below the top. Awake builds the parts once, ShowTier fits a
 * tier's mesh to them, and OnEnable binds to the health and snaps the cut. Health events and
 * rebuild calls set where the cut should go; LateUpdate moves it, places the parts and fills the
 * material properties. LateUpdate also measures the silhouette that VisualBounds, AnchorWorld and
 * StrikeWorld read, so these answer for its last run.
 */
#include "world/BastionFortressView.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "input/GameplayView.h"
#include "input/render/HoverOutlineFeature.h"
#include "world/FlatMeshBuilder.h"
#include "world/GameConstants.h"
#include "world/HealthSystem.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::World {

using engine::Vector3;

namespace {
struct Ids {
    int cut = engine::Shader::PropertyToID("_CutHeight");
    int edge = engine::Shader::PropertyToID("_EdgeColor");
    int tint = engine::Shader::PropertyToID("_TintColor");
    int baseColor = engine::Shader::PropertyToID("_BaseColor");
    int emission = engine::Shader::PropertyToID("_EmissionColor");
};
const Ids& Id() {
    static const Ids ids;
    return ids;
}
// ShowTier keeps a pointer to one of these tables. std::map leaves existing entries in place when
// others are added, so that pointer stays valid.
std::map<const engine::Mesh*, std::vector<float>>& Tables() {
    static std::map<const engine::Mesh*, std::vector<float>> tables;
    return tables;
}
constexpr engine::Color GemBase{0.15f, 0.35f, 0.45f, 1.0f};

engine::Color Scaled(engine::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1.0f};
}
}  // namespace

std::shared_ptr<engine::Mesh> BastionModelSet::MeshFor(int t) {
    // Tiers count from 1: 0 gives slot 0 and 7 gives slot 4. An empty slot runs Normalise over all
    // tiers, and the result is still null when this tier or the top one has no mesh.
    const int i = engine::Mathf::Clamp(t, 1, 5) - 1;
    if (!_meshes[static_cast<size_t>(i)]) Normalise();
    return _meshes[static_cast<size_t>(i)];
}

void BastionModelSet::Normalise() {
    const engine::Quaternion q = engine::Quaternion::Euler(modelEuler);
    // The top tier is the measure: the other tiers take its scale and origin, which keeps their
    // sizes relative to each other.
    const auto& top = tiers[4].mesh;
    if (!top || top->VertexCount() == 0) return;
    engine::Bounds b;
    bool first = true;
    for (const Vector3& v : top->Vertices()) {
        const Vector3 r = q * v;
        if (first) {
            b = engine::Bounds(r, Vector3::Zero());
            first = false;
        } else {
            b.Encapsulate(r);
        }
    }
    const float height = b.Size().y;
    const float s = heightT5 / engine::Mathf::Max(height, 1e-6f);
    // The origin is centred sideways and lies grassTopFraction up the model, so that level becomes
    // y = 0. With a height of 4, a heightT5 of 10 and a fraction of 0.25, s is 2.5 and the top
    // tier spans y = -2.5 to 7.5.
    const Vector3 origin{b.center.x, b.Min().y + height * grassTopFraction, b.center.z};
    for (size_t i = 0; i < tiers.size(); ++i) {
        const auto& source = tiers[i].mesh;
        _meshes[i].reset();
        if (!source) continue;
        auto mesh = std::make_shared<engine::Mesh>(source->Name() + "_Bastion");
        std::vector<Vector3> v, n;
        for (const Vector3& p : source->Vertices()) v.push_back((q * p - origin) * s);
        // Normals are directions, so they are rotated but neither shifted nor scaled.
        for (const Vector3& p : source->Normals()) n.push_back(q * p);
        mesh->SetIndexFormat(source->GetIndexFormat());
        mesh->SetVertices(v);
        mesh->SetNormals(n);
        if (source->UvDimension(0) > 0) mesh->SetUVs(0, std::span<const engine::Vector2>(source->Uvs2(0)));
        mesh->SetTriangles(source->GetTriangles(0));
        _meshes[i] = mesh;
    }
}

// Finds the widest reach from the vertical axis for each RadiusBin of height and caches it per
// mesh. A triangle raises each bin it spans to its widest corner, so a slanted one counts at full
// width over its whole height and the value errs on the wide side.
const std::vector<float>& BastionFortressView::RadiusTable(const std::shared_ptr<engine::Mesh>& mesh) {
    auto& tables = Tables();
    auto it = tables.find(mesh.get());
    if (it != tables.end()) return it->second;
    const engine::Bounds b = mesh->GetBounds();
    const int n = engine::Mathf::CeilToInt(b.Size().y / RadiusBin);
    std::vector<float> table(static_cast<size_t>(std::max(n, 0) + 1), 0.0f);
    const auto& v = mesh->Vertices();
    const auto tris = mesh->GetTriangles(0);
    const float bottom = b.Min().y;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        float r = 0.0f, lo = 1e30f, hi = -1e30f;
        for (size_t k = 0; k < 3; ++k) {
            const Vector3& p = v[static_cast<size_t>(tris[t + k])];
            r = std::max(r, std::sqrt(p.x * p.x + p.z * p.z));
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        // One corner beyond MainIslandRadius drops the whole triangle, so far-out pieces do not
        // widen the ring.
        if (r > MainIslandRadius) continue;
        // With bins of 0.1, a triangle from 0.25 to 0.42 above the bottom fills bins 2 to 4.
        const int from = engine::Mathf::Clamp(engine::Mathf::FloorToInt((lo - bottom) / RadiusBin), 0, n);
        const int to = engine::Mathf::Clamp(engine::Mathf::FloorToInt((hi - bottom) / RadiusBin), 0, n);
        for (int i = from; i <= to; ++i) table[static_cast<size_t>(i)] = std::max(table[static_cast<size_t>(i)], r);
    }
    return tables.emplace(mesh.get(), std::move(table)).first->second;
}

float BastionFortressView::RadiusAt(float y) const {
    if (!_shownRadius || _shownRadius->empty()) return 1.0f;
    const int i = engine::Mathf::Clamp(engine::Mathf::FloorToInt((y - _bottom) / RadiusBin), 0,
                                       static_cast<int>(_shownRadius->size()) - 1);
    return (*_shownRadius)[static_cast<size_t>(i)];
}

engine::MeshRenderer* BastionFortressView::Part(const char* name, engine::Object* parent,
                                                const std::shared_ptr<engine::Mesh>& mesh,
                                                const std::shared_ptr<engine::Material>& material) {
    engine::Object* o = engine::Object::Create(name, parent);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    if (material) r->SetSharedMaterial(material);
    r->SetReceiveShadows(false);
    return r;
}

void BastionFortressView::Awake() {
    engine::Object* visual = GetObject().FindChild("Visual");
    _visual = visual ? visual : engine::Object::Create("Visual", &GetObject());
    if (!volcanoShape && !models) {
        engine::Log::Error("[BastionFortressView] " + GetObject().Name() +
                           ": brak BastionModelSet — warownia bez bryły.");
        // Stopping before BuildParts leaves _built false, which makes ShowTier and LateUpdate
        // return before they touch parts that do not exist.
        SetEnabled(false);
        return;
    }
    BuildParts();
    ShowTier(tier);
}

void BastionFortressView::BuildParts() {
    engine::Object* tower = engine::Object::Create("Tower", _visual.Get());
    tower->SetLocalScale({baseScale, baseScale, baseScale});
    _tower = tower;
    _solidR = Part("Solid", tower, nullptr, solidMaterial);
    _solidF = _solidR->GetComponent<engine::MeshFilter>();
    // The collider gets the full tier mesh in ShowTier, so its shape does not shrink with the cut.
    _solidR->GetObject().AddComponent<engine::MeshCollider>();
    _ghostR = Part("Ghost", tower, nullptr, ghostMaterial);
    _ghostR->SetShadowCasting(engine::ShadowCastingMode::Off);
    _ghostR->SetSortingOrder(GameConstants::SortingOrders::Bastion);
    _ghostF = _ghostR->GetComponent<engine::MeshFilter>();

    engine::Object* ring = engine::Object::Create("CutRing", tower);
    _ring = ring;
    _ringR = Part("Glow", ring, BastionMeshPrimitives::Annulus(1.0f, 0.35f, 96), glowMaterial);
    _ringR->SetSortingOrder(GameConstants::SortingOrders::Bastion);
    _ringR->GetObject().AddComponent<Rendering::HoverOutlineExclude>();

    engine::Object* crystal = engine::Object::Create("FloatingCrystal", tower);
    _crystal = crystal;
    _crystalR = Part("Gem", crystal, BastionMeshPrimitives::Bipyramid(6), crystalMaterial);
    _crystalGem = &_crystalR->GetObject();
    _crystalHaloR = Part("Halo", crystal, BastionMeshPrimitives::Quad(), glowMaterial);
    _crystalHaloR->SetSortingOrder(GameConstants::SortingOrders::Bastion);
    _crystalHaloR->GetObject().AddComponent<Rendering::HoverOutlineExclude>();
    _crystalHalo = &_crystalHaloR->GetObject();
    for (int i = 0; i < ShardCount; ++i) {
        const std::string name = "Shard" + std::to_string(i);
        _shardR[static_cast<size_t>(i)] =
            Part(name.c_str(), crystal, BastionMeshPrimitives::Bipyramid(6), crystalMaterial);
        _shards[static_cast<size_t>(i)] = &_shardR[static_cast<size_t>(i)]->GetObject();
        _shards[static_cast<size_t>(i)]->SetLocalScale({0.18f, 0.4f, 0.18f});
    }
    _built = true;
}

// Swaps a tier's look onto the existing parts without touching _cut. OnEnable and StartRebuild set
// the cut themselves afterwards, because a new mesh can change _top and with it the target.
void BastionFortressView::ShowTier(int t) {
    if (!_built) return;
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> solid;
    bool shards = false;
    if (volcanoShape) {
        mesh = BastionTowerMeshes::Volcano();
        solid = solidMaterial;
        _crystalK = t >= 5 ? 1.6f : 1.0f;
        _crystalShown = t >= 4;
        shards = t >= 5;
    } else {
        BastionModelSet::TierModel& model = models->tiers[static_cast<size_t>(engine::Mathf::Clamp(t, 1, 5) - 1)];
        mesh = models->MeshFor(t);
        solid = model.solidMaterial;
        _crystalK = model.crystalScale;
        _crystalShown = true;
        shards = model.shards;
    }
    _shardsShown = _crystalShown && shards ? ShardCount : 0;
    if (solid) _solidR->SetSharedMaterial(solid);
    _solidF->SetSharedMesh(mesh);
    _ghostF->SetSharedMesh(mesh);
    if (auto* click = _solidR->GetComponent<engine::MeshCollider>()) click->SetSharedMesh(mesh);
    if (mesh) {
        _top = mesh->GetBounds().Max().y;
        _bottom = mesh->GetBounds().Min().y;
        _shownRadius = &RadiusTable(mesh);
    } else {
        _top = 1.0f;
        _bottom = 0.0f;
        _shownRadius = nullptr;
    }
    _shownTier = t;
    _crystal->SetActive(_crystalShown);
    for (int i = 0; i < ShardCount; ++i) _shards[static_cast<size_t>(i)]->SetActive(i < _shardsShown);
    _crystalGem->SetLocalScale({0.5f * _crystalK, 0.85f * _crystalK, 0.5f * _crystalK});
    _crystalHalo->SetLocalScale({3.2f * _crystalK, 3.2f * _crystalK, 3.2f * _crystalK});
}

// The 0.05 puts the full-health cut just above the top, so LateUpdate sees the tower as whole.
// With _top at 5.95 and CutFloor taken as 0, full health gives 6, half gives 3, and anything from
// about 99.2 percent up counts as whole.
float BastionFortressView::TargetCut() const {
    return (_top + 0.05f - CutFloor) * engine::Mathf::Clamp01(_hp01) + CutFloor;
}

void BastionFortressView::OnEnable() {
    _enabledAt = engine::Time::ScaledTime();
    _rebuild = Rebuild::None;
    if (tier != _shownTier) ShowTier(tier);
    const ShipAppearanceManager* appearance = GetComponentInParent<ShipAppearanceManager>(true);
    const engine::Object* root = appearance ? &appearance->GetObject() : GetObject().Parent();
    _health = root ? root->GetComponent<HealthSystem>() : nullptr;
    // Full health is assumed until a HealthSystem with a positive maximum says otherwise. Snapping
    // the cut at the end avoids a slide each time the view is enabled.
    _hp01 = 1.0f;
    if (HealthSystem* health = _health.Get()) {
        _hpToken = health->OnHPChanged.Subscribe([this](std::int32_t current, std::int32_t max) {
            OnHpChanged(static_cast<float>(current), static_cast<float>(max));
        });
        if (health->MaxHP() > 0) _hp01 = engine::Mathf::Clamp01(health->HPPercentage());
    }
    _cut = TargetCut();
}

void BastionFortressView::OnDisable() {
    // The token belongs to this HealthSystem, so it is handed back before the reference is
    // dropped; OnEnable looks the health up anew.
    if (HealthSystem* health = _health.Get()) health->OnHPChanged.Unsubscribe(_hpToken);
    _health.Reset();
}

void BastionFortressView::SetHealth(float hp01, bool snap) {
    _hp01 = engine::Mathf::Clamp01(hp01);
    if (snap) _cut = TargetCut();
}

void BastionFortressView::OnHpChanged(float current, float max) {
    if (max <= 0.0f) return;
    _hp01 = engine::Mathf::Clamp01(current / max);
    // Health that arrives within SpawnSettleSeconds of enabling is taken as the starting value, so
    // the cut jumps to it. A running rebuild is left to animate, and later changes slide at
    // hpLineSpeed.
    if (engine::Time::ScaledTime() - _enabledAt < SpawnSettleSeconds && _rebuild == Rebuild::None) _cut = TargetCut();
}

// Restarts from CutFloor wherever the cut was. The tier field must already hold the new tier,
// since that is what gets shown. The 0.05 s minimum keeps LateUpdate's division by _growSeconds
// finite.
void BastionFortressView::StartRebuild(float seconds) {
    if (tier != _shownTier) ShowTier(tier);
    _cut = CutFloor;
    _rebuild = Rebuild::Up;
    _growSeconds = engine::Mathf::Max(seconds, 0.05f);
}

void BastionFortressView::PlayRebuild(int fromTier) {
    const int f = engine::Mathf::Clamp(fromTier, 1, 5);
    if (f == tier) return;
    StartRebuild(upgradeGrowSeconds);
}

void BastionFortressView::PlayGrow() {
    StartRebuild(rebuildUpSeconds);
}

void BastionFortressView::StartGrow(float seconds) {
    StartRebuild(seconds);
}

bool BastionFortressView::CrystalShown() const {
    return _crystal && _crystal->ActiveSelf();
}

int BastionFortressView::ShardsShown() const {
    return _shardsShown;
}

bool BastionFortressView::GhostDrawn() const {
    return _ghostR && _ghostR->Enabled();
}

bool BastionFortressView::RingShown() const {
    return _ring && _ring->ActiveSelf();
}

engine::Vector3 BastionFortressView::VisualCenter() const {
    return _tower ? _tower->Position() : GetObject().Position();
}

// Extents in the camera's plane, not a world box: x runs across the screen and y up it. The width
// doubles the larger side, so it is symmetric about the tower's pivot.
engine::Bounds BastionFortressView::VisualBounds() const {
    return engine::Bounds(Vector3::Zero(), {2.0f * _halfWidth, _maxUp - _minUp, 0.0f});
}

// Fraction 0 is the silhouette's lowest point and 1 its highest, measured along the camera's up.
// With _minUp at -2 and _maxUp at 6, 0.5 gives a point 2 from the pivot.
engine::Vector3 BastionFortressView::AnchorWorld(float heightFraction) const {
    engine::Camera* cam = _cam.Get();
    if (!_tower || !cam) return GetObject().Position();
    return _tower->Position() +
           cam->GetObject().Up() * (_minUp + engine::Mathf::Clamp01(heightFraction) * (_maxUp - _minUp));
}

// Sinks with the cut as health falls but stops at the mesh top when whole, then moves toward the
// camera to stand in front of the tower.
engine::Vector3 BastionFortressView::CrownWorld() const {
    engine::Camera* cam = _cam.Get();
    if (!_tower || !cam) return GetObject().Position();
    return _tower->Position() + Vector3{0.0f, baseScale * std::min(_cut, _top) + 0.3f, 0.0f} -
           cam->GetObject().Forward() * (1.2f * baseScale);
}

engine::Vector3 BastionFortressView::StrikeWorld() const {
    engine::Camera* cam = _cam.Get();
    if (!_tower || !cam) return GetObject().Position();
    return _tower->Position() + cam->GetObject().Up() * ((_minUp + _maxUp) / 2.0f) -
           cam->GetObject().Forward() * (2.82f * baseScale);
}

void BastionFortressView::LateUpdate() {
    if (!_cam || !_cam->IsActiveAndEnabled()) _cam = engine::Camera::Main();
    engine::Camera* cam = _cam.Get();
    if (!cam || !_built) return;
    const ShipAppearanceManager* appearance = GetComponentInParent<ShipAppearanceManager>(true);
    const engine::Object* root = appearance ? &appearance->GetObject() : GetObject().Parent();
    if (!root) return;
    const float t = engine::Time::ScaledTime();
    const float dt = engine::Time::DeltaTime();
    const Vector3 f = Input::GameplayView::Forward(cam);

    // Pulls the visual back against the view direction, farther the steeper the view: 14 units
    // looking straight down, 7 when f.y is -0.5.
    _visual->SetPosition(root->Position() - f * (14.0f * std::fabs(f.y)));
    _visual->SetRotation(engine::Quaternion::Identity());
    // Subtracting the middle of the mesh height centres the tower on the visual: with _bottom -1,
    // _top 5 and baseScale 1 the offset is -2, plus a bob of up to 0.08.
    _tower->SetLocalPosition({0.0f, 0.08f * std::sin(0.9f * t) - baseScale * (_bottom + _top) / 2.0f, 0.0f});

    const float target = TargetCut();
    if (_rebuild == Rebuild::Up) {
        // The speed covers the full span in _growSeconds, so a lower target is reached sooner: a
        // span of 6 over 2 s moves 3 per second and reaches half of it in 1 s. The target is read
        // afresh each frame, so damage during a rebuild counts.
        _cut = engine::Mathf::MoveTowards(_cut, target, (_top + 0.05f - CutFloor) / _growSeconds * dt);
        if (std::fabs(_cut - target) < 1e-4f) _rebuild = Rebuild::None;
    } else {
        _cut = engine::Mathf::MoveTowards(_cut, target, hpLineSpeed * dt);
    }

    _minUp = 1e30f;
    _maxUp = -1e30f;
    _halfWidth = 0.0f;
    const Vector3 up = cam->GetObject().Up(), right = cam->GetObject().Right();
    const Vector3 towerPos = _tower->Position();
    if (const auto& mesh = _solidF->SharedMesh()) {
        const engine::Bounds b = mesh->GetBounds();
        // Each bit of i picks min or max on one axis: i = 5 is max x, min y, max z. Projecting the
        // corners on the camera's axes gives the on-screen extent of the whole mesh, whatever the
        // cut.
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{(i & 1) ? b.Max().x : b.Min().x, (i & 2) ? b.Max().y : b.Min().y,
                                 (i & 4) ? b.Max().z : b.Min().z};
            const Vector3 d = _tower->TransformPoint(corner) - towerPos;
            _minUp = std::min(_minUp, Vector3::Dot(d, up));
            _maxUp = std::max(_maxUp, Vector3::Dot(d, up));
            _halfWidth = std::max(_halfWidth, std::fabs(Vector3::Dot(d, right)));
        }
    } else {
        _minUp = _maxUp = 0.0f;
    }

    // The shader gets a world height, so this comes after the tower is placed; the cut then bobs
    // with it.
    const float cutWorld = towerPos.y + _cut * baseScale;
    // One block serves the renderers in turn; clearing it keeps the previous part's values out.
    _mpb.Clear();
    _mpb.SetFloat(Id().cut, cutWorld);
    _mpb.SetColor(Id().edge, _cut >= _top ? engine::Color::Black() : energyColor);
    _solidR->SetPropertyBlock(_mpb);

    bool lit = false;
    if (_cut < _top) {
        _ghostR->SetEnabled(true);
        _mpb.Clear();
        _mpb.SetFloat(Id().cut, cutWorld);
        _ghostR->SetPropertyBlock(_mpb);
        _ring->SetActive(true);
        _ring->SetLocalPosition({0.0f, _cut, 0.0f});
        // The extra 0.25 holds the ring just outside the wall: a radius of 1.5 gives a scale of
        // 1.75.
        const float r = RadiusAt(_cut) + 0.25f;
        _ring->SetLocalScale({r, 1.0f, r});
        _mpb.Clear();
        _mpb.SetColor(Id().tint, Scaled(energyColor, 0.85f + 0.15f * std::sin(4.0f * t)));
        _ringR->SetPropertyBlock(_mpb);
    } else {
        _ghostR->SetEnabled(false);
        _ring->SetActive(false);
        // The crystal lights up only when the tower is whole and no rebuild is running.
        lit = _rebuild == Rebuild::None;
    }

    if (!_crystalShown) return;
    _crystalGlow = engine::Mathf::MoveTowards(_crystalGlow, lit ? 1.0f : 0.0f, 2.0f * dt);
    _crystal->SetLocalPosition({0.0f, _top + _crystalK + 0.15f * std::sin(1.4f * t), 0.0f});
    _crystalGem->SetLocalRotation(engine::Quaternion::Euler(0.0f, 35.0f * t, 0.0f));
    _crystalHalo->SetRotation(cam->GetObject().Rotation());
    _mpb.Clear();
    _mpb.SetColor(Id().baseColor, GemBase);
    _mpb.SetColor(Id().emission, energyColor * (0.15f + 0.6f * _crystalGlow));
    _crystalR->SetPropertyBlock(_mpb);
    _mpb.Clear();
    _mpb.SetColor(Id().tint, Scaled(energyColor, 0.35f * _crystalGlow));
    _crystalHaloR->SetPropertyBlock(_mpb);
    for (int i = 0; i < _shardsShown; ++i) {
        // Neighbouring shards are a quarter turn apart, so shard 1 leads shard 0 by 90 degrees.
        // Their positions are local to the crystal, so they share its bob.
        const float a = 0.8f * t + static_cast<float>(i) * engine::Mathf::PI / 2.0f;
        engine::Object* shard = _shards[static_cast<size_t>(i)].Get();
        shard->SetLocalPosition(
            {1.9f * std::cos(a), 0.3f * std::sin(static_cast<float>(i) + 1.6f * t), 1.9f * std::sin(a)});
        shard->SetLocalRotation(engine::Quaternion::Euler(0.0f, 60.0f * t, 0.0f));
        _mpb.Clear();
        _mpb.SetColor(Id().baseColor, GemBase);
        _mpb.SetColor(Id().emission, energyColor * (0.1f + 0.45f * _crystalGlow));
        _shardR[static_cast<size_t>(i)]->SetPropertyBlock(_mpb);
    }
}

}  // namespace QELT::World
