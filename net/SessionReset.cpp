/*
 * Empties the client state that belongs to one session by calling each store in turn on the
 * caller's thread. Nothing registers itself here, so a store with per-session data takes part only
 * when its call is in the list. The function returns nothing and catches nothing: an exception
 * from one call would leave the stores after it still filled. Its signature fits the ResetStores
 * slot of SessionHooks.
 */
#include "net/SessionReset.h"

#include "protocol/OwnShipEffectSeed.h"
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
#include "ui/ResultDialog.h"

namespace QELT::Network::SessionReset {

void ResetStores() {
    // PlayerShipDataResponseHandler fills this cache again when the next ship data record arrives.
    State::LocalPlayerCache::Reset();
    State::BookClientState::Reset();
    State::GuildClientState::Reset();
    State::GuildFactionVoteClientState::Reset();
    State::IslandTreasuryClientState::Reset();
    State::FactionPopulationClientState::Reset();
    IslandBattleMetaClientState::Reset();
    // Drops the mask that AdminCheatStateHandler applied, which would otherwise outlive the
    // session it was sent for.
    State::AdminCheatClientState::Reset();
    State::InvisibilityClientState::Reset();
    State::RankClientState::Reset();
    State::RankDetailsClientState::Reset();
    State::BanderaDetailsClientState::Reset();
    State::BanderaPvpSkillClientState::Reset();
    State::PortPvpClientState::Reset();
    TimedEventClientState::Reset();
    IbHistoryClientState::Reset();
    State::JournalClientState::Reset();
    State::RankingClientState::Reset();
    State::LeaderboardClientState::Reset();
    State::PlayerSearchClientState::Reset();
    State::RemoteProfileClientState::Reset();
    GameEventCalendarClientState::Reset();
    BountyRaidClientState::Reset();
    GrandBattleClientState::Reset();
    State::FactionIslandClientState::Reset();
    State::LocalMissionCache::Reset();
    // Emptied through Clear, like the result dialog at the end, so a search for Reset alone misses
    // these two.
    TutorialHintClientState::Clear();
    State::RuneClientState::Reset();
    State::SkillTreeClientState::Reset();
    State::SelfHealClientState::Reset();
    State::WorkshopClientState::Reset();
    State::WorldMapClientState::Reset();
    State::NearestPortTeleportClientState::Reset();
    State::SelfStatusClientState::Reset();
    OwnShipEffectSeed::Reset();
    EmoteClientState::Reset();
    // The one UI object in the list; it comes after the stores, so messages that are still queued
    // go last.
    UI::ResultDialog::Clear();
}

}  // namespace QELT::Network::SessionReset
