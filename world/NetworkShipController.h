#pragma once
// NetworkShipController: the ship component of every networked ship.
//
// Movement (NetworkShipControllerMovement.cpp). The server moves ships along
// straight segments {start, end, speed, server start time}:
// - Remote ships are drawn where the server had them a short, adaptive time
//   ago: the render time lags the server clock by a delay that follows how
//   stale incoming segments are (the stalest of the running and the previous
//   2.5 s window plus 30 ms, within 50..400 ms, slewed at 50 ms per second),
//   and the ship sits on whichever remembered segment covers that time.
// - The own ship moves at once on an order: the client predicts the segment,
//   stamps it with the server clock, sends it as an unreliable move command and
//   is pulled gently towards the server's segment for the present server time.
//   Segments answering an older order than the last predicted one are dropped,
//   so a late acknowledgement never drags the ship back.
// The history is a fixed ring of 8 segments scanned linearly; nothing
// allocates per frame or per segment. Server times are server Unix ms.
//
// Own-ship commands (NetworkShipController.cpp): attack requests with
// a 0.2 s pending window, the slow field, the speed boost request and the
// automatic repair requests; the server's confirmations call back in here.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "protocol/AbilityPackets.h"
#include "protocol/WorldPackets.h"
#include "world/ShipController.h"
#include "world/ShipTeleportVisual.h"

namespace QELT::Hud {
class EntityNameplate;
}

namespace QELT::World {

class ShipAttachedVfx;
class ShipHealAura;
class ShipLink;
class ShipPortChannel;
class ShipSpeedTrail;
class ShipBobbing;
class ShipDamageGate;
class ShipRuneAura;
class ShipSkillEffects;
class ShipWake;

class NetworkShipController : public ShipController {
public:
    NetworkShipController();
    ~NetworkShipController() override;
    std::string_view TypeName() const override { return "NetworkShipController"; }
    // The ship's entry in the links the id index reads (the ship's for its whole life).
    const ShipLink* Link() const { return _link; }
    ShipLink* Link() { return _link; }

    // The first ship of the loaded scenes with isLocalPlayer set, or nullptr
    // (a scene-wide search: callers keep what it finds).
    static NetworkShipController* FindLocalInScene();

    struct Segment {
        engine::Vector3 Start{};
        engine::Vector3 End{};
        float Speed = 0.0f;
        std::int64_t StartMs = 0;
        bool Valid = false;
    };

    static constexpr int SegmentHistory = 8;
    static constexpr float CorrectionDeadzone = 0.02f;
    static constexpr float LocalCorrectionSpeedFraction = 0.15f;
    static constexpr float MinCorrectionSpeed = 0.4f;
    static constexpr float MinInterpolationDelayMs = 50.0f;
    static constexpr float MaxInterpolationDelayMs = 400.0f;
    static constexpr float InterpolationDelayMarginMs = 30.0f;
    static constexpr float InterpolationDelaySlewMsPerSec = 50.0f;
    static constexpr std::int64_t StalenessBucketMs = 2500;
    static constexpr float VisualSpeedSmoothing = 0.25f;
    static constexpr float VisualSpeedMaxStep = 3.0f;
    static constexpr float ZoneClampMinStep = 0.3f;
    static constexpr float SlowFieldPendingTimeoutSec = 0.5f;
    static constexpr float SlowFieldBlockedNoticeIntervalSec = 2.0f;
    static constexpr std::uint8_t SlowFieldItemId = 3;

private:
    // The siblings the frame step calls, as the refs below (and Appearance())
    // gave them while engine::Engine::WatchedDestroyCount read `at` (they are
    // watched): a step reads no ref while none of them went, whatever else was
    // destroyed. Setting one of the refs drops them.
    // `quiet` marks the siblings the step found with nothing to do while
    // ShipStepEpoch read `quietAt` (Quiet* bits); their calls are skipped
    // while both counts hold.
    struct StepSiblings {
        ShipBobbing* bobbing = nullptr;
        ShipSkillEffects* skillEffects = nullptr;
        ShipWake* wake = nullptr;
        const ShipAppearanceManager* appearance = nullptr;
        std::uint64_t at = ~std::uint64_t{0};
        std::uint64_t quietAt = ~std::uint64_t{0};
    };
    static constexpr std::uint8_t QuietSkillEffects = 1;
    static constexpr std::uint8_t QuietBobbing = 2;
    static constexpr std::uint8_t QuietWake = 4;

