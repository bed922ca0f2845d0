#pragma once
// Combat message records: attacks, hits, kills and respawns, regeneration and
// repair, the speed boost and the slow fields placed as area zones. Each
// record writes and reads its body in wire order; the packet type is passed by
// the sender.
#include <cstdint>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// 31, to client: a hit of one ship on another, with the target's hit points after it.
struct HitEvent {
    std::int32_t AttackerId = 0;  // 0: no shooter, shown without a projectile
    std::int32_t TargetId = 0;
    std::int32_t Damage = 0;
    std::int32_t TargetCurrentHP = 0;
    std::int32_t TargetMaxHP = 0;
    std::uint32_t Timestamp = 0;  // not read by the client's logic
    bool IsCrit = false;
    std::int32_t ActiveAttackers = 0;
    std::int32_t RequiredAttackers = 0;  // the gate display is used only above 1

    template <class Io>
    void Fields(Io& io) {
        io.I32(AttackerId);
        io.I32(TargetId);
        io.I32(Damage);
        io.I32(TargetCurrentHP);
        io.I32(TargetMaxHP);
        io.U32(Timestamp);
        io.Bool(IsCrit);
        io.I32(ActiveAttackers);
        io.I32(RequiredAttackers);
    }
    // A hit that does not decode whole leaves the record as it was.
    QELT_RECORD_IO_WHOLE
    bool operator==(const HitEvent&) const = default;
};

// 30, to server: the own ship attacks a target.
struct AttackCommand {
    std::int32_t AttackerId = 0;  // own id
    std::int32_t TargetId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(AttackerId);
        io.I32(TargetId);
    }
    QELT_RECORD_IO
    bool operator==(const AttackCommand&) const = default;
};

// 62, to client: the server refused an attack.
struct AttackRejected {
    std::int32_t AttackerId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(AttackerId);
    }
    QELT_RECORD_IO
    bool operator==(const AttackRejected&) const = default;
};

// 32, to client: a ship was sunk.
struct KillEvent {
    std::int32_t KillerId = 0;
    std::int32_t VictimId = 0;
    bool IsPvP = false;           // not read by the client's logic
    std::uint32_t Timestamp = 0;  // not read by the client's logic

    template <class Io>
    void Fields(Io& io) {
        io.I32(KillerId);
        io.I32(VictimId);
        io.Bool(IsPvP);
        io.U32(Timestamp);
    }
    QELT_RECORD_IO
    bool operator==(const KillEvent&) const = default;
};

// 33, to server: respawn the sunk own ship in the safe port.
struct RespawnRequest {
    template <class Io>
    void Fields(Io&) {}
    QELT_RECORD_IO
    bool operator==(const RespawnRequest&) const = default;
};

// 34, to client: a ship came back.
struct RespawnEvent {
    std::int32_t EntityId = 0;
    float PosX = 0.0f;
    float PosZ = 0.0f;  // respawn point on the sea plane
    std::int32_t CurrentHP = 0;
    std::int32_t MaxHP = 0;
    std::int32_t MapId = 0;
    std::uint32_t Timestamp = 0;  // not read by the client's logic

    template <class Io>
    void Fields(Io& io) {
        io.I32(EntityId);
        io.F32(PosX);
        io.F32(PosZ);
        io.I32(CurrentHP);
        io.I32(MaxHP);
        io.I32(MapId);
        io.U32(Timestamp);
    }
    QELT_RECORD_IO
    bool operator==(const RespawnEvent&) const = default;
};

// 40, to server: start the own speed boost.
struct SpeedBoostCommand {
    std::int32_t PlayerId = 0;  // own id
    float Duration = 0.0f;      // seconds, as the own boost system holds it

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.F32(Duration);
    }
    QELT_RECORD_IO
    bool operator==(const SpeedBoostCommand&) const = default;
};

// 41, to client: a confirmed speed boost of a ship.
struct SpeedModifierUpdate {
    std::int32_t PlayerId = 0;
    float BoostMultiplier = 0.0f;
    float Duration = 0.0f;  // seconds; 0 when no boost starts

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.F32(BoostMultiplier);
        io.F32(Duration);
    }
    QELT_RECORD_IO
    bool operator==(const SpeedModifierUpdate&) const = default;
};

// 42, to server: switch the own hull regeneration on or off.
struct RegenToggleCommand {
    bool Enabled = false;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Enabled);
    }
    QELT_RECORD_IO
    bool operator==(const RegenToggleCommand&) const = default;
};

// 90, to client: the server's confirmation of the own regeneration state.
struct RegenStateUpdate {
    bool Enabled = false;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Enabled);
    }
    QELT_RECORD_IO
    bool operator==(const RegenStateUpdate&) const = default;
};

// 43, to client: a ship's hit points after a regeneration or heal tick.
struct HpRegenEvent {
    std::int32_t TargetId = 0;
    std::int32_t CurrentHP = 0;
    std::int32_t MaxHP = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(TargetId);
        io.I32(CurrentHP);
        io.I32(MaxHP);
    }
    QELT_RECORD_IO
    bool operator==(const HpRegenEvent&) const = default;
};

// 44, to server: one regeneration tick.
struct HealRequestCommand {
    template <class Io>
    void Fields(Io&) {}
    QELT_RECORD_IO
    bool operator==(const HealRequestCommand&) const = default;
};

// 45, to server: cast the own slow field.
struct SlowFieldCommand {
    std::int32_t PlayerId = 0;  // own id

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
    }
    QELT_RECORD_IO
    bool operator==(const SlowFieldCommand&) const = default;
};

// 46, to client: an area zone (slow field, possibly healing) exists.
struct AoeZoneCreated {
    std::int32_t EffectId = 0;
    std::int32_t OwnerPlayerId = 0;  // the caster
    float PosX = 0.0f;
    float PosZ = 0.0f;  // centre
    float Radius = 0.0f;
    std::int64_t ExpiresAt = 0;  // server ms of expiry
    float SlowMultiplier = 0.0f;
    std::int32_t DurationMs = 0;  // the zone's whole lifetime
    std::int32_t HealPerSec = 0;  // 0 for none
    bool AllyHeal = false;        // also heals the caster's allies

    template <class Io>
    void Fields(Io& io) {
        io.I32(EffectId);
        io.I32(OwnerPlayerId);
        io.F32(PosX);
        io.F32(PosZ);
        io.F32(Radius);
        io.I64(ExpiresAt);
        io.F32(SlowMultiplier);
        io.I32(DurationMs);
        io.I32(HealPerSec);
        io.Bool(AllyHeal);
    }
    QELT_RECORD_IO
    bool operator==(const AoeZoneCreated&) const = default;
};

// 47, to client: an area zone ended.
struct AoeZoneExpired {
    std::int32_t EffectId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(EffectId);
    }
    QELT_RECORD_IO
    bool operator==(const AoeZoneExpired&) const = default;
};

}  // namespace QELT::Network::Packets
