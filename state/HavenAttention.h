#pragma once
// HavenAttention: what waits for the player in port (an affordable workshop
// step, a bonus to claim, a free skill point), read from the stores each time.
namespace QELT::State {

class HavenAttention {
public:
    HavenAttention() = delete;
    // Some workshop step is affordable now (WorkshopClientState::CanAffordAnyStep).
    static bool WorkshopAffordable();
    // Some progression tier holds a bonus to claim (LocalPlayerCache::PendingTiers).
    static bool BonusToClaim();
    // The skill tree has unspent points (SkillTreeClientState::HasUnspentPoints).
    static bool SkillPointFree();
};

}  // namespace QELT::State