    // The lines every ship's frame step and every server segment share, right
    // after the base's _isMoving (one cache line with it): the own ship's
    // flag, the ring's order flag, the render delay's target, the current
    // segment and the ring's head and count.
public:
    bool isLocalPlayer = false;

private:
    // The history ring's start times never fall from one push to the next.
    bool _historyInOrder = true;
    float _interpTargetMs = 50.0f;
    Segment _cur;
    int _historyCount = 0;
    int _historyNext = 0;

    // What only a server segment reads and writes, in the two cache lines
    // after: the time of the newest segment applied, the own ship's last
    // order, the staleness, the last update and the server pose (a receive
    // touches few lines of each of hundreds of ships).
    alignas(64) std::int64_t _srvAppliedMs = std::numeric_limits<std::int64_t>::min();
    std::uint64_t _lastPredictedCommandMs = 0;
    std::int64_t _stalenessBucketA = 0;
    std::int64_t _stalenessBucketB = 0;
    std::int64_t _stalenessBucketStartMs = 0;
    std::optional<Network::Packets::TrajectoryUpdate> _lastTrajectory;
    engine::Vector3 _serverPosition{};
    engine::Vector3 _serverDestination{};
    float _serverSpeed = 0.0f;
    float _lastServerTrajectoryAt = -1.0f;
    int _trajectoryCount = 0;
    // A segment with no speed was logged (once per ship life).
    bool _zeroSpeedLogged = false;

    // What only the frame step reads and writes on a remote ship, in the two
    // cache lines after those.
    alignas(64) StepSiblings _stepSiblings;
    engine::Quaternion _headingRotation{};
    // The heading of the last direction turned along, reused while it holds.
    engine::Vector3 _headingDirection{};
    engine::Vector3 _visualSpeedLastPos{};

public:
    float remoteRotationSmoothing = 10.0f;

private:
    float _interpDelayMs = 50.0f;
    float _visualSpeed = 0.0f;
    float _sunkHideAt = -1.0f;
    bool _renderStarted = false;
    bool _visualSpeedSampled = false;
    bool _headingSettled = false;
    bool _bobbingReset = false;
    bool _wakeOn = false;
    std::uint8_t _quiet = 0;

public:
    std::int32_t networkPlayerId = -1;
    // The name its nameplate shows (empty: the id is shown).
    std::string displayName;
    // The faction and guild tag last pushed for the ship (the tag is the
    // server's text, kept as it came; empty: no guild).
    std::uint8_t factionId = 0;
    std::string guildTag;

    // Marks the ship as the own ship (or a remote one) with its entity id; a
    // new spawn generation.
    void Initialize(std::int32_t playerId, bool local);

