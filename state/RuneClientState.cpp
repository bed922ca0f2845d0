/*
 * Holds one point total per bonus and derives levels from it on demand through RuneCatalog, so a
 * stored level can't disagree with its points. OnSnapshot replaces the totals and sets hasData
 * before it raises Changed, so listeners read the new values.
 */
#include "state/RuneClientState.h"

#include <array>

#include "input/audio/Sfx.h"

namespace QELT::State {
namespace {

struct RuneState {
    std::array<std::int32_t, RuneCatalog::BonusCount> points{};
    bool hasData = false;
};

RuneState& S() {
    static RuneState state;
    return state;
}

}  // namespace

bool RuneClientState::HasData() {
    return S().hasData;
}

void RuneClientState::OnSnapshot(const std::vector<std::int32_t>& points) {
    RuneState& s = S();
    bool levelRose = false;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        // Read before the total is overwritten, since the old level isn't kept anywhere else.
        const std::int32_t oldLevel = RuneCatalog::LevelOf(s.points[i]);
        s.points[i] = i < points.size() ? points[i] : 0;
        if (s.hasData && RuneCatalog::LevelOf(s.points[i]) > oldLevel) levelRose = true;
    }
    if (levelRose) Audio::Sfx::Play(Audio::SfxId::RuneOn);
    s.hasData = true;
    Changed.Raise();
}

std::int32_t RuneClientState::PointsOf(RuneBonus bonus) {
    const auto index = static_cast<std::size_t>(bonus);
    return index < S().points.size() ? S().points[index] : 0;
}

std::int32_t RuneClientState::LevelOf(RuneBonus bonus) {
    return RuneCatalog::LevelOf(PointsOf(bonus));
}

void RuneClientState::Reset() {
    // This also drops hasData, which keeps the next snapshot silent instead of comparing it with
    // zeros.
    S() = RuneState{};
    Changed.Raise();
}

}  // namespace QELT::State
