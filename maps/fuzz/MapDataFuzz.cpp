// The map data files as any bytes may read: a tile, the registry and the
// styles never crash or throw, and a tile that reads keeps a grid position on
// the 5 by 10 grid and finite numbers only.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "maps/MapData.h"

namespace {
bool Finite(engine::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto tile = QELT::Maps::MapData::ParseTile(text, "Fuzz.tile")) {
        if (tile->gridPosition.x < 0 || tile->gridPosition.x >= 5 || tile->gridPosition.y < 0 ||
            tile->gridPosition.y >= 10)
            __builtin_trap();
        if (!std::isfinite(tile->groundSize.x) || !std::isfinite(tile->groundSize.y)) __builtin_trap();
        for (const auto& prop : tile->mapObjects) {
            if (!Finite(prop.position) || !Finite(prop.rotation) || !Finite(prop.scale)) __builtin_trap();
            if (prop.isInteractable && (prop.interactionId.empty() || !(prop.interactionRadius >= 0.0f)))
                __builtin_trap();
        }
    }
    const auto registry = QELT::Maps::MapData::ParseRegistry(text, "Fuzz.conf");
    for (const auto& entry : registry.Entries()) (void)registry.GetDisplayName(entry.mapId);
    const auto styles = QELT::Maps::MapData::ParseStyles(text, "Fuzz.conf");
    (void)styles.GetFogColor(QELT::Maps::MapBiome::SafeHaven);
    return 0;
}
