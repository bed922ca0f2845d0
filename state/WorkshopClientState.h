#pragma once
// WorkshopClientState: the step reached on each workshop line, and the
// upgrade request whose result the window waits for (a lost answer is
// reported once by TakeTimedOut after 5 s).
//
// Main thread only. Changed is raised after every snapshot and on Reset.
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "state/WorkshopCatalog.h"

namespace QELT::State {

class WorkshopClientState {
public:
    WorkshopClientState() = delete;

    static inline engine::Event<> Changed;

    static bool HasData();
    static WorkshopResult LastResult();
    // The line of the last result.
    static WorkshopLine LastLine();
    // The step reached on the line (0 to 8; 0 for a value that is not a line).
    static std::int32_t StepOf(WorkshopLine line);

    // A snapshot whose result is not None answers the upgrade in flight: it
    // completes the guard and plays the upgrade or the failure sound. A plain
    // push (None) leaves a pending upgrade pending.
    static void OnSnapshot(const std::vector<std::uint8_t>& steps, WorkshopResult result, WorkshopLine line);
    static void OnSnapshot(const Network::Packets::WorkshopSnapshot& snapshot);
    // Buys step expectedStep (the current step + 1) at the price the window
    // showed; both are clamped to the wire's range. False, sending nothing,
    // without a client or while an upgrade is in flight.
    static bool SendUpgrade(WorkshopLine line, std::int32_t expectedStep, std::int64_t acceptedPrice);
    static bool InFlight();
    // True exactly once for an upgrade without answer after 5 s.
    static bool TakeTimedOut();

    // Some line below its last step whose next price the wallet covers, with
    // silver exchanged for missing gold (LocalPlayerCache's wallet).
    static bool CanAffordAnyStep();
    // The silver covers its price, and the gold plus the rest of the silver at
    // ten silver per gold covers the gold price.
    static bool AffordableWithExchange(std::int64_t goldPrice, std::int64_t silverPrice, std::int64_t gold,
                                       std::int64_t silver);

    static void Reset();
};

}  // namespace QELT::State
