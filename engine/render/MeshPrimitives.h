#pragma once
// Small meshes made in code: an axis-aligned box and a quad.
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

// A box of the given size centred on the origin: 8 shared corners, 12
// triangles wound to face outwards, bounds computed.
std::shared_ptr<Mesh> MakeBoxMesh(Vector3 size = Vector3::One(), std::string name = "Box");
// A unit quad in the XY plane facing -z, with texture coordinates 0..1.
std::shared_ptr<Mesh> MakeQuadMesh(std::string name = "Quad");

}  // namespace engine
