#pragma once
// JournalClientState: the player's journal, one list per JournalCategory. A
// category received less than MinRefetchSec ago (unscaled time) is not asked
// for again: the window shows the held entries.
//
// Main thread only. Reset raises nothing.
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "protocol/ProfilePackets.h"

namespace QELT::State {

class JournalClientState {
public:
    using Category = Network::Packets::JournalCategory;

    static constexpr std::int32_t CategoryCount = 3;
    static constexpr double MinRefetchSec = 5.0;

    JournalClientState() = delete;

    // Raised with the category after its entries were stored.
    static inline engine::Event<Category> OnList;

    // Throttled, guarded JournalRequest; categories outside Combat..Economy are ignored.
    static void Request(Category category);
    // The held list (empty until fetched and for a value that is not a category).
    static const std::vector<Network::Packets::JournalEntry>& Entries(Category category);
    static bool IsFetched(Category category);
    // A category above Economy is dropped without changing anything.
    static void HandleResponse(Category category, const std::vector<Network::Packets::JournalEntry>& entries);

    // Clears what the store holds (the session reset calls it).
    static void Reset();
};

}  // namespace QELT::State
