#include "maps/battle/IslandBattleFinaleSequence.h"

#include <algorithm>
#include <utility>

#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "state/LocalMovementLock.h"

namespace QELT::Maps {
namespace {

struct FinaleState {
    bool playing = false;
    double endsAt = 0.0;  // unscaled time
    std::optional<Network::Packets::IslandBattleFinale> current;
    engine::Ref<IslandBattleFinaleSequence::Runner> runner;
};

FinaleState& S() {
    static FinaleState state;
    return state;
}

// The movement lock's owner while a finale plays.
const void* LockOwner() {
    return &S();
}

}  // namespace

void IslandBattleFinaleSequence::Play(const Network::Packets::IslandBattleFinale& finale) {
    FinaleState& s = S();
    if (s.playing) return;
    if (!s.runner.Get()) s.runner = engine::Object::Create("IslandBattleFinaleSequence")->AddComponent<Runner>();
    s.playing = true;
    s.current = finale;
    s.endsAt = engine::Time::UnscaledTimeAsDouble() + std::max(0, finale.DurationMs) / 1000.0;
    State::LocalMovementLock::Acquire(LockOwner());
}

static int g_endNowCount = 0;

void IslandBattleFinaleSequence::EndNow() {
    ++g_endNowCount;
    FinaleState& s = S();
    if (!s.playing) return;
    s.playing = false;
    State::LocalMovementLock::Release(LockOwner());
}

namespace {
IslandBattleFinaleSequence::BastionArmer& Armer() {
    static IslandBattleFinaleSequence::BastionArmer armer;
    return armer;
}
}  // namespace

bool IslandBattleFinaleSequence::TryArmLastBastion(World::NetworkShipController& ship,
                                                   World::NetworkEntityManager& entities) {
    return Armer() && Armer()(ship, entities);
}

void IslandBattleFinaleSequence::SetLastBastionArmer(BastionArmer armer) {
    Armer() = std::move(armer);
}

int IslandBattleFinaleSequence::EndNowCount() {
    return g_endNowCount;
}

bool IslandBattleFinaleSequence::IsPlaying() {
    return S().playing;
}

const std::optional<Network::Packets::IslandBattleFinale>& IslandBattleFinaleSequence::Current() {
    return S().current;
}

void IslandBattleFinaleSequence::Step() {
    if (S().playing && engine::Time::UnscaledTimeAsDouble() >= S().endsAt) EndNow();
}

}  // namespace QELT::Maps
