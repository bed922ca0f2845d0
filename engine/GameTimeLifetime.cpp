/*
 * Polls the scaled clock in Update; goneAt is an absolute time.
 */
#include "engine/GameTimeLifetime.h"

#include "engine/Time.h"

namespace engine {

void GameTimeLifetime::Update() {
    if (Time::ScaledTime() >= goneAt) Destroy(GetObject());
}

}  // namespace engine
