#pragma once
// HavenAttention: what waits for the player in port (an affordable workshop
// step, a bonus to claim, a free skill point). The stores it reads are not
// followed yet, so every flag stays off.
namespace QELT::State {

class HavenAttention {
public:
    HavenAttention() = delete;
    static bool WorkshopAffordable();
    static bool BonusToClaim();
    static bool SkillPointFree();
};

}  // namespace QELT::State
