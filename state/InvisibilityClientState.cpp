#include "state/InvisibilityClientState.h"

namespace QELT::State {

namespace {
float g_seededCooldown = 0.0f;
}

void InvisibilityClientState::Reset() {
    g_seededCooldown = 0.0f;
}

void InvisibilityClientState::SeedCooldown(float remainingSeconds) { g_seededCooldown = remainingSeconds; }

float InvisibilityClientState::SeededCooldown() { return g_seededCooldown; }

}  // namespace QELT::State
