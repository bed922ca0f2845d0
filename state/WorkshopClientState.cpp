/*
 * Keeps the steps, the last result and the guard of the upgrade in flight in one static record.
 * Steps change through snapshots and Reset alone: SendUpgrade leaves them as they are, so a bought
 * step shows once a snapshot brings it.
 */
#include "state/WorkshopClientState.h"

#include <algorithm>
#include <array>

#include "input/audio/Sfx.h"
#include "state/LocalPlayerCache.h"
#include "state/RuneClientState.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

struct WorkshopState {
    std::array<std::int32_t, WorkshopCatalog::LineCount> steps{};
    AwaitedResultGuard guard;
    bool hasData = false;
    WorkshopResult lastResult = WorkshopResult::None;
    WorkshopLine lastLine = WorkshopLine::TomeDamage;
};

WorkshopState& S() {
    static WorkshopState state;
    return state;
}

}  // namespace

bool WorkshopClientState::HasData() {
    return S().hasData;
}
WorkshopResult WorkshopClientState::LastResult() {
    return S().lastResult;
}
WorkshopLine WorkshopClientState::LastLine() {
    return S().lastLine;
}

std::int32_t WorkshopClientState::StepOf(WorkshopLine line) {
    const auto index = static_cast<std::size_t>(line);
    return index < S().steps.size() ? S().steps[index] : 0;
}

void WorkshopClientState::OnSnapshot(const std::vector<std::uint8_t>& steps, WorkshopResult result, WorkshopLine line) {
    WorkshopState& s = S();
    // A short list leaves the remaining lines at 0 and extra entries are ignored, so {3} gives
    // steps 3 and 0.
    for (std::size_t i = 0; i < s.steps.size(); ++i) s.steps[i] = i < steps.size() ? steps[i] : 0;
    s.lastResult = result;
    s.lastLine = line;
    s.hasData = true;
    if (result != WorkshopResult::None) {
        s.guard.Complete();
        Audio::Sfx::Play(result == WorkshopResult::Ok ? Audio::SfxId::WorkshopUp : Audio::SfxId::PurchaseFail);
    }
    // Raised after the fields and the guard are updated, so handlers read the new state.
    Changed.Raise();
}

void WorkshopClientState::OnSnapshot(const Network::Packets::WorkshopSnapshot& snapshot) {
    OnSnapshot(snapshot.Steps, snapshot.Result, snapshot.Line);
}

bool WorkshopClientState::SendUpgrade(WorkshopLine line, std::int32_t expectedStep, std::int64_t acceptedPrice) {
    Network::Packets::WorkshopUpgradeRequest request;
    request.Line = line;
    // Clamping comes before the narrowing cast, which would wrap: step 300 would go out as 44
    // instead of 255.
    request.ExpectedStep = static_cast<std::uint8_t>(std::clamp(expectedStep, 0, 255));
    request.AcceptedPrice =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(acceptedPrice, 0, std::int64_t{0xFFFFFFFF}));
    return AwaitedSend(S().guard, Network::PacketType::WorkshopUpgradeRequest, request);
}

bool WorkshopClientState::InFlight() {
    return S().guard.InFlight();
}
bool WorkshopClientState::TakeTimedOut() {
    return S().guard.TakeTimedOut();
}

bool WorkshopClientState::CanAffordAnyStep() {
    // Before the first snapshot the steps are all 0 and would wrongly be priced as step 1.
    if (!S().hasData) return false;
    for (std::int32_t i = 0; i < WorkshopCatalog::LineCount; ++i) {
        const auto line = static_cast<WorkshopLine>(i);
        const std::int32_t step = StepOf(line);
        // A finished line must be skipped, because PriceFor answers 0 for step 9 and an empty
        // wallet covers that.
        if (step >= WorkshopCatalog::MaxSteps(line)) continue;
        const std::int64_t price = WorkshopCatalog::PriceFor(line, step + 1, RuneClientState::DiscountLevel());
        if (AffordableWithExchange(price, price, LocalPlayerCache::Gold(), LocalPlayerCache::Silver())) return true;
    }
    return false;
}

bool WorkshopClientState::AffordableWithExchange(std::int64_t goldPrice, std::int64_t silverPrice, std::int64_t gold,
                                                 std::int64_t silver) {
    // With both prices 1500, 1400 gold and 2500 silver suffice: (2500 - 1500) / 10 = 100 gold.
    // With 2499 silver the division rounds down to 99, one gold short. The first test keeps the
    // remainder from being negative.
    return silver >= silverPrice && gold + (silver - silverPrice) / 10 >= goldPrice;
}

void WorkshopClientState::Reset() {
    WorkshopState& s = S();
    s.guard.Reset();
    s.steps = {};
    s.hasData = false;
    s.lastResult = WorkshopResult::None;
    s.lastLine = WorkshopLine::TomeDamage;
    Changed.Raise();
}

}  // namespace QELT::State
