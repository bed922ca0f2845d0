#pragma once
// engine::Object lives in SceneGraph.h with Component.
#include "engine/SceneGraph.h"
