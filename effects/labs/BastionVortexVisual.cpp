/*
 * Builds a whirlpool and a floating crystal eye from parts and animates them each frame. Awake and
 * SetTier both go through Rebuild, which empties the visual root, derives radius and eye scale
 * from the tier, then builds sea and eye and stores references to their parts. OnAfterLift later
 * moves and colours the parts through those references, reading the health and aim target that the
 * setters merely store. The frame and rock meshes live in function statics shared by all
 * instances, so changing one would change every bastion that shows it.
 */
#include "effects/labs/BastionVortexVisual.h"

#include <algorithm>
#include <cmath>

#include "effects/labs/BastionConceptMeshes.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "world/FlatMeshBuilder.h"

namespace QELT::Effects {

namespace {

using engine::Vector3;
using World::BastionColors;
using World::FlatMeshBuilder;

float Frac(float x) {
    return x - std::floor(x);
}

// Spherical interpolation of directions (both taken as unit vectors).
Vector3 SlerpDirection(Vector3 from, Vector3 to, float t) {
    const Vector3 a = from.Normalized(), b = to.Normalized();
    const float dot = std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    const float theta = std::acos(dot) * t;
    Vector3 ortho = b - a * dot;
    // What is left of b is too short to normalise when the directions are parallel or opposite.
    // Parallel ones need no turn; for opposite ones any perpendicular axis will do, and crossing
    // with X instead of Y avoids a near-zero product when a is almost vertical.
    if (ortho.SqrMagnitude() < 1e-12f) {
        if (dot > 0.0f) return a;
        ortho = Vector3::Cross(a, std::fabs(a.y) < 0.99f ? Vector3::Up() : Vector3::Right());
    }
    ortho = ortho.Normalized();
    return a * std::cos(theta) + ortho * std::sin(theta);
}

std::array<std::shared_ptr<engine::Mesh>, 5>& FrameMeshes() {
    static std::array<std::shared_ptr<engine::Mesh>, 5> meshes;
    return meshes;
}

std::shared_ptr<engine::Mesh>& RockSlot() {
    static std::shared_ptr<engine::Mesh> rock;
    return rock;
}

}  // namespace

// Grows evenly by 0.25 a tier: tier 1 gives 3.2, tier 3 gives 3.7 and tier 5 gives 4.2.
float BastionVortexVisual::RadiusFor(int tier) {
    const float x = engine::Mathf::Clamp01(static_cast<float>(std::clamp(tier, 1, 5) - 1) * 0.25f);
    return 3.2f + x;
}

float BastionVortexVisual::EyeScaleFor(int tier) {
    const float x = engine::Mathf::Clamp01(static_cast<float>(std::clamp(tier, 1, 5) - 1) * 0.25f);
    return 1.15f + 0.25f * x;
}

std::shared_ptr<engine::Mesh> BastionVortexVisual::FrameMesh(int tier) {
    tier = std::clamp(tier, 1, 5);
    auto& slot = FrameMeshes()[static_cast<std::size_t>(tier - 1)];
    if (!slot) slot = BuildFrame(tier);
    return slot;
}

std::shared_ptr<engine::Mesh> BastionVortexVisual::RockMesh() {
    auto& slot = RockSlot();
    if (!slot) slot = BuildRock();
    return slot;
}

// The ring is laid out around the Y axis; OnAfterLift turns that axis onto the aim direction. The
// seed depends on the tier alone. Tier 4 adds no piece of its own here; it gets sparks in BuildEye
// instead.
std::shared_ptr<engine::Mesh> BastionVortexVisual::BuildFrame(int tier) {
    FlatMeshBuilder b(static_cast<std::uint32_t>(3000 + tier));
    b.AnnularPrism(8, 1.0f, 1.45f, -0.22f, 0.22f, BastionColors::Stone, 22.5f);
    b.AnnularPrism(8, 0.9f, 1.02f, -0.12f, 0.12f, BastionColors::StoneDark, 22.5f);
    for (int i = 0; i < 8; ++i) {
        b.Bipyramid(FlatMeshBuilder::OnRim(1.23f, 45.0f * static_cast<float>(i)) + Vector3{0.0f, 0.24f, 0.0f}, 0.07f,
                    0.06f, BastionColors::Brass, 4);
    }
    if (tier >= 2) {
        for (int i = 0; i < 8; ++i) {
            const float angle = 45.0f * static_cast<float>(i) + 22.5f;
            b.Spike(FlatMeshBuilder::OnRim(0.98f, angle), FlatMeshBuilder::OnRim(0.68f, angle), 0.1f,
                    BastionColors::StoneDark, 4);
        }
    }
    if (tier >= 3) {
        for (int i = 0; i < 4; ++i) {
            const float angle = 90.0f * static_cast<float>(i) + 45.0f;
            b.Spike(FlatMeshBuilder::OnRim(1.4f, angle), FlatMeshBuilder::OnRim(2.0f, angle), 0.17f,
                    BastionColors::Stone, 4);
        }
    }
    if (tier >= 5) b.AnnularPrism(8, 1.45f, 1.62f, -0.13f, 0.13f, BastionColors::Brass, 22.5f);
    return b.ToMesh("BastionVortexFrameT" + std::to_string(tier));
}

std::shared_ptr<engine::Mesh> BastionVortexVisual::BuildRock() {
    FlatMeshBuilder b(77);
    b.Rock({0.0f, -0.15f, 0.0f}, 0.22f, 0.32f, BastionColors::RockGrey, 0.6f, 5);
    return b.ToMesh("BastionVortexDebris");
}

// A visual root assigned beforehand is kept. The seed shifts only the debris angles, so that
// bastions side by side do not show their rocks in step.
void BastionVortexVisual::Awake() {
    if (!visualRoot.Get()) visualRoot = engine::Ref<engine::Object>(Node("Visual", &GetObject()));
    _seed = engine::GlobalRandom::Value() * 10.0f;
    Rebuild();
}

// Without a visual root, as before Awake, this just stores the tier: Rebuild returns early and
// Awake builds it later.
void BastionVortexVisual::SetTier(int tier) {
    _tier = std::clamp(tier, 1, 5);
    Rebuild();
}

void BastionVortexVisual::SetHealth(float hp01) {
    _hp = engine::Mathf::Clamp01(hp01);
}

Vector3 BastionVortexVisual::CrownWorld() const {
    if (const engine::Object* iris = _iris.Get()) return iris->Position();
    return GetObject().Position();
}

// Sea time, arm angle and aim direction are left alone, so a change of tier does not restart the
// motion. Radius and eye scale must be set before the two build calls, which size their parts from
// them.
void BastionVortexVisual::Rebuild() {
    engine::Object* root = visualRoot.Get();
    if (!root) return;
    for (std::size_t i = root->ChildCount(); i-- > 0;) engine::Destroy(root->GetChild(i));
    _debris.clear();
    _guardians.clear();
    _guardianR.clear();
    _arms.clear();
    // Only tiers 4 and 5 assign this again, so a drop to tier 3 would otherwise keep a reference
    // to the old sparks.
    _sparksR = {};
    _radius = RadiusFor(_tier);
    _eyeScale = EyeScaleFor(_tier);
    BuildSea();
    BuildEye();
}

engine::Object* BastionVortexVisual::Quad(std::string name, std::shared_ptr<engine::Material> material,
                                          engine::Object* parent, float size, float y,
                                          engine::Ref<engine::MeshRenderer>* renderer) {
    engine::MeshRenderer* r = Part(std::move(name), World::BastionMeshPrimitives::Quad(), std::move(material), parent);
    engine::Object& o = r->GetObject();
    o.SetLocalPosition({0.0f, y, 0.0f});
    o.SetLocalScale({size, size, size});
    LayFlat(&o, 0.0f);
    if (renderer) *renderer = engine::Ref<engine::MeshRenderer>(r);
    return &o;
}

void BastionVortexVisual::BuildSea() {
    engine::Object* sea = Node("Sea", visualRoot.Get());
    _sea = engine::Ref<engine::Object>(sea);
    // The flat layers are stacked from 0.01 to 0.05 in steps of 0.01, because quads at equal
    // height would flicker through each other.
    Quad("Dark", darkMaterial, sea, _radius * 2.4f, 0.01f);
    _caustics = engine::Ref<engine::Object>(Quad("Caustics", causticsMaterial, sea, _radius * 1.9f, 0.02f, &_causticsR));
    engine::Object* arms = Node("Arms", sea);
    arms->SetLocalPosition({0.0f, 0.03f, 0.0f});
    _armsPivot = engine::Ref<engine::Object>(arms);
    // The arms share one mesh made for this radius and differ by rotation alone: tier 3 puts them
    // at 0, 120 and 240 degrees.
    auto arm = BastionConceptMeshes::SpiralArm(_radius * 0.97f, _radius * 0.1f, 0.62f, 1.25f, 0.12f, 48);
    for (int i = 0; i < _tier; ++i) {
        engine::MeshRenderer* r = Part("Arm" + std::to_string(i + 1), arm, armMaterial, arms);
        r->GetObject().SetLocalRotation(
            engine::Quaternion::AngleAxis(static_cast<float>(i) * 360.0f / static_cast<float>(_tier), Vector3::Up()));
        _arms.emplace_back(r);
    }
    Quad("Rim", rimMaterial, sea, _radius * 2.08f, 0.04f, &_rimR);
    Quad("HpGauge", gaugeMaterial, sea, _radius * 2.55f, 0.05f, &_gaugeR);
    if (engine::MeshRenderer* gauge = _gaugeR.Get()) gauge->SetSortingOrder(1);
    auto rock = RockMesh();
    engine::Object* debris = Node("Debris", sea);
    for (int i = 0; i < DebrisCount; ++i)
        _debris.emplace_back(&Part("Rock" + std::to_string(i), rock, stoneMaterial, debris)->GetObject());
}

void BastionVortexVisual::BuildEye() {
    engine::Object* eye = Node("Eye", visualRoot.Get());
    eye->SetLocalScale({_eyeScale, _eyeScale, _eyeScale});
    _eye = engine::Ref<engine::Object>(eye);
    engine::Object* frame = &Part("Frame", FrameMesh(_tier), stoneMaterial, eye)->GetObject();
    _frame = engine::Ref<engine::Object>(frame);
    engine::MeshRenderer* iris = Part("Iris", BastionConceptMeshes::Sphere(32, 16), crystalMaterial, eye);
    iris->GetObject().SetLocalScale({0.8f, 0.8f, 0.8f});
    _iris = engine::Ref<engine::Object>(&iris->GetObject());
    _irisR = engine::Ref<engine::MeshRenderer>(iris);
    engine::MeshRenderer* halo = Part("IrisHalo", World::BastionMeshPrimitives::Quad(), glowMaterial, eye);
    halo->GetObject().SetLocalScale({3.6f, 3.6f, 3.6f});
    _irisHalo = engine::Ref<engine::Object>(&halo->GetObject());
    _irisHaloR = engine::Ref<engine::MeshRenderer>(halo);
    engine::MeshRenderer* pupil = Part("Pupil", World::BastionMeshPrimitives::Bipyramid(4), crystalMaterial, eye);
    _pupil = engine::Ref<engine::Object>(&pupil->GetObject());
    _pupilR = engine::Ref<engine::MeshRenderer>(pupil);
    if (_tier >= 4) {
        engine::ParticleSystem* sparks =
            Particles("Sparks", frame, glowMaterial, 18.0f, 0.35f, 0.9f, {0.08f, 0.2f}, 1.5f);
        _sparksR = engine::Ref<engine::ParticleSystemRenderer>(sparks->Renderer());
    }
    if (_tier >= 5) {
        auto mesh = World::BastionMeshPrimitives::Bipyramid(6);
        for (int i = 0; i < 3; ++i) {
            engine::MeshRenderer* g = Part("Guardian" + std::to_string(i), mesh, crystalMaterial, eye);
            g->GetObject().SetLocalScale({0.2f, 0.45f, 0.2f});
            // Both lists grow together, because OnAfterLift looks up a guardian's renderer by the
            // guardian's index.
            _guardians.emplace_back(&g->GetObject());
            _guardianR.emplace_back(g);
        }
    }
}

void BastionVortexVisual::OnAfterLift() {
    engine::Object* sea = _sea.Get();
    if (!sea) return;
    const float dt = engine::Time::DeltaTime();
    const float T = engine::Time::ScaledTime();
    const float h = engine::Mathf::Clamp01(_hp);
    const float s = 0.25f + 0.75f * h;
    // Adding up scaled steps keeps the phase continuous; multiplying the total time by s would
    // make caustics and rocks jump whenever health changes. At zero health the whirlpool still
    // runs at a quarter of full speed.
    _seaTime += dt * s;
    // The sea hangs under the visual root but is put back on its sea point, unrotated, each frame,
    // so the root's motion does not carry it along.
    sea->SetPosition(SeaPointBelowVisual());
    sea->SetRotation(engine::Quaternion::Identity());

    _armsAngle += dt * -55.0f * s;
    if (engine::Object* arms = _armsPivot.Get())
        arms->SetLocalRotation(engine::Quaternion::AngleAxis(_armsAngle, Vector3::Up()));
    const float k = 0.35f + 0.65f * h;
    for (auto& arm : _arms) Tint(arm.Get(), armColor * k);
    LayFlat(_caustics.Get(), _seaTime * 14.0f);
    Tint(_causticsR.Get(), causticsColor * k);
    Tint(_rimR.Get(), rimColor * (k * 0.45f));
    Tint(_gaugeR.Get(), gaugeColor);
    // The wipe takes the lost share: health 0.75 gives 0.25.
    SetFloat(_gaugeR.Get(), ClockWipeId(), 1.0f - _hp);

    const float n = static_cast<float>(_debris.size());
    for (std::size_t idx = 0; idx < _debris.size(); ++idx) {
        engine::Object* rock = _debris[idx].Get();
        if (!rock) continue;
        const float i = static_cast<float>(idx);
        // Progress from the rim (0) to the centre (1). The nine rocks start a ninth apart, and one
        // pass takes 1 / 0.11, about 9.1 units of sea time: 9.1 seconds at full health, about 36
        // at none.
        const float u = engine::Mathf::Clamp01(Frac(i / n + _seaTime * 0.11f));
        const float angle = i * GoldenAngle + _seed - (_seaTime * 0.35f + 7.0f * u * u);
        const float rho = _radius * 0.92f + (0.35f - _radius * 0.92f) * u;
        rock->SetLocalPosition({rho * std::cos(angle), 0.02f - 0.45f * u * u * u, rho * std::sin(angle)});
        rock->SetLocalRotation(engine::Quaternion::Euler(40.0f * T + 37.0f * i, 65.0f * T + 11.0f * i, 0.0f));
        // The second factor depends on the index alone, so a rock keeps its own size between 0.8
        // and 1.2 while the first shrinks it to a quarter at the centre.
        const float scale = (1.0f - 0.75f * u * u) * (0.8f + 0.4f * Frac(7.3f * i / n));
        rock->SetLocalScale({scale, scale, scale});
    }

    engine::Object* eye = _eye.Get();
    if (eye) eye->SetLocalPosition({0.0f, std::sin(1.1f * T) * 0.12f, 0.0f});

    engine::Camera* cam = Cam();
    Vector3 d = cam ? cam->GetObject().Forward() * -1.0f : _aimDir;
    if (_aimTarget && eye) {
        const Vector3 v = *_aimTarget - eye->Position();
        // Goes 40 percent of the way from the camera-facing direction to the target, so a target
        // 90 degrees off turns the eye by 36. A target within 0.1 units gives no steady direction
        // and is skipped.
        if (v.SqrMagnitude() > 0.01f) d = SlerpDirection(d, v.Normalized(), AimFollow);
    }
    // Exponential easing closes the same share of the angle per second at any frame rate, about 5
    // percent in a frame of 1/60 second.
    _aimDir = SlerpDirection(_aimDir, d, 1.0f - std::exp(-3.0f * dt));
    if (engine::Object* frame = _frame.Get())
        frame->SetRotation(engine::Quaternion::LookRotation(_aimDir, Vector3::Up()) *
                           engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));

