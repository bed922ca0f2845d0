#pragma once
// TutorialHintClientState: the tutorial hints the server sends, held until the
// hint presenter has shown them, and the report of the interface actions that
// tutorial missions wait for (TutorialActions). Static store; its state lives
// for the run of the program.
#include <optional>
#include <string_view>

#include "engine/Event.h"
#include "protocol/TutorialPackets.h"

namespace QELT::Network {

// The dotted ids of the interface actions reported to the server.
struct TutorialActions {
    TutorialActions() = delete;

    static constexpr std::string_view MapOpened = "ui.map.open";
    static constexpr std::string_view BonusPanelOpened = "ui.bonus_panel.open";
    static constexpr std::string_view MissionsPanelOpened = "ui.missions.open";
    static constexpr std::string_view MissionHintOpened = "ui.mission_hint.open";
    static constexpr std::string_view WorkshopOpened = "ui.workshop.open";
    static constexpr std::string_view ProfileItemsOpened = "ui.profile_items.open";
};

class TutorialHintClientState {
public:
    TutorialHintClientState() = delete;

    // Keeps the hint as Pending and Last (a newer one replaces an older pending
    // one), then raises OnHint with it.
    static void Apply(const Packets::TutorialHint& hint);
    // The presenter rendered the pending hint; Last stays.
    static void ConsumePending();
    // Empties Pending and Last, raising nothing (the session reset calls it).
    static void Clear();
    // Sends MissionActionReport with the id (every call, no guard); nothing for
    // an empty id or without a client.
    static void ReportAction(std::string_view actionId);

    static const std::optional<Packets::TutorialHint>& Pending();
    static const std::optional<Packets::TutorialHint>& Last();

    static inline engine::Event<const Packets::TutorialHint&> OnHint;
};

}  // namespace QELT::Network
