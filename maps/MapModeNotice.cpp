/*
 * Turns map loads into player feedback along two paths: a chat line chosen by the map's state, and
 * a timed status entry that also follows changes of the port-PvP state. The chat path works from
 * the id the event carries, the status path asks the loader for its current map. That works
 * because the loader stores the new position before it raises OnMapLoaded.
 */
#include "maps/MapModeNotice.h"

#include <algorithm>
#include <limits>
#include <string>

#include "hud/ChatController.h"
#include "maps/MapAccess.h"
#include "maps/MapPvpHint.h"
#include "maps/MapTileLoader.h"
#include "state/PortPvpClientState.h"
#include "state/SelfStatusClientState.h"
#include "ui/Loc.h"

namespace QELT::Maps {

namespace {

struct Subscription {
    engine::EventToken token = 0;
    bool subscribed = false;
};

// Drops the old handler first, so hooking twice does not run it twice. The flag, not the token's
// value, tells whether there is one. A record must stay with one event, which is why the two
// OnMapLoaded handlers have separate records.
template <typename EventType, typename Handler>
void Resubscribe(EventType& event, Subscription& s, Handler&& handler) {
    if (s.subscribed) event.Unsubscribe(s.token);
    s.token = event.Subscribe(std::forward<Handler>(handler));
    s.subscribed = true;
}

Subscription g_notice;
Subscription g_statusMaps;
Subscription g_statusChanges;

void ShowLine(const std::string& text) {
    if (Hud::ChatController* chat = Hud::ChatController::Instance()) chat->ShowSystemMessage(text);
}

}  // namespace

void MapModeNotice::Hook() {
    Resubscribe(MapTileLoader::OnMapLoaded(), g_notice, [](std::int32_t mapId) { HandleMapLoaded(mapId); });
}

std::optional<std::string_view> MapModeNotice::KeyFor(MapMode mode) {
    switch (mode) {
        case MapMode::SafeHaven: return "safe_haven_no_pvp";
        case MapMode::Pve: return "pve_map_npc_only";
        case MapMode::Pvp: return std::nullopt;
    }
    return std::nullopt;
}

std::int64_t MapModeNotice::MinutesLeft(std::int64_t remainingMs) {
    // In 64 bits: the sum cannot wrap for any time the store can hold.
    const std::int64_t ms = std::clamp<std::int64_t>(remainingMs, 0, std::numeric_limits<std::int64_t>::max() - 59999);
    // Adding 59999 rounds up: 60000 ms gives 119999 / 60000 = 1, 60001 gives 2, and 0 gives 0,
    // which is raised to 1.
    return std::max<std::int64_t>(1, (ms + 59999) / 60000);
}

void MapModeNotice::HandleMapLoaded(std::int32_t mapId) {
    // Tested before the mode, because KeyFor would announce the same haven as free of PvP.
    if (MapPvpHint::IsPortUnderPvp(mapId)) {
        const std::int64_t minutes = MinutesLeft(State::PortPvpClientState::RemainingMs());
        if (Hud::ChatController::Instance()) ShowLine(UI::Loc::L("port_pvp_active_notice", minutes));
        return;
    }
    const MapMode mode = ClusterConfig::ModeOf(mapId);
    const std::optional<std::string_view> key = KeyFor(mode);
    if (!key) return;
    // Checked before the text is looked up, so no line is formatted without a chat to show it.
    if (!Hud::ChatController::Instance()) return;
    if (mode == MapMode::Pve) {
        ShowLine(UI::Loc::L(*key, MapAccess::ZoneLevelCap(MapAccess::Zone(mapId))));
    } else {
        ShowLine(UI::Loc::L(*key));
    }
}

void PortPvpStatusDriver::Hook() {
    Resubscribe(MapTileLoader::OnMapLoaded(), g_statusMaps, [](std::int32_t mapId) { OnMapLoaded(mapId); });
    Resubscribe(State::PortPvpClientState::Changed, g_statusChanges, [] { Refresh(); });
}

void PortPvpStatusDriver::OnMapLoaded(std::int32_t) {
    Refresh();
}

std::int32_t PortPvpStatusDriver::StatusMs(std::int64_t remainingMs) {
    // Clamped in 64 bits before the cast, so a longer time becomes 2147483647 instead of wrapping,
    // and 0 or less becomes 1.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(remainingMs, 1, std::numeric_limits<std::int32_t>::max()));
}

void PortPvpStatusDriver::Refresh() {
    const MapTileLoader* loader = MapTileLoader::Instance();
    if (loader && MapPvpHint::IsPortUnderPvp(loader->GetCurrentMapId())) {
        State::SelfStatusClientState::Set(State::SelfStatusId::PortPvp,
                                          StatusMs(State::PortPvpClientState::RemainingMs()), 0.0f);
    } else {
        State::SelfStatusClientState::Clear(State::SelfStatusId::PortPvp);
    }
}

}  // namespace QELT::Maps
