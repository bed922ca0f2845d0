#pragma once
// The client-state stores that every session reset empties, in their fixed order.
namespace QELT::Network::SessionReset {

// Runs the session list (state/SessionResetList.h), then empties the
// queue of result messages.
void ResetStores();

}  // namespace QELT::Network::SessionReset
