#pragma once
// The state shared by the two battle-event stores (bounty raid, grand battle):
// the last panel, own score and result, their change counter, and the
// throttle of the result request. Each store holds one and adds its HUD and
// its request message.
#include <cstdint>

namespace QELT::Network {

template <class PanelT, class ScoreT, class ResultT>
struct BattleEventRecords {
    static constexpr std::uint8_t ResultsMode = 2;  // the panel modes' Results

    PanelT Panel{};
    ScoreT MyScore{};
    ResultT Result{};
    std::int32_t DataVersion = 0;
    bool ResultPending = false;
    double ResultSentAt = 0.0;

    // Stores a panel state; a score of another event is cleared first. True
    // when the state asks for a result that is not stored yet.
    bool StorePanel(const PanelT& state) {
        if (state.EventId != Panel.EventId) MyScore = ScoreT{};
        Panel = state;
        ++DataVersion;
        return state.Mode == ResultsMode && (!Result.HasResult || Result.EventId != state.EventId);
    }
    void StoreScore(const ScoreT& score) {
        MyScore = score;
        ++DataVersion;
    }
    void StoreResult(const ResultT& result) {
        ResultPending = false;
        Result = result;
        ++DataVersion;
    }
    // The stored result is of the stored panel's event and still shown.
    bool HasFreshResult(std::int64_t serverNowMs) const {
        return Result.HasResult && Result.EventId == Panel.EventId && serverNowMs < Result.ResultsExpireAtMs;
    }
    // The throttle: false while a request younger than timeoutSec is pending;
    // otherwise marks one pending from now and returns true.
    bool BeginResultRequest(double nowSec, double timeoutSec) {
        if (ResultPending && nowSec - ResultSentAt < timeoutSec) return false;
        ResultPending = true;
        ResultSentAt = nowSec;
        return true;
    }
    void Reset() {
        Panel = PanelT{};
        MyScore = ScoreT{};
        Result = ResultT{};
        ResultPending = false;
        ++DataVersion;
    }
};

}  // namespace QELT::Network
