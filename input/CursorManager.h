#pragma once
// The cursor: only how far its visible image reaches from the hotspot so far.
#include "engine/Math.h"

namespace QELT::Input {

class CursorManager {
public:
    // Screen pixels right and down from the hotspot; (12, 20) until cursor images are managed here.
    static engine::Vector2 PointerExtent() { return {12.0f, 20.0f}; }
};

}  // namespace QELT::Input
