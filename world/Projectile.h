#pragma once
// The pooled visual shot of the world: a cannonball, bolt or breath flying from
// a shooter to a target. At its impact it shows what the server already
// decided (the damage number, the hit sound and effect, and for a kill the
// explosion and the sinking); it never decides damage.
//
// Two flights, chosen by the template: a ballistic shot flies a straight line
// to the target's aim point with a parabola on top, its flight time fixed at
// launch (a moving target bends the path, not the time); a stream (a jet of
// particles) stays pointed at the target for a fixed time and applies its
// impact once, when the jet has reached it.
//
// Pools are kept per template; everything a shot needs of its template is
// captured once when the instance wakes. Taking a shot from a warm pool,
// launching it and returning it allocates nothing. Times are game time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class Renderer;
class ParticleSystemRenderer;
}  // namespace engine

namespace QELT::World {

class ShipController;

class Projectile : public engine::Component {
public:
    static constexpr std::int32_t NoPopup = -1;
    static constexpr float SalvoSpeedMulMin = 0.5f;
    static constexpr float SalvoSpeedMulMax = 2.2f;

    std::string_view TypeName() const override { return "Projectile"; }

    // --- template values ------------------------------------------------------------
    // Every launch overwrites the speed with its effective speed.
    float speed = 20.0f;
    float minFlightTime = 0.25f;
    float gravity = 50.0f;
    float maxArc = 3.0f;
    bool streamMode = false;
    float streamDuration = 2.0f;
    float streamOvershoot = 1.15f;
    float streamJetSpeed = 12.0f;
    float streamParticleSpacing = 0.34f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // A shot of the template at the position, from its pool or newly made;
    // none when the template has no Projectile.
    static Projectile* Get(const std::shared_ptr<const engine::Template>& source, engine::Vector3 position,
                           engine::Quaternion rotation);

    // Launches the shot from where it stands. A negative server damage shows
    // no number; the explosion is given only for killing shots.
    void Initialize(ShipController* shooter, ShipController* target, std::int32_t damage, std::int32_t serverDamage,
                    std::shared_ptr<const engine::Template> explosionPrefab, bool destroyTargetOnImpact,
                    std::optional<engine::Color> tint, float speed, float minFlightTime, float gravity, float maxArc,
                    float arcMul, bool serverCrit);
    // A decorative shot at a world point, without shooter or target; a stream
    // starts at the origin anchor from the next frame.
    void InitializeVisual(engine::Vector3 worldTarget, engine::Object* originAnchor);
    // A salvo shot's landing point on the target's hull and its flight time
    // (speed kept within 0.5 to 2.2 times its launch speed); freezeAim lets go
    // of the target so that the shot lands on that fixed point.
    void ApplySalvoSpread(engine::Vector3 hullOffset, bool freezeAim, float flightTime);

    // journeyLength / speed, 0 when the speed is not above 0.01.
    float FlightTime() const;
    bool IsStreamMode() const { return streamMode; }
    void RecomputeArc();
    // The impact now, then back to the pool.
    void HitTarget();
    // The ship's aim point plus the offset turned by the ship's rotation.
    static engine::Vector3 HullPoint(ShipController& ship, engine::Vector3 hullOffset);
    std::optional<engine::Vector3> ShooterPosition() const;
    // Hidden: every renderer off, every particle system stopped and cleared.
    void SetHidden(bool hidden);
    void ReturnToPool();

    // Ends every shot in flight and raises the flight epoch. A plain shot at
    // the own ship flies on invisibly and still lands; a killing shot at it
    // shows its number at once and nothing else; all others vanish.
    static void ClearInFlight(ShipController* localShip);
    // Raised by one by every ClearInFlight.
    static std::int32_t FlightEpoch();

    // --- state, read by tests and the salvo ------------------------------------------
    bool IsInitialized() const { return _isInitialized; }
    bool IsGhost() const { return _ghost; }
    bool IsAimFrozen() const { return _aimFrozen; }
    float ArcHeight() const { return _arcHeight; }
    float JourneyLength() const { return _journeyLength; }
    engine::Vector3 AimPosition() const { return _targetPosition; }
    ShipController* Target() const { return _target.Get(); }
    ShipController* Shooter() const { return _shooter.Get(); }
    std::int32_t ServerDamage() const { return _serverDamage; }
    bool ImpactDone() const { return _impactDone; }
    // The template the shot was made from (none for one placed in a scene).
    const std::shared_ptr<const engine::Template>& SourceTemplate() const { return _originPrefab; }
    // The start colour of its first particle system (the tint of a tinted shot).
    std::optional<engine::Color> StartColor() const;
    static std::size_t InFlightCount() { return _inFlight.size(); }
    static std::size_t PooledCount(const engine::Template& source);
    // Empties the pools and the in-flight list (tests; the objects are not destroyed).
    static void ResetForTests();

private:
    void Launch();
    void FlyBallistic(float dt);
    void FlyStream();
    // Aims the stream; returns the distance from its origin to the aim point.
    float AimStream();
    void FitStreamReach(float distance);
    void DoImpact();
    void PlayImpactSound(engine::Vector3 at);
    void DropFromFlight();

    std::int32_t _damage = 0;
    float _arcHeight = 0.0f;
    float _arcMul = 1.0f;
    engine::Ref<ShipController> _target;
    engine::Ref<ShipController> _shooter;
    std::int32_t _serverDamage = NoPopup;
    bool _serverCrit = false;
    std::shared_ptr<const engine::Template> _explosionPrefab;
    bool _destroyTargetOnImpact = false;
    std::int32_t _targetGeneration = 0;
    engine::Vector3 _startPosition{};
    engine::Vector3 _targetPosition{};
    float _journeyLength = 0.01f;
    float _distanceTravelled = 0.0f;
    float _startTime = 0.0f;
    bool _isInitialized = false;
    float _streamStopAt = 0.0f;
    float _impactAt = 0.0f;
    bool _impactDone = false;
    engine::Vector3 _streamAimDir{0.0f, 0.0f, 1.0f};
    engine::Ref<engine::Object> _originAnchor;
    engine::Ref<engine::Object> _pendingAnchor;
    engine::Vector3 _hullOffset{};
    bool _aimFrozen = false;
    bool _ghost = false;
    std::shared_ptr<const engine::Template> _originPrefab;
    std::size_t _inFlightIndex = 0;

    // Captured once when the instance wakes.
    std::vector<engine::ParticleSystem*> _particleSystems;
    std::vector<engine::ParticleSystem*> _rootSystems;
    std::vector<engine::MinMaxGradient> _baseStartColors;
    std::vector<engine::ParticleSystemRenderer*> _renderers;
    std::vector<int> _baseSortingOrders;
    std::vector<engine::Renderer*> _allRenderers;
    std::vector<bool> _baseRendererEnabled;
    engine::ParticleSystem* _streamPs = nullptr;

    static std::vector<Projectile*> _inFlight;
};

}  // namespace QELT::World
