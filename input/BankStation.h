#pragma once
// The bank station is one of the haven stations (input/interaction/HavenStation.h).
#include "input/interaction/HavenStation.h"

namespace QELT::Input {
using BankStation = Interaction::BankStation;
}
