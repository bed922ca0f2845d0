#pragma once
// The haven stations' approach managers: so far only the cancel that a new move
// order calls; the managers come with the stations' windows.

namespace QELT::Maps {

class HavenStationInteraction {
public:
    // Drops every station's running approach; it does not stop the ship.
    static void AbortAllApproaches() {}
};

}  // namespace QELT::Maps
