/*
 * Keeps entries, fetch time and a request guard per category in parallel arrays under one index.
 * Request checks range, age and guard in that order before sending; HandleResponse completes the
 * guard, stores the list and restarts the age.
 */
#include "state/JournalClientState.h"

#include <array>

#include "engine/Time.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

namespace Packets = Network::Packets;
constexpr std::size_t Count = JournalClientState::CategoryCount;

struct JournalState {
    std::array<std::vector<Packets::JournalEntry>, Count> entries;
    std::array<bool, Count> fetched{};
    std::array<double, Count> fetchedAt{};
    CategoryGuards<Count> guards;
};

JournalState& S() {
    static JournalState state;
    return state;
}

std::size_t Index(Packets::JournalCategory category) {
    return static_cast<std::size_t>(category);
}

}  // namespace

void JournalClientState::Request(Category category) {
    JournalState& s = S();
    const std::size_t i = Index(category);
    // Has to precede the array reads below, which do not check the index.
    if (!s.guards.Contains(i)) return;
    // The age counts from the reply: received at 100.0, a list blocks requests until 105.0. The
    // fetched flag is needed because fetchedAt starts at 0, which would block a first request made
    // at 2.0.
    if (s.fetched[i] && engine::Time::UnscaledTimeAsDouble() - s.fetchedAt[i] < MinRefetchSec) return;
    Packets::JournalRequest request;
    request.Category = category;
    GuardedSend(s.guards[i], Network::PacketType::JournalRequest, request);
}

const std::vector<Packets::JournalEntry>& JournalClientState::Entries(Category category) {
    static const std::vector<Packets::JournalEntry> none;
    const std::size_t i = Index(category);
    return i < Count ? S().entries[i] : none;
}

bool JournalClientState::IsFetched(Category category) {
    const std::size_t i = Index(category);
    return i < Count && S().fetched[i];
}

void JournalClientState::HandleResponse(Category category, const std::vector<Packets::JournalEntry>& entries) {
    JournalState& s = S();
    const std::size_t i = Index(category);
    if (!s.guards.Contains(i)) return;
    s.guards[i].Complete();
    s.entries[i] = entries;
    s.fetched[i] = true;
    s.fetchedAt[i] = engine::Time::UnscaledTimeAsDouble();
    OnList.Raise(category);
}

void JournalClientState::Reset() {
    // Replaces the whole record, so a field added to JournalState is reset as well.
    S() = JournalState{};
}

}  // namespace QELT::State
