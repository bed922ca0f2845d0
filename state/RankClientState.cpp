/*
 * Keeps the own rank tier and bandera tier as a pair and tells listeners when the pair changes.
 * Reset is silent, so a page that must show the cleared values has to read them again.
 */
#include "state/RankClientState.h"

namespace QELT::State {

namespace {
std::uint8_t g_ownTier = 0;
std::uint8_t g_ownBandera = 0;
}  // namespace

void RankClientState::Reset() {
    g_ownTier = 0;
    g_ownBandera = 0;
}

std::uint8_t RankClientState::OwnTier() {
    return g_ownTier;
}
std::uint8_t RankClientState::OwnBandera() {
    return g_ownBandera;
}

void RankClientState::SetOwn(std::uint8_t tier, std::uint8_t bandera) {
    if (tier == g_ownTier && bandera == g_ownBandera) return;
    // Both tiers are stored before the event, so a listener never sees a new one beside an old
    // one.
    g_ownTier = tier;
    g_ownBandera = bandera;
    Changed.Raise();
}

}  // namespace QELT::State
