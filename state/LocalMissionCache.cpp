/*
 * Keeps one mission list in a function-local static and forwards every read to it; the rules for
 * open, completed and tutorial missions live in MissionListCache. Both Apply overloads meet in one
 * path of store, sound and event, so a listener of OnUpdated already reads the new list.
 */
#include "state/LocalMissionCache.h"

#include <utility>

#include "input/audio/Sfx.h"
#include "state/MissionListCache.h"

namespace QELT::State {
namespace {

MissionListCache<Network::Packets::MissionEntry>& List() {
    static MissionListCache<Network::Packets::MissionEntry> list;
    return list;
}

}  // namespace

const std::vector<Network::Packets::MissionEntry>& LocalMissionCache::Missions() {
    return List().Missions();
}
std::int32_t LocalMissionCache::SeasonDay() {
    return List().SeasonDay();
}
std::int32_t LocalMissionCache::SeasonIndex() {
    return List().SeasonIndex();
}
bool LocalMissionCache::IsTutorialPending() {
    return List().IsTutorialPending();
}

void LocalMissionCache::Apply(std::int32_t seasonDay, std::int32_t seasonIndex,
                              std::vector<Network::Packets::MissionEntry> missions) {
    // The list is compared with the held one before it is replaced. A mission held with status 1
    // that arrives with status 2 plays the sound, and several completed at once still play it
    // once.
    if (List().Apply(seasonDay, seasonIndex, std::move(missions))) Audio::Sfx::Play(Audio::SfxId::MissionDone);
    OnUpdated.Raise();
}

void LocalMissionCache::Apply(const Network::Packets::MissionStatePacket& state) {
    Apply(state.SeasonDay, state.SeasonIndex, state.Missions);
}

void LocalMissionCache::Reset() {
    List().Reset();
    OnUpdated.Raise();
}

}  // namespace QELT::State
