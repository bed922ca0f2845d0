#pragma once
// Progression messages: the own level, points and level-up bonus tiers pushed
// by the server, and the claim of one stat of a pending bonus tier. Each
// record writes and reads its body in wire order; the packet type is passed by
// the sender.
#include <cstdint>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// 61, client to server: Tier u8 (1-based bonus tier), StatIndex u8.
struct ClaimBonusPacket {
    std::uint8_t Tier = 0;
    std::uint8_t StatIndex = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Tier);
        io.U8(StatIndex);
    }
    QELT_RECORD_IO
    bool operator==(const ClaimBonusPacket&) const = default;
};

// 60, server to client. Wire order: LevelPoints i32, Level i32, PendingTiers
// (u8 count, u8 each), OwnedSkillsMask i32, BattlePoints i32 (last on the
// wire although declared second).
struct PlayerProgressionUpdate {
    std::int32_t LevelPoints = 0;
    std::int32_t BattlePoints = 0;
    std::int32_t Level = 0;
    // Element 0 is tier 1: non-zero while a bonus of that tier waits to be claimed.
    std::vector<std::uint8_t> PendingTiers;
    std::int32_t OwnedSkillsMask = 0;

    // Serialize: more than 255 pending tiers throws std::length_error.
    template <class Io>
    void Fields(Io& io) {
        io.I32(LevelPoints);
        io.I32(Level);
        io.List(CountWidth::U8, PendingTiers);
        io.I32(OwnedSkillsMask);
        io.I32(BattlePoints);  // declared second
    }
    QELT_RECORD_IO
    bool operator==(const PlayerProgressionUpdate&) const = default;
};

}  // namespace QELT::Network::Packets
