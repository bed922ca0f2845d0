#pragma once
// The ordered lists of stores that a session's end empties, beside the stores
// themselves: the session list (every session reset: session/SessionReset.cpp
// runs it, then empties the queue of result messages) and the disconnect list
// (the coordinator's, after a lost or ended connection). Running a list
// records each entry's name in ResetTrace before its operation runs; the
// stores themselves know nothing of the trace.
#include <span>
#include <string_view>

namespace QELT::State {

struct SessionStore {
    // The class name (with the operation when it is not Reset), as ResetTrace records it.
    std::string_view name;
    void (*reset)();
};

// The lists, in reset order.
std::span<const SessionStore> SessionResetList();
std::span<const SessionStore> DisconnectResetList();
// Runs every entry's operation in list order, each traced first.
void ResetStores(std::span<const SessionStore> list);
// ResetStores(SessionResetList()).
void ResetSessionStores();

}  // namespace QELT::State
