#pragma once
// The sea chart's content, made in code: the chart material, the world map
// overlay and its region card templates, and the HUD minimap of the gameplay
// scene (which makes the overlay from its template when it starts).
#include <memory>
#include <string_view>

namespace engine {
class Material;
}
namespace QELT::Maps {
class MinimapController;
}

namespace QELT::Content {

inline constexpr std::string_view MapOverlayPath = "UI/MapOverlay";
inline constexpr std::string_view MapRegionCardPath = "UI/MapRegionCard";

void RegisterChartTemplates();
// The chart material: the "Maps/SeaChart" shader with its margin.
std::shared_ptr<engine::Material> SeaChartMaterial();
// The gameplay scene's minimap, under the top-right menu bar of the HUD layer;
// none without the interface manager.
Maps::MinimapController* MakeMinimap();

}  // namespace QELT::Content
