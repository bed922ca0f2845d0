#pragma once
// CosmeticShopClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.
#include "protocol/CosmeticPackets.h"

namespace QELT::Network {

class CosmeticShopClientState {
public:
    CosmeticShopClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    // The server's answer to a cosmetic purchase (packet 247).
    static void ApplyBuyResult(const Packets::CosmeticBuyResponse& response);
};

}  // namespace QELT::Network
