#pragma once
// The gameplay scene's cursor: the manager with its three images, made in
// code (an arrow with its tip at the hotspot (2, 3): white for the normal
// cursor, red for an attack, gold for a use).
#include <memory>

#include "engine/Math.h"

namespace engine {
class Object;
class Texture2D;
}  // namespace engine

namespace QELT::Content {

// A 32 x 32 arrow cursor filled with the colour and edged in dark ink.
std::shared_ptr<engine::Texture2D> ArrowCursorImage(engine::Color fill);
// Adds the cursor manager with its images to a new child "Cursor" of the root.
void MakeCursor(engine::Object& root);

}  // namespace QELT::Content
