#pragma once
// The client's scenes (content/Scenes.h) with the session's parts in them: the
// coordinator on the persistent network object, the gameplay scene's context
// binding its objects, and the login screen.
#include "content/Scenes.h"

namespace QELT {

// Registers every template and both scenes.
void RegisterScenes();

}  // namespace QELT
