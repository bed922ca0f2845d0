#pragma once
// Thin outlines drawn on the sea with a constant on-screen width: a closed
// line in the object's XY plane (callers turn the object -90 degrees about X),
// with the shared outline material from "Materials/GroundBorder".
#include <memory>

#include "engine/Math.h"

namespace engine {
class LineRenderer;
class Material;
class Object;
}  // namespace engine

namespace QELT::World {

struct GroundBorderUtil {
    static constexpr float DefaultPixels = 3.0f;
    static constexpr const char* MaterialPath = "Materials/GroundBorder";

    static engine::LineRenderer* ConfigureLine(engine::Object& object, engine::Color colour,
                                               float pixels = DefaultPixels);
    // segments below 8 become 8.
    static void SetRingPoints(engine::LineRenderer* line, float radius, int segments);
    static engine::LineRenderer* CreateRing(engine::Object& object, float radius, engine::Color colour, int segments,
                                            float pixels = DefaultPixels);
    // The shared outline material; an error line and none while it is missing.
    static std::shared_ptr<engine::Material> BorderMaterial();
    static void ResetForTests();
};

}  // namespace QELT::World