    // --- identity and flags (NetworkShipControllerLife.cpp) --------------------------
    const std::string& DisplayName() const { return displayName; }
    std::uint8_t FactionId() const { return factionId; }
    const std::string& GuildTag() const { return guildTag; }
    void SetIdentity(const std::string& name, std::uint8_t faction, const std::string& tag);
    void SetDisplayName(const std::string& name) { displayName = name; }
    void SetFactionGuild(std::uint8_t faction, const std::string& tag) {
        factionId = faction;
        guildTag = tag;
    }
    // Rises with every Initialize: delayed work on the ship remembers it and
    // acts only while it is unchanged (the ship still the same entity).
    std::int32_t SpawnGeneration() const { return _spawnGeneration; }
    // Resting in the entity manager's pool.
    bool IsPooled() const { return _isPooled; }
    void MarkReleasedToPool() { _isPooled = true; }
    // The cloak epoch of the area-of-interest entry.
    std::int32_t CloakEpoch() const { return _cloakEpoch; }
    void SetCloakEpoch(std::int32_t epoch) { _cloakEpoch = epoch; }
    // A killing projectile is still on its way to the ship.
    bool PendingProjectileDeath() const { return _pendingProjectileDeath; }
    void MarkPendingProjectileDeath() { _pendingProjectileDeath = true; }
    // The entity manager holds the destroyed ship for its explosion.
    bool IsHeldForExplosion() const { return _heldForExplosion; }
    void MarkHeldForExplosion() { _heldForExplosion = true; }

    // --- a remote ship's spawn data ----------------------------------------------------
    struct RemoteSpawnData {
        float BaseSpeed = 0.0f;       // 0 or less: not given
        float EffectiveSpeed = 0.0f;  // 0 or less: the base speed
        std::optional<engine::Vector3> Destination;
        bool BoostActive = false;
        float BoostMultiplier = 1.0f;
        float BoostDuration = 0.0f;
        std::int32_t MaxHp = 0;  // 0 or less: not given
        std::int32_t CurrentHp = 0;
        std::int64_t TrajectoryStartMs = 0;
    };
    // Applied at once on a ship that has had its first frame, else kept for it.
    void ApplyRemoteSpawnData(float baseSpeed, std::optional<engine::Vector3> destination, bool boostActive,
                              float boostMultiplier, float boostDuration, std::int32_t maxHp, std::int32_t currentHp,
                              std::int64_t trajectoryStartMs, float effectiveSpeed);
    // A second area-of-interest entry for a ship already present.
    void ApplyDuplicateAOI(const Network::Packets::TrajectoryUpdate& traj, std::int32_t maxHp, std::int32_t currentHp);
    static float EffectiveOrBase(float effectiveSpeed, float baseSpeed);
    const std::optional<RemoteSpawnData>& PendingRemoteSpawnData() const { return _pendingRemoteSpawnData; }
    // The first-frame hook ran; before it the hit points are not yet the server's.
    bool HasStarted() const { return _shipStarted; }
    // Readies a pooled ship for a new remote entity.
    void PrepareForReuse(std::int32_t entityId);

    // --- status effects and channels ------------------------------------------------
    // The three lasting effects of an area-of-interest entry, each when not 0.
    void ApplyShipEffectSeed(std::int32_t frostMs, std::int32_t slowResistMs, std::int32_t counterMs,
                             std::int32_t counterPercent);
    void StopShipEffects();

    // --- death and sinking ------------------------------------------------------------
    // The own hull is hidden this long after death when no sinking started.
    static constexpr float SunkHullSafetySec = 2.0f;
    // Stops the status effects and the port channel, then the base destruction.
    void OnShipDestroyed() override;
    // The own ship's sinking when its killing shot lands (shooter's position when known).
    void BeginLocalSink(std::optional<engine::Vector3> shooterPos);
    // The sinking visual of any ship; false without bobbing or for a ship that does not sink.
    bool BeginSinkVisual(std::optional<engine::Vector3> shooterPos);
    // One bobbing step at speed 0 for a ship sinking out of the entity map.
    void TickSink(float dt);
    // Clears the hull timer, restores the sunk visual and the bobbing's sink pose.
    void RestoreSunkHull();
    // False for airborne designs and structures; true without an appearance.
    bool Sinks();
    // To which side the hull rolls: 0 without a shooter or with it dead ahead, else 1 or -1.
    float SinkSide(std::optional<engine::Vector3> shooterPos) const;
    float SunkHideAt() const { return _sunkHideAt; }
    bool HasSunkVisual() const { return _sunkVisual.has_value(); }
    bool IsWakeOn() const { return _wakeOn; }

