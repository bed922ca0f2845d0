/*
 * Binds names to reset functions in two constant tables and runs them through one loop.
 * SessionResetList and DisconnectResetList hand out a view of a table, and ResetStores walks the
 * view it is given from first row to last. The tables are the only state here and do not change.
 * Row order decides which stores are already empty when a later one is reset, which matters
 * because some stores raise their Changed event from inside Reset.
 */
#include "state/SessionResetList.h"

#include "protocol/OwnShipEffectSeed.h"
#include "state/AccountClientState.h"
#include "state/AuctionClientState.h"
#include "state/BankClientState.h"
#include "state/BuyNowClientState.h"
#include "state/CosmeticShopClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/ResetTrace.h"
#include "state/AdminCheatClientState.h"
#include "state/BanderaDetailsClientState.h"
#include "state/BanderaPvpSkillClientState.h"
#include "state/BookClientState.h"
#include "state/BountyRaidClientState.h"
#include "state/EmoteClientState.h"
#include "state/FactionIslandClientState.h"
#include "state/FactionPopulationClientState.h"
#include "state/GameEventCalendarClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/GuildClientState.h"
#include "state/GuildFactionVoteClientState.h"
#include "state/IbHistoryClientState.h"
#include "state/InvisibilityClientState.h"
#include "state/IslandBattleMetaClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "state/JournalClientState.h"
#include "state/LeaderboardClientState.h"
#include "state/LocalMissionCache.h"
#include "state/LocalPlayerCache.h"
#include "state/NearestPortTeleportClientState.h"
#include "state/PlayerSearchClientState.h"
#include "state/PortPvpClientState.h"
#include "state/RankClientState.h"
#include "state/RankDetailsClientState.h"
#include "state/RankingClientState.h"
#include "state/RemoteProfileClientState.h"
#include "state/RuneClientState.h"
#include "state/SelfHealClientState.h"
#include "state/SelfStatusClientState.h"
#include "state/SkillTreeClientState.h"
#include "state/TimedEventClientState.h"
#include "state/TutorialHintClientState.h"
#include "state/WorkshopClientState.h"
#include "state/WorldMapClientState.h"

namespace QELT::State {
namespace {

// RuneClientState::Reset raises Changed while SelfHealClientState and SelfStatusClientState,
// further down, still hold the old session's values; a listener that runs at that moment and reads
// them sees old data. Moving a row changes what such listeners find. A new store is emptied by
// this list only once it has a row here, and its function must take no arguments and return
// nothing to fit the pointer type.
constexpr SessionStore Stores[] = {
    {"LocalPlayerCache", &LocalPlayerCache::Reset},
    {"BookClientState", &BookClientState::Reset},
    {"GuildClientState", &GuildClientState::Reset},
    {"GuildFactionVoteClientState", &GuildFactionVoteClientState::Reset},
    {"IslandTreasuryClientState", &IslandTreasuryClientState::Reset},
    {"FactionPopulationClientState", &FactionPopulationClientState::Reset},
    {"IslandBattleMetaClientState", &Network::IslandBattleMetaClientState::Reset},
    {"AdminCheatClientState", &AdminCheatClientState::Reset},
    {"InvisibilityClientState", &InvisibilityClientState::Reset},
    {"RankClientState", &RankClientState::Reset},
    {"RankDetailsClientState", &RankDetailsClientState::Reset},
    {"BanderaDetailsClientState", &BanderaDetailsClientState::Reset},
    {"BanderaPvpSkillClientState", &BanderaPvpSkillClientState::Reset},
    {"PortPvpClientState", &PortPvpClientState::Reset},
    {"TimedEventClientState", &Network::TimedEventClientState::Reset},
    {"IbHistoryClientState", &Network::IbHistoryClientState::Reset},
    {"JournalClientState", &JournalClientState::Reset},
    {"RankingClientState", &RankingClientState::Reset},
    {"LeaderboardClientState", &LeaderboardClientState::Reset},
    {"PlayerSearchClientState", &PlayerSearchClientState::Reset},
    {"RemoteProfileClientState", &RemoteProfileClientState::Reset},
    {"GameEventCalendarClientState", &Network::GameEventCalendarClientState::Reset},
    {"BountyRaidClientState", &Network::BountyRaidClientState::Reset},
    {"GrandBattleClientState", &Network::GrandBattleClientState::Reset},
    {"FactionIslandClientState", &FactionIslandClientState::Reset},
    {"LocalMissionCache", &LocalMissionCache::Reset},
    {"TutorialHintClientState::Clear", &Network::TutorialHintClientState::Clear},
    {"RuneClientState", &RuneClientState::Reset},
    {"SkillTreeClientState", &SkillTreeClientState::Reset},
    {"SelfHealClientState", &SelfHealClientState::Reset},
    {"WorkshopClientState", &WorkshopClientState::Reset},
    {"WorldMapClientState", &WorldMapClientState::Reset},
    {"NearestPortTeleportClientState", &NearestPortTeleportClientState::Reset},
    {"SelfStatusClientState", &SelfStatusClientState::Reset},
    {"OwnShipEffectSeed", &Network::OwnShipEffectSeed::Reset},
    {"EmoteClientState", &Network::EmoteClientState::Reset},
};

// BountyRaidClientState, GrandBattleClientState and FactionIslandClientState stand in both tables,
// so running both lists resets them twice and a trace across both shows their names twice. Their
// Reset functions must therefore cope with a store that is already empty.
// IslandBattleMatchClientState has one row for each of three clearing functions, with separate
// names so that a trace can tell them apart.
constexpr SessionStore DisconnectStores[] = {
    {"IslandBattleMatchClientState", &Network::IslandBattleMatchClientState::Reset},
    {"IslandBattleMatchClientState::ClearPanel", &Network::IslandBattleMatchClientState::ClearPanel},
    {"IslandBattleMatchClientState::ClearLastResult", &Network::IslandBattleMatchClientState::ClearLastResult},
    {"BountyRaidClientState", &Network::BountyRaidClientState::Reset},
    {"GrandBattleClientState", &Network::GrandBattleClientState::Reset},
    {"FactionIslandClientState", &FactionIslandClientState::Reset},
    {"AuctionClientState", &Network::AuctionClientState::Reset},
    {"AccountClientState", &AccountClientState::Reset},
    {"BankClientState", &Network::BankClientState::Reset},
    {"CosmeticShopClientState", &Network::CosmeticShopClientState::Reset},
    {"BuyNowClientState", &Network::BuyNowClientState::Reset},
};

}  // namespace

// The view points at the table itself, which lives for the whole run, so a caller may keep it.
std::span<const SessionStore> SessionResetList() {
    return Stores;
}

std::span<const SessionStore> DisconnectResetList() {
    return DisconnectStores;
}

// Works on the list passed in, and an empty list does nothing. The function pointer is called
// without a null check, so each row must name a real function.
void ResetStores(std::span<const SessionStore> list) {
    for (const SessionStore& store : list) {
        // With tracing on, recording first means that an operation that throws or never returns is
        // still the last name in the record.
        ResetTrace::Record(store.name);
        store.reset();
    }
}

void ResetSessionStores() {
    ResetStores(Stores);
}

}  // namespace QELT::State
