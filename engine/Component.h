#pragma once
// engine::Component lives in SceneGraph.h with Object.
#include "engine/SceneGraph.h"