    // --- overrides of the ship surface ---------------------------------------------
    void Start() override;
    void HandleBoostActivated(float multiplier) override;
    void HandleBoostDeactivated() override;
    // Own ship: visual step, server correction, repair requests; remote ship:
    // following its segments; every ship: the visual speed.
    void Tick(float dt) override;
    void SetDestination(engine::Vector3 destination) override;
    // A speed of 0 or less is refused with an error and changes nothing.
    void SetMoveSpeedFromServer(float speed) override;
    bool AttackTarget(ShipController* target) override;
    engine::Vector3 RangeCheckPosition() const override;
    bool CanFireSalvo() const override { return networkPlayerId > 0; }
    void ActivateSpeedBoost() override;

    // --- server segments --------------------------------------------------------------
    void OnTrajectoryUpdate(const Network::Packets::TrajectoryUpdate& update, bool measureLatency);
    // Asks for the cache lines of this ship that OnTrajectoryUpdate reads and
    // writes (its first line, the base's movement line, the line shared with
    // the step, with the current segment and the ring's head, and the two
    // receive lines), so that a ship cold in the cache waits for them
    // together. Reads nothing of the ship.
    void PrefetchSegmentLines() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&_targetPosition, 1);
        __builtin_prefetch(&isLocalPlayer, 1);
        __builtin_prefetch(&_srvAppliedMs, 1);
        __builtin_prefetch(&_zeroSpeedLogged, 1);
    }
    // The ring slot the next push fills, one cache line (reads the ring's head).
    void PrefetchNextHistorySlot() const { __builtin_prefetch(&_history[_historyNext], 1); }
    // Starts a remote ship on a segment from where it stands (spawn data).
    void SeedServerTrajectory(engine::Vector3 destination, float speed, std::int64_t startMs);
    void PushSegment(const Segment& seg);
    // The same for a valid segment given by its fields.
    void PushSegment(engine::Vector3 start, engine::Vector3 end, float speed, std::int64_t startMs);
    void ClearSegmentHistory();
    engine::Vector3 ServerPosAt(std::int64_t serverMs) const;
    static engine::Vector3 PosOnSegment(const Segment& seg, std::int64_t serverMs);
    bool TryGetSegmentAt(std::int64_t serverMs, Segment& seg) const;

    // --- per frame ----------------------------------------------------------------------
    void ApplyServerCorrection(float dt);
    void FollowServerTrajectory(float dt);
    void UpdateVisualSpeed(float dt);

    // --- own-ship orders ----------------------------------------------------------------
    void PredictServerTrajectory(engine::Vector3 start, engine::Vector3 destination, std::int64_t startMs);
    void SendMoveCommand(engine::Vector3 start, engine::Vector3 destination, std::int64_t startedAtServerMs,
                         bool notifyActivity);
    // Stops the own ship where it stands, as an order stamped startedAt.
    void PredictLocalStop(std::int64_t startedAt);
    void ResumeMovementFromServer(engine::Vector3 destination);
    bool MoveCommandAcknowledged() const;
    float SecondsSinceMoveSent() const;

    // --- readiness and teleport -------------------------------------------------------
    void SetReadyToPlay(bool ready);
    void TeleportTo(engine::Vector3 position);
    // How often this ship, as the own ship, was put somewhere.
    int TeleportCount() const { return _teleportCount; }

    // --- own-ship commands --------------------------------------------------------------
    static std::int32_t ResolveTargetNetworkId(const ShipController* target);
    void SendAttackCommandToServer(std::int32_t targetId);
    void OnAttackRejected();
    void ActivateSlowField();
    bool SlowFieldBlockedByMapMode() const;
    bool SlowFieldReady() const;
    bool IsSlowFieldActive() const;
    float GetSlowFieldTimeLeft() const;
    float GetSlowFieldCooldownLeft() const;
    float GetSlowFieldDuration() const { return _slowFieldDurationSec; }
    float GetSlowFieldCooldown() const { return _slowFieldCooldownSec; }
    void ApplyServerConfirmedSlowField(std::int32_t effectId, float durationSec);
    void InitializeSlowFieldCooldownFromServer(float cooldownRemainingS);
    float LastRegenRequestTime() const { return _lastRegenSentTime; }

    // --- life (the own ship's death and the sunk hull) -----------------------------
    void OnLocalPlayerKilled();
    // Clears the own ship's dead state and restores a sunk hull, which gives
    // the ship its movement back. After a death the regeneration delay and the
    // repair requests start over; teleports into and out of events pass false.
    void OnLocalPlayerRespawned(bool afterDeath);
    void HideSunkHull();
    bool IsHullHidden() const { return _hullHidden; }
    bool IsLocalDead() const { return _isLocalDead; }
    void SetIbSpawnBuff(std::int32_t remainingMs);
    std::int32_t IbSpawnBuffMs() const { return _ibSpawnBuffMs; }

    // --- ship effects ---------------------------------------------------------------
    // A visible effect: frost (negative: no end), slow resistance and
    // counterattack (with its percent); 0 or less ends it. A repair burst
    // above 0 plays once and is not kept.
    void SetShipEffect(Network::Packets::ShipEffectKind kind, std::int32_t remainingMs, std::int32_t strength);
    struct ShipEffect {
        std::int32_t RemainingMs = 0;
        std::int32_t Strength = 0;
    };
    // The lasting effect of that kind, or none.
    std::optional<ShipEffect> Effect(Network::Packets::ShipEffectKind kind) const;
    int RepairBurstCount() const { return _repairBursts; }

    // Forgets the segments, the order history, the render delay and staleness and
    // a port channel (a pooled ship handed out again, a new entry).
    void ResetMovementSegments();

    static constexpr std::int32_t PortChannelTotalMs = 30000;
    // Above 0 begins the channel visual with that much left; 0 or less ends it.
    void SetPortChannel(std::int32_t remainingMs);
    std::int32_t PortChannelRemainingMs() const { return _portChannelRemainingMs; }

    // Components of the ship object, looked up once and kept (an entry applies
    // all of them, and entries arrive by the hundred in a frame).
    ShipSpeedTrail* SpeedTrail();
    ShipPortChannel* PortChannel();
    ShipDamageGate* DamageGate();
    ShipRuneAura* RuneAura();
    ShipWake* Wake();
    Hud::EntityNameplate* Nameplate();
    // Adds the nameplate when the template has none.
    Hud::EntityNameplate* EnsureNameplate();

    // Asks for what a pooled ship's next entry reads through its kept parts
    // (their refs' life blocks and the parts' first lines), reading none of
    // them; the ship's own lines should be at hand.
    void PrefetchEntryParts() const;

    // Ask the processor early for the cache lines the frame step reads: the
    // ship's own (its first line, the line with the current segment and the
    // step's two), then, once those are in, its object's transform and the
    // newest history slot. Nothing changes; a later step only waits less.
    void PrefetchStepLines() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&isLocalPlayer);
        __builtin_prefetch(&_stepSiblings);
        __builtin_prefetch(&_quiet);
    }
    void PrefetchObjectLines() const {
        const char* object = reinterpret_cast<const char*>(&GetObject());
        __builtin_prefetch(object);
        __builtin_prefetch(object + 64);
        if (_historyCount > 0) __builtin_prefetch(&_history[(_historyNext + SegmentHistory - 1) % SegmentHistory]);
    }

    // --- readings -------------------------------------------------------------------
    bool IsReadyToPlay() const { return _isReadyToPlay; }
    bool IsSpeedInitializedFromServer() const { return _speedInitializedFromServer; }
    const Segment& CurrentSegment() const { return _cur; }
    int HistoryCount() const { return _historyCount; }
    std::int64_t ServerAppliedMs() const { return _srvAppliedMs; }
    std::uint64_t LastPredictedCommandMs() const { return _lastPredictedCommandMs; }
    float InterpolationDelayMs() const { return _interpDelayMs; }
    float InterpolationTargetMs() const { return _interpTargetMs; }
    float VisualSpeed() const { return _visualSpeed; }
    engine::Vector3 ServerPosition() const { return _serverPosition; }
    engine::Vector3 ServerDestination() const { return _serverDestination; }
    float ServerSpeed() const { return _serverSpeed; }
    // The last server segment applied (none since the last reset) and how many were.
    const std::optional<Network::Packets::TrajectoryUpdate>& LastTrajectory() const { return _lastTrajectory; }
    int TrajectoryCount() const { return _trajectoryCount; }

    // --- process-wide movement diagnostics ------------------------------------------
    static float LocalPositionError;
    static float LocalPositionErrorPeak;
    static int LocalTeleportCount;
    static float RemoteInterpolationDelayMs;
    static int RemoteDiscontinuityCount;
    static void ResetDiagnostics();
    void PublishInterpolationDiagnostics();

