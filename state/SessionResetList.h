#pragma once
// The stores that every session reset empties, in their fixed order, beside
// the stores themselves. The session reset (session/SessionReset.cpp) runs
// this list, then empties the queue of result messages.
#include <span>
#include <string_view>

namespace QELT::State {

struct SessionStore {
    // The class name (with the operation when it is not Reset), as ResetTrace records it.
    std::string_view name;
    void (*reset)();
};

// The list, in reset order.
std::span<const SessionStore> SessionResetList();
// Runs every entry's operation in list order.
void ResetSessionStores();

}  // namespace QELT::State
