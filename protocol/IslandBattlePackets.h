#pragma once
// Island-battle messages (so far the guild rankings per season day). Fields
// listed once, in wire order (RecordIo.h).
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// 95, to server: the island-battle guild rankings. Empty body.
struct IslandBattleRankingRequest {
    template <class Io>
    void Fields(Io&)
    {
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleRankingRequest&) const = default;
};

struct RankingEntry {
    std::int32_t Rank = 0;
    std::int32_t GuildId = 0;
    std::string Tag;
    std::int64_t Score = 0;

    static constexpr std::size_t MinWireSize = 4 + 4 + 2 + 8;

    template <class Io>
    void Fields(Io& io)
    {
        io.I32(Rank);
        io.I32(GuildId);
        io.Str(Tag);
        io.I64(Score);
    }
    QELT_RECORD_IO
    bool operator==(const RankingEntry&) const = default;
};

// The ranking of one season day.
struct EventRanking {
    std::uint8_t SeasonDay = 0;
    std::vector<RankingEntry> Entries;

    static constexpr std::size_t MinWireSize = 1 + 4;

    template <class Io>
    void Fields(Io& io)
    {
        io.U8(SeasonDay);
        io.Records(CountWidth::I32, Entries, RankingEntry::MinWireSize);
    }
    QELT_RECORD_IO
    bool operator==(const EventRanking&) const = default;
};

// 96, to client: the answer to 95.
struct IslandBattleRankingResponse {
    std::vector<EventRanking> Events;

    template <class Io>
    void Fields(Io& io)
    {
        io.Records(CountWidth::I32, Events, EventRanking::MinWireSize);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleRankingResponse&) const = default;
};

}  // namespace QELT::Network::Packets
