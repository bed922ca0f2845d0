#pragma once
// The rules of the own mission list, over any mission record that has
// MissionId, Period and Status (LocalMissionCache keeps the server's records
// in one of these).
//
// Status 0 and 1 are open, 2 and above completed; Period 4 is the tutorial.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace QELT::State {

template <class Entry>
class MissionListCache {
public:
    static constexpr std::uint8_t TutorialPeriod = 4;

    static bool IsOpen(const Entry& e) { return e.Status <= 1; }

    // True when the new list holds a completed mission that the held list has open.
    bool JustCompleted(const std::vector<Entry>& incoming) const {
        for (const Entry& next : incoming) {
            if (IsOpen(next)) continue;
            const bool wasOpen = std::any_of(_missions.begin(), _missions.end(), [&](const Entry& held) {
                return held.MissionId == next.MissionId && IsOpen(held);
            });
            if (wasOpen) return true;
        }
        return false;
    }

    // Stores the list; returns whether a mission just completed (never for the
    // first list, when nothing was held).
    bool Apply(std::int32_t seasonDay, std::int32_t seasonIndex, std::vector<Entry> missions) {
        const bool completed = !_missions.empty() && JustCompleted(missions);
        _missions = std::move(missions);
        _seasonDay = seasonDay;
        _seasonIndex = seasonIndex;
        return completed;
    }

    bool IsTutorialPending() const {
        return std::any_of(_missions.begin(), _missions.end(),
                           [](const Entry& e) { return e.Period == TutorialPeriod && IsOpen(e); });
    }

    void Reset() {
        _missions.clear();
        _seasonDay = 0;
        _seasonIndex = 0;
    }

    const std::vector<Entry>& Missions() const { return _missions; }
    std::int32_t SeasonDay() const { return _seasonDay; }
    std::int32_t SeasonIndex() const { return _seasonIndex; }

private:
    std::vector<Entry> _missions;
    std::int32_t _seasonDay = 0;
    std::int32_t _seasonIndex = 0;
};

}  // namespace QELT::State
