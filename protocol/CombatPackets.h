#pragma once
// Combat message records (so far: the hit event).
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
    void Fields(Io& io)
    {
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
};

}  // namespace QELT::Network::Packets