    const float e = 0.04f + 0.96f * h;
    Lit(_irisR.Get(), {0.12f, 0.02f, 0.1f, 1.0f}, irisColor * (e * 0.5f));
    FaceCamera(_irisHalo.Get());
    Tint(_irisHaloR.Get(), irisColor * (e * 0.3f));
    if (engine::Object* pupil = _pupil.Get()) {
        const Vector3 irisPos = _iris.Get() ? _iris.Get()->Position() : eye ? eye->Position() : Vector3{};
        // The position is set in world space, so the eye's scale has to be multiplied in by hand.
        pupil->SetPosition(irisPos + _aimDir * (_eyeScale * 0.7f));
        pupil->SetRotation(engine::Quaternion::LookRotation(_aimDir, Vector3::Up()));
        // Stays 0 down to a health of 0.2 and then rises to 1: at 0.1 it is 0.5, giving a pupil of
        // 0.385 by 0.585. At zero the tall slit has become 0.55 by 0.55.
        const float w = 1.0f - engine::Mathf::Clamp01(5.0f * _hp);
        pupil->SetLocalScale({0.22f + 0.33f * w, 0.62f - 0.07f * w, 0.2f});
        Lit(_pupilR.Get(), engine::Color::Black(), engine::Color::Black());
    }
    Tint(_sparksR.Get(), irisColor * (k * 0.8f));
    for (std::size_t idx = 0; idx < _guardians.size(); ++idx) {
        engine::Object* g = _guardians[idx].Get();
        if (!g) continue;
        // Three guardians keep 120 degrees apart, one round taking about 7 seconds. Their radius
        // of 2.2 lies outside the frame's spike tips at 2.0, both in the eye's units.
        const float angle = 0.9f * T + static_cast<float>(idx) * 2.0f * engine::Mathf::PI / 3.0f;
        g->SetLocalPosition(
            {2.2f * std::cos(angle), 0.4f * std::sin(1.7f * T + static_cast<float>(idx)), 2.2f * std::sin(angle)});
        g->SetLocalRotation(engine::Quaternion::Euler(0.0f, 90.0f * T, 0.0f));
        Lit(_guardianR[idx].Get(), {0.15f, 0.05f, 0.2f, 1.0f}, armColor * (k * 0.6f));
    }
}

}  // namespace QELT::Effects
