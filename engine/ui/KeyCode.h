#pragma once
// The interface's keys are the keyboard device's keys (engine/input/Key.h): the fixed
// numbers that key bindings store in preferences.
#include "engine/input/Key.h"

namespace engine::ui {

using Key = engine::Key;
using engine::KeyName;

}  // namespace engine::ui
