#pragma once
// IslandBattleFinaleSequence: the finale cut-scene of an island battle. The
// HUD goes, letterbox bars come, the camera leaves its top-down view and flies
// on an arc to frame the battle's bastions (all of them round the battle's
// centre, or the single last one when the bastions were destroyed), the
// bastions explode one after another in a sweep round the centre, the picture
// blurs, and the outcome title lands with a colour grade and a short shake.
// The cut-scene then holds until the match-end teleport ends it (EndNow): the
// camera comes back at once; the title stays at least 3 s after it was fully
// revealed, and when it starts to fade the letterbox goes, the HUD and the own
// ship's movement come back, and the blur and the grade fade out with it.
//
// The single runner component lives on a scene object "IslandBattleFinale"
// made on demand in the current scene. All times are game time (the scaled
// frame clock that the interface shaders read too). Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "maps/battle/HudBlackout.h"
#include "maps/battle/IbOutcomeStyle.h"
#include "protocol/IslandBattleMatchPackets.h"

namespace engine {
class Camera;
class Object;
struct Template;
class Volume;
class VolumeProfile;
class ColorAdjustments;
class ChromaticAberration;
class LensDistortion;
}  // namespace engine

namespace QELT::Input {
class CameraController;
}

namespace QELT::World {
class BastionFortressView;
class NetworkShipController;
class NetworkEntityManager;
}  // namespace QELT::World

namespace QELT::Maps {

class IbOutcomeTitleView;

class IslandBattleFinaleSequence : public engine::Component {
public:
    // Fractions of the finale's duration D.
    static constexpr float ArcEnd = 0.48f;
    static constexpr float CascadeStart = 0.5f;
    static constexpr float CascadeSpan = 0.2f;
    static constexpr float BlurStart = 0.7f;
    static constexpr float BlurFull = 0.85f;
    static constexpr float TitleAt = 0.75f;
    // Backdrop dim levels at BlurFull and 0.1 s before D.
    static constexpr float DimAtBlurFull = 0.6f;
    static constexpr float DimAtEnd = 0.85f;
    static constexpr float SafetyAfterEndSeconds = 5.0f;
    static constexpr float FieldOfView = 55.0f;
    static constexpr float LookLead = 0.55f;
    static constexpr float RingDistance = 30.0f;
    static constexpr float RingHeight = 22.0f;
    static constexpr float SingleDistance = 13.0f;
    static constexpr float SingleHeight = 9.0f;
    static constexpr float ArmTimeoutSeconds = 3.0f;
    static constexpr float LetterboxFraction = 0.09f;

    static constexpr std::string_view ObjectName = "IslandBattleFinale";
    static constexpr std::string_view BlurName = "~IslandBattleFinaleBlur";
    static constexpr std::string_view GradeName = "~IslandBattleFinaleGrade";

    // One bastion of the cut-scene: its tower view (may be absent), a stand-in
    // copy of its model when the live entity does not show it, and the
    // explosion to spawn.
    struct Target {
        std::int32_t EntityId = 0;
        engine::Ref<World::BastionFortressView> View;
        engine::Ref<engine::Object> StandIn;
        std::shared_ptr<const engine::Template> ExplosionPrefab;
    };

    std::string_view TypeName() const override { return "IslandBattleFinaleSequence"; }

    // Starts the cut-scene (making the runner when needed); ignored while one plays.
    static void Play(const Network::Packets::IslandBattleFinale& finale);
    // Ends a playing cut-scene: the camera comes back at once, the title fades
    // out; nothing when none plays.
    static void EndNow();
    // How often EndNow was called (tests).
    static int EndNowCount();
    static bool IsPlaying();
    // Playing, or fading the title out.
    static bool IsShowingOutcome();
    // The finale last asked to play.
    static const std::optional<Network::Packets::IslandBattleFinale>& Current();

    // The hit-event handler asks this for every killing hit on another ship:
    // true when the finale takes over the explosion of the last attackable
    // bastion of an island battle (or a timed-event instance), which it then
    // blows up on camera, or 3 s later when no finale comes.
    static bool TryArmLastBastion(World::NetworkShipController& target, World::NetworkEntityManager& entities);

    // D: max(DurationMs / 1000, 3) seconds.
    static float Duration(const Network::Packets::IslandBattleFinale& finale);
    // The verdict the title shows and its text key.
    static std::pair<IbOutcomeStyle::Verdict, std::string_view> Verdict(
        const Network::Packets::IslandBattleFinale& finale);
    // The owner this cut-scene holds the own ship's movement lock with.
    static const void* MovementLockOwner();
    // The runner, or nullptr.
    static IslandBattleFinaleSequence* Instance();

    void HideHud() { _hud.Hide(); }
    void ShowHud() { _hud.Show(); }

    // What the cut-scene shows (tests and diagnostics).
    const std::vector<Target>& Targets() const { return _targets; }
    IbOutcomeTitleView* Outcome() const { return _outcome.Get(); }
    engine::Volume* BlurVolume() const { return _blur.Get(); }
    engine::Volume* GradeVolume() const { return _grade.Get(); }
    engine::Object* LetterboxTop() const { return _barTop.Get(); }
    engine::Object* LetterboxBottom() const { return _barBottom.Get(); }
    bool Armed(std::int32_t entityId) const { return _armed.contains(entityId); }

    void OnDestroy() override;

private:
    static IslandBattleFinaleSequence* Runner();
    void Begin(const Network::Packets::IslandBattleFinale& finale);
    void CollectTargets(const Network::Packets::IslandBattleFinale& finale);
    std::optional<Target> CreateStandIn(std::int32_t entityId, std::int32_t designId, engine::Vector3 position,
                                        float health) const;
    void BuildOverlay(const Network::Packets::IslandBattleFinale& finale);
    engine::Routine Timeline(Network::Packets::IslandBattleFinale finale, engine::Ref<engine::Camera> camera,
                             float startFov);
    engine::Routine Blow(Target target);
    engine::Routine FadeOut();
    engine::Routine ArmTimeout(std::int32_t entityId);
    void StartBlow(const Target& target);
    void SetBlur(float weight);
    void RefreshGrade();
    engine::Vector3 ShakeOffset(const engine::Object& camera) const;
    void Restore();
    void DestroyLetterbox();
    void DestroyFinishVisuals();
    static engine::Vector3 CentreOf(const Target& target);

    std::vector<Target> _targets;
    std::map<std::int32_t, Target> _armed;
    std::vector<engine::Ref<engine::Object>> _hiddenViews;
    HudBlackout _hud;
    bool _playing = false;
    bool _destroying = false;
    engine::RoutineHandle _sequence;
    engine::RoutineHandle _fadeOut;
    std::vector<engine::RoutineHandle> _blows;
    engine::Ref<Input::CameraController> _camera;
    engine::Ref<engine::Object> _barTop, _barBottom;
    engine::Ref<IbOutcomeTitleView> _outcome;
    engine::Ref<engine::Volume> _blur, _grade;
    std::shared_ptr<engine::VolumeProfile> _blurProfile, _gradeProfile;
    engine::ColorAdjustments* _gradeColor = nullptr;
    engine::ChromaticAberration* _gradeAberration = nullptr;
    engine::LensDistortion* _gradeDistortion = nullptr;
};

}  // namespace QELT::Maps
