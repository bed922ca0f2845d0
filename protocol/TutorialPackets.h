#pragma once
// Tutorial messages: the own mission list, the server's tutorial hints, the
// interface actions tutorial missions wait for and the end of the offline
// first battle. Each record writes and reads its
// body in wire order; the packet type is passed by the sender.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// One mission of the list, seventeen fields in wire order. Each string list is
// a u16 count then that many strings; an absent list is count 0.
struct MissionEntry {
    std::int32_t MissionId = 0;
    std::string Title;  // localisation key
    std::uint8_t Metric = 0;
    std::uint8_t Period = 0;  // 0 daily, 1 seasonal, 3 one-time, 4 tutorial, 5 progression
    std::int64_t Current = 0;
    std::int64_t Target = 0;
    std::uint8_t Status = 0;  // 0 and 1 open, 2 and above completed
    std::int32_t RewardLevelPoints = 0;
    std::int64_t RewardSilver = 0;
    std::uint8_t Stage = 0;
    std::uint8_t StageCount = 0;
    std::uint8_t RewardLevel = 0;
    std::string RewardLabelKey;
    std::vector<std::string> RewardLabelArgs;
    std::string HintKey;
    std::vector<std::string> HintArgs;
    std::vector<std::string> TitleArgs;  // arguments of Title, last on the wire

    // The smallest entry on the wire (every string and list empty).
    static constexpr std::size_t MinWireSize = 50;

    template <class Io>
    void Fields(Io& io) {
        io.I32(MissionId);
        io.Str(Title);
        io.U8(Metric);
        io.U8(Period);
        io.I64(Current);
        io.I64(Target);
        io.U8(Status);
        io.I32(RewardLevelPoints);
        io.I64(RewardSilver);
        io.U8(Stage);
        io.U8(StageCount);
        io.U8(RewardLevel);
        io.Str(RewardLabelKey);
        io.List(CountWidth::U16, RewardLabelArgs);
        io.Str(HintKey);
        io.List(CountWidth::U16, HintArgs);
        io.List(CountWidth::U16, TitleArgs);
    }
    QELT_RECORD_IO
    bool operator==(const MissionEntry&) const = default;
};

// 66 (MissionState), server to client: SeasonDay u8, SeasonIndex i32,
// Missions (i32 count, then each entry).
struct MissionStatePacket {
    std::uint8_t SeasonDay = 0;
    std::int32_t SeasonIndex = 0;
    std::vector<MissionEntry> Missions;

    template <class Io>
    void Fields(Io& io) {
        io.U8(SeasonDay);
        io.I32(SeasonIndex);
        io.Records(CountWidth::I32, Missions, MissionEntry::MinWireSize);
    }
    QELT_RECORD_IO
    bool operator==(const MissionStatePacket&) const = default;
};

// 158, server to client: one tutorial hint. Kind u8 (the presenter shows kind
// 1 only), Step u8 and StepCount u8 (its place in a sequence), MessageKey
// string (localisation key), Args (u16 count, then that many strings).
struct TutorialHint {
    std::uint8_t Kind = 0;
    std::uint8_t Step = 0;
    std::uint8_t StepCount = 0;
    std::string MessageKey;
    std::vector<std::string> Args;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Kind);
        io.U8(Step);
        io.U8(StepCount);
        io.Str(MessageKey);
        io.List(CountWidth::U16, Args);
    }
    QELT_RECORD_IO
    bool operator==(const TutorialHint&) const = default;
};

// 159, client to server: the player did an interface action that tutorial
// missions may wait for. ActionId string (a TutorialActions value).
struct MissionActionReport {
    std::string ActionId;

    template <class Io>
    void Fields(Io& io) {
        io.Str(ActionId);
    }
    QELT_RECORD_IO
    bool operator==(const MissionActionReport&) const = default;
};

// 248, client to server: the offline first battle is finished. Empty body.
struct PrologueComplete : EmptyRecord {};

}  // namespace QELT::Network::Packets
