#include "maps/battle/IslandBattleFinaleSequence.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Noise.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeOverrides.h"
#include "engine/render/post/VolumeProfile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "input/CameraController.h"
#include "input/GameplayView.h"
#include "maps/MapTileLoader.h"
#include "maps/battle/CinematicFlight.h"
#include "maps/battle/IbOutcomeTitleView.h"
#include "net/NetworkClient.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMovementLock.h"
#include "state/TimedEventClientState.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"
#include "world/BastionFortressView.h"
#include "world/ExplosionSpawnSettings.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDesignDatabase.h"

namespace QELT::Maps {

namespace Packets = Network::Packets;
using engine::Vector3;
using Packets::IbFinaleReason;

namespace {

// Kept outside the component so it outlasts any one runner.
struct Statics {
    engine::Ref<IslandBattleFinaleSequence> runner;
    // Set by Play and kept after the sequence ends, so a value here doesn't mean that a finale is
    // running.
    std::optional<Packets::IslandBattleFinale> current;
    int endNowCount = 0;
    // Only its address is used, as the identity under which the movement lock is taken and
    // released.
    const int lockOwner = 0;
};

Statics& S() {
    static Statics statics;
    return statics;
}

float Now() {
    // Every time in this sequence, including those handed to the title, is on the scaled clock, so
    // a changed time scale affects them all alike.
    return engine::Time::ScaledTime();
}

World::NetworkEntityManager* Entities() {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client ? client->EntityManager() : nullptr;
}

// The heading of a ground direction, as seen from above.
float Heading(float x, float z) {
    // The arguments are swapped against the usual atan2(y, x): +z gives 0 and +x gives a quarter
    // turn, so angles grow clockwise seen from above.
    return std::atan2(x, z);
}

}  // namespace

// --- static face --------------------------------------------------------------------

IslandBattleFinaleSequence* IslandBattleFinaleSequence::Instance() {
    return S().runner.Get();
}

IslandBattleFinaleSequence* IslandBattleFinaleSequence::Runner() {
    if (IslandBattleFinaleSequence* runner = S().runner.Get()) return runner;
    engine::Object* host = engine::Object::Create(std::string(ObjectName));
    S().runner = host->AddComponent<IslandBattleFinaleSequence>();
    return S().runner.Get();
}

const void* IslandBattleFinaleSequence::MovementLockOwner() {
    return &S().lockOwner;
}

void IslandBattleFinaleSequence::Play(const Packets::IslandBattleFinale& finale) {
    IslandBattleFinaleSequence* runner = Runner();
    // A finale that arrives while one plays is dropped, and Current() keeps describing the running
    // one.
    if (runner->_playing) return;
    S().current = finale;
    runner->Begin(finale);
}

void IslandBattleFinaleSequence::EndNow() {
    // Counts each call, also when no runner exists or nothing plays.
    ++S().endNowCount;
    if (IslandBattleFinaleSequence* runner = S().runner.Get()) runner->Restore();
}

int IslandBattleFinaleSequence::EndNowCount() {
    return S().endNowCount;
}

bool IslandBattleFinaleSequence::IsPlaying() {
    const IslandBattleFinaleSequence* runner = S().runner.Get();
    return runner && runner->_playing;
}

bool IslandBattleFinaleSequence::IsShowingOutcome() {
    const IslandBattleFinaleSequence* runner = S().runner.Get();
    // Restore clears _playing before the title has left, so the fade-out has to be asked about
    // separately.
    return runner && (runner->_playing || runner->_fadeOut.IsRunning());
}

const std::optional<Packets::IslandBattleFinale>& IslandBattleFinaleSequence::Current() {
    return S().current;
}

float IslandBattleFinaleSequence::Duration(const Packets::IslandBattleFinale& finale) {
    // 8000 ms gives 8 s and 0 gives 3 s. The floor also keeps the timeline's divisions by the
    // duration away from zero.
    return std::max(static_cast<float>(finale.DurationMs) / 1000.0f, 3.0f);
}

std::pair<IbOutcomeStyle::Verdict, std::string_view> IslandBattleFinaleSequence::Verdict(
    const Packets::IslandBattleFinale& finale) {
    using V = IbOutcomeStyle::Verdict;
    // Tested first: in an event instance the packet's Void flag and winner side are not consulted.
    if (Network::TimedEventClientState::InInstance()) return {V::Won, "ib.finale.won"};
    // Sides are 0 and 1, so a larger number means nobody won and must be caught before the
    // comparison with the player's own side.
    if (finale.Void || finale.WinnerSide > 1) return {V::NoResult, "ib.finale.void"};
    if (finale.WinnerSide == Network::IslandBattleMatchClientState::MySide()) return {V::Won, "ib.finale.won"};
    return {V::Lost, "ib.finale.lost"};
}

// --- the last bastion -----------------------------------------------------------------

bool IslandBattleFinaleSequence::TryArmLastBastion(World::NetworkShipController& target,
                                                   World::NetworkEntityManager& entities) {
    if (!Network::IslandBattleMatchClientState::InMatch() && !Network::TimedEventClientState::InInstance())
        return false;
    if (!target.IsBastionVisual() || !target.Attackable()) return false;
    // One other living, attackable bastion is enough to show that the target isn't the last.
    for (const auto& [id, ref] : entities.Entities()) {
        World::NetworkShipController* other = ref.Get();
        if (!other || other == &target) continue;
        if (other->IsBastionVisual() && other->Attackable() && !other->IsDead()) return false;
    }
    const auto* appearance = target.GetComponent<World::ShipAppearanceManager>();
    if (!appearance) return false;

    IslandBattleFinaleSequence* runner = Runner();
    const std::int32_t entityId = target.networkPlayerId;
    // Arming the same bastion again reports success without a second copy or a second timeout.
    if (runner->_armed.contains(entityId)) return true;
    // Built at health 0 and at the ship's present position, so the copy can take the place of the
    // falling bastion.
    std::optional<Target> copy =
        runner->CreateStandIn(entityId, appearance->GetCurrentDesignId(), target.GetObject().Position(), 0.0f);
    if (!copy) return false;
    runner->_armed[entityId] = std::move(*copy);
    runner->StartRoutine(runner->ArmTimeout(entityId));
    return true;
}

engine::Routine IslandBattleFinaleSequence::ArmTimeout(std::int32_t entityId) {
    co_await engine::WaitSeconds{ArmTimeoutSeconds};
    auto it = _armed.find(entityId);
    // The finale may have started during the wait and claimed or destroyed the copy; then nothing
    // is left to do here.
    if (_playing || it == _armed.end()) co_return;
    // Moved out of the map before the next wait, so a finale starting in that last half second
    // can't claim a copy this routine is about to destroy.
    Target held = std::move(it->second);
    _armed.erase(it);
    if (World::BastionFortressView* view = held.View.Get()) {
        World::ShipController::SpawnExplosion(held.ExplosionPrefab.get(), view->VisualCenter(), false);
    }
    // Leaves the copy standing briefly so that the explosion covers its disappearance.
    co_await engine::WaitSeconds{0.5f};
    if (engine::Object* copy = held.StandIn.Get()) engine::Destroy(copy);
}

// --- begin ----------------------------------------------------------------------------

void IslandBattleFinaleSequence::Begin(const Packets::IslandBattleFinale& finale) {
    Input::CameraController* controller = Input::CameraController::Instance();
    engine::Camera* camera = controller ? controller->GetComponent<engine::Camera>() : nullptr;
    // Returns before anything was taken over, so no restore is needed and IsPlaying stays false.
    if (!camera) {
        engine::Log::Warning("[IslandBattleFinale] Brak CameraController — przerywnik pominięty.");
        return;
    }
    // The last finale's fade-out may still hold the HUD, the bars and the effects. Once stopped it
    // can't clean up, so the lines below do it in its place.
    if (_fadeOut.IsRunning()) StopRoutine(_fadeOut);
    _fadeOut = {};
    _hud.Show();
    DestroyLetterbox();
    DestroyFinishVisuals();
    _playing = true;
    _camera = controller;

    CollectTargets(finale);
    // Has to be read while the camera is still orthographic, before BeginCinematic switches it.
    const float fov = CinematicFlight::MatchingFov(*camera, *controller);
    controller->BeginCinematic(fov);
    if (MapTileLoader* loader = MapTileLoader::Instance()) loader->SetCinematicSea(true);
    State::LocalMovementLock::Acquire(MovementLockOwner());
    _hud.Hide();
    BuildOverlay(finale);
    // The handle lets Restore stop the timeline from outside.
    _sequence = StartRoutine(Timeline(finale, camera, fov));
    engine::Log::Info(engine::Format("[IslandBattleFinale] Start ({0}, wież: {1}, {2} ms)", finale.Reason,
                                     static_cast<int>(_targets.size()), finale.DurationMs));
}

void IslandBattleFinaleSequence::CollectTargets(const Packets::IslandBattleFinale& finale) {
    _targets.clear();
    World::NetworkEntityManager* entities = Entities();
    const float shownHealth = finale.Reason == IbFinaleReason::BastionsDown ? 0.0f : 1.0f;
    for (const Packets::IbFinaleTarget& t : finale.Targets) {
        if (auto held = _armed.find(t.EntityId); held != _armed.end()) {
            _targets.push_back(std::move(held->second));
            _armed.erase(held);
            continue;
        }
        World::NetworkShipController* ship = entities ? entities->GetEntity(t.EntityId) : nullptr;
        const auto* appearance = ship ? ship->GetComponent<World::ShipAppearanceManager>() : nullptr;
        if (appearance && appearance->CurrentBastionView()) {
            _targets.push_back({t.EntityId, appearance->CurrentBastionView(), {}, ship->ExplosionPrefab()});
            continue;
        }
        if (std::optional<Target> copy = CreateStandIn(t.EntityId, t.DesignId, {t.X, 0.0f, t.Z}, shownHealth)) {
            _targets.push_back(std::move(*copy));
        }
    }
    // Armed copies that no target in the packet claimed would otherwise stay in the scene.
    for (auto& [id, held] : _armed) {
        if (engine::Object* copy = held.StandIn.Get()) engine::Destroy(copy);
    }
    _armed.clear();
}

std::optional<IslandBattleFinaleSequence::Target> IslandBattleFinaleSequence::CreateStandIn(std::int32_t entityId,
                                                                                            std::int32_t designId,
                                                                                            Vector3 position,
                                                                                            float health) const {
    std::shared_ptr<const World::ShipDesignDatabase> database;
    World::NetworkEntityManager* entities = Entities();
    World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    // The design database is reached through the player's own ship, or through any appearance
    // manager in the scene when there is no such ship or it lacks one.
    if (const auto* look = own ? own->GetComponent<World::ShipAppearanceManager>() : nullptr) {
        database = look->DesignDatabase();
    } else if (const auto* first = engine::FindFirstObjectOfType<World::ShipAppearanceManager>()) {
        database = first->DesignDatabase();
    }
    const std::shared_ptr<const engine::Template> model = database ? database->GetDesignPrefab(designId) : nullptr;
    if (!model) return std::nullopt;

    engine::Object* copy = engine::Object::Create(engine::Format("FinaleBastion_{0}", entityId));
    copy->SetPosition(position);
    engine::Object* container = engine::Object::Create("ModelContainer", copy);
    container->SetLocalPosition(Vector3::Zero());
    // The scale sits on the container, so the outer object keeps a plain world position and the
    // model stays at the container's origin.
    const float scale = database->GetModelScale(designId);
    container->SetLocalScale({scale, scale, scale});
    if (engine::Object* made = engine::Instantiate(*model, container)) made->SetLocalPosition(Vector3::Zero());
    // The copy is only for show; with its colliders on it would take part in physics.
    for (engine::Collider* collider : copy->GetComponentsInChildren<engine::Collider>(true)) {
        collider->SetEnabled(false);
    }
    auto* view = copy->GetComponentInChildren<World::BastionFortressView>(true);
    // A model without this view is still usable: CentreOf falls back to the copy's own position.
    if (view) view->SetHealth(health, true);
    return Target{entityId, view, copy, database->GetExplosionPrefab(designId)};
}

void IslandBattleFinaleSequence::BuildOverlay(const Packets::IslandBattleFinale& finale) {
    UI::UIManager* ui = UI::UIManager::Instance();
    engine::Object* parent = ui ? ui->GetLayerRoot(UI::UILayer::System) : nullptr;
    // Without the System layer there are no bars and no title; the camera flight, the blows and
    // the blur still run, as later users check these references.
    if (!parent) return;
    // Anchors with zero offsets tie each bar to a share of the screen at any resolution: a
    // fraction of 0.1 puts the top bar between 0.9 and 1.
    const auto bar = [parent](const char* name, engine::Vector2 min, engine::Vector2 max) {
        engine::Object* object = engine::ui::CreateUiObject(name, parent);
        auto* rect = engine::ui::RectTransform::Of(*object);
        rect->SetAnchors(min, max);
        rect->SetOffsetMin({0.0f, 0.0f});
        rect->SetOffsetMax({0.0f, 0.0f});
        auto* image = object->AddComponent<engine::ui::Image>();
        image->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
        image->SetRaycastTarget(false);
        return engine::Ref<engine::Object>(object);
    };
    _barTop = bar("FinaleBarTop", {0.0f, 1.0f - LetterboxFraction}, {1.0f, 1.0f});
    _barBottom = bar("FinaleBarBottom", {0.0f, 0.0f}, {1.0f, LetterboxFraction});

    // Made after the bars because Create puts the title last among its siblings, which draws it
    // over them.
    IbOutcomeTitleView* outcome = IbOutcomeTitleView::Create(*parent);
    _outcome = outcome;
    if (!outcome) return;
    const float now = Now();
    const auto [verdict, key] = Verdict(finale);
    const float d = Duration(finale);
    // Shares of the duration become absolute times. With now = 100 and d = 10, a TitleAt of 0.5
    // would start the title at 105, and the dimming ends at 109.9.
    outcome->Play(verdict, UI::Loc::L(std::string(key)), now + TitleAt * d,
                  {now + BlurStart * d, now + BlurFull * d, now + d - 0.1f}, {DimAtBlurFull, DimAtEnd});
}

// --- the timeline ---------------------------------------------------------------------

Vector3 IslandBattleFinaleSequence::CentreOf(const Target& target) {
    if (const World::BastionFortressView* view = target.View.Get()) return view->VisualCenter();
    if (const engine::Object* copy = target.StandIn.Get()) return copy->Position();
    return Vector3::Zero();
}

// Takes the packet and the camera reference by value, since the routine lives on after Begin
// returns and a reference to the packet could dangle. It runs in two stages: the timed shot, then
// a wait for the match end that normally stops it through Restore.
engine::Routine IslandBattleFinaleSequence::Timeline(Packets::IslandBattleFinale finale,
                                                     engine::Ref<engine::Camera> camera, float startFov) {
    const float d = Duration(finale);
    const float t0 = Now();
    const Vector3 forward = Input::GameplayView::Forward(camera.Get());
    // A shift back along the line of sight, larger the steeper the view: looking straight down it
    // is 14 up, looking level it is zero, and for a forward of (0, -0.8, 0.6) it is (0, 8.96,
    // -6.72).
    const Vector3 towerLift = -forward * (std::abs(forward.y) * 14.0f);

    // With fallen bastions the shot closes in on the first target; otherwise, or when no target
    // could be made, it takes the wider view of the battle's centre.
    const bool single = finale.Reason == IbFinaleReason::BastionsDown && !_targets.empty();
    Vector3 focus;
    float distance = RingDistance, height = RingHeight;
    if (single) {
        const Target& first = _targets.front();
        focus = first.StandIn || !first.View ? CentreOf(first) + towerLift : first.View->VisualCenter();
        distance = SingleDistance;
        height = SingleHeight;
    } else {
        focus = Vector3{finale.CenterX, 0.0f, finale.CenterZ} + towerLift;
    }

    engine::Object* cameraObject = camera ? &camera->GetObject() : nullptr;
    const Vector3 startPos = cameraObject ? cameraObject->Position() : Vector3::Zero();
    const Input::CameraController* controller = _camera.Get();
    const Vector3 lookStart = controller ? controller->GetGroundFocus() : focus;
    Vector3 from;
    const Vector3 endPos = CinematicFlight::EndPose(lookStart, focus, distance, height, from);
    const Vector3 arc = CinematicFlight::ArcControl(startPos, endPos, height);

    // The sweep starts at the heading of the look point the flight came from
    // and runs clockwise seen from above.
    std::vector<Target> order = _targets;
    const float fromHeading = Heading(from.x, from.z);
    const auto angle = [&](const Target& t) {
        const Vector3 c = CentreOf(t);
        // The difference of two headings lies within a full turn either way, so adding one turn to
        // a negative result is enough. From a heading of 3.0, a target at -3.0 gives -6.0, then
        // 0.28: just clockwise of the start.
        float a = Heading(c.x - focus.x, c.z - focus.z) - fromHeading;
        constexpr float Tau = 2.0f * engine::Mathf::PI;
        a = std::fmod(a, Tau);
        return a < 0.0f ? a + Tau : a;
    };
    // Works on a copy so that _targets keeps its order for Restore; targets at equal angles stay
    // in packet order.
    std::stable_sort(order.begin(), order.end(), [&](const Target& a, const Target& b) { return angle(a) < angle(b); });
    const std::size_t n = order.size();
    // The first and last blows are CascadeSpan x d apart: a span of 0.4 over 10 s with five
    // targets gives one each second. A lone target has no gap to divide by.
    const float interval = n >= 2 ? CascadeSpan * d / static_cast<float>(n - 1) : 0.0f;
    // Kept across frames. The inner while starts each blow that came due during a long frame, and
    // the one after the loop starts those the shot didn't reach.
    std::size_t next = 0;

    for (float elapsed = Now() - t0; elapsed < d; elapsed = Now() - t0) {
        const float u = CinematicFlight::Smooth(elapsed / (ArcEnd * d));
        const Vector3 p = CinematicFlight::Bezier(startPos, arc, endPos, u);
        // Stays 0 until the arc is done, then creeps to 0.12, so the camera closes 12 percent of
        // the way to the focus by the end.
        const float push = engine::Mathf::Clamp01((elapsed - ArcEnd * d) / ((1.0f - ArcEnd) * d)) * 0.12f;
        // The look point has its own schedule, the LookLead share of the arc's time, apart from
        // the position's.
        const float w = CinematicFlight::Smooth(elapsed / (ArcEnd * d * LookLead));
        const Vector3 look = Vector3::Lerp(lookStart, focus, w);
        if (engine::Camera* cam = camera.Get()) {
            engine::Object& object = cam->GetObject();
            // The shake goes into the position before the rotation is derived from it, so the
            // camera keeps aiming at the same look point while it jolts.
            const Vector3 position = Vector3::Lerp(p, focus, push) + ShakeOffset(object);
            object.SetPositionAndRotation(position, engine::Quaternion::LookRotation(look - position, Vector3::Up()));
            cam->SetFieldOfView(startFov + engine::Mathf::Clamp01(u) * (FieldOfView - startFov));
        }
        while (next < n && elapsed >= CascadeStart * d + interval * static_cast<float>(next)) StartBlow(order[next++]);
        SetBlur(
            CinematicFlight::Smooth(engine::Mathf::Clamp01((elapsed - BlurStart * d) / ((BlurFull - BlurStart) * d))));
        RefreshGrade();
        co_await engine::NextFrame{};
    }

    while (next < n) StartBlow(order[next++]);
    // The last frame of the loop may fall short of the end, so the full weight is set outright.
    SetBlur(1.0f);
    // From here the routine only waits to be stopped by EndNow. If that doesn't come in time, it
    // restores the view itself.
    const float waitUntil = Now() + SafetyAfterEndSeconds;
    while (Now() < waitUntil) {
        RefreshGrade();
        co_await engine::NextFrame{};
    }
    engine::Log::Warning(
        "[IslandBattleFinale] Brak końca meczu (137) po przerywniku — przywracam widok bez teleportu.");
    // Cleared first because Restore stops a running _sequence, which here is the very routine that
    // makes the call.
    _sequence = {};
    Restore();
}

void IslandBattleFinaleSequence::StartBlow(const Target& target) {
    _blows.push_back(StartRoutine(Blow(target)));
}

// The target is a copy because the timeline's list may be gone, together with its routine, while
// this one still waits.
engine::Routine IslandBattleFinaleSequence::Blow(Target target) {
    World::BastionFortressView* view = target.View.Get();
    if (view) view->SetHealth(0.0f, false);
    engine::Object* explosion =
        World::ShipController::SpawnExplosion(target.ExplosionPrefab.get(), CentreOf(target), false);
    const auto* settings = explosion ? explosion->GetComponent<World::ExplosionSpawnSettings>() : nullptr;
    // The target stays visible for as long as the explosion asks; without an explosion or its
    // settings it vanishes at once.
    if (settings && settings->HoldTargetSeconds > 0.0f) co_await engine::WaitSeconds{settings->HoldTargetSeconds};
    if (engine::Object* copy = target.StandIn.Get()) {
        // Switching the copy off is enough, as Restore destroys it through _targets. A live view
        // belongs to the world, so it is noted in _hiddenViews to be shown again.
        copy->SetActive(false);
    } else if (World::BastionFortressView* live = target.View.Get()) {
        live->GetObject().SetActive(false);
        _hiddenViews.emplace_back(&live->GetObject());
    }
}

void IslandBattleFinaleSequence::SetBlur(float weight) {
    // Frames before the blur starts pass 0 and create nothing; an existing volume still takes a 0.
    if (weight <= 0.0f && !_blur) return;
    if (!_blur) {
        _blurProfile = std::make_shared<engine::VolumeProfile>("IslandBattleFinaleBlur");
        _blurProfile->SetHideFlags(engine::HideFlags::DontSave | engine::HideFlags::HideInInspector);
        auto* dof = _blurProfile->Add<engine::DepthOfField>();
        dof->mode.Override(engine::DepthOfFieldMode::Bokeh);
        // Focusing almost at the lens with a long focal length throws the whole scene out of
        // focus.
        dof->focusDistance.Override(0.1f);
        dof->aperture.Override(1.0f);
        dof->focalLength.Override(300.0f);
        auto* volume = engine::Object::Create(std::string(BlurName))->AddComponent<engine::Volume>();
        volume->SetIsGlobal(true);
        // One below the grade's 2001, which fixes the order of the two volumes.
        volume->SetPriority(2000.0f);
        volume->SetSharedProfile(_blurProfile);
        _blur = volume;
    }
    _blur->SetWeight(engine::Mathf::Clamp01(weight));
}

void IslandBattleFinaleSequence::RefreshGrade() {
    const IbOutcomeTitleView* outcome = _outcome.Get();
    const IbOutcomeStyle::Look* look = outcome ? outcome->Look() : nullptr;
    if (!look) return;
    const float a = Now() - outcome->ImpactAt();
    // An ImpactAt of +infinity makes the age -infinity and ends here. The negated form turns a NaN
    // away too, which a < 0 would let through.
    if (!(a >= 0.0f)) return;
    if (!_grade) {
        _gradeProfile = std::make_shared<engine::VolumeProfile>("IslandBattleFinaleGrade");
        _gradeProfile->SetHideFlags(engine::HideFlags::DontSave | engine::HideFlags::HideInInspector);
        // These handles refer to parts of the profile, so DestroyFinishVisuals clears them along
        // with it.
        _gradeColor = _gradeProfile->Add<engine::ColorAdjustments>();
        _gradeAberration = _gradeProfile->Add<engine::ChromaticAberration>();
        _gradeDistortion = _gradeProfile->Add<engine::LensDistortion>();
        auto* volume = engine::Object::Create(std::string(GradeName))->AddComponent<engine::Volume>();
        volume->SetIsGlobal(true);
        volume->SetPriority(2001.0f);
        volume->SetWeight(1.0f);
        volume->SetSharedProfile(_gradeProfile);
        _grade = volume;
    }
    // Two curves run from the impact: the grade eases in over 0.6 s and stays, while the punch
    // starts at full strength and dies away. At 0.3 s with punchSeconds 0.45, the grade is at 0.5
    // and the punch at exp(-2), about 0.14.
    const float s = CinematicFlight::Smooth(a / 0.6f);
    const float punch = std::exp(-3.0f * a / std::max(look->punchSeconds, 0.05f));
    _gradeColor->saturation.Override(s * look->saturation);
    _gradeColor->contrast.Override(s * look->contrast);
    _gradeColor->postExposure.Override(s * look->exposure);
    const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    const float k = engine::Mathf::Clamp01(s);
    // White is the filter that changes nothing, so each channel moves from 1 towards the look's
    // colour.
    _gradeColor->colorFilter.Override(
        {white.r + (look->colorFilter.r - white.r) * k, white.g + (look->colorFilter.g - white.g) * k,
         white.b + (look->colorFilter.b - white.b) * k, white.a + (look->colorFilter.a - white.a) * k});
    _gradeAberration->intensity.Override(engine::Mathf::Clamp01(punch * look->aberrationPunch));
    _gradeDistortion->intensity.Override(engine::Mathf::Clamp(punch * look->distortionPunch, -1.0f, 1.0f));
}

Vector3 IslandBattleFinaleSequence::ShakeOffset(const engine::Object& camera) const {
    const IbOutcomeTitleView* outcome = _outcome.Get();
    const IbOutcomeStyle::Look* look = outcome ? outcome->Look() : nullptr;
    if (!look || look->shake <= 0.0f) return Vector3::Zero();
    const float a = Now() - outcome->ImpactAt();
    if (!(a >= 0.0f)) return Vector3::Zero();
    const float amp = look->shake * std::exp(-3.0f * a / std::max(look->punchSeconds, 0.05f));
    // The exponential never quite reaches zero; this cutoff ends the shake once it is too small to
    // matter.
    if (amp < 0.001f) return Vector3::Zero();
    // Maps noise of 0..1 to -1..1. The two axes sample different tracks, so the camera doesn't
    // merely swing along one diagonal.
    const float x = 2.0f * engine::PerlinNoise(28.0f * a, 0.3f) - 1.0f;
    const float y = 2.0f * engine::PerlinNoise(0.7f, 28.0f * a) - 1.0f;
    // Shifts along the camera's own right and up only, never towards or away from the scene.
    return (camera.Right() * x + camera.Up() * y) * amp;
}

// --- the way out ------------------------------------------------------------------------

void IslandBattleFinaleSequence::Restore() {
    // A repeated call, such as EndNow after the safety timeout, does nothing and can't start a
    // second fade-out.
    if (!_playing) return;
    _playing = false;
    if (_sequence.IsRunning()) StopRoutine(_sequence);
    _sequence = {};
    // A blow still holding its explosion would hide a view after it was given back.
    for (engine::RoutineHandle& blow : _blows) {
        if (blow.IsRunning()) StopRoutine(blow);
    }
    _blows.clear();
    if (Input::CameraController* controller = _camera.Get()) controller->EndCinematic();
    if (MapTileLoader* loader = MapTileLoader::Instance()) loader->SetCinematicSea(false);
    for (const engine::Ref<engine::Object>& hidden : _hiddenViews) {
        if (engine::Object* object = hidden.Get()) object->SetActive(true);
    }
    _hiddenViews.clear();
    for (const Target& target : _targets) {
        if (engine::Object* copy = target.StandIn.Get()) engine::Destroy(copy);
    }
    _targets.clear();
    // A component being destroyed can't wait for a fade, so the clean-up that FadeOut spreads over
    // time happens here in one go.
    if (_destroying) {
        State::LocalMovementLock::Release(MovementLockOwner());
        _hud.Show();
        DestroyLetterbox();
        DestroyFinishVisuals();
    } else {
        _fadeOut = StartRoutine(FadeOut());
    }
}

engine::Routine IslandBattleFinaleSequence::FadeOut() {
    float hold = 0.0f, fade = 0.6f;
    // Without a title the hold is 0 and the effects fade over 0.6 s. A title that never got its
    // materials returns (0, 0), and the floor below keeps the division by fade valid.
    if (IbOutcomeTitleView* outcome = _outcome.Get()) std::tie(hold, fade) = outcome->Exit();
    fade = std::max(fade, 0.01f);
    const float clearAt = Now() + hold;
    while (Now() < clearAt) co_await engine::NextFrame{};

    // Control and HUD come back when the title starts to fade, not when it is gone.
    State::LocalMovementLock::Release(MovementLockOwner());
    _hud.Show();
    DestroyLetterbox();
    // Starts from the present weights, so a finale cut short doesn't jump to full blur: a weight
    // of 0.6 is at 0.3 half-way through.
    const float blurStart = _blur ? _blur->Weight() : 0.0f;
    const float gradeStart = _grade ? _grade->Weight() : 0.0f;
    while (true) {
        const float progress = (Now() - clearAt) / fade;
        const float k = engine::Mathf::Clamp01(progress);
        if (engine::Volume* blur = _blur.Get()) blur->SetWeight(blurStart * (1.0f - k));
        if (engine::Volume* grade = _grade.Get()) grade->SetWeight(gradeStart * (1.0f - k));
        // Checked after the weights are written, so they reach 0 before the volumes are destroyed.
        if (progress >= 1.0f) break;
        co_await engine::NextFrame{};
    }
    _fadeOut = {};
    DestroyFinishVisuals();
}

void IslandBattleFinaleSequence::DestroyLetterbox() {
    for (engine::Ref<engine::Object>* bar : {&_barTop, &_barBottom}) {
        if (engine::Object* object = bar->Get()) engine::Destroy(object);
        bar->Reset();
    }
}

void IslandBattleFinaleSequence::DestroyFinishVisuals() {
    // Destroys the whole object the component sits on, as the overlay and both volumes have
    // objects of their own.
    if (IbOutcomeTitleView* outcome = _outcome.Get()) engine::Destroy(outcome->GetObject());
    _outcome.Reset();
    for (engine::Ref<engine::Volume>* volume : {&_blur, &_grade}) {
        if (engine::Volume* v = volume->Get()) engine::Destroy(v->GetObject());
        volume->Reset();
    }
    _blurProfile.reset();
    _gradeProfile.reset();
    _gradeColor = nullptr;
    _gradeAberration = nullptr;
    _gradeDistortion = nullptr;
}

void IslandBattleFinaleSequence::OnDestroy() {
    // Set before Restore so that it takes the immediate path instead of starting a routine on a
    // dying component.
    _destroying = true;
    if (_playing) {
        Restore();
    } else {
        // Not playing may still mean a fade-out cut off before it released the lock and the HUD.
        State::LocalMovementLock::Release(MovementLockOwner());
        _hud.Show();
        DestroyLetterbox();
        DestroyFinishVisuals();
    }
    for (auto& [id, held] : _armed) {
        if (engine::Object* copy = held.StandIn.Get()) engine::Destroy(copy);
    }
    _armed.clear();
    // Another runner may have been registered meanwhile; the shared reference is cleared only if
    // it is this one or already empty.
    if (S().runner.Get() == this || !S().runner) S().runner.Reset();
}

}  // namespace QELT::Maps
