#pragma once
// BastionVortexVisual: a prototype bastion made only of procedural parts. A
// dark whirlpool lies on the sea with glowing spiral arms, caustics, a rim, a
// circular HP gauge and debris rocks spiralling into the centre; above it a
// crystal eye in a stone frame floats and turns towards its target. The tier
// (1 to 5) sets its size and how ornate the frame is; the health fraction sets
// how fast the whirlpool turns, how bright it glows, how much of the gauge
// remains and the shape of the pupil.
//
// Meshes are built once per process (the frame once per tier) and shared by
// every instance; the per-frame animation only sets transforms and
// property-block values and allocates nothing.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "effects/labs/BastionConceptVisual.h"

namespace engine {
class ParticleSystemRenderer;
}

namespace QELT::Effects {

class BastionVortexVisual : public BastionConceptVisual {
public:
    std::string_view TypeName() const override { return "BastionVortexVisual"; }

    static constexpr int DebrisCount = 9;
    static constexpr float AimFollow = 0.4f;
    static constexpr float GoldenAngle = 2.39996f;

    std::shared_ptr<engine::Material> darkMaterial;
    std::shared_ptr<engine::Material> causticsMaterial;
    std::shared_ptr<engine::Material> armMaterial;
    std::shared_ptr<engine::Material> rimMaterial;
    std::shared_ptr<engine::Material> glowMaterial;
    std::shared_ptr<engine::Material> gaugeMaterial;
    std::shared_ptr<engine::Material> stoneMaterial;
    std::shared_ptr<engine::Material> crystalMaterial;
    engine::Color armColor{0.75f, 0.35f, 1.6f, 1.0f};
    engine::Color causticsColor{0.3f, 0.22f, 0.9f, 1.0f};
    engine::Color rimColor{0.8f, 0.75f, 1.2f, 1.0f};
    engine::Color irisColor{1.6f, 0.22f, 0.85f, 1.0f};
    engine::Color gaugeColor{1.1f, 0.75f, 1.4f, 1.0f};

    void Awake() override;

    // Clamped to 1..5; rebuilds the whole visual, also for the same tier.
    void SetTier(int tier) override;
    // Clamped to 0..1; the next frame shows it.
    void SetHealth(float hp01) override;
    // The iris's world position, or the component's own without one.
    engine::Vector3 CrownWorld() const override;
    void SetAimTarget(engine::Vector3 world) override { _aimTarget = world; }

    void Rebuild();

    // Radius of the whirlpool and scale of the eye for a tier (1..5, clamped).
    static float RadiusFor(int tier);
    static float EyeScaleFor(int tier);
    // The shared stone frame of a tier (1..5, clamped) and the debris rock.
    static std::shared_ptr<engine::Mesh> FrameMesh(int tier);
    static std::shared_ptr<engine::Mesh> RockMesh();

    int Tier() const { return _tier; }
    float Health() const { return _hp; }
    float Radius() const { return _radius; }
    float EyeScale() const { return _eyeScale; }
    float SeaTime() const { return _seaTime; }
    float ArmsAngle() const { return _armsAngle; }
    engine::Vector3 AimDir() const { return _aimDir; }
    engine::Object* Sea() const { return _sea.Get(); }
    engine::Object* Eye() const { return _eye.Get(); }
    engine::Object* Frame() const { return _frame.Get(); }
    engine::Object* Iris() const { return _iris.Get(); }
    engine::Object* Pupil() const { return _pupil.Get(); }
    engine::MeshRenderer* GaugeRenderer() const { return _gaugeR.Get(); }
    engine::MeshRenderer* IrisRenderer() const { return _irisR.Get(); }
    engine::ParticleSystemRenderer* SparksRenderer() const { return _sparksR.Get(); }
    const std::vector<engine::Ref<engine::MeshRenderer>>& Arms() const { return _arms; }
    const std::vector<engine::Ref<engine::Object>>& Debris() const { return _debris; }
    const std::vector<engine::Ref<engine::Object>>& Guardians() const { return _guardians; }

protected:
    void OnAfterLift() override;

private:
    engine::Object* Quad(std::string name, std::shared_ptr<engine::Material> material, engine::Object* parent,
                         float size, float y, engine::Ref<engine::MeshRenderer>* renderer = nullptr);
    void BuildSea();
    void BuildEye();
    static std::shared_ptr<engine::Mesh> BuildFrame(int tier);
    static std::shared_ptr<engine::Mesh> BuildRock();

    int _tier = 1;
    float _hp = 1.0f;
    float _radius = 3.2f;
    float _eyeScale = 1.15f;
    float _armsAngle = 0.0f;
    float _seaTime = 0.0f;
    float _seed = 0.0f;
    engine::Vector3 _aimDir{0.0f, -0.4472136f, -0.8944272f};
    std::optional<engine::Vector3> _aimTarget;

    engine::Ref<engine::Object> _sea, _armsPivot, _caustics, _eye, _frame, _iris, _irisHalo, _pupil;
    engine::Ref<engine::MeshRenderer> _causticsR, _rimR, _gaugeR, _irisR, _irisHaloR, _pupilR;
    engine::Ref<engine::ParticleSystemRenderer> _sparksR;
    std::vector<engine::Ref<engine::MeshRenderer>> _arms;
    std::vector<engine::Ref<engine::Object>> _debris;
    std::vector<engine::Ref<engine::Object>> _guardians;
    std::vector<engine::Ref<engine::MeshRenderer>> _guardianR;
};

}  // namespace QELT::Effects
