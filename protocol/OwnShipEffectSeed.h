#pragma once
// OwnShipEffectSeed: visible effects of the own ship that arrived while the own
// ship did not exist yet; the own-ship spawn applies them, the session reset
// drops them.
namespace QELT::Network {

class OwnShipEffectSeed {
public:
    OwnShipEffectSeed() = delete;

    // Drops every pending effect (the session reset calls it).
    static void Reset();
};

}  // namespace QELT::Network