private:
    void ApplySpawnData(const RemoteSpawnData& data);
    ShipSkillEffects* SkillEffects();

    void RecordStaleness(std::int64_t segmentStartMs);
    void RegenStep();
    void TurnAlong(engine::Vector3 direction, float fraction);
    engine::Vector3 ShipPositionAtOwnHeight(engine::Vector3 p) const;

    // The segment ring (the current segment is with the step's fields
    // above), a slot to a cache line: a push writes one line.
    struct alignas(64) HistorySlot {
        Segment segment;
    };
    static_assert(sizeof(HistorySlot) == 64);
    HistorySlot _history[SegmentHistory];
    float _lastMoveSentAt = -1.0f;
    bool _isReadyToPlay = false;
    bool _speedInitializedFromServer = false;
    bool _isLocalDead = false;

    // commands
    engine::Ref<ShipHealAura> _healAura;
    bool _healAuraOn = false;
    engine::Ref<ShipSpeedTrail> _speedTrail;
    engine::Ref<ShipPortChannel> _portChannel;
    engine::Ref<ShipDamageGate> _damageGate;
    engine::Ref<ShipRuneAura> _runeAura;
    engine::Ref<Hud::EntityNameplate> _nameplate;
    float _lastRegenSentTime = -999.0f;
    float _slowFieldConfirmedAt = -999.0f;
    float _slowFieldPendingAt = -999.0f;
    std::int32_t _lastConfirmedSlowFieldEffectId = 0;
    float _slowFieldBlockedNoticeAt = -999.0f;
    float _slowFieldCooldownSec = 60.0f;
    float _slowFieldDurationSec = 6.0f;

    // life
    // The first-frame hook ran (the mirrors are set up from the ship data).
    bool _shipStarted = false;
    std::int32_t _spawnGeneration = 0;
    bool _isPooled = false;
    std::int32_t _cloakEpoch = 0;
    bool _pendingProjectileDeath = false;
    bool _heldForExplosion = false;
    std::optional<RemoteSpawnData> _pendingRemoteSpawnData;
    // The health system's report count when the pending hit points were taken;
    // a later report (a hit before the first frame) wins over them.
    std::uint32_t _pendingHpReports = 0;
    std::optional<ShipTeleportVisual> _sunkVisual;
    engine::Ref<ShipBobbing> _bobbing;
    engine::Ref<ShipSkillEffects> _skillEffects;
    engine::Ref<ShipWake> _wake;
    const StepSiblings& CurrentStepSiblings();
    void RefreshStepSiblings();
    bool _hullHidden = false;
    int _teleportCount = 0;
    std::optional<ShipEffect> _effects[3];  // Frost, SlowResist, Counter
    int _repairBursts = 0;
    std::int32_t _ibSpawnBuffMs = 0;
    std::int32_t _portChannelRemainingMs = 0;
    ShipLink* _link = nullptr;
};

}  // namespace QELT::World
