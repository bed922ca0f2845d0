/*
 * Moves a prototype's visual root towards the camera each late frame and supplies the helpers that
 * subclasses build and colour their parts with. LateUpdate picks the camera, places the root and
 * then calls OnAfterLift, which is therefore the place for work that needs the final root
 * position. The colour helpers share one property block as scratch space, refilled from the
 * renderer on each call, so nothing may rely on its contents between calls.
 */
#include "effects/labs/BastionConceptVisual.h"

#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace QELT::Effects {

// The static local looks the name up once, on the first call; the three getters below work the
// same way.
int BastionConceptVisual::TintId() {
    static const int id = engine::Shader::PropertyToID("_TintColor");
    return id;
}
int BastionConceptVisual::ClockWipeId() {
    static const int id = engine::Shader::PropertyToID("_ClockWipe");
    return id;
}
int BastionConceptVisual::BaseColorId() {
    static const int id = engine::Shader::PropertyToID("_BaseColor");
    return id;
}
int BastionConceptVisual::EmissionId() {
    static const int id = engine::Shader::PropertyToID("_EmissionColor");
    return id;
}

void BastionConceptVisual::LateUpdate() {
    engine::Camera* cam = _cam.Get();
    // A camera that was set or found earlier is kept while it is active; otherwise the main camera
    // takes its place, and FaceCamera uses that one too.
    if (!cam || !cam->IsActiveAndEnabled()) {
        cam = engine::Camera::Main();
        _cam = engine::Ref<engine::Camera>(cam);
    }
    engine::Object* root = visualRoot.Get();
    if (!cam || !root) return;
    const engine::Vector3 f = cam->GetObject().Forward();
    // The lift starts from the component's own position, not the root's last one, so it does not
    // add up over frames. With the camera pitched down 45 degrees the distance is 14 x 0.707 =
    // 9.9, which moves the root 7 up and 7 back; with a level camera it is 0.
    root->SetPosition(GetObject().Position() - f * (std::fabs(f.y) * LiftDistance));
    OnAfterLift();
}

// Under a slanted camera the lift also shifts the root sideways, so this point differs from the
// object's own x and z. Without a root the object's position is used.
engine::Vector3 BastionConceptVisual::SeaPointBelowVisual() const {
    const engine::Object* root = visualRoot.Get();
    const engine::Vector3 p = root ? root->Position() : GetObject().Position();
    return {p.x, 0.0f, p.z};
}

engine::MeshRenderer* BastionConceptVisual::Part(std::string name, std::shared_ptr<engine::Mesh> mesh,
                                                 std::shared_ptr<engine::Material> material,
                                                 engine::Object* parent) {
    engine::Object* o = engine::Object::Create(std::move(name), parent);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* renderer = o->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    renderer->SetShadowCasting(engine::ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);
    return renderer;
}

engine::Object* BastionConceptVisual::Node(std::string name, engine::Object* parent) {
    return engine::Object::Create(std::move(name), parent);
}

// This sets the world rotation, so a parent that turns later takes the part with it, and the call
// must then be repeated.
void BastionConceptVisual::LayFlat(engine::Object* transform, float spinDeg) {
    if (transform) transform->SetRotation(engine::Quaternion::Euler(90.0f, spinDeg, 0.0f));
}

engine::ParticleSystem* BastionConceptVisual::Particles(std::string name, engine::Object* parent,
                                                        std::shared_ptr<engine::Material> material, float rate,
                                                        float life, float speed, engine::Vector2 sizeRange,
                                                        float shapeRadius) {
    engine::Object* o = engine::Object::Create(std::move(name), parent);
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    o->AddComponent<engine::ParticleSystemRenderer>();
    // Stopped and cleared before the setup, so that no particle born with the default settings
    // remains when Play starts it below.
    ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    ps->Clear(true);
    engine::MainModule& main = ps->Main();
    main.duration = 1.0f;
    main.loop = true;
    main.startLifetime = engine::MinMaxCurve(life);
    main.startSpeed = engine::MinMaxCurve(speed);
    main.startSize = engine::MinMaxCurve::Between(sizeRange.x, sizeRange.y);
    main.simulationSpace = engine::ParticleSimulationSpace::Local;
    // The steady count is about rate times lifetime: 20 per second living 2 s gives 40, while 40
    // per second would need 80 and is held at 64.
    main.maxParticles = 64;
    ps->Emission().rateOverTime = engine::MinMaxCurve(rate);
    ps->Shape().shapeType = engine::ParticleShapeType::Sphere;
    ps->Shape().radius = shapeRadius;
    // Each particle fades in over the first fifth of its life and out by its end.
    ps->ColorOverLifetime().enabled = true;
    ps->ColorOverLifetime().color = engine::Gradient({{engine::Color::White(), 0.0f}, {engine::Color::White(), 1.0f}},
                                                     {{0.0f, 0.0f}, {1.0f, 0.2f}, {0.0f, 1.0f}});
    if (engine::ParticleSystemRenderer* renderer = ps->Renderer()) {
        renderer->SetSharedMaterial(std::move(material));
        renderer->SetShadowCasting(engine::ShadowCastingMode::Off);
        renderer->SetReceiveShadows(false);
    }
    ps->Play(true);
    return ps;
}

void BastionConceptVisual::Tint(engine::Renderer* renderer, engine::Color hdr) {
    if (!renderer) return;
    // Reading the renderer's block first keeps the properties that SetFloat or another call has
    // put there, since the whole block is written back.
    renderer->GetPropertyBlock(_mpb);
    _mpb.SetColor(TintId(), engine::Color{hdr.r, hdr.g, hdr.b, 1.0f});
    renderer->SetPropertyBlock(_mpb);
}

void BastionConceptVisual::SetFloat(engine::Renderer* renderer, int propertyId, float value) {
    if (!renderer) return;
    renderer->GetPropertyBlock(_mpb);
    _mpb.SetFloat(propertyId, value);
    renderer->SetPropertyBlock(_mpb);
}

void BastionConceptVisual::Lit(engine::Renderer* renderer, engine::Color base, engine::Color emission) {
    if (!renderer) return;
    renderer->GetPropertyBlock(_mpb);
    _mpb.SetColor(BaseColorId(), base);
    _mpb.SetColor(EmissionId(), emission);
    renderer->SetPropertyBlock(_mpb);
}

// Copies the rotation rather than aiming at the camera's position, so parts turned this way stay
// parallel to the image plane. Does nothing until a camera has been set or LateUpdate has found
// one.
void BastionConceptVisual::FaceCamera(engine::Object* transform) {
    if (transform && _cam.Get()) transform->SetRotation(_cam.Get()->GetObject().Rotation());
}

}  // namespace QELT::Effects
