/*
 * Turns the text of tile, registry and style files into objects. LoadFolder reads the files and
 * hands each text to its parser; the three parsers share ForEachLine, which cuts lines into key
 * and value and calls a handler that answers false for a line it refuses. The small readers at the
 * top return an empty optional on bad input, so a handler can refuse a line before it changes
 * anything. The views passed around point into the text, so names that outlive the parse are
 * copied into strings. Shipped keeps one loaded set for the whole process.
 */
#include "maps/MapData.h"
#include "AssetsDir.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/Format.h"
#include "engine/KeyValueFile.h"
#include "engine/Log.h"
#include "engine/render/Shader.h"

namespace QELT::Maps {

using engine::Log;

namespace {

// 1u << 20 is 1048576 bytes, the limit handed to ReadFile with each read.
constexpr std::size_t MaxFileBytes = 1u << 20;

// Narrows the view without copying. Dropping '\r' lets files with CRLF line ends read like the
// others, since ForEachLine cuts at '\n' only.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Keeps empty fields, so the result has one part more than there are separators: "a||b" gives
// three parts and an empty text gives one empty part. Callers rely on this when they check the
// field count; it also means that two blanks inside a grid line make three parts, and the line is
// refused.
std::vector<std::string_view> Split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = s.find(separator);
        parts.push_back(Trim(s.substr(0, at)));
        if (at == std::string_view::npos) break;
        s.remove_prefix(at + 1);
    }
    return parts;
}

