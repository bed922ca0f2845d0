#pragma once
// RuneClientState: the own rune points, one total per RuneBonus, as the
// server last sent them. The client only shows them; the discount level also
// prices the workshop and the shop.
//
// Main thread only. Changed is raised after every snapshot and on Reset.
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "state/RuneCatalog.h"

namespace QELT::State {

class RuneClientState {
public:
    RuneClientState() = delete;

    static inline engine::Event<> Changed;

    static bool HasData();
    // Stores one total per bonus (0 past the end of a shorter list; a longer
    // list is cut). When a level rose against the store's earlier data, plays
    // the rune sound once; the first snapshot of a session plays nothing.
    static void OnSnapshot(const std::vector<std::int32_t>& points);
    static std::int32_t PointsOf(RuneBonus bonus);
    static std::int32_t LevelOf(RuneBonus bonus);
    static std::int32_t DiscountLevel() { return LevelOf(RuneBonus::Discount); }

    static void Reset();
};

}  // namespace QELT::State
