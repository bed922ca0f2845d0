#pragma once
// Templates of the world's own objects besides the ships: the ring under the
// own ship and the target, the click-to-move marker and the area-zone decal.
#include <string_view>

namespace QELT {

// The ring under the own ship and the target.
inline constexpr std::string_view RingTemplatePath = "Ships/EntityRing";
// The click-to-move destination marker, a cross on the water.
inline constexpr std::string_view MoveMarkerTemplatePath = "World/MoveTargetMarker";
// Template of the area-zone decal (registered when absent).
inline constexpr std::string_view ZoneDecalTemplatePath = "World/AoeZoneDecal";

namespace Content {

// Registers each template of the family that is absent.
void RegisterWorldTemplates();

}  // namespace Content
}  // namespace QELT
