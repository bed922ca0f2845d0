/*
 * Counts the calls of EndNow in one file-wide counter that starts at 0.
 */
#include "maps/IslandBattleFinaleSequence.h"

namespace QELT::Maps {

namespace {
int g_endNowCount = 0;
}

void IslandBattleFinaleSequence::EndNow() { ++g_endNowCount; }

int IslandBattleFinaleSequence::EndNowCount() { return g_endNowCount; }

}  // namespace QELT::Maps
