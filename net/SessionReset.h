#pragma once
// The client-state stores that every session reset empties, in their fixed order.
namespace QELT::Network::SessionReset {

// Resets each store of the session list by its own Reset, then empties the
// queue of result messages.
void ResetStores();

}  // namespace QELT::Network::SessionReset
