#include "state/HavenAttention.h"

namespace QELT::State {

bool HavenAttention::WorkshopAffordable() {
    return false;
}

bool HavenAttention::BonusToClaim() {
    return false;
}

bool HavenAttention::SkillPointFree() {
    return false;
}

}  // namespace QELT::State
