#pragma once
// Conventions of the client-state stores (the feature stores in state/ follow them).
//
// - A store is a static class named after its feature with the suffix
//   ClientState; its state sits in a function-local static of its .cpp, made at
//   first use and kept for the run of the program.
// - Replies are kept by value as received; getters hand out copies or const
//   references. A list missing from a reply is an empty list.
// - Has-data flags (HasData, IsFetched, HasInfo) are set by the first reply and
//   cleared by Reset.
// - Change events are static engine::Event members, raised synchronously after
//   the new state is in place; a listener may call back into the store.
// - The order of a reply: complete the guard, store the record, set the flags,
//   bump the DataVersion, raise the event, then (queued form) send once more.
// - Requests go through StoreNetwork.h (only through the NetworkClient
//   instance), guarded by RequestGuard.h.
// - Reset clears records, flags, collections and guards. A store that a
//   session's end must empty gets its line in SessionResetList.cpp (which
//   also traces it, ResetTrace.h).
#include <cstdint>

namespace QELT::State {

// The change counter of a store whose windows poll instead of listening. Every
// change bumps it (Reset too, so that open windows fall back to their loading
// look); windows compare it with the value they last rendered. It wraps.
class DataVersion {
public:
    std::uint32_t Value() const { return _value; }
    void Bump() { ++_value; }

private:
    std::uint32_t _value = 0;
};

}  // namespace QELT::State
