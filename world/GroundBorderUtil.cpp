/*
 * Adds a closed line renderer to an object and lays a circle of points in its local XY plane.
 * CreateRing configures the line before setting its points, while ConfigureLine alone leaves the
 * outline's points to the caller. The lines share one material, kept in a function-local static
 * that is filled on first use.
 */
#include "world/GroundBorderUtil.h"

#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "world/LineScreenWidth.h"

namespace QELT::World {

namespace {
std::shared_ptr<engine::Material>& Cached() {
    static std::shared_ptr<engine::Material> material;
    return material;
}
}  // namespace

std::shared_ptr<engine::Material> GroundBorderUtil::BorderMaterial() {
    if (!Cached()) {
        // A failed load leaves the slot empty, so the next call tries again and logs again. The
        // cast drops const without copying, so the lines hold the loaded resource itself.
        Cached() = std::const_pointer_cast<engine::Material>(engine::Resources::Load<engine::Material>(MaterialPath));
        if (!Cached())
            engine::Log::Error(
                "[GroundBorderUtil] Brak materiału 'Materials/GroundBorder' w Resources — obrys nie zostanie "
                "pokazany.");
    }
    return Cached();
}

engine::LineRenderer* GroundBorderUtil::ConfigureLine(engine::Object& object, engine::Color colour, float pixels) {
    auto* line = object.AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(false);
    line->SetLoop(true);
    line->Style().alignment = engine::LineAlignment::TransformZ;
    line->Style().numCornerVertices = 2;
    line->Style().startColor = colour;
    line->Style().endColor = colour;
    line->SetShadowCasting(engine::ShadowCastingMode::Off);
    line->SetReceiveShadows(false);
    if (auto material = BorderMaterial()) line->SetSharedMaterial(material);
    object.AddComponent<LineScreenWidth>()->Pixels = pixels;
    return line;
}

void GroundBorderUtil::SetRingPoints(engine::LineRenderer* line, float radius, int segments) {
    if (!line) return;
    segments = segments < 8 ? 8 : segments;
    std::vector<engine::Vector3> points(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        // The last point stops one step short of the full circle, because the line's loop flag
        // draws the closing edge. With 8 segments, i = 2 gives a quarter turn and the point (0,
        // radius, 0).
        const float a = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        points[static_cast<size_t>(i)] = {std::cos(a) * radius, std::sin(a) * radius, 0.0f};
    }
    line->SetPositions(points);
}

engine::LineRenderer* GroundBorderUtil::CreateRing(engine::Object& object, float radius, engine::Color colour,
                                                   int segments, float pixels) {
    engine::LineRenderer* line = ConfigureLine(object, colour, pixels);
    SetRingPoints(line, radius, segments);
    return line;
}

void GroundBorderUtil::ResetForTests() {
    Cached().reset();
}

}  // namespace QELT::World
