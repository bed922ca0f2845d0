#pragma once
// Fixture of the guild and faction store tests: every store of the family
// reset around each test, and a log of the events they raise, in order.
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "state/FactionIslandClientState.h"
#include "state/FactionPopulationClientState.h"
#include "state/GuildClientState.h"
#include "state/GuildFactionVoteClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "state/WorldMapClientState.h"
#include "state/tests/StateTestSupport.h"

namespace statetest {

// Names of raised events in order; unsubscribes everything it watched when destroyed.
class EventLog {
public:
    EventLog() = default;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    ~EventLog() {
        for (auto& undo : _undo) undo();
    }

    template <class... A>
    void Watch(engine::Event<A...>& event, std::string name) {
        const auto token = event.Subscribe([this, name](A...) { entries.push_back(name); });
        _undo.push_back([&event, token] { event.Unsubscribe(token); });
    }
    void Clear() { entries.clear(); }

    std::vector<std::string> entries;

private:
    std::vector<std::function<void()>> _undo;
};

inline void ResetGuildFamilyStores() {
    using namespace QELT::State;
    GuildClientState::Reset();
    GuildFactionVoteClientState::Reset();
    FactionPopulationClientState::Reset();
    FactionIslandClientState::Reset();
    IslandTreasuryClientState::Reset();
    WorldMapClientState::Reset();
}

class GuildStoreTest : public StoreTest {
protected:
    EventLog events;
    QELT::Testing::SoundRig sound;

    void SetUp() override {
        StoreTest::SetUp();
        ResetGuildFamilyStores();
        Advance(1.0);
    }
    void TearDown() override {
        ResetGuildFamilyStores();
        StoreTest::TearDown();
    }
};

}  // namespace statetest
