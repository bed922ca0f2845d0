/*
 * Records the start and end positions of each deposit and counts it, with the station itself as
 * the end when no target object resolves.
 */
#include "input/BankStation.h"

namespace QELT::Input {

void BankStation::PlayDeposit(engine::Object* ship) {
    if (!ship) return;
    engine::Object* target = depositTarget.Get();
    _lastFrom = ship->Position();
    _lastTo = target ? target->Position() : GetObject().Position();
    ++_depositsPlayed;
}

}  // namespace QELT::Input
