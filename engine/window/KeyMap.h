#pragma once
// SDL's scan codes (physical keys) as the engine's fixed key numbers.
#include "engine/input/Key.h"

namespace engine::window {

// Key::None for a scan code the engine has no key for.
Key KeyFromScancode(int scancode);

}  // namespace engine::window
