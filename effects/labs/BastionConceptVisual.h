#pragma once
// BastionConceptVisual: the base of every prototype bastion of the bastion
// lab. It fixes what the lab drives (tier, health, crown point, aim target),
// lifts the visual root towards the camera once per frame, late, and offers
// the small builders and tints the prototypes make their parts with. Every
// tint goes through the one property block of the visual, so tinting every
// frame allocates nothing.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Renderer;
}  // namespace engine

namespace QELT::Effects {

class BastionConceptVisual : public engine::Component {
public:
    // How far the root comes towards the camera when it looks straight down.
    static constexpr float LiftDistance = 14.0f;

    // The node that carries the whole visual; the subclass makes it when it is missing.
    engine::Ref<engine::Object> visualRoot;
    // One line about the prototype, shown by the lab under the mode title.
    std::string caption;

    static int TintId();
    static int ClockWipeId();
    static int BaseColorId();
    static int EmissionId();

    virtual void SetTier(int tier) = 0;
    virtual void SetHealth(float hp01) = 0;
    // Where the bastion's shots leave, in world space.
    virtual engine::Vector3 CrownWorld() const = 0;
    virtual void SetAimTarget(engine::Vector3 /*world*/) {}

    // The lift; ends with OnAfterLift.
    void LateUpdate() override;

    const std::string& Caption() const { return caption; }
    engine::Camera* Cam() const { return _cam.Get(); }
    void SetCam(engine::Camera* cam) { _cam = engine::Ref<engine::Camera>(cam); }
    engine::MaterialPropertyBlock& Mpb() { return _mpb; }

    // The sea point under the lifted root: its world x and z with y = 0.
    engine::Vector3 SeaPointBelowVisual() const;

    // A new child of parent (identity local pose) drawing mesh with material,
    // casting and receiving no shadows; returns its renderer.
    static engine::MeshRenderer* Part(std::string name, std::shared_ptr<engine::Mesh> mesh,
                                      std::shared_ptr<engine::Material> material, engine::Object* parent);
    // A new empty child of parent with identity local pose.
    static engine::Object* Node(std::string name, engine::Object* parent);
    // World rotation Euler (90, spinDeg, 0): the backward-facing unit quad lies flat, facing up.
    static void LayFlat(engine::Object* transform, float spinDeg);
    // A new, playing emitter under parent: looping 1 s, lifetime `life`, speed
    // `speed`, size between the two components of sizeRange, local space, at
    // most 64 particles, `rate` per second from a sphere of shapeRadius.
    static engine::ParticleSystem* Particles(std::string name, engine::Object* parent,
                                             std::shared_ptr<engine::Material> material, float rate, float life,
                                             float speed, engine::Vector2 sizeRange, float shapeRadius);

    // "_TintColor" with alpha forced to 1.
    void Tint(engine::Renderer* renderer, engine::Color hdr);
    void SetFloat(engine::Renderer* renderer, int propertyId, float value);
    // "_BaseColor" and "_EmissionColor" as given.
    void Lit(engine::Renderer* renderer, engine::Color base, engine::Color emission);
    // Gives the transform the camera's world rotation.
    void FaceCamera(engine::Object* transform);

protected:
    // Runs at the end of the late step, after the root has moved.
    virtual void OnAfterLift() {}

private:
    engine::Ref<engine::Camera> _cam;
    engine::MaterialPropertyBlock _mpb;
};

}  // namespace QELT::Effects
