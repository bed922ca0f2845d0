/*
 * Builds a flat quad and uses it as rendered fill and as collision mesh, with a border line around
 * its edge. Build adds the four companion components before the plane itself and then calls
 * Configure, which OnEnable also runs. Configure can be repeated, since it refills the same mesh
 * and rewrites the components' settings; it returns without changing anything when the plane is
 * inactive or a companion is missing.
 */
#include "input/MovementPlane.h"

#include <array>

#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace QELT::Input {

MovementPlane* MovementPlane::Build(engine::Object& object, engine::Vector2 size, float height) {
    object.AddComponent<engine::MeshFilter>();
    object.AddComponent<engine::MeshRenderer>();
    object.AddComponent<engine::MeshCollider>();
    object.AddComponent<engine::LineRenderer>();
    auto* plane = object.AddComponent<MovementPlane>();
    plane->size = size;
    plane->height = height;
    // The new component starts with the default size and height, so this call must come after both
    // are assigned.
    plane->Configure();
    return plane;
}

void MovementPlane::Configure() {
    if (!Enabled() || !GetObject().ActiveInHierarchy()) return;
    engine::Object& object = GetObject();
    auto* filter = object.GetComponent<engine::MeshFilter>();
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    auto* collider = object.GetComponent<engine::MeshCollider>();
    auto* border = object.GetComponent<engine::LineRenderer>();
    if (!filter || !renderer || !collider || !border) return;

    // The mesh: the one made before, else the filter's when it is ours, else a new one.
    if (!generatedMesh) {
        const std::shared_ptr<engine::Mesh>& shared = filter->SharedMesh();
        // Matching by name lets a plane take over the mesh its filter already carries, while a
        // foreign mesh keeps its geometry, which the steps below would overwrite.
        generatedMesh = shared && shared->Name() == MeshName ? shared
                                                             : std::make_shared<engine::Mesh>(std::string(MeshName));
    }
    filter->SetSharedMesh(generatedMesh);

    const float hw = size.x * 0.5f, hh = size.y * 0.5f;
    const std::array<engine::Vector3, 4> vertices = {
        engine::Vector3{-hw, 0.0f, -hh}, {hw, 0.0f, -hh}, {hw, 0.0f, hh}, {-hw, 0.0f, hh}};
    const std::array<engine::Vector2, 4> uvs = {engine::Vector2{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // In this corner order the edge cross products of both triangles point to +Y, so the surface
    // faces up. A size of 120 by 120 puts the corners at 60 either way from the centre.
    const std::array<int, 6> triangles = {0, 2, 1, 0, 3, 2};
    generatedMesh->Clear();
    generatedMesh->SetVertices(vertices);
    generatedMesh->SetUVs(0, uvs);
    generatedMesh->SetTriangles(triangles);
    generatedMesh->RecalculateNormals();
    // Cleared first so that the collider takes the new geometry.
    collider->SetSharedMesh(nullptr);
    collider->SetSharedMesh(generatedMesh);
    collider->SetConvex(false);
    collider->SetIsTrigger(false);

    if (fillMaterial) renderer->SetSharedMaterial(fillMaterial);
    // Without a fill only the drawing is switched off; the collider stays in place.
    renderer->SetEnabled(fillMaterial != nullptr);
    renderer->SetShadowCasting(engine::ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);

    // Raised 0.02 so that the line does not lie in the same plane as the fill.
    const std::array<engine::Vector3, 4> corners = {
        engine::Vector3{-hw, 0.02f, -hh}, {hw, 0.02f, -hh}, {hw, 0.02f, hh}, {-hw, 0.02f, hh}};
    // Local space makes the line follow the object's transform, and the loop joins the fourth
    // corner to the first.
    border->SetUseWorldSpace(false);
    border->SetLoop(true);
    border->SetPositions(corners);
    engine::RibbonStyle& style = border->Style();
    style.startWidth = style.endWidth = borderWidth;
    style.widthMultiplier = 1.0f;
    style.alignment = engine::LineAlignment::View;
    style.numCornerVertices = 8;
    style.numCapVertices = 2;
    style.startColor = style.endColor = borderColor;
    border->SetSortingOrder(10);
    border->SetShadowCasting(engine::ShadowCastingMode::Off);
    border->SetReceiveShadows(false);
    if (borderMaterial) border->SetSharedMaterial(borderMaterial);

    const engine::Vector3 position = object.Position();
    // Only y is forced; x and z stay where the object was placed.
    if (!engine::Mathf::Approximately(position.y, height)) object.SetPosition({position.x, height, position.z});
    object.SetRotation(engine::Quaternion::Identity());

    if (!movementLayerName.empty()) {
        const int layer = engine::LayerMask::NameToLayer(movementLayerName);
        if (layer < 0) {
            engine::Log::Warning("MovementPlane: Nie znaleziono warstwy '" + movementLayerName +
                                 "'. Pozostawiam bieżącą warstwę.");
        } else {
            object.SetLayer(layer);
        }
    }
}

}  // namespace QELT::Input
