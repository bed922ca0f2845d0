#pragma once
// The gameplay scene's map objects: the sea plane "Ocean", the props
// container "MapObjects", the movement mask "MovementBlockedMask" and the
// movement plane "MovementPlane" (10 by 10 units with a collider on the
// "Ground" layer, which click-to-move casts against), then the "Maps" object
// with the loader, which finds them by name and gets the shipped map data.
// The loader's maps reach the area fog (room extents, biome fog colour) and
// the cloud backdrop (the tile's showClouds) through the sources installed here.
#include "engine/SceneGraph.h"

namespace QELT::Maps {
class MapTileLoader;
}

namespace QELT::Content {

inline constexpr int GroundLayer = 8;

// Builds the objects under root and returns the loader; installs the fog's
// and the clouds' map sources and hooks the map-mode notice and the port-PvP
// status to the loader's event (once: a later build replaces the hooks).
Maps::MapTileLoader* BuildMapScene(engine::Object& root);

}  // namespace QELT::Content
