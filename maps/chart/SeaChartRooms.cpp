/*
 * Turns the room table and the client's live state into the vectors the chart shader reads.
 * FillRects supplies the geometry and FillStates the standing, and both walk MapLayoutDef::Rooms
 * from the start, so index i means the same room in either array. FillStates goes through
 * StatusOf, which asks LiveText what is running, and packs the result into four flags.
 */
#include "maps/chart/SeaChartRooms.h"

#include <algorithm>
#include <vector>

#include "engine/render/Shader.h"
#include "hud/GameEventText.h"
#include "protocol/FactionPackets.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/PortPvpClientState.h"
#include "state/WorldMapClientState.h"
#include "ui/Loc.h"

namespace QELT::Maps {

namespace {

int Id(const char* name) {
    return engine::Shader::PropertyToID(name);
}

std::vector<Network::Packets::WorldMapLiveEvent>& LiveBuf() {
    static std::vector<Network::Packets::WorldMapLiveEvent> buf;
    return buf;
}

}  // namespace

int SeaChartRooms::RoomRectId() {
    static const int id = Id("_RoomRect");
    return id;
}
int SeaChartRooms::RoomStateId() {
    static const int id = Id("_RoomState");
    return id;
}
int SeaChartRooms::RoomCountId() {
    static const int id = Id("_RoomCount");
    return id;
}
int SeaChartRooms::ChartUnitsId() {
    static const int id = Id("_ChartUnits");
    return id;
}
int SeaChartRooms::MarginId() {
    static const int id = Id("_Margin");
    return id;
}
int SeaChartRooms::PlayerOnId() {
    static const int id = Id("_PlayerOn");
    return id;
}

// The second flag is inverted: 1 means unreleased. The live flag tests only whether a text is
// present, so LiveText must return none, not an empty string, when nothing runs.
engine::Vector4 SeaChartRooms::Status::Packed() const {
    return {Locked ? 1.0f : 0.0f, Released ? 0.0f : 1.0f, Current ? 1.0f : 0.0f, Live ? 1.0f : 0.0f};
}

int SeaChartRooms::FillRects(std::span<engine::Vector4> rects) {
    const auto rooms = MapLayoutDef::Rooms();
    const std::size_t n = std::min(rooms.size(), rects.size());
    for (std::size_t i = 0; i < n; ++i) {
        const RoomDef& r = rooms[i];
        rects[i] = {r.X / ChartW(), r.Y / ChartH(), (r.X + r.W) / ChartW(), (r.Y + r.H) / ChartH()};
    }
    return static_cast<int>(n);
}

// An unreleased room keeps both lock flags false, so it packs as unreleased and not as locked. A
// level equal to RequiredLevel is enough to enter.
SeaChartRooms::Status SeaChartRooms::StatusOf(const RoomDef& room, std::int32_t currentId, std::int32_t level,
                                              std::int64_t nowMs) {
    Status s;
    s.Released = room.Released;
    if (s.Released) {
        s.BattleLocked = Network::IslandBattleMatchClientState::IsTravelLocked(room.Id);
        s.Locked = room.RequiredLevel > level || s.BattleLocked;
    }
    s.Current = room.Id == currentId;
    s.Live = LiveText(room.Id, s.Released, nowMs);
    return s;
}

void SeaChartRooms::FillStates(std::span<engine::Vector4> states, std::int32_t currentId, std::int32_t level,
                               std::int64_t nowMs) {
    const auto rooms = MapLayoutDef::Rooms();
    const std::size_t n = std::min(rooms.size(), states.size());
    for (std::size_t i = 0; i < n; ++i) states[i] = StatusOf(rooms[i], currentId, level, nowMs).Packed();
}

// The canvas fills the texture less a margin on each side. With margin 0.1, k is 0.8, so on a
// canvas 960 wide a room at X = 480 with W = 96 starts at 0.8 * 0.5 + 0.1 = 0.5 and is 0.08 wide.
// FillRects leaves the margin out.
engine::ui::Rect SeaChartRooms::RoomUv(const RoomDef& room, float margin) {
    const float k = 1.0f - 2.0f * margin;
    return {k * room.X / ChartW() + margin, k * room.Y / ChartH() + margin, k * room.W / ChartW(),
            k * room.H / ChartH()};
}

// The port PvP test comes first and returns early, so other events on that map aren't listed while
// it is active.
std::optional<std::string> SeaChartRooms::LiveText(std::int32_t mapId, bool released, std::int64_t nowMs) {
    if (!released) return std::nullopt;
    if (State::PortPvpClientState::IsActive(mapId)) return UI::Loc::L("port_pvp_live");
    auto& buf = LiveBuf();
    State::WorldMapClientState::GetLiveEvents(mapId, nowMs, buf);
    if (buf.empty()) return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        if (i > 0) text += '\n';
        text += UI::GameEventText::EventName(buf[i].Type, buf[i].Ruleset, buf[i].BountyMode);
    }
    return text;
}

}  // namespace QELT::Maps