// Blank-separated finite numbers; none unless exactly count of them read.
std::optional<std::vector<float>> Numbers(std::string_view s, std::size_t count) {
    std::vector<float> out;
    while (true) {
        s = Trim(s);
        if (s.empty()) break;
        std::size_t end = s.find_first_of(" \t");
        if (end == std::string_view::npos) end = s.size();
        float v = 0.0f;
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + end, v);
        // from_chars stops at the first character it cannot use, so ptr must reach the token's
        // end, or "12abc" would pass as 12. It also accepts "inf" and "nan", which isfinite turns
        // away.
        if (ec != std::errc() || ptr != s.data() + end || !std::isfinite(v)) return std::nullopt;
        out.push_back(v);
        s.remove_prefix(end);
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

// The whole text must be one number: "12x" leaves ptr short of the end and a value beyond 32 bits
// sets ec, so both give none.
std::optional<std::int32_t> Integer(std::string_view s) {
    s = Trim(s);
    std::int32_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Case matters: "True" and "1" give none.
std::optional<bool> Bool(std::string_view s) {
    if (s == "true") return true;
    if (s == "false") return false;
    return std::nullopt;
}

// Text for names: printable, no control bytes.
bool PlainText(std::string_view s) {
    // Read as unsigned, because the bytes of UTF-8 text from 0x80 up would be negative in a signed
    // char and fall under 0x20.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

std::optional<engine::Vector3> Vec3(std::string_view s) {
    auto n = Numbers(s, 3);
    if (!n) return std::nullopt;
    return engine::Vector3{(*n)[0], (*n)[1], (*n)[2]};
}

// Alpha must be given, and the four values are not limited to 0..1 here.
std::optional<engine::Color> Colour(std::string_view s) {
    auto n = Numbers(s, 4);
    if (!n) return std::nullopt;
    return engine::Color{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

// Names must match exactly, case included. A biome without a row in this table cannot be named in
// a tile or style file, so a new enum value needs one here.
std::optional<MapBiome> Biome(std::string_view s) {
    static constexpr std::pair<std::string_view, MapBiome> names[] = {
        {"SafeHaven", MapBiome::SafeHaven},         {"WorldBattle", MapBiome::WorldBattle},
        {"IslandBattle1", MapBiome::IslandBattle1}, {"IslandBattle2", MapBiome::IslandBattle2},
        {"IslandBattle3", MapBiome::IslandBattle3}, {"IslandBattle4", MapBiome::IslandBattle4},
        {"IslandBattle5", MapBiome::IslandBattle5}, {"GrandBattle", MapBiome::GrandBattle},
    };
    for (const auto& [name, biome] : names) {
        if (name == s) return biome;
    }
    return std::nullopt;
}

// Walks the key=value lines; the handler answers whether it took the line.
template <typename Handler>
void ForEachLine(std::string_view text, std::string_view tag, std::string_view source, Handler&& handle) {
    int lineNumber = 0;
    while (!text.empty()) {
        // Without a further '\n', end is npos: substr then takes the rest as the last line and the
        // text becomes empty, which ends the loop. A final line with no line break is therefore
        // still read.
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so that the number in the warning
        // matches the file.
        ++lineNumber;
        // '#' opens a comment only at the start of a trimmed line; further on it belongs to the
        // value.
        if (line.empty() || line.front() == '#') continue;
        // Only the first '=' splits the line, so a value may hold more of them, as the interact=
        // field of a prop does. A line without any never reaches the handler.
        const std::size_t eq = line.find('=');
        const bool taken =
            eq != std::string_view::npos && handle(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
        if (!taken) {
            Log::Warning(engine::Format("{0} {1}: line {2} does not read - skipped", tag, engine::LogSafeText(source),
                                        lineNumber));
        }
    }
}

// Fills a local prop and returns it only when all fields read, so a refused line leaves nothing
// half-filled in the tile. Four fields make a plain prop, a fifth makes it interactable.
std::optional<MapObjectData> Prop(std::string_view value) {
    const std::vector<std::string_view> f = Split(value, '|');
    if (f.size() != 4 && f.size() != 5) return std::nullopt;
    MapObjectData prop;
    auto position = Vec3(f[1]);
    auto rotation = Vec3(f[2]);
    auto scale = Vec3(f[3]);
    if (f[0].empty() || !position || !rotation || !scale) return std::nullopt;
    prop.position = *position;
    prop.rotation = *rotation;
    prop.scale = *scale;
    if (f.size() == 5) {
        constexpr std::string_view Interact = "interact=";
        // substr cuts to the length there is, so a field shorter than the prefix simply compares
        // unequal.
        if (f[4].substr(0, Interact.size()) != Interact) return std::nullopt;
        // "interact=dock 12" gives the id dock and the radius 12. Two blanks between them, or one
        // right after the '=', make three parts and refuse the line.
        const std::vector<std::string_view> parts = Split(f[4].substr(Interact.size()), ' ');
        if (parts.size() != 2 || parts[0].empty() || !PlainText(parts[0])) return std::nullopt;
        auto radius = Numbers(parts[1], 1);
        // A radius of zero is accepted.
        if (!radius || (*radius)[0] < 0.0f) return std::nullopt;
        prop.isInteractable = true;
        prop.interactionId = std::string(parts[0]);
        prop.interactionRadius = (*radius)[0];
    }
    // Looked up last, so a refused line costs no template lookup.
    prop.objectPrefab = engine::Resources::LoadTemplate(f[0]);
    return prop;
}

std::optional<std::string> ReadText(const std::string& path) {
    engine::kvfile::ReadResult read = engine::kvfile::ReadFile(path, false, MaxFileBytes);
    // bytes is a member of read, which a return does not move by itself; std::move saves copying
    // the whole file.
    if (read.status == engine::kvfile::ReadStatus::Ok) return std::move(read.bytes);
    Log::Warning("[MapData] Cannot read " +
                 (read.status == engine::kvfile::ReadStatus::Missing ? path + ": no such file" : read.error) +
                 " - skipped");
    return std::nullopt;
}

}  // namespace

// For a repeated key the last good line wins, except that props add up and can_go lines are
// joined. Keys may come in any order, which is why the grid check waits until the text is at its
// end.
std::shared_ptr<MapTileConfig> MapData::ParseTile(std::string_view text, std::string_view sourceName) {
    auto tile = std::make_shared<MapTileConfig>();
    tile->name = std::string(sourceName);
    // A flag of its own, because 0 0 is a valid position and cannot stand for an absent line.
    bool hasGrid = false;
    bool canGoSeen = false;
    ForEachLine(text, "[MapData]", sourceName, [&](std::string_view key, std::string_view value) {
        if (key == "grid") {
            const std::vector<std::string_view> parts = Split(value, ' ');
            if (parts.size() != 2) return false;
            auto x = Integer(parts[0]);
            auto y = Integer(parts[1]);
            // x runs 0..4 and y 0..9. A refused line such as "5 0" leaves an earlier good position
            // in place.
            if (!x || !y || *x < 0 || *x >= 5 || *y < 0 || *y >= 10) return false;
            tile->gridPosition = {*x, *y};
            hasGrid = true;
        } else if (key == "name") {
            if (value.empty() || !PlainText(value)) return false;
            tile->mapName = std::string(value);
        } else if (key == "biome") {
            auto biome = Biome(value);
            if (!biome) return false;
            tile->biome = *biome;
        } else if (key == "show_clouds") {
            auto flag = Bool(value);
            if (!flag) return false;
            tile->showClouds = *flag;
        } else if (key == "ground_size") {
            auto n = Numbers(value, 2);
            if (!n) return false;
            tile->groundSize = {(*n)[0], (*n)[1]};
        } else if (key == "ambient") {
            auto colour = Colour(value);
            if (!colour) return false;
            tile->ambientColor = *colour;
            tile->useCustomAmbient = true;
        } else if (key == "can_go") {
            // Only a line that reads whole changes the tile.
            bool north = false, south = false, east = false, west = false;
            // Repeated blanks give empty parts, which the last branch lets through. An empty value
            // is therefore a good line that names no direction.
            for (std::string_view d : Split(value, ' ')) {
                if (d == "north") north = true;
                else if (d == "south") south = true;
                else if (d == "east") east = true;
                else if (d == "west") west = true;
                else if (!d.empty()) return false;
            }
            // The first good line drops the defaults and later ones only add: "north" followed by
            // a second line "east" leaves both open. canGoSeen is set after the words have read,
            // so a refused line does not use up this reset.
            if (!canGoSeen) tile->canGoNorth = tile->canGoSouth = tile->canGoEast = tile->canGoWest = false;
            canGoSeen = true;
            tile->canGoNorth = tile->canGoNorth || north;
            tile->canGoSouth = tile->canGoSouth || south;
            tile->canGoEast = tile->canGoEast || east;
            tile->canGoWest = tile->canGoWest || west;
        } else if (key == "prop") {
            auto prop = Prop(value);
            if (!prop) return false;
            tile->mapObjects.push_back(std::move(*prop));
        } else {
            // An unknown key counts as a line that does not read, so it is warned about and the
            // tile carries on.
            return false;
        }
        return true;
    });
    if (!hasGrid) {
        Log::Warning("[MapData] " + engine::LogSafeText(sourceName) + ": no grid position on the 5 by 10 grid - dropped");
        return nullptr;
    }
    // Called once the props are all in, since it reports those without a template.
    tile->Validate();
    return tile;
}

// Collects the entries in file order and hands them over in one call. Repeated ids are passed on
// as they are, and empty names get through, since PlainText holds for an empty text.
MapRegistry MapData::ParseRegistry(std::string_view text, std::string_view sourceName) {
    std::vector<MapRegistryEntry> entries;
    ForEachLine(text, "[MapData]", sourceName, [&](std::string_view key, std::string_view value) {
        if (key != "map") return false;
        const std::vector<std::string_view> f = Split(value, '|');
        if (f.size() != 3) return false;
        auto id = Integer(f[0]);
        if (!id || !PlainText(f[1]) || !PlainText(f[2])) return false;
        entries.push_back({*id, std::string(f[1]), std::string(f[2])});
        return true;
    });
    MapRegistry registry;
    registry.SetEntries(std::move(entries));
    return registry;
}

// The two defaults go straight onto the registry, while style rows are gathered and set together
// at the end. A default whose line is absent or refused keeps the value the registry was
// constructed with.
MapVisualStyleRegistry MapData::ParseStyles(std::string_view text, std::string_view sourceName) {
    MapVisualStyleRegistry registry;
    std::vector<BiomeStyle> styles;
    ForEachLine(text, "[MapData]", sourceName, [&](std::string_view key, std::string_view value) {
        if (key == "default_ocean") {
            auto colour = Colour(value);
            if (!colour) return false;
            registry.defaultOcean = ColorMaterial(*colour, "Sea Default");
        } else if (key == "default_fog") {
            auto colour = Colour(value);
            if (!colour) return false;
            registry.defaultFogColor = *colour;
        } else if (key == "style") {
            const std::vector<std::string_view> f = Split(value, '|');
            if (f.size() != 3) return false;
            auto biome = Biome(f[0]);
            auto ocean = Colour(f[1]);
            auto fog = Colour(f[2]);
            if (!biome || !ocean || !fog) return false;
            styles.push_back({*biome, ColorMaterial(*ocean, "Sea " + std::string(f[0])), *fog});
        } else {
            return false;
        }
        return true;
    });
    registry.SetStyles(std::move(styles));
    return registry;
}

// The registry and style pointers are set even when their files cannot be read, because the
// parsers then run on an empty text.
MapDataSet MapData::LoadFolder(const std::string& folder) {
    MapDataSet set;
    const std::string tiles = folder + "/Tiles";
    for (const std::string& file : engine::kvfile::ListFolder(tiles)) {
        // The size test must come first: for a shorter name size() - 5 would wrap around and
        // substr would throw. The ending is compared with its case, so "Map01.TILE" is passed
        // over.
        if (file.size() < 5 || file.substr(file.size() - 5) != ".tile") continue;
        if (auto text = ReadText(tiles + "/" + file)) {
            if (auto tile = ParseTile(*text, file)) set.tiles.push_back(std::move(tile));
        }
    }
    if (set.tiles.empty()) Log::Warning("[MapData] No map tiles under " + tiles);
    const auto registryText = ReadText(folder + "/Registry.conf");
    set.registry = std::make_shared<MapRegistry>(ParseRegistry(registryText.value_or(""), "Registry.conf"));
    const auto stylesText = ReadText(folder + "/BiomeStyles.conf");
    set.styles = std::make_shared<MapVisualStyleRegistry>(ParseStyles(stylesText.value_or(""), "BiomeStyles.conf"));
    return set;
}

const MapDataSet& MapData::Shipped() {
    // Built by the first call, and only once even if several threads arrive together. Later
    // changes to the files are not picked up while the process runs.
    static const MapDataSet set = LoadFolder(std::string(QELT_ASSETS_DIR) + "/Maps");
    return set;
}

// The first call registers the shader, and later calls reuse it. The material is new each time, so
// equal colours still give separate objects.
std::shared_ptr<engine::Material> MapData::ColorMaterial(engine::Color color, std::string name) {
    static const std::shared_ptr<engine::Shader> shader =
        engine::Shader::Register("Maps/Color", {{"_Color", engine::ShaderPropertyType::Color, {1, 1, 1, 1}}});
    auto material = std::make_shared<engine::Material>(shader, std::move(name));
    material->SetColor("_Color", color);
    return material;
}

}  // namespace QELT::Maps
